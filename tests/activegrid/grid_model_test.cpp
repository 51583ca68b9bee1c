// A seeded model run: two grids of both layouts on two shifting worlds, random walks, actions and saves. At rest the
// worlds' active cells are exactly the loaded blocks, every player is inside its block, and no grid is busy.

#include <random>
#include <set>

#include "grid_fixture.hpp"

namespace activegrid {
namespace {

using world::Cell;
using world::World;
using world::WorldType;

class Model : public testing::GridTest {
protected:
    std::set<std::tuple<int, int, int>> Expected(World& on, std::initializer_list<ActiveGrid*> grids) {
        std::set<std::tuple<int, int, int>> out;
        for (ActiveGrid* g : grids)
            if (g->WorldSyncedTo() == &on && g->AreCellUsersLoaded())
                for (const Cell& c : g->Block()->Cells()) out.emplace(c.layer, c.row, c.column);
        return out;
    }
    std::set<std::tuple<int, int, int>> Active(World& on) {
        std::set<std::tuple<int, int, int>> out;
        for (const auto& [cell, record] : on.GetCellController()->WorldCells())
            out.emplace(cell.layer, cell.row, cell.column);
        return out;
    }
};

TEST_F(Model, RandomWalksShiftsAndActionsKeepEveryBlockClaimedExactly) {
    MakeWorld2D(WorldType::Two_Dimensional_On_XZ_Axes, true);
    World* a = w;
    a->worldID = 1;
    MakeWorld2D(WorldType::Two_Dimensional_On_XZ_Axes, true);
    World* b = w;
    b->worldID = 2;
    w = a;
    a->Initialize(&manager);
    b->Initialize(&manager);
    ActiveGrid& ring = MakeGrid(engine::Vector3{150, 0, 150}, ActiveGridType::Outer_Ring_Grid, a);
    ring.activeGridID = 1;
    ActiveGrid& sect = MakeGrid(engine::Vector3{450, 0, 450}, ActiveGridType::Sectioned_Grid, b);
    sect.activeGridID = 2;
    ring.Initialize(&manager);
    sect.Initialize(&manager);
    ring.TryLoadCellObjects();
    sect.TryLoadCellObjects();

    std::mt19937 random(20261229);
    std::uniform_real_distribution<float> step(-400, 400);
    for (int round = 0; round < 40; ++round) {
        for (ActiveGrid* g : {&ring, &sect}) {
            engine::Vector3 p = g->player->transform.Position();
            p.x += step(random);
            p.z += step(random);
            g->player->transform.SetPosition(p);
        }
        if (round % 7 == 3) {
            engine::Routine move = ring.TryMovePlayerToLocation({step(random) * 3, 0, step(random) * 3}, true, false,
                                                                random() % 2 == 0, false, 0);
            for (int i = 0; i < 600 && move.Step(); ++i) Frames(1);
            ASSERT_TRUE(move.Done()) << round;
        }
        if (round % 11 == 5) {
            // A save at rest reads back to the same block.
            ActiveGridState copy;
            const ParsedRecord r = ParseRecord(sect.GetPersistentStringSaveData(), copy, true);
            EXPECT_EQ(r.state.PrimaryCell(), sect.activeGridState.PrimaryCell()) << round;
        }
        Frames(8);
        ASSERT_TRUE(Settle(*a));
        ASSERT_TRUE(Settle(*b));
        Frames(8);
        ASSERT_TRUE(Settle(*a));
        ASSERT_TRUE(Settle(*b));
        for (ActiveGrid* g : {&ring, &sect}) {
            ASSERT_FALSE(g->IsBusy()) << round;
            const engine::Vector3 p = g->player->transform.Position();
            const Cell c = g->WorldSyncedTo()->FindEndlessGridCellPositionIsIn_ZeroBased(p);
            const auto& cells = g->Block()->Cells();
            EXPECT_NE(std::find(cells.begin(), cells.end(), c), cells.end())
                << "round " << round << " grid " << g->ID();
        }
        EXPECT_EQ(Active(*a), Expected(*a, {&ring, &sect})) << round;
        EXPECT_EQ(Active(*b), Expected(*b, {&ring, &sect})) << round;
    }
    // The walks went far enough for the worlds to shift their origins.
    EXPECT_TRUE(a->OriginCell() != Cell(1, 1, 1) || b->OriginCell() != Cell(1, 1, 1));
}

}  // namespace
}  // namespace activegrid
