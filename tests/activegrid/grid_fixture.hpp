#pragma once
// A streamed world of 10 x 10 cells of 100 units, repeated without end, with active grids on it.

#include "../world/world_fixture.hpp"
#include "activegrid/active_grid.hpp"
#include "activegrid/components.hpp"

namespace activegrid::testing {

using world::World;
using world::WorldType;

class GridTest : public world::testing::WorldTest {
protected:
    World* w = nullptr;
    world::testing::Manager manager;

    void MakeWorld2D(WorldType type = WorldType::Two_Dimensional_On_XZ_Axes, bool centred = false) {
        WriteTemplates("Slice", 10, 10);
        auto built =
            MakeWorld(world::testing::MakeGrid(type, 10, 10, {100}, {100}), world::testing::SubKind::NonPooling,
                      world::testing::LoaderKind::Prefab, [&](World& world, auto&) {
                          world.areColumnsEndless = true;
                          world.areRowsEndless = true;
                          world.keepWorldCenteredAroundOrigin = centred;
                          world.distanceOfEastAndWestShiftBoundaryFromOrigin = 1000;
                          world.distanceOfWestBoundaryFromOrigin = 1000;
                          world.distanceOfNorthAndSouthShiftBoundaryFromOrigin = 1000;
                          world.distanceOfSouthBoundaryFromOrigin = 1000;
                      });
        w = built.world;
        RegisterActiveGridComponents(engine->Types());
    }

    /// A grid on its own object, with a player at `at` (none when null) and a monitor that checks every other frame.
    ActiveGrid& MakeGrid(std::optional<engine::Vector3> at, ActiveGridType type = ActiveGridType::Outer_Ring_Grid,
                         World* on = nullptr) {
        engine::SceneObject& o = engine->CreateObject("Grid");
        auto& g = o.AddComponent<ActiveGrid>();
        g.activeGridType = type;
        g.world = on ? on : w;
        if (at) {
            engine::SceneObject& p = engine->CreateObject("Player");
            p.transform.SetPosition(*at);
            g.player = p;
            auto& m = o.AddComponent<BoundaryMonitor>();
            m.detectionFrequency = 0;
            g.boundaryMonitor = m;
        } else {
            g.activeGridState.monitorInnerAreaBoundaries = false;
            g.activeGridState.monitorWorldShiftBoundaries = false;
        }
        return g;
    }

    /// What the load step does: every cell of the block gets the grid's user.
    void Load(ActiveGrid& g) {
        std::vector<world::Cell> cells(g.Block()->Cells());
        g.activeGridState.cellObjectsLoaded = true;
        g.WorldSyncedTo()->AddCellUsers_ZeroBased(cells);
    }
    /// The zero-based cells the world keeps active, sorted.
    std::vector<world::Cell> ActiveCells() {
        std::vector<world::Cell> out;
        for (const auto& [cell, record] : w->GetCellController()->WorldCells()) out.push_back(cell);
        std::sort(out.begin(), out.end(), [](world::Cell a, world::Cell b) {
            return std::tie(a.layer, a.row, a.column) < std::tie(b.layer, b.row, b.column);
        });
        return out;
    }
};

}  // namespace activegrid::testing
