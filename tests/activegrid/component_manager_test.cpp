// The component manager: start-up in two phases, saving and restoring records, and its refusals.

#include "activegrid/component_manager.hpp"

#include <map>

#include "grid_fixture.hpp"
#include "world/errors.hpp"

namespace activegrid {
namespace {

using testing::GridTest;
using world::Cell;

/// A store in memory that counts the writes that would reach the disk.
struct MemoryStore final : PersistentDataController {
    // Points at the fixture's map and does not own it. The store goes when its engine is reset,
    // but the records must stay for the next run to read.
    std::map<std::string, std::string, std::less<>>* data = nullptr;
    // writes counts what would reach the disk, and batch is the nesting depth of open batches.
    // Touch adds to writes only at depth 0.
    int writes = 0, batch = 0;
    bool dirty = false;
    void SaveData(std::string_view key, std::string_view value) override {
        (*data)[std::string(key)] = value;
        Touch();
    }
    std::optional<std::string> TryGetData(std::string_view key) const override {
        auto it = data->find(key);
        return it == data->end() ? std::nullopt : std::optional(it->second);
    }
    // Deleting a key that is not there returns false and does not touch the store, so it counts as
    // no write.
    bool TryDeleteData(std::string_view key) override {
        if (!data->erase(std::string(key))) return false;
        Touch();
        return true;
    }
    void BeginBatch() override { ++batch; }
    // The depth drops before Touch runs, so closing the outermost batch counts one write for
    // everything saved inside it. Closing an inner batch counts none, and an empty outermost batch
    // still counts one.
    void EndBatch() override {
        --batch;
        Touch();
    }
    // Inside a batch the change only leaves dirty set. For example BeginBatch, three SaveData
    // calls and EndBatch give one write, while the same three calls without a batch give three.
    void Touch() {
        dirty = true;
        if (batch == 0 && dirty) {
            ++writes;
            dirty = false;
        }
    }
};

// The saved map belongs to the fixture and outlives engine.reset(). The three pointers lead into
// the engine's objects, so after a reset they must be set again before use.
class Manager : public GridTest {
protected:
    std::map<std::string, std::string, std::less<>> saved;
    ComponentManager* cm = nullptr;
    MemoryStore* store = nullptr;
    ActiveGrid* grid = nullptr;

