// Component manager: discovery, the two phases of initialization, and persistence.

#include "activegrid/component_manager.hpp"

#include <fmt/format.h>

#include "engine/scene/engine.hpp"
#include "world/errors.hpp"
#include "world/record_text.hpp"
#include "world/sub_controllers.hpp"

namespace activegrid {

namespace {

using world::SplitRecord;

// The parser reports failure as an empty optional; this turns it into InvalidSaveDataException, so
// a malformed number stops the load instead of passing for zero.
float ReadFloat(std::string_view s) {
    const std::optional<float> v = world::ParseRecordFloat(s);
    if (!v) throw world::InvalidSaveDataException(fmt::format("'{}' is not a number.", s));
    return *v;
}

// Used for IDs and prototype numbers. LoadSaveData calls it on the leading ID outside Guarded, so
// a failure there leaves errorFree_ as it was; the calls made while records are applied run inside
// Guarded and clear it.
std::int32_t ReadInt(std::string_view s) {
    const std::optional<std::int32_t> v = world::ParseRecordInt(s);
    if (!v) throw world::InvalidSaveDataException(fmt::format("'{}' is not an integer.", s));
    return *v;
}

// Writes the IDs in ascending order, joined by '|': {7, 3} gives "3|7". An empty set becomes 'X',
// the mark that removeObsolete tests for before it splits the part.
void AppendIDs(std::string& b, const std::set<std::int32_t>& ids) {
    if (ids.empty()) {
        b += 'X';
        return;
    }
    bool first = true;
    for (std::int32_t id : ids) {
        if (!first) b += '|';
        fmt::format_to(std::back_inserter(b), "{}", id);
        first = false;
    }
}

}  // namespace

// Pairs each public setting with the name it is known by. The run-time state, such as phase_,
// initialized_ and the gathered maps, is not listed, so it begins from its member defaults.
void ComponentManager::Describe(engine::Fields<ComponentManager>& f) {
    f("componentManagerID", &ComponentManager::componentManagerID)("persistentDataController",
                                                                   &ComponentManager::persistentDataController)(
        "activeGridPrototypes", &ComponentManager::activeGridPrototypes)(
        "worldPrototypes", &ComponentManager::worldPrototypes)("autoSaveDataOnGameExit",
                                                               &ComponentManager::autoSaveDataOnGameExit)(
        "useCustomSaveLoadSolution", &ComponentManager::useCustomSaveLoadSolution)(
        "initializeOnAwake", &ComponentManager::initializeOnAwake)("suppressWarnings",
                                                                   &ComponentManager::suppressWarnings);
}

void ComponentManager::OnCreate() {
    // Initialization may have begun before this call. If phase 1 succeeded then, phase_ is already
    // Awake_CompletePhase2 and stays, so OnStart still runs phase 2; if it threw, phase_ is still
    // Asleep and is moved on so that phase 2 is skipped.
    if (initialized_) {
        if (phase_ == world::ManagerPhase::Asleep) phase_ = world::ManagerPhase::Awake_SkipPhase2;
        return;
    }
    if (phase_ != world::ManagerPhase::Asleep) return;
    // errorFree_ can already be false here when an earlier LoadSaveData failed; initialization is
    // then not attempted.
    if (initializeOnAwake && errorFree_) {
        InitializePhase1();
        // Set after phase 1 returns: if it throws, phase_ stays Asleep and OnStart will not run
        // phase 2 on half-prepared worlds and grids.
        phase_ = world::ManagerPhase::Awake_CompletePhase2;
    } else {
        phase_ = world::ManagerPhase::Awake_SkipPhase2;
    }
}

void ComponentManager::OnStart() {
    // The answer must be taken before phase_ is overwritten. Started is set ahead of phase 2, so
    // whatever asks for Phase() during that work already sees a started manager.
    const bool run = phase_ == world::ManagerPhase::Awake_CompletePhase2;
    phase_ = world::ManagerPhase::Started;
    if (run) InitializePhase2();
}

void ComponentManager::Initialize() {
    // initialized_ is set at the very beginning of phase 1, so a second call is refused even when
    // the first one failed part way.
    if (initialized_)
        throw world::InvalidOperationException(fmt::format(
            "Could not initialze the Component Manager with ID {} because that Component Manager has already been "
            "initialzed. If Initialize On Awake is enabled, you do not need to call Initialize yourself!",
            componentManagerID));
    if (!errorFree_) return;
    InitializePhase1();
    // Once started, OnStart will not come again, so phase 2 is scheduled here. Otherwise the phase
    // is marked and OnStart runs it. A failure in phase 1 throws past both branches.
    if (errorFree_ && phase_ == world::ManagerPhase::Started)
        Start(InitializePhase2NextFrame(engine::Ref<ComponentManager>(this)));
    else
        phase_ = world::ManagerPhase::Awake_CompletePhase2;
}

// Static, and given a Ref rather than using `this`, because the manager may be destroyed while the
// routine waits for the next frame; the Ref is tested after the wait and phase 2 is dropped if it
// is empty.
engine::Routine ComponentManager::InitializePhase2NextFrame(engine::Ref<ComponentManager> manager) {
    co_yield engine::NextFrame{};
    if (manager) manager->InitializePhase2();
}

void ComponentManager::InitializePhase1() {
    // Set before any work, so a failed attempt still counts as begun and cannot be repeated over
    // partly initialized objects.
    initialized_ = true;
    Guarded([&] {
        // Records come first: they decide which worlds and grids exist and give them their saved
        // state, which has to be in place when they are initialized below.
        LoadSaveDataIfNotAlreadyLoaded();
        // Worlds go before grids, because a grid may be synced to a world and asks it for cells in
        // the next loop. Within each map the order is by ascending ID, and entries whose object is
        // gone are skipped.
        for (auto& [id, w] : *worldsInScene_)
            if (w) w->Initialize(this);
        for (auto& [id, g] : *activeGridsInScene_) {
            if (!g) continue;
            g->Initialize(this);
            // A grid loads cells here if its cell objects are enabled and it has a world to load
            // them from; other grids are just initialized.
            if (g->activeGridState.cellObjectsEnabled && g->WorldSyncedTo()) g->TryLoadCellObjectsASAP();
        }
    });
}

void ComponentManager::InitializePhase2() {
    // Something may have failed since phase 1, for instance during the frame
    // InitializePhase2NextFrame waits, so the flag is looked at again.
    if (!errorFree_) return;
    Guarded([&] {
        // Starting cells are activated for the worlds before any grid is touched, so that the
        // terrain placement and monitoring below work against active cells.
        for (auto& [id, w] : *worldsInScene_) {
            if (!w) continue;
            world::CellController* c = w->GetCellController();
            // A world may have no cell controller, or one with nothing waiting; such a world is
            // not woken here.
            if (c && c->DoStartingCellsNeedToBeActivated()) {
                c->ActivateStartingCells();
                w->AwakeFromIdle();
            }
        }
        for (auto& [id, g] : *activeGridsInScene_) {
            if (!g) continue;
            // The player's height is settled before monitoring starts, so monitoring does not
            // begin from a height that is about to change.
            if (g->DoesPlayerYPositionNeedUpdatingToTerrainLocation()) g->UpdatePlayerYPositionToTerrainLocation();
            g->StartMonitoringIfNecessary();
        }
    });
}

void ComponentManager::LoadSaveDataIfNotAlreadyLoaded() {
    // The gathered map doubles as the "already loaded" mark. PreLoadConfiguration fills it, so an
    // earlier LoadSaveData makes this a no-op and its data is kept.
    if (activeGridsInScene_) return;
    // With a custom solution and no string given beforehand, null parts still gather and count the
    // scene's objects but apply no record, leaving the worlds and grids as the scene placed them.
    if (useCustomSaveLoadSolution)
        LoadSaveDataInternal(nullptr);
    else
        TryGetSaveDataFromPersistentDataController();
}

// Checks the setup before gathering anything. A failed check therefore leaves both maps unset,
// while a duplicate ID found later leaves them set and partly filled, which counts as loaded.
void ComponentManager::PreLoadConfiguration() {
    // Counts down safely with an unsigned index: three prototypes are visited as 2, 1, 0. With
    // several faulty ones, the highest is reported, numbered from 1 in the message.
    for (std::size_t i = worldPrototypes.size(); i-- > 0;) {
        const world::World* p = worldPrototypes[i].TryGet();
        if (!p || !p->primaryCellObjectSubController || !p->worldGrid)
            throw world::RequiredComponentNotFoundException(
                fmt::format("World Prototype {} is missing a PrimaryCellObjectSubController Component and/or a "
                            "WorldGrid! Add the missing components/scriptable object or remove the prototype.",
                            i + 1));
    }
    if (!useCustomSaveLoadSolution && !persistentDataController)
        throw world::RequiredComponentNotFoundException(
            fmt::format("No Persistent Data Controller could be found for the Component Manager with ID {}. Drag one "
                        "to the appropriate field, or check the option to use a custom save/load solution.",
                        componentManagerID));
    // Both maps are set together and start empty. From here on LoadSaveData refuses further data.
    activeGridsInScene_.emplace();
    worldsInScene_.emplace();
    for (ActiveGrid* g : GetEngine().FindObjectsOfType<ActiveGrid>(true)) {
        // emplace does not replace an existing entry, so a second grid with ID 5 is detected here
        // rather than silently hiding the first. Unique IDs matter because records and save keys
        // are matched by them.
        if (!activeGridsInScene_->emplace(g->ID(), engine::Ref<ActiveGrid>(g)).second)
            throw DuplicateIDException(fmt::format(
                "Active Grid ID # {} is being used by multiple Active Grids, which is not allowed. Please Fix!",
                g->ID()));
    }
    for (world::World* w : GetEngine().FindObjectsOfType<world::World>(true)) {
        if (!worldsInScene_->emplace(w->ID(), engine::Ref<world::World>(w)).second)
            throw DuplicateIDException(fmt::format(
                "World ID # {} is being used by multiple Worlds, which is not allowed. Please Fix!", w->ID()));
    }
}

// Called by the Gathered template when a map is unset. Being [[noreturn]], it lets Gathered
// dereference the optional straight afterwards.
void ComponentManager::RefuseUngathered() const {
    throw world::InvalidOperationException(
        fmt::format("The Component Manager with ID {} has not gathered the Worlds and Active Grids of the scene.",
                    componentManagerID));
}

void ComponentManager::PostLoadConfiguration() {
    // Sizes are taken after the manager's record has been applied, so rebuilt run-time objects
    // count and removed ones do not: three grids give a range of 6.
    activeGridIDGenerationRange_ = 2 * static_cast<std::int32_t>(Gathered(activeGridsInScene_).size());
    worldIDGenerationRange_ = 2 * static_cast<std::int32_t>(Gathered(worldsInScene_).size());
    // Last step of a load. It also lifts an earlier failure, as when a LoadSaveData call failed
    // the prototype check and a later one succeeds.
    errorFree_ = true;
}

// Order matters: the manager's record first, since it removes and rebuilds worlds and grids; then
// the worlds' own records; then the grids', which look up their worlds by ID. An object without a
// stored record keeps its present state.
void ComponentManager::TryGetSaveDataFromPersistentDataController() {
    Guarded([&] {
        PreLoadConfiguration();
        // PreLoadConfiguration has just thrown if the controller was unset, so the dereference
        // holds on this path.
        PersistentDataController& store = *persistentDataController;
        // The keys combine scene, kind and ID. With a scene ID printed as 4, manager 1 uses
        // "4_CM_1", world 2 "4_W_2" and grid 3 "4_AG_3". Changing a format would leave existing
        // records unfound.
        persistentDataSaveKey_ = fmt::format("{}_CM_{}", store.SceneID(), componentManagerID);
        if (auto data = store.TryGetData(persistentDataSaveKey_)) IncorporateComponentManagerData(*data);
        for (auto& [id, w] : *worldsInScene_) {
            if (!w) continue;
            // The key is kept on the world even if nothing is stored under it yet, because Save
            // writes to that same key.
            w->persistentDataSaveKey = fmt::format("{}_W_{}", store.SceneID(), id);
            if (auto data = store.TryGetData(w->persistentDataSaveKey)) w->SetStateFromSaveData(*data);
        }
        const ActiveGrid::TryGetWorld find = [this](std::int32_t id) { return TryGetWorldByID(id); };
        for (auto& [id, g] : *activeGridsInScene_) {
            if (!g) continue;
            g->PersistentDataSaveKey = fmt::format("{}_AG_{}", store.SceneID(), id);
            if (auto data = store.TryGetData(g->PersistentDataSaveKey)) {
                try {
                    g->SetStateFromSaveData(*data, find);
                } catch (const std::exception& e) {
                    // The exception does not say which record it came from, so the key is logged
                    // before the same exception is passed on to Guarded.
                    GetEngine().GetLog().Error(fmt::format("The saved record under '{}' could not be read: {}",
                                                           g->PersistentDataSaveKey, e.what()));
                    throw;
                }
            }
        }
        PostLoadConfiguration();
    });
}

// The checks here run outside Guarded, so a rejected call leaves errorFree_ and the maps untouched
// and the caller can try again with other data.
void ComponentManager::LoadSaveData(const std::string* saveData) {
    if (!useCustomSaveLoadSolution)
        throw world::InvalidOperationException(fmt::format(
            "LoadSaveData() call on Component Manager with ID {} failed. LoadSaveData can only be used when 'Use "
            "Custom Save/Load Solution' is enabled. Data from the Persistent Data Controller will be used instead.",
            componentManagerID));
    if (activeGridsInScene_)
        throw world::InvalidOperationException(fmt::format(
            "LoadSaveData() call on Component Manager with ID {} failed. LoadSaveData has either already been called, "
            "or the phase where persistent save data can been loaded has passed.",
            componentManagerID));
    if (!saveData)
        throw world::InvalidSaveDataException(fmt::format(
            "Data passed into the Component Manager with ID {} via the LoadSaveData method is invalid. It is null!",
            componentManagerID));
    // Four parts are expected: ID, manager record, grid records, world records. The ID is compared
    // before the count, so data belonging to another manager is reported as such.
    const std::vector<std::string_view> parts = SplitRecord(*saveData, '?');
    const std::int32_t id = ReadInt(parts[0]);
    if (id != componentManagerID)
        throw world::InvalidSaveDataException(fmt::format(
            "Data passed into the Component Manager with ID {0} via the LoadSaveData method is invalid. The "
            "ID of the save data ({1}) does not match the ID of Component Manager ({0})",
            componentManagerID, id));
    if (parts.size() != 4)
        throw world::InvalidSaveDataException(
            fmt::format("Data passed into the Component Manager with ID {} via the LoadSaveData method is invalid. "
                        "Incorrect Format. Ensure you are using data generated via the GetSaveData method.",
                        componentManagerID));
    // The parts are views into *saveData, so that string must stay alive and unchanged until this
    // call returns; the parts are not stored.
    LoadSaveDataInternal(&parts);
}

void ComponentManager::LoadSaveDataInternal(const std::vector<std::string_view>* parts) {
    Guarded([&] {
        PreLoadConfiguration();
        if (parts) {
            IncorporateComponentManagerData((*parts)[1]);
            auto entries = [](std::string_view part, auto&& apply) {
                // 'X' means no entries. Otherwise "3:abc$5:def" applies "abc" to ID 3 and "def" to
                // ID 5. Text after a second ':' in an entry is not passed on, so the records must
                // not contain ':' or '$' themselves.
                if (part == "X") return;
                for (std::string_view entry : SplitRecord(part, '$')) {
                    const std::vector<std::string_view> f = SplitRecord(entry, ':');
                    if (f.size() < 2) throw world::InvalidSaveDataException("A saved entry has no record.");
                    apply(ReadInt(f[0]), f[1]);
                }
            };
            // Worlds are read from part 3 before grids from part 2, the reverse of their order in
            // the string, because a grid's record may look up its world through `find`. An entry
            // whose ID matches nothing is skipped.
            entries((*parts)[3], [&](std::int32_t id, std::string_view record) {
                if (world::World* w = TryGetWorldByID(id)) w->SetStateFromSaveData(record);
            });
            const ActiveGrid::TryGetWorld find = [this](std::int32_t id) { return TryGetWorldByID(id); };
            entries((*parts)[2], [&](std::int32_t id, std::string_view record) {
                if (ActiveGrid* g = TryGetActiveGridByID(id)) g->SetStateFromSaveData(record, find);
            });
        }
        PostLoadConfiguration();
    });
}

void ComponentManager::IncorporateComponentManagerData(std::string_view record) {
    // The fields are obsolete grids, obsolete worlds, run-time grids and run-time worlds.
    // "X;4;6|2;X" removes world 4 and makes grid 6 again from prototype 2.
    const std::vector<std::string_view> parts = SplitRecord(record, ';');
    if (parts.size() != 4)
        throw world::InvalidSaveDataException(
            "Component Manager data is invalid. If using a custom save/load solution, make sure your data was "
            "generated via the GetSaveData method. If not using a custom solution, the data may have been corrupted "
            "somehow.");
    // Scene-placed grids and worlds destroyed in an earlier run go again; IDs the scene no longer places are dropped.
    auto removeObsolete = [&](std::string_view part, std::set<std::int32_t>& set, auto& map, auto&& before) {
        if (part == "X") return;
        std::set<std::int32_t> ids;
        for (std::string_view s : SplitRecord(part, '|')) ids.insert(ReadInt(s));
        // The loop walks `ids` while erasing from `set`, so no element is removed from the
        // container being iterated. With "4|9" and a scene holding only 4, `set` ends as {4}, and
        // that is what the next save writes.
        set = ids;
        for (std::int32_t id : ids) {
            auto it = map.find(id);
            if (it == map.end()) {
                set.erase(id);
                continue;
            }
            // The object may already be gone. Its map entry is erased in either case, so the
            // loading and initialization that follow do not reach it.
            if (auto* target = it->second.TryGet()) {
                before(*target);
                GetEngine().Destroy(*target);
            }
            map.erase(it);
        }
    };
    removeObsolete(parts[0], obsoleteActiveGrids_, Gathered(activeGridsInScene_), [](ActiveGrid&) {});
    removeObsolete(parts[1], obsoleteWorlds_, Gathered(worldsInScene_),
                   [](world::World& w) { w.RemovePreviewObjects(); });
    // Grids and worlds made at run time in an earlier run are made again, before any record is read.
    if (parts[2] != "X")
        for (std::string_view entry : SplitRecord(parts[2], '/')) {
            const std::vector<std::string_view> f = SplitRecord(entry, '|');
            if (f.size() < 2) throw world::InvalidSaveDataException("A saved run-time Active Grid has no prototype.");
            const std::int32_t id = ReadInt(f[0]), n = ReadInt(f[1]);
            RemoveDuplicateGridIfOneExist(id);
            if (!IsValidPrototype(n, false))
                throw world::InvalidSaveDataException(fmt::format("No Active Grid prototype {} exists.", n));
            // The grid is rebuilt under its saved ID, because its own record is found by that ID
            // afterwards. It is made persistent, as only persistent grids are written to this
            // list.
            CreateActiveGrid_Internal(id, n, true);
        }
    if (parts[3] != "X")
        for (std::string_view entry : SplitRecord(parts[3], '/')) {
            const std::vector<std::string_view> f = SplitRecord(entry, '|');
            if (f.size() < 2) throw world::InvalidSaveDataException("A saved run-time World has no prototype.");
            const std::int32_t id = ReadInt(f[0]), n = ReadInt(f[1]);
            RemoveDuplicateWorldIfOneExist(id);
            if (!IsValidPrototype(n, true))
                throw world::InvalidSaveDataException(fmt::format("No World prototype {} exists.", n));
            world::World& w = CreateWorld_Internal(id, n, true);
            // An entry may carry an origin after its prototype: "8|1|0|50|-20" makes world 8 from
            // prototype 1 with origin (0, 50, -20). A two-field entry leaves the origin as
            // creation set it.
            if (f.size() == 5) {
                w.worldOrigin = {ReadFloat(f[2]), ReadFloat(f[3]), ReadFloat(f[4])};
                w.useThisObjectsPositionAsWorldOrigin = false;
            }
        }
}

// Writes the four fields that IncorporateComponentManagerData splits; the two must change
// together. Throws through Gathered if the scene has not been gathered.
void ComponentManager::AppendComponentManagerSaveDataToStringBuilder(std::string& b) const {
    AppendIDs(b, obsoleteActiveGrids_);
    b += ';';
    AppendIDs(b, obsoleteWorlds_);
    b += ';';
    bool any = false;
    for (const auto& [id, g] : Gathered(activeGridsInScene_))
        if (g && g->runtimeCreated && g->IsActiveGridPersistent() && g->IsInitialized()) {
            fmt::format_to(std::back_inserter(b), "{}{}|{}", any ? "/" : "", id, g->prototypeCreatedFrom);
            any = true;
        }
    if (!any) b += 'X';
    b += ';';
    any = false;
    for (const auto& [id, w] : Gathered(worldsInScene_))
        if (w && w->runtimeCreated && w->IsWorldPersistent() && w->IsInitialized()) {
            fmt::format_to(std::back_inserter(b), "{}{}|{}", any ? "/" : "", id, w->prototypeConstructedFrom);
            any = true;
        }
    if (!any) b += 'X';
}

// Misuse throws, whereas a call before anything was loaded returns quietly and leaves the stored
// records alone.
void ComponentManager::Save() {
    if (!errorFree_)
        throw world::InvalidOperationException(
            fmt::format("Save call on Component Manager with ID {} failed. One or more errors exist and the Component "
                        "Manager was not initialized correctly.",
                        componentManagerID));
    if (useCustomSaveLoadSolution)
        throw world::InvalidOperationException(
            fmt::format("Save call on Component Manager with ID {} failed. Save can only be used when 'Use Custom "
                        "Save/Load Solution' is disabled.",
                        componentManagerID));
    // Before the records were read there is nothing of this run to save.
    if (!activeGridsInScene_ || !worldsInScene_ || !persistentDataController) return;
    PersistentDataController& store = *persistentDataController;
    store.BeginBatch();
    // Closes the batch on every way out, including an exception from one of the writes below.
    struct End {
        PersistentDataController& store;
        ~End() { store.EndBatch(); }
    } end{store};
    // One buffer is reused for the whole save. The manager's record must go to the store before
    // the buffer is lent to the worlds and grids below.
    std::string& b = stringBuilderForSaving_;
    b.clear();
    AppendComponentManagerSaveDataToStringBuilder(b);
    // Four empty fields say nothing a load would act on, so an older record is deleted rather than
    // left to bring back outdated removals and creations.
    if (b == "X;X;X;X")
        store.TryDeleteData(persistentDataSaveKey_);
    else
        store.SaveData(persistentDataSaveKey_, b);
    // A world or grid not yet initialized keeps the record it was started from.
    for (auto& [id, w] : *worldsInScene_)
        if (w && w->IsWorldPersistent() && w->IsInitialized())
            store.SaveData(w->persistentDataSaveKey, w->GetPersistentStringSaveData(&b));
    for (auto& [id, g] : *activeGridsInScene_)
        if (g && g->IsActiveGridPersistent() && g->IsInitialized())
            store.SaveData(g->PersistentDataSaveKey, g->GetPersistentStringSaveData(&b));
}

void ComponentManager::OnQuit() {
    // Each of these cases is a normal setup in which Save would throw, have nothing to write to,
    // or is not wanted at exit.
    if (useCustomSaveLoadSolution || !persistentDataController || !autoSaveDataOnGameExit) return;
    // Save throws when errorFree_ is false, so at quit the problem is logged instead, unless
    // warnings are suppressed.
    if (errorFree_) {
        Save();
    } else if (!suppressWarnings) {
        GetEngine().GetLog().Error(fmt::format(
            "The Component Manager with ID {} was not setup correctly, and so its persistent data will not be "
            "automatically saved.",
            componentManagerID));
    }
}

std::string ComponentManager::GetSaveData() {
    if (!useCustomSaveLoadSolution)
        throw world::InvalidOperationException(
            fmt::format("GetSaveData call on Component Manager with ID {} failed. GetSaveData can only be used when "
                        "'Use Custom Save/Load Solution' is enabled.",
                        componentManagerID));
    if (!errorFree_)
        throw world::InvalidOperationException(fmt::format(
            "GetSaveData call on Component Manager with ID {} failed. The component manager had errors and was not "
            "initialized correctly. All errors must be corrected before GetSaveData can be used.",
            componentManagerID));
    // The buffer is a reference to a member, so returning it hands the caller a copy that later
    // saves do not alter.
    std::string& b = stringBuilderForSaving_;
    b.clear();
    fmt::format_to(std::back_inserter(b), "{}?", componentManagerID);
    // Before gathering there are no objects to describe. The result, such as "7?X;X;X;X?X?X" for
    // manager 7, still has the four parts LoadSaveData asks for and applies nothing.
    if (!activeGridsInScene_ || !worldsInScene_) {
        b += "X;X;X;X?X?X";
        return b;
    }
    AppendComponentManagerSaveDataToStringBuilder(b);
    b += '?';
    bool any = false;
    for (auto& [id, g] : *activeGridsInScene_)
        if (g && g->IsActiveGridPersistent() && g->IsInitialized()) {
            fmt::format_to(std::back_inserter(b), "{}{}:", any ? "$" : "", id);
            g->AppendPersistentDataToStringBuilder(b);
            any = true;
        }
    if (!any) b += 'X';
    b += '?';
    any = false;
    for (auto& [id, w] : *worldsInScene_)
        if (w && w->IsWorldPersistent() && w->IsInitialized()) {
            fmt::format_to(std::back_inserter(b), "{}{}:", any ? "$" : "", id);
            w->AppendPersistentDataToStringBuilder(b);
            any = true;
        }
    if (!any) b += 'X';
    return b;
}

// Returns null when the scene is not gathered, when the ID is unknown, or when the world behind
// the entry no longer exists. Unlike Gathered it does not throw, so it can be called at any time.
world::World* ComponentManager::TryGetWorldByID(std::int32_t id) const {
    if (!worldsInScene_) return nullptr;
    auto it = worldsInScene_->find(id);
    return it == worldsInScene_->end() ? nullptr : it->second.TryGet();
}

// Same three null cases as the world lookup; LoadSaveDataInternal relies on this to pass over
// saved grids that the scene lacks.
ActiveGrid* ComponentManager::TryGetActiveGridByID(std::int32_t id) const {
    if (!activeGridsInScene_) return nullptr;
    auto it = activeGridsInScene_->find(id);
    return it == activeGridsInScene_->end() ? nullptr : it->second.TryGet();
}

}  // namespace activegrid
