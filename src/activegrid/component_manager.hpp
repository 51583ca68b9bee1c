#pragma once
// The one component per scene that brings the streamed world to life: it finds every world and active grid of the
// scene, reads their saved records, initializes every world and then every grid, loads the grids' cells and starts
// their monitoring, and saves their records again.
//
// With `initializeOnAwake` set, the first phase (reading, initializing, claiming the starting cells) runs when the
// component is created and the second (activating the starting cells, terrain placement, monitoring) when it
// starts, both before the first frame. A failure in either clears `errorFree` and is raised again; saves are then
// refused. Records are read once, and written by Save and at quit when `autoSaveDataOnGameExit` is set.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "activegrid/active_grid.hpp"
#include "activegrid/persistent_data.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "world/world.hpp"
#include "world/world_users.hpp"

namespace activegrid {

class DuplicateIDException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class InvalidPrototypeException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class InvalidIDException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What a world made at run time may be given in place of its prototype's values.
struct WorldCreationOptions {
    const std::string* persistentDataToSetStateFrom = nullptr;
    const std::string* alternateGroupNameToUse = nullptr;
    bool allowAlternateGroupNameToOverwriteGroupNameFromPersistentData = false;
    std::optional<engine::Vector3> alternateWorldOrigin;
    bool allowAlternateWorldOriginToOverwriteWorldOriginFromPersistetnData = false;
    std::optional<Cell> alternateOriginCell;
    bool allowAlternateOriginCellToOverwriteOriginCellFromPersistentData = false;
};

class ComponentManager final : public engine::Component, public world::IWorldManager, public world::IIdentifiable {
public:
    std::int32_t componentManagerID = 0;
    engine::Ref<PersistentDataController> persistentDataController;
    std::vector<engine::Ref<ActiveGrid>> activeGridPrototypes;  ///< numbered from 1
    std::vector<engine::Ref<world::World>> worldPrototypes;     ///< numbered from 1
    bool autoSaveDataOnGameExit = false;
    bool useCustomSaveLoadSolution = false;
    bool initializeOnAwake = true;
    bool suppressWarnings = false;

    std::int32_t ID() const override { return componentManagerID; }
    world::ManagerPhase Phase() const override { return phase_; }
    bool SuppressWarnings() const override { return suppressWarnings; }
    bool IsInitialized() const { return initialized_; }
    bool ErrorFree() const { return errorFree_; }

    /// Phase 1 now, phase 2 at start or, once started, one frame later. Raises once initialization has begun.
    void Initialize();
    /// The same work spread over frames: one world a frame, the grids of one world loading together, one grid's
    /// monitoring a frame. Needs `initializeOnAwake` off.
    engine::Routine InitializeGradually();
    /// Writes the manager's record and every persistent, initialized world's and grid's record, in one write.
    void Save();
    /// The custom save string: ID?manager record?grid records?world records.
    std::string GetSaveData();
    /// Gives the custom save string before initialization.
    void LoadSaveData(const std::string* saveData);

    // Run-time creation and destruction (component_manager_runtime.cpp). A new world or grid is a copy of its
    // prototype with a fresh ID that no other uses and none obsolete holds; a scene-placed one destroyed is
    // destroyed again in the next run.
    using WorldOptions = WorldCreationOptions;
    world::World& CreatePersistentWorld(std::int32_t prototypeToConstructWorldFrom, const WorldOptions& options = {});
    world::World& CreateNonPersistentWorld(std::int32_t prototypeToConstructWorldFrom,
                                           const WorldOptions& options = {});
    ActiveGrid& CreatePersistentActiveGrid(std::int32_t prototypeToConstructGridFrom,
                                           const std::string* persistentDataToSetStateFrom = nullptr,
                                           world::World* alternatePersistentWorldToSyncTo = nullptr,
                                           bool allowAlternateWorldToOverwriteWorldFromPersistentData = false);
    ActiveGrid& CreateNonPersistentActiveGrid(std::int32_t prototypeToConstructGridFrom,
                                              const std::string* persistentDataToSetStateFrom = nullptr,
                                              world::World* alternateWorldToSyncTo = nullptr,
                                              bool allowAlternateWorldToOverwriteWorldFromPersistentData = false,
                                              engine::Ref<engine::SceneObject> alternatePlayerToAssociateWithGrid = {},
                                              engine::Ref<PlayerMover> playerMoverToAssociateWithGrid = {});
    void DestroyWorld(std::int32_t IDOfWorldToDestroy);
    engine::Routine DestroyWorldAndWaitForCellObjectsToBeRemoved(std::int32_t IDOfWorldToDestroy);
    void DestroyActiveGrid(std::int32_t IDOfActiveGridToDestroy);
    engine::Routine DestroyActiveGridAfterRemovingCellUsers(std::int32_t IDOfActiveGridToDestroy);