    /// A scene: a world, a grid with its player, and a manager that starts them the way a scene does.
    void Scene(engine::Vector3 playerAt, bool initializeOnAwake = true) {
        MakeWorld2D();
        w->worldID = 3;
        grid = &MakeGrid(playerAt);
        grid->activeGridID = 8;
        engine::SceneObject& o = engine->CreateObject("Manager");
        // The object stays inactive until its components are wired. Activating it is what starts
        // the manager, which must by then have its store and its initializeOnAwake setting.
        o.SetActive(false);
        store = &o.AddComponent<MemoryStore>();
        store->data = &saved;
        // The scene ID is the prefix of the record keys: grid 8 is kept under Park_AG_8, world 3
        // under Park_W_3 and the manager itself, whose ID stays 0, under Park_CM_0.
        store->sceneID = "Park";
        cm = &o.AddComponent<ComponentManager>();
        cm->persistentDataController = store;
        cm->initializeOnAwake = initializeOnAwake;
        o.SetActive(true);
    }
};

TEST_F(Manager, StartsEveryWorldAndGridBeforeTheFirstFrame) {
    Scene({150, 0, 150});
    // No frame has run yet, so start-up and the claim on the cells both happened inside
    // SetActive(true).
    EXPECT_TRUE(grid->IsInitialized());
    EXPECT_TRUE(grid->AreCellUsersLoaded());
    Frames(1);
    EXPECT_EQ(cm->Phase(), world::ManagerPhase::Started);
    EXPECT_EQ(ActiveCells().size(), 9u);  // activated in the first frame
    // The grid follows its player from then on.
    grid->player->transform.SetPosition({250, 0, 150});
    ASSERT_TRUE(Settle(*w));
    // The primary cell is the one-based corner of the block, not the player's cell. x = 250 is
    // zero-based column 2, the ring of one cell puts the block's first column at 1, and that is
    // column 2 counted from one.
    EXPECT_EQ(grid->activeGridState.PrimaryCell(), Cell(1, 2, 1));
}

TEST_F(Manager, ASaveReachesTheStoreInOneWriteAndRestoresTheNextRun) {
    Scene({150, 0, 150});
    Frames(1);
    grid->player->transform.SetPosition({650, 0, 250});
    ASSERT_TRUE(Settle(*w));
    cm->Save();
    // At least two records are stored, the grid's and the world's, yet the count is 1, so Save
    // must wrap them in a batch. The count also covers start-up, which therefore wrote nothing.
    EXPECT_EQ(store->writes, 1);
    EXPECT_FALSE(saved.contains("Park_CM_0"));  // nothing destroyed or made at run time
    EXPECT_EQ(saved.at("Park_AG_8"), "1/1/1/1/1/2/6/3/0/1/1/True/True/True/False/0;650/0/250");
    ASSERT_TRUE(saved.contains("Park_W_3"));

    // The next run: a fresh engine, the same scene, the saved records.
    cm = nullptr;
    // Destroys the store, manager, grid and player of the first run. What the second Scene call
    // restores can come only from the saved map.
    engine.reset();
    Scene({150, 0, 150});
    // Scene placed the new player at (150, 0, 150), so this position was read from the grid's
    // record.
    EXPECT_EQ(grid->player->transform.Position(), (engine::Vector3{650, 0, 250}));
    EXPECT_EQ(grid->activeGridState.PrimaryCell(), Cell(2, 6, 1));
    EXPECT_EQ(grid->WorldSyncedTo(), w);
}

TEST_F(Manager, NothingIsSavedBeforeTheRecordsAreReadAndADamagedRecordStopsTheStart) {
    // With initializeOnAwake off the manager has read no records yet. Save then returns quietly
    // without writing, because the scene's default state would otherwise replace good records.
    Scene({150, 0, 150}, false);
    cm->Save();
    EXPECT_TRUE(saved.empty());

    // A well-formed grid record except for Maybe, which stands where True or False is expected.
    saved["Park_AG_8"] = "1/1/1/1/1/2/6/3/0/1/1/True/True/Maybe/False/0;650/0/250";
    cm = nullptr;
    engine.reset();
    logged.clear();
    Scene({150, 0, 150});  // the failure leaves the creation callback, which logs it
    EXPECT_FALSE(cm->ErrorFree());
    // The position part of the record is well formed, but it is not applied either: the player
    // stays where the scene put it.
    EXPECT_EQ(grid->player->transform.Position(), (engine::Vector3{150, 0, 150}));
    EXPECT_GE(CountLogged("Park_AG_8"), 1);
    // After a failed start Save throws, unlike the quiet return before any start. The damaged
    // record stays in the store as it was and is not overwritten with the scene's state.
    EXPECT_THROW(cm->Save(), world::InvalidOperationException);
    EXPECT_EQ(saved.at("Park_AG_8"), "1/1/1/1/1/2/6/3/0/1/1/True/True/Maybe/False/0;650/0/250");
}

TEST_F(Manager, SharedIdsAndSecondInitializationsAreRefused) {
    MakeWorld2D();
    MakeGrid(engine::Vector3{150, 0, 150}).activeGridID = 7;
    MakeGrid(engine::Vector3{150, 0, 150}).activeGridID = 7;
    engine::SceneObject& o = engine->CreateObject("Manager");
    o.SetActive(false);
    auto& m = o.AddComponent<ComponentManager>();
    // With a custom save solution no store is needed, so the start gets as far as comparing the
    // grid IDs.
    m.useCustomSaveLoadSolution = true;
    o.SetActive(true);
    EXPECT_FALSE(m.ErrorFree());
    EXPECT_EQ(
        CountLogged("Active Grid ID # 7 is being used by multiple Active Grids, which is not allowed. Please Fix!"), 1);
    try {
        // The start on activation failed, but it still counts as the one initialization allowed,
        // so a second attempt is refused and not retried.
        m.Initialize();
        ADD_FAILURE() << "no refusal";
    } catch (const world::InvalidOperationException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Could not initialze the Component Manager with ID 0 because that Component Manager has already "
                  "been initialzed. If Initialize On Awake is enabled, you do not need to call Initialize yourself!");
    }
}

TEST_F(Manager, AManagerThatCouldNotStartRefusesToMakeWorldsAndGrids) {
    // No store and no custom solution: the start fails before the scene's grids and worlds are gathered.
    Scene({150, 0, 150}, false);
    cm->persistentDataController = nullptr;
    EXPECT_THROW(cm->Initialize(), world::RequiredComponentNotFoundException);
    ASSERT_FALSE(cm->ErrorFree());
    // Both prototypes are valid, and 1 is a number in range. The refusals below therefore come
    // from the failed start and not from the prototype check.
    cm->worldPrototypes = {*w};
    cm->activeGridPrototypes = {*grid};
    EXPECT_THROW(cm->CreateNonPersistentWorld(1), world::InvalidOperationException);
    EXPECT_THROW(cm->CreateNonPersistentActiveGrid(1), world::InvalidOperationException);
}

TEST_F(Manager, TheCustomSaveStringCarriesEveryRecordAndRefusesAnotherManagers) {
    MakeWorld2D();
    w->worldID = 3;
    engine::SceneObject& o = engine->CreateObject("Manager");
    o.SetActive(false);
    auto& m = o.AddComponent<ComponentManager>();
    m.componentManagerID = 5;
    m.useCustomSaveLoadSolution = true;
    m.initializeOnAwake = false;
    o.SetActive(true);
    // The part before the first question mark is the ID of the manager that wrote the string. Here
    // it is 6, while this manager is 5.
    const std::string other = "6?X;X;X;X?X?X";
    try {
        m.LoadSaveData(&other);
        ADD_FAILURE() << "no refusal";
    } catch (const world::InvalidSaveDataException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Data passed into the Component Manager with ID 5 via the LoadSaveData method is invalid. The ID of "
                  "the save data (6) does not match the ID of Component Manager (5)");
    }
    const std::string mine = "5?X;X;X;X?X?3:0/0/0/Slice/0/0/0";
    // The string has to be handed over before Initialize, which reads the records from it in place
    // of a store.
    m.LoadSaveData(&mine);
    m.Initialize();
    // The world's part is compared with what the world itself reports now, so the test fixes the
    // layout around the record but not the record's own fields.
    EXPECT_EQ(m.GetSaveData(), "5?X;X;X;X?X?3:" + w->GetPersistentStringSaveData());
}

