/*
 * Ties a cell's record to its scene object and terrain tile: attaching places the object,
 * detaching hands it back, and the records' neighbour slots become links between engine tiles.
 */
#include "world/world_cell.hpp"

namespace world {

void WorldCell::AttachCellObjectToCell(engine::SceneObject& object, bool objectPositionedCorrectlyAlready) {
    primaryCellObject = object;
    if (!objectPositionedCorrectlyAlready) object.transform.SetPosition(CellObjectPosition());
    positioned = true;
}

engine::SceneObject* WorldCell::DetachCellObjectFromCell() {
    engine::SceneObject* object = primaryCellObject.TryGet();
    primaryCellObject.Reset();
    return object;
}

void WorldCell::RepositionPrimaryCellObject() {
    // An object must be attached here, since the reference is followed without a test.
    primaryCellObject->transform.SetPosition(CellObjectPosition());
    positioned = true;
}

void WorldCellWithTerrain::ClearNeighborsAndNullTerrain() {
    // Empties this record's slots only; slots of neighbouring records that point here stay as they
    // are.
    NullNeighbors();
    if (engine::Terrain* t = Terrain()) {
        t->SetNeighbors(nullptr, nullptr, nullptr, nullptr);
        t->Flush();
    }
    terrain.Reset();
}

void WorldCellWithTerrain::ResetNeighbors() {
    engine::Terrain* t = Terrain();
    if (!t) return;
    // A missing record, or one without a tile, yields null, so that side is linked to nothing.
    const auto tileOf = [](WorldCellWithTerrain* c) { return c ? c->Terrain() : nullptr; };
    t->SetNeighbors(tileOf(neighbors[Left]), tileOf(neighbors[Top]), tileOf(neighbors[Right]),
                    tileOf(neighbors[Bottom]));
    t->Flush();
}

engine::Routine CellAction::DoStuffBeforeCellIsDeactivated(IWorldCell*) { co_return; }
engine::Routine CellAction::DoStuffAfterCellIsActivated(IWorldCell*) { co_return; }

}  // namespace world
