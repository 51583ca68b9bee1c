#pragma once
// Primary cell-object sub-controllers decide what becomes of the objects of cells that come and go: they attach
// objects to cells that need them, from what they kept or through their loader, and keep, pool or destroy the
// objects of deactivated cells. Destroyers take an object apart over several frames.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/routine.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "world/loaders.hpp"
#include "world/pools.hpp"
#include "world/registration_handler.hpp"

namespace world {

enum class MemoryFreeingStrategy : std::int32_t {
    Manual = 0,
    Auto_UnloadUnusedResourcesOnly = 1,
    /// There is no garbage collector: the collection does nothing.
    Auto_GCCollectOnly = 2,
    Auto_Both = 3
};

class CellObjectDestroyer : public engine::Component {
public:
    /// Destroys the object, in as many frames as it likes.
    virtual engine::Routine DestroyCellObject(engine::Ref<engine::SceneObject> cellObject) = 0;
};

/// Destroys a few children a frame, then the object.
class SimpleCellObjectDestroyer final : public CellObjectDestroyer {
public:
    /// Fewer than one counts as one.
    std::int32_t childrenToDestroyPerFrame = 3;

    engine::Routine DestroyCellObject(engine::Ref<engine::SceneObject> cellObject) override;

    static void Describe(engine::Fields<SimpleCellObjectDestroyer>& f) {
        f("childrenToDestroyPerFrame", &SimpleCellObjectDestroyer::childrenToDestroyPerFrame);
    }
};

class PrimaryCellObjectSubController : public engine::Component {
public:
    engine::Ref<CellObjectLoader> cellObjectLoader;
    engine::Ref<CellObjectDestroyer> cellObjectDestroyer;
    float timeToYieldForAfterDestroyingCellObject = 0.3f;  ///< seconds after each object a destroyer destroys
    bool useCellActions = false;
    MemoryFreeingStrategy memoryFreeingStrategy = MemoryFreeingStrategy::Auto_UnloadUnusedResourcesOnly;

    /// One per registered world: the ID under which the same world is known to the loader.
    class PrimaryCellObjectSubControllerUser {
    public:
        explicit PrimaryCellObjectSubControllerUser(std::int32_t loaderID) : loaderID_(loaderID) {}
        virtual ~PrimaryCellObjectSubControllerUser() = default;
        std::int32_t LoaderID() const { return loaderID_; }

    private:
        std::int32_t loaderID_;
    };

    CellObjectLoader* GetCellObjectLoader() const { return cellObjectLoader.TryGet(); }
    bool ObjectsHaveCellActions() const { return useCellActions; }
    bool IsSingleFrameAttachmentPreloadingRequired() const;
    std::optional<float> YieldForTime() const { return yieldForTime_; }
    const RegistrationHandler<std::unique_ptr<PrimaryCellObjectSubControllerUser>>* RegisteredUsers() const {
        return registeredUsers_.get();
    }

    /// Registers the group with the loader and here. Raises RequiredComponentNotFoundException without a loader.
    std::int32_t Register(ICellObjectGroup& group);
    /// Drops both registrations; objects the record kept stay in the scene as they are.
    void DeRegister(std::int32_t primaryCellObjectSubControllerID);

    void PerformSingleFrameAttachmentPreloading(CellList& cells, std::int32_t id);
    /// Every cell of the list gets an object within the call.
    virtual void AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t id) = 0;
    /// Every cell of the list gets an object; the list's contents afterwards are the variant's.
    virtual engine::Routine AttachCellObjectsToCells(CellList* cells, std::int32_t id) = 0;
    /// Every cell gives up its object, which the variant keeps, pools or destroys.
    virtual engine::Routine DetachAndProcessCellObjectsFromDeactivatedCells(CellList* cells, std::int32_t id) = 0;
    void ApplyMemoryFreeingStrategy();

    static void Describe(engine::Fields<PrimaryCellObjectSubController>& f);

protected:
    void OnCreate() override;
    virtual void AwakeExtended() {}
    virtual std::unique_ptr<PrimaryCellObjectSubControllerUser> CreateNewUser(ICellObjectGroup& group,
                                                                              std::int32_t loaderID);
    PrimaryCellObjectSubControllerUser& UserFor(std::int32_t id);
    /// Through the destroyer; else by unloading the object's own scene (one named like the object); else at once.
    engine::Routine DestroyObject(engine::Ref<engine::SceneObject> object);

private:
    std::optional<float> yieldForTime_;
    std::unique_ptr<RegistrationHandler<std::unique_ptr<PrimaryCellObjectSubControllerUser>>> registeredUsers_;
};

/// Keeps nothing: every detached object is destroyed, every cell gets a new one.
class NonPoolingPrimaryCellObjectSubController final : public PrimaryCellObjectSubController {
public:
    void AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t id) override;
    engine::Routine AttachCellObjectsToCells(CellList* cells, std::int32_t id) override;
    engine::Routine DetachAndProcessCellObjectsFromDeactivatedCells(CellList* cells, std::int32_t id) override;

    static void Describe(engine::Fields<NonPoolingPrimaryCellObjectSubController>& f) {
        f.Include<PrimaryCellObjectSubController>();
    }
};

/// Keeps detached objects in a pool per world-grid cell and hands them to later cells of that world-grid cell.
class PoolingPrimaryCellObjectSubController final : public PrimaryCellObjectSubController {
public:
    /// Capacity of each world-grid cell's pool, on worlds with an endless axis; 1 on the others.
    std::int32_t maxObjectsInPool = 1;

    class PoolingPrimaryCellObjectSubControllerUser final : public PrimaryCellObjectSubControllerUser {
    public:
        PoolingPrimaryCellObjectSubControllerUser(ICellObjectGroup& group, std::int32_t loaderID,
                                                  std::int32_t poolSize);
        GridPool<engine::Ref<engine::SceneObject>>& Pool() { return pool_; }

    private:
        GridPool<engine::Ref<engine::SceneObject>> pool_;
    };

    void AttachCellObjectsToCellsInSingleFrame(CellList& cells, std::int32_t id) override;
    engine::Routine AttachCellObjectsToCells(CellList* cells, std::int32_t id) override;
    engine::Routine DetachAndProcessCellObjectsFromDeactivatedCells(CellList* cells, std::int32_t id) override;

    static void Describe(engine::Fields<PoolingPrimaryCellObjectSubController>& f) {
        f.Include<PrimaryCellObjectSubController>()("maxObjectsInPool",
                                                    &PoolingPrimaryCellObjectSubController::maxObjectsInPool);
    }

protected:
    std::unique_ptr<PrimaryCellObjectSubControllerUser> CreateNewUser(ICellObjectGroup& group,
                                                                      std::int32_t loaderID) override;

private:
    /// Serves cells from the pools, removing them from the list.
    void AttachFromPools(CellList& cells, PoolingPrimaryCellObjectSubControllerUser& user);
};

}  // namespace world

template <>
struct engine::EnumNames<world::MemoryFreeingStrategy> {
    static constexpr std::string_view names[] = {"Manual", "Auto_UnloadUnusedResourcesOnly", "Auto_GCCollectOnly",
                                                 "Auto_Both"};
};