TEST_F(Manager, GradualStartLoadsTheGridsOfAWorldTogetherAndThenHidesTheLoadingScreen) {
    Scene({150, 0, 150}, false);
    ActiveGrid& second = MakeGrid(engine::Vector3{650, 0, 650});
    second.activeGridID = 9;
    engine::SceneObject& canvas = engine->CreateObject("Loading");
    auto& init = engine->CreateObject("Initializer").AddComponent<ComponentManagerInitializer>();
    init.loadingCanvasToDisableAfterInitialization = canvas;
    Frames(1);
    init.InitializeComponentManagerGradually();
    // Hiding the canvas is the last sign of a finished start, so the loop runs until then. The
    // limit of 600 frames makes a start that hangs fail the test and not block it.
    for (int i = 0; i < 600 && canvas.ActiveSelf(); ++i) Frames(1);
    EXPECT_FALSE(canvas.ActiveSelf());
    EXPECT_TRUE(cm->IsInitialized());
    EXPECT_FALSE(grid->IsBusy());
    EXPECT_FALSE(second.IsBusy());
    ASSERT_TRUE(Settle(*w));
    // The players stand in zero-based cells (1, 1) and (6, 6), so the blocks cover rows and
    // columns 0 to 2 and 5 to 7. They share no cell: 9 + 9 = 18.
    EXPECT_EQ(ActiveCells().size(), 18u);
    // Initializing again is refused.
    engine::Routine again = cm->InitializeGradually();
    // Creating the routine does not throw. The check is made when the routine first runs, so a
    // caller sees the refusal at the first Step.
    EXPECT_THROW(again.Step(), world::InvalidOperationException);
}

