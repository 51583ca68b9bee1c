/*
 * Moves cell objects through their life for each registered world: attached to a cell, detached,
 * then destroyed or kept for reuse. Registration yields two IDs, the loader's and this component's
 * own, and each later call takes the latter and looks up the former through `UserFor`, so a world
 * has to be registered first. The non-pooling variant sends each attach request to the loader and
 * destroys what comes back, while the pooling one tries its pools first and hands the loader the
 * remainder. Both variants share `DestroyObject`, which may spread the work over several frames.
 */
#include "world/sub_controllers.hpp"

#include <stdexcept>

#include "engine/scene/engine.hpp"
#include "engine/scene/resources.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_manager.hpp"
#include "world/errors.hpp"
#include "world/world.hpp"

namespace world {

engine::Routine SimpleCellObjectDestroyer::DestroyCellObject(engine::Ref<engine::SceneObject> cellObject) {
    // The clamp guarantees progress: with zero per frame, an object that has children would never
    // lose one and the loop would run for ever.
    const int perFrame = childrenToDestroyPerFrame < 1 ? 1 : childrenToDestroyPerFrame;
    for (;;) {
        // Resolved anew on every pass, since something else may destroy the object while the
        // routine waits for the next frame.
        engine::SceneObject* object = cellObject.TryGet();
        if (!object) co_return;
        engine::Engine& engine = object->GetEngine();
        // Destroyed children stay at their indexes until the end of the frame; the next frame starts at 0 again.
        const int children = object->transform.ChildCount();
        // With 7 children and 3 per frame the passes destroy 3, 3 and 1; the third leaves none
        // over, so the object itself goes in that same frame. A childless object goes in the first
        // pass.
        const int count = children < perFrame ? children : perFrame;
        for (int i = 0; i < count; ++i) engine.Destroy(object->transform.GetChild(i).Object());
        if (children - count == 0) {
            engine.Destroy(*object);
            co_return;
        }
        co_yield engine::NextFrame{};
    }
}

void PrimaryCellObjectSubController::OnCreate() {
    // Zero or less leaves the optional empty, which means no wait at all. The field is read only
    // here, so changing it after creation has no effect on the wait.
    if (timeToYieldForAfterDestroyingCellObject > 0) yieldForTime_ = timeToYieldForAfterDestroyingCellObject;
    AwakeExtended();
}

bool PrimaryCellObjectSubController::IsSingleFrameAttachmentPreloadingRequired() const {
    return cellObjectLoader && cellObjectLoader->IsSingleFrameAttachmentPreloadRequired();
}

std::unique_ptr<PrimaryCellObjectSubController::PrimaryCellObjectSubControllerUser>
PrimaryCellObjectSubController::CreateNewUser(ICellObjectGroup&, std::int32_t loaderID) {
    return std::make_unique<PrimaryCellObjectSubControllerUser>(loaderID);
}

// The loader comes first because its ID goes into the user record. The returned ID is the one for
// this component's methods; passing it directly to the loader could address another world.
std::int32_t PrimaryCellObjectSubController::Register(ICellObjectGroup& group) {
    if (!cellObjectLoader)
        throw RequiredComponentNotFoundException(
            "One of the Primary Cell Object Sub Controllers in the scene is missing a Cell Object Loader Component!");
    if (!registeredUsers_)
        registeredUsers_ = std::make_unique<RegistrationHandler<std::unique_ptr<PrimaryCellObjectSubControllerUser>>>();
    const std::int32_t loaderID = cellObjectLoader->Register(group);
    return registeredUsers_->AddRegistrant(CreateNewUser(group, loaderID));
}

PrimaryCellObjectSubController::PrimaryCellObjectSubControllerUser& PrimaryCellObjectSubController::UserFor(
    std::int32_t id) {
    // The handler exists only after the first registration, so a missing handler and an empty
    // record both end in the same exception.
    PrimaryCellObjectSubControllerUser* user = registeredUsers_ ? (*registeredUsers_)[id].get() : nullptr;
    if (!user) throw std::out_of_range("no world is registered with this sub-controller under that ID");
    return *user;
}

// The lookup runs first, so an unknown ID throws before either registration is touched. The record
// dies with the last statement, hence its loader ID is used before that. If the loader is already
// gone, only the local record is dropped.
void PrimaryCellObjectSubController::DeRegister(std::int32_t id) {
    PrimaryCellObjectSubControllerUser& user = UserFor(id);
    if (cellObjectLoader) cellObjectLoader->DeRegister(user.LoaderID());
    registeredUsers_->RemoveRegistrant(id);
}

void PrimaryCellObjectSubController::PerformSingleFrameAttachmentPreloading(CellList& cells, std::int32_t id) {
    if (IsSingleFrameAttachmentPreloadingRequired())
        cellObjectLoader->PerformSingleFrameAttachmentPreload(cells, UserFor(id).LoaderID());
}

void PrimaryCellObjectSubController::ApplyMemoryFreeingStrategy() {
    // `Manual` and `Auto_GCCollectOnly` fall through and unload nothing.
    if (memoryFreeingStrategy == MemoryFreeingStrategy::Auto_UnloadUnusedResourcesOnly ||
        memoryFreeingStrategy == MemoryFreeingStrategy::Auto_Both)
        GetEngine().GetResources().UnloadUnused();
}

engine::Routine PrimaryCellObjectSubController::DestroyObject(engine::Ref<engine::SceneObject> object) {
    if (!object) co_return;
    if (CellObjectDestroyer* destroyer = cellObjectDestroyer.TryGet()) {
        // Copied before the wait, so that nothing after it reads this component's members.
        const std::optional<float> wait = yieldForTime_;
        co_await destroyer->DestroyCellObject(object);
        if (wait) co_yield engine::Seconds{*wait};
        co_return;
    }
    engine::SceneObject& o = *object;
    // The matching name is the only sign that the object has its own scene; an object renamed
    // after loading would be destroyed alone and its scene would stay loaded.
    if (o.GetScene().Name() == o.name) {
        // The object came with a scene of its own: release it whole.
        // This instance: on an endless world several cells may hold scenes of one name.
        auto unload = o.GetEngine().Scenes().UnloadAsync(o.GetScene());
        co_yield std::shared_ptr<engine::AsyncOperation>(unload);
        co_return;
    }
    o.GetEngine().Destroy(o);
}

void PrimaryCellObjectSubController::Describe(engine::Fields<PrimaryCellObjectSubController>& f) {
    f("cellObjectLoader", &PrimaryCellObjectSubController::cellObjectLoader)(
        "cellObjectDestroyer", &PrimaryCellObjectSubController::cellObjectDestroyer)(
        "timeToYieldForAfterDestroyingCellObject",
        &PrimaryCellObjectSubController::timeToYieldForAfterDestroyingCellObject)(
        "useCellActions", &PrimaryCellObjectSubController::useCellActions)(
        "memoryFreeingStrategy", &PrimaryCellObjectSubController::memoryFreeingStrategy);
}

// Non-pooling

void NonPoolingPrimaryCellObjectSubController::AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t id) {
    cellObjectLoader->AttachCellObjectsToCellsInSingleFrame(cells, UserFor(id).LoaderID());
}

