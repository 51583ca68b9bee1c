/*
 * Keeps the objects of deactivated cells inactive in a pool per user, so that a cell that comes
 * back soon gets its old object instead of a newly loaded one. Detaching fills the pool or
 * destroys the object, depending on the cell's distance from the player. Attaching takes from the
 * pool first and leaves the remaining cells to the loader. When a grid reports that the player
 * changed cell, pooled objects now too far away are marked, and a routine started in OnStart
 * destroys them. The pools, the player's cell and the list of marks are shared between these
 * paths.
 */
#include "activegrid/distance_sub_controller.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "world/world.hpp"
#include "world/world_cell.hpp"

namespace activegrid {

// The 3D flag is read once from the world's grid and then governs both the pool's comparers and
// the distance measure. Since pool_ is built from threeDimensional_, that member has to be
// declared before it.
DistanceBasedPrimaryCellObjectSubController::DistanceBasedPrimaryCellObjectSubControllerUser::
    DistanceBasedPrimaryCellObjectSubControllerUser(world::ICellObjectGroup& group, std::int32_t loaderID)
    : PrimaryCellObjectSubControllerUser(loaderID),
      threeDimensional_(group.GroupWorld().WorldGrid()->IsWorldGrid3D()),
      pool_(16, world::CellComparer{threeDimensional_}, world::CellComparer{threeDimensional_}) {}

std::int32_t DistanceBasedPrimaryCellObjectSubController::DistanceBasedPrimaryCellObjectSubControllerUser::
    CalculateDistanceBetweenCells(Cell a, Cell b) const {
    return threeDimensional_ ? CalculateDistanceBetweenCells3D(a, b) : CalculateDistanceBetweenCells2D(a, b);
}

// The larger of the row and column differences, so a diagonal neighbour is at distance 1. Row 2,
// column 3 and row 5, column 4 differ by 3 and 1, which gives 3.
std::int32_t DistanceBasedPrimaryCellObjectSubController::CalculateDistanceBetweenCells2D(Cell a, Cell b) {
    return std::max(std::abs(a.row - b.row), std::abs(a.column - b.column));
}

// The layer difference competes with the 2D distance and is not added to it: a 2D distance of 3
// with layers 0 and 5 gives 5.
std::int32_t DistanceBasedPrimaryCellObjectSubController::CalculateDistanceBetweenCells3D(Cell a, Cell b) {
    return std::max(CalculateDistanceBetweenCells2D(a, b), std::abs(a.layer - b.layer));
}

void DistanceBasedPrimaryCellObjectSubController::Describe(
    engine::Fields<DistanceBasedPrimaryCellObjectSubController>& f) {
    f.Include<world::PrimaryCellObjectSubController>();
    f("activeGrids", &DistanceBasedPrimaryCellObjectSubController::activeGrids)(
        "distanceToDestroyObjects", &DistanceBasedPrimaryCellObjectSubController::distanceToDestroyObjects)(
        "checkFrequency", &DistanceBasedPrimaryCellObjectSubController::checkFrequency);
}

std::unique_ptr<world::PrimaryCellObjectSubController::PrimaryCellObjectSubControllerUser>
DistanceBasedPrimaryCellObjectSubController::CreateNewUser(world::ICellObjectGroup& group, std::int32_t loaderID) {
    return std::make_unique<DistanceBasedPrimaryCellObjectSubControllerUser>(group, loaderID);
}

// Returns null for an ID outside the users' range, for an empty slot and for a user of another
// type. The pointer is not owned, and a user can leave while a routine is suspended, so the
// routines that destroy objects look it up again for each one.
DistanceBasedPrimaryCellObjectSubController::DistanceBasedPrimaryCellObjectSubControllerUser*
DistanceBasedPrimaryCellObjectSubController::FindUser(std::int32_t id) const {
    const auto* users = RegisteredUsers();
    if (!users || id < 0 || static_cast<std::size_t>(id) >= users->Capacity()) return nullptr;
    return dynamic_cast<DistanceBasedPrimaryCellObjectSubControllerUser*>((*users)[id].get());
}

void DistanceBasedPrimaryCellObjectSubController::OnStart() {
    // Grids that are set beforehand take precedence. Only an empty list is filled from the grids
    // on this object, and if there are none either, starting fails.
    if (activeGrids.empty())
        for (ActiveGrid* g : Object().GetComponents<ActiveGrid>()) activeGrids.emplace_back(g);
    if (activeGrids.empty())
        throw std::runtime_error("No Active Grids found. One is needed for this component to work properly.");
    // The handlers capture a Ref and test it when called, so an event raised after this component
    // is destroyed does nothing.
    const engine::Ref<DistanceBasedPrimaryCellObjectSubController> self(this);
    for (engine::Ref<ActiveGrid>& g : activeGrids)
        if (ActiveGrid* grid = g.TryGet())
            grid->CellPlayerIsInChanged.Subscribe(engine::Ref<engine::EngineObject>(this),
                                                  [self](ActiveGrid& sender, const CellPlayerIsInChangedEventArgs& e) {
                                                      if (auto* s = self.TryGet())
                                                          s->OnCellPlayerIsInChanged(sender, e);
                                                  });
    Start(DestroyObsoleteObjects());
}

void DistanceBasedPrimaryCellObjectSubController::OnCellPlayerIsInChanged(ActiveGrid& sender,
                                                                          const CellPlayerIsInChangedEventArgs& args) {
    // A grid that serves no world here has no record to update.
    world::World* w = sender.WorldSyncedTo();
    if (!w) return;
    const std::int32_t id = w->PrimaryCellObjectSubControllerID();
    DistanceBasedPrimaryCellObjectSubControllerUser* user = FindUser(id);
    // User IDs are slots of one particular controller. A world served by another controller could
    // carry the same number as a user here, and this test keeps its player's moves from changing
    // that user.
    if (!user || !w->primaryCellObjectSubController || w->primaryCellObjectSubController.TryGet() != this) return;
    user->cellPlayerIsIn = args.EndlessGridCellPlayerIsIn;
    // Objects are only marked here, because the pool must not change while it is walked. With
    // distanceToDestroyObjects at 3, an object at distance 3 is marked and one at distance 2
    // stays.
    for (const auto& [cell, object] : user->Pool())
        if (user->CalculateDistanceBetweenCells(user->cellPlayerIsIn, cell) >= distanceToDestroyObjects)
            obsoleteObjectsToDestroy_.push_back({id, cell});
}

engine::Routine DistanceBasedPrimaryCellObjectSubController::DestroyObsoleteObjects() {
    for (;;) {
        if (obsoleteObjectsToDestroy_.empty()) {
            co_yield engine::Seconds{checkFrequency};
            continue;
        }
        // Goes by index and reads the size again each time, since the player can change cell
        // during the co_await below and append marks. Those are handled in the same pass, so
        // clearing the list afterwards loses none.
        for (std::size_t i = 0; i < obsoleteObjectsToDestroy_.size(); ++i) {
            // Copied, because an append during the wait can move the vector's storage.
            const ObsoleteObject mark = obsoleteObjectsToDestroy_[i];
            // Marks of a world that has gone since are dropped.
            DistanceBasedPrimaryCellObjectSubControllerUser* user = FindUser(mark.userID);
            if (!user) continue;
            auto it = user->Pool().find(mark.owningCell);
            // The object may have been attached to its cell again, or destroyed through an earlier
            // mark for the same cell.
            if (it == user->Pool().end()) continue;
            const engine::Ref<engine::SceneObject> object = it->second;
            // Erased before the wait, so AttachKeptObjects cannot hand out an object that is being
            // destroyed, and no iterator is held while suspended.
            user->Pool().erase(it);
            co_await DestroyObject(object);
        }
        obsoleteObjectsToDestroy_.clear();
    }
}

// Serves the cells it can from the pool and removes them from cells, so what remains is exactly
// the loader's work. Of three cells with only the middle one pooled, the first and third remain.
// Walking backwards keeps the unvisited indexes valid across the erase.
void DistanceBasedPrimaryCellObjectSubController::AttachKeptObjects(
    world::CellList& cells, DistanceBasedPrimaryCellObjectSubControllerUser& user) {
    for (std::size_t i = cells.size(); i-- > 0;) {
        world::WorldCell& cell = *cells[i];
        auto it = user.Pool().find(cell.CellOnEndlessGrid());
        if (it == user.Pool().end()) continue;
        engine::SceneObject* o = it->second.TryGet();
        user.Pool().erase(it);
        if (!o) continue;  // destroyed while kept, by someone else: the loader makes a new one
        cell.AttachCellObjectToCell(*o, false);
        o->SetActive(true);
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void DistanceBasedPrimaryCellObjectSubController::AttachCellObjectsToCellsInSingleFrame(world::CellList& cells,
                                                                                        std::int32_t id) {
    // The ID must belong to a registered user, since the result is dereferenced without a test.
    DistanceBasedPrimaryCellObjectSubControllerUser& user = *FindUser(id);
    AttachKeptObjects(cells, user);
    if (!cells.empty()) cellObjectLoader->AttachCellObjectsToCellsInSingleFrame(cells, user.LoaderID());
}

// The list is passed by pointer and shortened in place, so the caller has to keep it alive until
// the routine ends.
engine::Routine DistanceBasedPrimaryCellObjectSubController::AttachCellObjectsToCells(world::CellList* cells,
                                                                                      std::int32_t id) {
    DistanceBasedPrimaryCellObjectSubControllerUser& user = *FindUser(id);
    AttachKeptObjects(*cells, user);
    if (!cells->empty()) co_await cellObjectLoader->LoadAndAttachCellObjectsToCells(cells, user.LoaderID());
}

engine::Routine DistanceBasedPrimaryCellObjectSubController::DetachAndProcessCellObjectsFromDeactivatedCells(
    world::CellList* cells, std::int32_t id) {
    bool destroyed = false;
    for (std::size_t i = 0; i < cells->size(); ++i) {
        world::WorldCell& cell = *(*cells)[i];
        const Cell key = cell.CellOnEndlessGrid();
        engine::Ref<engine::SceneObject> object(cell.DetachCellObjectFromCell());
        if (engine::SceneObject* o = object.TryGet()) o->SetActive(false);
        // Looked up again each time: the user may have left while the last object was destroyed.
        DistanceBasedPrimaryCellObjectSubControllerUser* user = FindUser(id);
        // The object is kept only if its user still exists, the pool has no entry for the cell,
        // and the cell is nearer than the limit. This is the exact opposite of the marking test:
        // with a limit of 3, distance 2 is kept and distance 3 destroyed.
        if (user && !user->Pool().contains(key) &&
            user->CalculateDistanceBetweenCells(key, user->cellPlayerIsIn) < distanceToDestroyObjects) {
            user->Pool().emplace(key, object);
            continue;
        }
        destroyed = true;
        co_await DestroyObject(object);
    }
    // Runs once after the whole list, and only if something was destroyed, since objects moved to
    // the pool free no memory.
    if (destroyed) ApplyMemoryFreeingStrategy();
}

}  // namespace activegrid