TEST_F(Manager, GridsMadeAndDestroyedAtRunTimeComeBackTheNextRunAsTheyWere) {
    Scene({150, 0, 150});
    Frames(1);
    // A prototype made after the scene was read, so that it is no grid of the scene.
    ActiveGrid& prototype = MakeGrid(engine::Vector3{450, 0, 450});
    prototype.activeGridID = 100;
    cm->activeGridPrototypes = {prototype};
    try {
        // Prototypes are numbered from 1 and the list has one entry, so 2 is just out of range.
        cm->CreatePersistentActiveGrid(2);
        ADD_FAILURE() << "no refusal";
    } catch (const InvalidPrototypeException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "CreatePersistentActiveGrid failed because the value passed in for prototypeToConstructGridFrom (2) "
                  "is not associated with a valid prototype. Prototype must be in the range of 1 to [Number of "
                  "Prototypes]. Did you remove the prototype in the inspector? Also make sure that prototype field has "
                  "been set in the inspector.");
    }
    ActiveGrid& made = cm->CreatePersistentActiveGrid(1);
    EXPECT_NE(made.ID(), 8);
    EXPECT_TRUE(made.IsInitialized());
    EXPECT_FALSE(made.AreCellUsersLoaded());  // until asked
    // The ID is copied because the made grid is destroyed with the engine below, and the next run
    // must look it up by number.
    const std::int32_t madeID = made.ID();

    // One whose set-up fails is not remembered: it would fail every later start.
    prototype.player = nullptr;
    EXPECT_ANY_THROW(cm->CreatePersistentActiveGrid(1));
    prototype.player = made.player;

    cm->DestroyActiveGrid(8);
    EXPECT_THROW(cm->DestroyActiveGrid(8), InvalidIDException);
    cm->Save();
    // The first field lists the destroyed grid 8, and the third pairs the made grid's ID with
    // prototype number 1. The grid whose set-up failed does not appear.
    EXPECT_EQ(saved.at("Park_CM_0"), fmt::format("8;X;{}|1;X", madeID));

    // The next run: the scene's grid 8 goes again, the made grid is made again from its prototype.
    cm = nullptr;
    engine.reset();
    MakeWorld2D();
    w->worldID = 3;
    ActiveGrid& again = MakeGrid(engine::Vector3{150, 0, 150});
    again.activeGridID = 8;
    ActiveGrid& proto = MakeGrid(engine::Vector3{450, 0, 450});
    proto.activeGridID = 100;
    // Built by hand because the prototype list must be filled before activation, when the record
    // is read. The record names prototype 1, so proto has to be the first entry as in the first
    // run.
    engine::SceneObject& o = engine->CreateObject("Manager");
    o.SetActive(false);
    store = &o.AddComponent<MemoryStore>();
    store->data = &saved;
    store->sceneID = "Park";
    cm = &o.AddComponent<ComponentManager>();
    cm->persistentDataController = store;
    cm->activeGridPrototypes = {proto};
    o.SetActive(true);
    EXPECT_TRUE(cm->ErrorFree());
    EXPECT_EQ(cm->TryGetActiveGridByID(8), nullptr);
    // The grid comes back under the ID it had in the first run, so IDs kept elsewhere still find
    // it.
    ActiveGrid* remade = cm->TryGetActiveGridByID(madeID);
    ASSERT_NE(remade, nullptr);
    EXPECT_TRUE(remade->IsInitialized());
}

TEST_F(Manager, PrototypesAndResettersAreNamedInContent) {
    Write("templates/Made.json", R"({"name": "Made", "components": [
        {"type": "ComponentManager", "useCustomSaveLoadSolution": true, "activeGridPrototypes": ["Proto"]}],
      "children": [{"name": "Proto", "components": [{"type": "ActiveGrid", "activeGridID": 4, "persistent": false,
        "activeGridState": {"monitorInnerAreaBoundaries": false, "monitorWorldShiftBoundaries": false}},
        {"type": "ActiveGridResetter"}]}]})");
    // This also registers the active grid component types, which the engine must know before it
    // can build the template.
    MakeWorld2D();
    engine::SceneObject* made = engine->InstantiateTemplate("Made");
    ASSERT_TRUE(made) << (logged.empty() ? "" : logged.back());
    auto* m = made->GetComponent<ComponentManager>();
    ASSERT_TRUE(m);
    // The template gives the prototype by the name Proto, and loading turned that into a reference
    // to the grid on the child object.
    ASSERT_EQ(m->activeGridPrototypes.size(), 1u);
    EXPECT_TRUE(m->activeGridPrototypes[0]->Object().GetComponent<ActiveGridResetter>());
    ActiveGrid& fromPrototype = m->CreateNonPersistentActiveGrid(1);
    EXPECT_TRUE(fromPrototype.runtimeCreated);
    EXPECT_EQ(fromPrototype.prototypeCreatedFrom, 1);
    // The false value was set in the template, so it passed through loading and then through the
    // copying of the prototype.
    EXPECT_FALSE(fromPrototype.activeGridState.monitorInnerAreaBoundaries);
}

}  // namespace
}  // namespace activegrid
