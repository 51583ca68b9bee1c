// Component manager: worlds and active grids made and destroyed while the game runs.

#include <fmt/format.h>

#include "activegrid/component_manager.hpp"
#include "activegrid/grid_messages.hpp"
#include "engine/scene/engine.hpp"
#include "world/errors.hpp"

namespace activegrid {

namespace {
std::string PrototypeRefusal(std::string_view operation, std::string_view argument, std::int32_t n) {
    return fmt::format(
        "{} failed because the value passed in for {} ({}) is not associated with a valid prototype. Prototype must "
        "be in the range of 1 to [Number of Prototypes]. Did you remove the prototype in the inspector? Also make "
        "sure that prototype field has been set in the inspector.",
        operation, argument, n);
}
}  // namespace

// Prototype numbers start at 1 while the vectors start at 0. With three prototypes, 1 to 3 are in
// range and 0 and 4 are refused. A number whose slot holds no prototype is refused too, because
// CreateWorld_Internal and CreateActiveGrid_Internal dereference the slot without a test.
bool ComponentManager::IsValidPrototype(std::int32_t n, bool isWorld) const {
    const std::size_t count = isWorld ? worldPrototypes.size() : activeGridPrototypes.size();
    if (n < 1 || static_cast<std::size_t>(n) > count) return false;
    const auto i = static_cast<std::size_t>(n - 1);
    return isWorld ? static_cast<bool>(worldPrototypes[i]) : static_cast<bool>(activeGridPrototypes[i]);
}

// Draws random IDs until one is neither registered nor obsolete. The range is passed by reference,
// so a widened range is kept for the next call instead of being found again.
template <class Map>
std::int32_t ComponentManager::CreateUniqueID(const Map& map, const std::set<std::int32_t>& obsolete,
                                              std::int32_t& range) {
    // A range of 0 could never double; it grows from 1.
    if (range < 1) range = 1;
    engine::Random& random = GetEngine().GetRandom();
    std::int32_t id = random.Range(0, range);
    for (std::int32_t k = 1; map.contains(id) || obsolete.contains(id); ++k) {
        id = random.Range(0, range);
        // Doubles the range once as many redraws have failed as the range is wide. Starting from 4
        // with every draw taken, the fourth redraw widens it to 8 and the eighth to 16, so a
        // crowded range cannot hold the loop for ever.
        if (k == range) range = 2 * k;
    }
    return id;
}

// The prototype is checked before CreateWorld runs, so a refused number neither initializes the
// manager nor leaves a half-made world behind.
world::World& ComponentManager::CreatePersistentWorld(std::int32_t n, const WorldOptions& options) {
    if (!IsValidPrototype(n, true))
        throw InvalidPrototypeException(PrototypeRefusal("CreatePersistentWorld", "prototypeToConstructWorldFrom", n));
    return CreateWorld(n, options, true);
}

world::World& ComponentManager::CreateNonPersistentWorld(std::int32_t n, const WorldOptions& options) {
    if (!IsValidPrototype(n, true))
        throw InvalidPrototypeException(
            PrototypeRefusal("CreateNonPersistentWorld", "prototypeToConstructWorldFrom", n));
    return CreateWorld(n, options, false);
}

// Works in a fixed order: draw an ID, build and register the world from its prototype, apply the
// options, set the save key, and call Initialize last, so that Initialize sees all of these
// settings.
world::World& ComponentManager::CreateWorld(std::int32_t n, const WorldOptions& o, bool persistent) {
    if (!initialized_) Initialize();
    const std::int32_t id = CreateUniqueID(Gathered(worldsInScene_), obsoleteWorlds_, worldIDGenerationRange_);
    world::World& w = CreateWorld_Internal(id, n, persistent);
    const world::World& prototype = *worldPrototypes[static_cast<std::size_t>(n - 1)];
    if (o.alternateWorldOrigin) {
        w.PreInitialize_SetWorldOrigin(*o.alternateWorldOrigin,
                                       o.allowAlternateWorldOriginToOverwriteWorldOriginFromPersistetnData);
    } else {
        // Without an alternate, the origin comes from the prototype: the position of its object if
        // it uses that, otherwise its stored origin. A prototype standing at (10, 0, 5) with the
        // flag set gives worldOrigin (10, 0, 5).
        w.worldOrigin = prototype.useThisObjectsPositionAsWorldOrigin ? prototype.Object().transform.Position()
                                                                      : prototype.worldOrigin;
        // The origin is already settled as a value. The new world sits on an object of its own,
        // whose position is not the prototype's, so the flag must not carry over.
        w.useThisObjectsPositionAsWorldOrigin = false;
    }
    if (o.alternateGroupNameToUse)
        w.PreInitialize_SetGroupName(*o.alternateGroupNameToUse,
                                     o.allowAlternateGroupNameToOverwriteGroupNameFromPersistentData);
    if (o.alternateOriginCell)
        w.PreInitialize_SetOriginCell(*o.alternateOriginCell,
                                      o.allowAlternateOriginCellToOverwriteOriginCellFromPersistentData);
    if (o.persistentDataToSetStateFrom) w.SetStateFromSaveData(*o.persistentDataToSetStateFrom);
    // With scene ID 2 and world ID 17 the key is "2_W_17". Grids use "_AG_" in the same place, so
    // a world and a grid that share an ID still get different keys. No key is set here under a
    // custom save solution or without a controller.
    if (!useCustomSaveLoadSolution && persistentDataController)
        w.persistentDataSaveKey = fmt::format("{}_W_{}", persistentDataController->SceneID(), id);
    w.Initialize(this);
    return w;
}

// Needs an n that passed IsValidPrototype and an id not yet in worldsInScene_: the slot is read
// unchecked, and emplace leaves an existing entry in place, which would keep the new world out of
// the map.
world::World& ComponentManager::CreateWorld_Internal(std::int32_t id, std::int32_t n, bool persistent) {
    const world::World& p = *worldPrototypes[static_cast<std::size_t>(n - 1)];
    // Made on an inactive object so that the copied settings are in place before the world wakes.
    engine::SceneObject& o = GetEngine().CreateObject(fmt::format("World {}", id), &Object().GetScene());
    o.SetActive(false);
    o.transform.SetParent(&Object().transform);
    world::World& w = o.AddComponent<world::World>();
    // The prototype's origin is not among the copied settings, because CreateWorld chooses between
    // it and an alternate afterwards.
    w.worldID = id;
    w.areLayersEndless = p.areLayersEndless;
    w.areRowsEndless = p.areRowsEndless;
    w.areColumnsEndless = p.areColumnsEndless;
    w.worldGrid = p.worldGrid;
    w.primaryCellObjectSubController = p.primaryCellObjectSubController;
    w.keepWorldCenteredAroundOrigin = p.keepWorldCenteredAroundOrigin;
    w.distanceOfEastAndWestShiftBoundaryFromOrigin = p.distanceOfEastAndWestShiftBoundaryFromOrigin;
    w.distanceOfNorthAndSouthShiftBoundaryFromOrigin = p.distanceOfNorthAndSouthShiftBoundaryFromOrigin;
    w.distanceOfTopAndBottomShiftBoundaryFromOrigin = p.distanceOfTopAndBottomShiftBoundaryFromOrigin;
    w.runtimeCreated = true;
    w.persistent = persistent;
    // Keeps the number counted from 1, as callers pass it, not the vector index.
    w.prototypeConstructedFrom = n;
    // From here the object is active. What CreateWorld sets afterwards therefore arrives after
    // activation but still before Initialize.
    o.SetActive(true);
    Gathered(worldsInScene_).emplace(id, engine::Ref<world::World>(w));
    return w;
}

ActiveGrid& ComponentManager::CreatePersistentActiveGrid(std::int32_t n, const std::string* record,
                                                         world::World* worldToSyncTo, bool allowOverwrite) {
    if (!IsValidPrototype(n, false))
        throw InvalidPrototypeException(
            PrototypeRefusal("CreatePersistentActiveGrid", "prototypeToConstructGridFrom", n));
    // A persistent grid can be given only a persistent world. Null passes this test and leaves the
    // world to the prototype or the record.
    if (worldToSyncTo && !worldToSyncTo->persistent)
        throw InvalidPersistenceException(
            "CreatePersistentActiveGrid call failed. The alternatePersistentWorldToSyncTo is not a persistent world.");
    // The empty player and mover make CreateActiveGrid skip its player step, so a persistent grid
    // keeps those of its prototype.
    return CreateActiveGrid(n, record, worldToSyncTo, allowOverwrite, {}, {}, true);
}

ActiveGrid& ComponentManager::CreateNonPersistentActiveGrid(std::int32_t n, const std::string* record,
                                                            world::World* worldToSyncTo, bool allowOverwrite,
                                                            engine::Ref<engine::SceneObject> player,
                                                            engine::Ref<PlayerMover> mover) {
    if (!IsValidPrototype(n, false))
        throw InvalidPrototypeException(
            PrototypeRefusal("CreateNonPersistentActiveGrid", "prototypeToConstructGridFrom", n));
    return CreateActiveGrid(n, record, worldToSyncTo, allowOverwrite, player, mover, false);
}

// Later steps override earlier ones: the prototype's settings come first, then the player, then
// the saved record, then the world to sync to. Initialize runs once they are all in place.
ActiveGrid& ComponentManager::CreateActiveGrid(std::int32_t n, const std::string* record, world::World* worldToSyncTo,
                                               bool allowOverwrite, engine::Ref<engine::SceneObject> player,
                                               engine::Ref<PlayerMover> mover, bool persistent) {
    if (!initialized_) Initialize();
    const std::int32_t id =
        CreateUniqueID(Gathered(activeGridsInScene_), obsoleteActiveGrids_, activeGridIDGenerationRange_);
    ActiveGrid& g = CreateActiveGrid_Internal(id, n, persistent);
    if (player) g.PreInitialize_SetPlayer(player, mover);
    // The record is given a lookup from world ID to world, which goes through this manager's own
    // worlds.
    if (record) g.SetStateFromSaveData(*record, [this](std::int32_t wid) { return TryGetWorldByID(wid); });
    if (worldToSyncTo) g.PreInitialize_SetWorld(*worldToSyncTo, allowOverwrite);
    if (!useCustomSaveLoadSolution && persistentDataController)
        g.PersistentDataSaveKey = fmt::format("{}_AG_{}", persistentDataController->SceneID(), id);
    // Overrides what the prototype or the record says, so it has to stay after both and before
    // Initialize. A grid made at runtime therefore starts with its cell objects disabled.
    g.activeGridState.cellObjectsEnabled = false;
    g.Initialize(this);
    // Before the Started phase a new grid is initialized but its monitoring is not started here.
    if (phase_ == world::ManagerPhase::Started) g.StartMonitoringIfNecessary();
    return g;
}

// Has the same needs as CreateWorld_Internal: a checked n and an unused id. The grid becomes
// another component on the manager's own object, whereas each world made at runtime gets a child
// object.
ActiveGrid& ComponentManager::CreateActiveGrid_Internal(std::int32_t id, std::int32_t n, bool persistent) {
    const ActiveGrid& p = *activeGridPrototypes[static_cast<std::size_t>(n - 1)];
    ActiveGrid& g = Object().AddComponent<ActiveGrid>();
    g.activeGridID = id;
    g.ChangeActiveGridState(ActiveGridState::CopySettings(p.activeGridState));
    g.player = p.player;
    g.playerMover = p.playerMover;
    g.boundaryMonitor = p.boundaryMonitor;
    g.world = p.world;
    g.activeGridType = p.activeGridType;
    Gathered(activeGridsInScene_).emplace(id, engine::Ref<ActiveGrid>(g));
    g.runtimeCreated = true;
    g.persistent = persistent;
    g.prototypeCreatedFrom = n;
    return g;
}

// Destroys the grid already registered under the ID and frees the entry, so that another grid can
// be registered with it. Without such an entry it does nothing and logs nothing.
void ComponentManager::RemoveDuplicateGridIfOneExist(std::int32_t id) {
    auto& grids = Gathered(activeGridsInScene_);
    auto it = grids.find(id);
    if (it == grids.end()) return;
    GetEngine().GetLog().Warning(fmt::format(
        "You have added an Active Grid component with ID {}, which is the same ID used by an Active Grid created "
        "during runtime in a previous session. The newly created Active Grid component will be destroyed. It is "
        "suggested that you change this grids ID to one not being used, or remove the Runtime Active Grid Persistent "
        "Data via the appropriate button on the Component Manager Inspector.",
        id));
    // The grid may be gone already while its entry remains, so the entry is erased in either case.
    if (ActiveGrid* g = it->second.TryGet()) GetEngine().Destroy(*g);
    grids.erase(it);
}

// Does for worlds what RemoveDuplicateGridIfOneExist does for grids. It destroys the World
// component itself, not the scene object that carries it.
void ComponentManager::RemoveDuplicateWorldIfOneExist(std::int32_t id) {
    auto& worlds = Gathered(worldsInScene_);
    auto it = worlds.find(id);
    if (it == worlds.end()) return;
    GetEngine().GetLog().Warning(fmt::format(
        "You have added a World component with ID {}, which is the same ID used by a World created during runtime in "
        "a previous session. The newly created World component will be destroyed. It is suggested that you change "
        "this worlds ID to one not being used, or remove the Runtime World Persistent Data via the appropriate button "
        "on the Persistent Data Controller.",
        id));
    if (world::World* w = it->second.TryGet()) GetEngine().Destroy(*w);
    worlds.erase(it);
}

// Takes the world out of the map at once and leaves the rest to a routine that is started but not
// waited for, so the call can return before the world is fully gone.
void ComponentManager::DestroyWorld(std::int32_t id) {
    world::World* w = TryGetWorldByID(id);
    if (!w)
        throw InvalidIDException(fmt::format(
            "DestroyWorld failed. The IDOfWorldToDestroy passed in ({}) is not the ID of a valid World in the scene.",
            id));
    Gathered(worldsInScene_).erase(id);
    // The ID of a world that was not made at runtime is retired, and CreateUniqueID will not hand
    // it out again. The ID of a runtime world becomes free for reuse.
    if (!w->runtimeCreated) obsoleteWorlds_.insert(id);
    Start(w->Destroy());
}

engine::Routine ComponentManager::DestroyWorldAndWaitForCellObjectsToBeRemoved(std::int32_t id) {
    return DestroyWorldRoutine(engine::Ref<ComponentManager>(this), id);
}

// Does the same bookkeeping as DestroyWorld, but awaits the world's Destroy, so a caller that
// awaits this routine continues only when the removal is done. The Ref to the manager is not used
// after that wait.
engine::Routine ComponentManager::DestroyWorldRoutine(engine::Ref<ComponentManager> m, std::int32_t id) {
    world::World* w = m->TryGetWorldByID(id);
    if (!w)
        throw InvalidIDException(
            fmt::format("DestroyWorldAndWaitForCellObjectsToBeRemoved failed. The IDOfWorldToDestroy passed in ({}) is "
                        "not the ID of a valid World in the scene.",
                        id));
    m->Gathered(m->worldsInScene_).erase(id);
    if (!w->runtimeCreated) m->obsoleteWorlds_.insert(id);
    co_await w->Destroy();
}

// Destroys the grid within the call, without first removing its cell users.
// DestroyActiveGridAfterRemovingCellUsers is the variant that does so and can be awaited.
void ComponentManager::DestroyActiveGrid(std::int32_t id) {
    ActiveGrid* g = TryGetActiveGridByID(id);
    if (!g)
        throw InvalidIDException(
            fmt::format("DestroyActiveGrid failed. The IDOfActiveGridToDestroy passed in ({}) is "
                        "not the ID of a valid Active Grid in the scene.",
                        id));
    Gathered(activeGridsInScene_).erase(id);
    if (!g->runtimeCreated) obsoleteActiveGrids_.insert(id);
    g->DestroyImmediately();
}

engine::Routine ComponentManager::DestroyActiveGridAfterRemovingCellUsers(std::int32_t id) {
    return DestroyGridRoutine(engine::Ref<ComponentManager>(this), id);
}

engine::Routine ComponentManager::DestroyGridRoutine(engine::Ref<ComponentManager> m, std::int32_t id) {
    ActiveGrid* g = m->TryGetActiveGridByID(id);
    if (!g)
        throw InvalidIDException(
            fmt::format("DestroyActiveGridAfterRemovingCellUsers failed. The IDOfActiveGridToDestroy passed in ({}) is "
                        "not the ID of a valid Active Grid in the scene.",
                        id));
    // The grid leaves the map before the wait below, so a gradual initialization or another pass
    // over activeGridsInScene_ no longer meets it while its cell users are being removed.
    m->Gathered(m->activeGridsInScene_).erase(id);
    if (!g->runtimeCreated) m->obsoleteActiveGrids_.insert(id);
    co_await g->DestroyAfterRemovingAllCellUsers();
}

}  // namespace activegrid