engine::Routine NonPoolingPrimaryCellObjectSubController::AttachCellObjectsToCells(CellList* cells, std::int32_t id) {
    co_await cellObjectLoader->LoadAndAttachCellObjectsToCells(cells, UserFor(id).LoaderID());
}

engine::Routine NonPoolingPrimaryCellObjectSubController::DetachAndProcessCellObjectsFromDeactivatedCells(
    CellList* cells, std::int32_t) {
    // One object is finished before the next cell is detached, so destroyer waits add up over the
    // list. A cell without an object costs nothing, as `DestroyObject` returns at once on null.
    // The list is reread on each pass and must outlive the routine.
    for (std::size_t i = 0; i < cells->size(); ++i)
        co_await DestroyObject(engine::Ref<engine::SceneObject>((*cells)[i]->DetachCellObjectFromCell()));
    ApplyMemoryFreeingStrategy();
}

// Pooling

PoolingPrimaryCellObjectSubController::PoolingPrimaryCellObjectSubControllerUser::
    PoolingPrimaryCellObjectSubControllerUser(ICellObjectGroup& group, std::int32_t loaderID, std::int32_t poolSize)
    : PrimaryCellObjectSubControllerUser(loaderID), pool_([&]() -> GridPool<engine::Ref<engine::SceneObject>> {
          // The pool takes the grid's dimensions once, at registration, and its shape must match
          // the grid's because cells look up their pool by their position on that grid.
          WorldGridBase& grid = *group.GroupWorld().WorldGrid();
          if (grid.IsWorldGrid3D())
              return GridPool3D<engine::Ref<engine::SceneObject>>(grid.Layers(), grid.Rows(), grid.Columns(), poolSize);
          return GridPool2D<engine::Ref<engine::SceneObject>>(grid.Rows(), grid.Columns(), poolSize);
      }()) {}