    world::World* TryGetWorldByID(std::int32_t id) const;
    ActiveGrid* TryGetActiveGridByID(std::int32_t id) const;
    const std::map<std::int32_t, engine::Ref<ActiveGrid>>* ActiveGridsInScene() const {
        return activeGridsInScene_ ? &*activeGridsInScene_ : nullptr;
    }

    static void Describe(engine::Fields<ComponentManager>& f);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnQuit() override;

    void LoadSaveDataIfNotAlreadyLoaded();
    void PreLoadConfiguration();
    void PostLoadConfiguration();
    void TryGetSaveDataFromPersistentDataController();
    void LoadSaveDataInternal(const std::vector<std::string_view>* parts);
    void IncorporateComponentManagerData(std::string_view record);
    void AppendComponentManagerSaveDataToStringBuilder(std::string& b) const;
    void InitializePhase1();
    void InitializePhase2();
    static engine::Routine InitializePhase2NextFrame(engine::Ref<ComponentManager> manager);
    static engine::Routine Gradually(engine::Ref<ComponentManager> manager);
    bool IsValidPrototype(std::int32_t n, bool world) const;
    world::World& CreateWorld(std::int32_t prototype, const WorldOptions& options, bool persistent);
    world::World& CreateWorld_Internal(std::int32_t id, std::int32_t prototype, bool persistent);
    ActiveGrid& CreateActiveGrid(std::int32_t prototype, const std::string* record, world::World* worldToSyncTo,
                                 bool allowOverwrite, engine::Ref<engine::SceneObject> player,
                                 engine::Ref<PlayerMover> mover, bool persistent);
    ActiveGrid& CreateActiveGrid_Internal(std::int32_t id, std::int32_t prototype, bool persistent);
    template <class Map>
    std::int32_t CreateUniqueID(const Map& map, const std::set<std::int32_t>& obsolete, std::int32_t& range);
    void RemoveDuplicateGridIfOneExist(std::int32_t id);
    void RemoveDuplicateWorldIfOneExist(std::int32_t id);
    static engine::Routine DestroyWorldRoutine(engine::Ref<ComponentManager> manager, std::int32_t id);
    static engine::Routine DestroyGridRoutine(engine::Ref<ComponentManager> manager, std::int32_t id);
    /// Runs a step of loading or initialization; a failure clears `errorFree` and goes on to the caller.
    template <class F>
    void Guarded(F&& step) {
        try {
            step();
        } catch (...) {
            errorFree_ = false;
            throw;
        }
    }
    /// The scene's grids or worlds, gathered before the records are read; refused before then.
    template <class Gathering>
    auto& Gathered(Gathering& gathered) const {
        if (!gathered) RefuseUngathered();
        return *gathered;
    }
    [[noreturn]] void RefuseUngathered() const;

    world::ManagerPhase phase_ = world::ManagerPhase::Asleep;
    bool initialized_ = false;
    bool errorFree_ = true;
    std::optional<std::map<std::int32_t, engine::Ref<ActiveGrid>>> activeGridsInScene_;
    std::optional<std::map<std::int32_t, engine::Ref<world::World>>> worldsInScene_;
    std::set<std::int32_t> obsoleteActiveGrids_, obsoleteWorlds_;
    std::int32_t activeGridIDGenerationRange_ = 0, worldIDGenerationRange_ = 0;
    std::string persistentDataSaveKey_;
    std::string stringBuilderForSaving_;
};

/// Runs its scene's manager's gradual initialization, then hides the loading screen.
class ComponentManagerInitializer final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> loadingCanvasToDisableAfterInitialization;

    void InitializeComponentManagerGradually() { Start(GradualInitialization()); }

    static void Describe(engine::Fields<ComponentManagerInitializer>& f);

private:
    engine::Routine GradualInitialization();
};

}  // namespace activegrid
