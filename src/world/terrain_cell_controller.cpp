/*
 * Links the terrains of adjacent cells on the endless grid as cells come and go. The constructor
 * installs two routines as the activation and deactivation hooks. Each walks its cell list over
 * several frames, changes the links in both directions, marks touched cells through MayNeedReset,
 * then calls ResetNeighbors on what resetSet_ holds and empties it. When a cell's data is copied
 * to another cell object, the neighbours' back links are turned to the new object as well.
 */
#include "world/cell_controller.hpp"

namespace world {

namespace {

// The cast is to a reference, so a cell of another type raises std::bad_cast instead of yielding
// null.
WorldCellWithTerrain& AsTerrainCell(WorldCell& c) { return dynamic_cast<WorldCellWithTerrain&>(c); }

}  // namespace

TerrainOrientedCellController::TerrainOrientedCellController(World& w) : CellController(w) {
    PostActivationCellProcessing = [this](CellList* cells) { return SetTerrainNeighbors(cells); };
    PostDeactivationCellProcessing = [this](CellList* cells) { return ClearTerrainNeighbors(cells); };
}

// Finds the four neighbours by position, with rows growing towards the top and columns towards the
// right: for the cell at row 2, column 3, Left is (2, 2) and Top is (3, 3). Both ends of a link
// are set, so the neighbour is marked too, even when it is not in the activated list.
void TerrainOrientedCellController::SetCellNeighbors(WorldCellWithTerrain& cell) {
    const Cell at = cell.zeroBasedCellOnEndlessGrid;
    const struct {
        Cell offset;
        int side, back;
    } sides[] = {{Cell(0, -1), WorldCellWithTerrain::Left, WorldCellWithTerrain::Right},
                 {Cell(0, 1), WorldCellWithTerrain::Right, WorldCellWithTerrain::Left},
                 {Cell(1, 0), WorldCellWithTerrain::Top, WorldCellWithTerrain::Bottom},
                 {Cell(-1, 0), WorldCellWithTerrain::Bottom, WorldCellWithTerrain::Top}};
    for (const auto& s : sides) {
        WorldCell* const* found = worldCells.Find(at + s.offset);
        if (!found) continue;
        WorldCellWithTerrain& other = AsTerrainCell(**found);
        cell.neighbors[static_cast<std::size_t>(s.side)] = &other;
        other.neighbors[static_cast<std::size_t>(s.back)] = &cell;
        MayNeedReset(other);
    }
}

// Follows the stored links, not worldCells, and cuts only the far ends. It must run before the
// cell's own links are cleared, or the neighbours could no longer be reached from here.
void TerrainOrientedCellController::ClearCellNeighbors(WorldCellWithTerrain& cell) {
    const struct {
        int side, back;
    } sides[] = {{WorldCellWithTerrain::Left, WorldCellWithTerrain::Right},
                 {WorldCellWithTerrain::Right, WorldCellWithTerrain::Left},
                 {WorldCellWithTerrain::Top, WorldCellWithTerrain::Bottom},
                 {WorldCellWithTerrain::Bottom, WorldCellWithTerrain::Top}};
    for (const auto& s : sides) {
        WorldCellWithTerrain* other = cell.neighbors[static_cast<std::size_t>(s.side)];
        if (!other) continue;
        other->neighbors[static_cast<std::size_t>(s.back)] = nullptr;
        MayNeedReset(*other);
    }
}

// The list is held by pointer across frames, so it must outlive the routine.
engine::Routine TerrainOrientedCellController::SetTerrainNeighbors(CellList* activated) {
    for (std::size_t i = 0; i < activated->size(); ++i) {
        auto& cell = AsTerrainCell(*(*activated)[i]);
        engine::SceneObject* object = cell.primaryCellObject.TryGet();
        cell.terrain = object ? object->GetComponentInChildren<engine::Terrain>(true) : nullptr;
        SetCellNeighbors(cell);
        MayNeedReset(cell);
        co_yield engine::NextFrame{};
    }
    // Starts only after the whole list is linked, so that no cell is reset with half of the
    // batch's links in place.
    for (std::size_t i = 0; i < resetSet_.Count(); ++i) {
        resetSet_.At(i).second->ResetNeighbors();
        co_yield engine::NextFrame{};
    }
    resetSet_.Clear();
}

engine::Routine TerrainOrientedCellController::ClearTerrainNeighbors(CellList* deactivated) {
    for (std::size_t i = 0; i < deactivated->size(); ++i) {
        auto& cell = AsTerrainCell(*(*deactivated)[i]);
        ClearCellNeighbors(cell);
        cell.ClearNeighborsAndNullTerrain();
        co_yield engine::NextFrame{};
    }
    for (std::size_t i = 0; i < resetSet_.Count(); ++i) {
        resetSet_.At(i).second->ResetNeighbors();
        co_yield engine::NextFrame{};
    }
    resetSet_.Clear();
}

void TerrainOrientedCellController::CopyAdditionalWorldCellData(WorldCell& from, WorldCell& to) {
    auto& f = AsTerrainCell(from);
    auto& t = AsTerrainCell(to);
    t.terrain = f.terrain;
    t.neighbors = f.neighbors;
    // The neighbours still point at the old object here; for instance, the left neighbour's Right
    // link has to become t.
    if (t.LeftNeighbor()) t.LeftNeighbor()->neighbors[WorldCellWithTerrain::Right] = &t;
    if (t.TopNeighbor()) t.TopNeighbor()->neighbors[WorldCellWithTerrain::Bottom] = &t;
    if (t.RightNeighbor()) t.RightNeighbor()->neighbors[WorldCellWithTerrain::Left] = &t;
    if (t.BottomNeighbor()) t.BottomNeighbor()->neighbors[WorldCellWithTerrain::Top] = &t;
    t.zeroBasedCellOnEndlessGrid = f.zeroBasedCellOnEndlessGrid;
}

void TerrainOrientedCellController::NullAdditionalReferenceTypes(WorldCell& cell) {
    auto& t = AsTerrainCell(cell);
    t.NullNeighbors();
    t.terrain.Reset();
}

}  // namespace world