std::unique_ptr<PrimaryCellObjectSubController::PrimaryCellObjectSubControllerUser>
PoolingPrimaryCellObjectSubController::CreateNewUser(ICellObjectGroup& group, std::int32_t loaderID) {
    World& world = group.GroupWorld();
    // Without an endless axis one kept object per world-grid cell is enough. With
    // `maxObjectsInPool` at 4, endless columns give pools of 4, a bounded world pools of 1. The
    // layer setting counts only on a 3D grid.
    const bool endless = world.AreRowsEndless() || world.AreColumnsEndless() ||
                         (world.WorldGrid()->IsWorldGrid3D() && world.AreLayersEndless());
    return std::make_unique<PoolingPrimaryCellObjectSubControllerUser>(group, loaderID, endless ? maxObjectsInPool : 1);
}

void PoolingPrimaryCellObjectSubController::AttachFromPools(CellList& cells,
                                                            PoolingPrimaryCellObjectSubControllerUser& user) {
    // From the end, so that removing a served cell leaves the cells still to visit in place.
    for (std::size_t i = cells.size(); i-- > 0;) {
        WorldCell& cell = *cells[i];
        auto& pool = user.Pool()[cell.CellOnWorldGrid()];
        // Dead references are taken out and dropped until a live object turns up or the pool runs
        // dry; in the latter case the cell stays in the list for the loader.
        for (auto object = pool.TryGetObjectFromPool(); object; object = pool.TryGetObjectFromPool()) {
            engine::SceneObject* o = object->TryGet();
            if (!o) continue;  // destroyed while pooled, by someone else
            // Attached before activation, so the cell already holds the object when it becomes
            // active.
            cell.AttachCellObjectToCell(*o, false);
            o->SetActive(true);
            cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

void PoolingPrimaryCellObjectSubController::AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t id) {
    // The cast relies on `CreateNewUser` making only this record type here.
    auto& user = static_cast<PoolingPrimaryCellObjectSubControllerUser&>(UserFor(id));
    AttachFromPools(cells, user);
    if (!cells.empty()) cellObjectLoader->AttachCellObjectsToCellsInSingleFrame(cells, user.LoaderID());
}

engine::Routine PoolingPrimaryCellObjectSubController::AttachCellObjectsToCells(CellList* cells, std::int32_t id) {
    auto& user = static_cast<PoolingPrimaryCellObjectSubControllerUser&>(UserFor(id));
    // Shortens the caller's list: afterwards it holds only the cells that the loader had to serve.
    AttachFromPools(*cells, user);
    if (!cells->empty()) co_await cellObjectLoader->LoadAndAttachCellObjectsToCells(cells, user.LoaderID());
}

engine::Routine PoolingPrimaryCellObjectSubController::DetachAndProcessCellObjectsFromDeactivatedCells(
    CellList* cells, std::int32_t id) {
    // The record is used again after each wait, so the world must stay registered until the
    // routine ends.
    auto& user = static_cast<PoolingPrimaryCellObjectSubControllerUser&>(UserFor(id));
    bool destroyed = false;
    for (std::size_t i = 0; i < cells->size(); ++i) {
        WorldCell& cell = *(*cells)[i];
        engine::Ref<engine::SceneObject> object(cell.DetachCellObjectFromCell());
        // The null test comes first, so empty references never enter a pool. With capacity 1 and
        // two cells on the same world-grid cell, the first object is kept and the second, refused,
        // is destroyed.
        if (!object || user.Pool()[cell.CellOnWorldGrid()].TryAddObjectToPool(object)) continue;
        destroyed = true;
        co_await DestroyObject(object);
    }
    // Skipped when every object was pooled, since then nothing was destroyed that could have
    // released resources.
    if (destroyed) ApplyMemoryFreeingStrategy();
}

}  // namespace world
