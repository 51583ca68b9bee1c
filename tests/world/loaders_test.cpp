// Sub-controllers, destroyers and loaders: what becomes of cell objects, and what happens when one is missing.

#include "world_fixture.hpp"

#include "engine/scene/resources.hpp"
#include "engine/scene/scene_reader.hpp"
#include "world/errors.hpp"

namespace world {
namespace {

using testing::LoaderKind;
using testing::MakeGrid;
using testing::Participant;
using testing::SubKind;
using testing::WorldTest;
constexpr auto XZ = WorldType::Two_Dimensional_On_XZ_Axes;

// Make must run before w, sub or loader is read, as they are null until then. Calling it again
// points them at the newer world, which lets one test go through several set-ups.
class Loaders : public WorldTest {
protected:
    World* w = nullptr;
    PrimaryCellObjectSubController* sub = nullptr;
    CellObjectLoader* loader = nullptr;
    Participant user;
    // configure is handed to MakeWorld, so its settings, such as endless rows or pool size, are in
    // place before Initialize runs. Pass templates as false when the test supplies scene files or
    // needs no content at all.
    template <class Configure>
    void Make(SubKind s, LoaderKind l, Configure&& configure, bool templates = true) {
        if (templates) WriteTemplates("Slice", 4, 4);
        auto built = MakeWorld(MakeGrid(XZ, 4, 4, {100}, {100}), s, l, configure);
        w = built.world;
        sub = built.sub;
        loader = built.loader;
        w->Initialize(nullptr);
        w->Register(user);
    }
    void Make(SubKind s = SubKind::NonPooling, LoaderKind l = LoaderKind::Prefab) {
        Make(s, l, [](World&, PrimaryCellObjectSubController&) {});
    }
};

// One missing template must not freeze the world: the failed cell is dropped, the waiter hears the error, and
// the world goes on.
TEST_F(Loaders, AMissingTemplateDropsItsCellAndTheWorldGoesOn) {
    Make();
    std::filesystem::remove(dir / "templates" / "Slice_1_2.json");
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(1, 2), Cell(1, 3)});
    EXPECT_THROW(Drive(load), std::runtime_error);
    EXPECT_EQ(CountLogged("a cell update failed"), 1);
    for (engine::SceneObject* o : CellObjects(*w)) ASSERT_TRUE(o && o->ActiveSelf());
    // Cell users are added with cells counted from 1, while this lookup counts from 0. The failed
    // cell (1, 2) is therefore looked up as (0, 1), and (1, 3), listed after it, as (0, 2).
    EXPECT_EQ(w->TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(Cell(0, 1)), nullptr);
    EXPECT_NE(w->TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(Cell(0, 2)), nullptr);  // after the failure
    engine::Routine more = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(2, 2)});
    ASSERT_TRUE(Drive(more));
    EXPECT_NE(w->TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(Cell(1, 1)), nullptr);
    engine::Routine destroy = w->Destroy();
    ASSERT_TRUE(Drive(destroy));
}

TEST_F(Loaders, PoolSizesFollowTheEndlessAxes) {
    const struct {
        bool rowsEndless;
        // Without endless rows one object per grid cell is enough, so a maximum of 5 still gives
        // capacity 1. With endless rows the same grid cell recurs, and the maximum of 3 is used in
        // full.
        int max, capacity;
    } cases[] = {{false, 5, 1}, {true, 3, 3}};
    for (const auto& c : cases) {
        Make(SubKind::Pooling, LoaderKind::Prefab, [&](World& world, PrimaryCellObjectSubController& s) {
            world.areRowsEndless = c.rowsEndless;
            static_cast<PoolingPrimaryCellObjectSubController&>(s).maxObjectsInPool = c.max;
        });
        auto& u = static_cast<PoolingPrimaryCellObjectSubController::PoolingPrimaryCellObjectSubControllerUser&>(
            *(*sub->RegisteredUsers())[w->PrimaryCellObjectSubControllerID()]);
        EXPECT_EQ(u.Pool()[Cell(4, 4)].Capacity(), static_cast<std::size_t>(c.capacity));
        // One-based cells are laid out row by row: (2 - 1) * 4 + (3 - 1) = 6, and the last cell
        // gives 3 * 4 + 3 = 15.
        EXPECT_EQ(u.Pool().Index(Cell(2, 3)), 6u);
        EXPECT_EQ(u.Pool().Index(Cell(4, 4)), 15u);
    }
    // The layer count comes first here. Each layer then has 3 * 4 = 12 pools, so the first cell of
    // layer 2 gets index 12, and both layers together have 24.
    GridPool3D<int> space(2, 3, 4, 1);
    EXPECT_EQ(space.Index(Cell(1, 1, 2)), 12u);
    EXPECT_EQ(space.PoolCount(), 24u);
    GridPool2D<int> plane(4, 4, 1);
    EXPECT_EQ(plane.Index(Cell(2, 3, 7)), 6u);  // the layer is ignored
    // The pool hands back the newest object first, refuses an object beyond its capacity and
    // answers a request on an empty pool with no value rather than an error.
    FixedSizePool<char> pool(2);
    EXPECT_TRUE(pool.TryAddObjectToPool('A'));
    EXPECT_TRUE(pool.TryAddObjectToPool('B'));
    EXPECT_FALSE(pool.TryAddObjectToPool('C'));
    EXPECT_EQ(pool.TryGetObjectFromPool(), 'B');
    EXPECT_EQ(pool.TryGetObjectFromPool(), 'A');
    EXPECT_FALSE(pool.TryGetObjectFromPool().has_value());
}

TEST_F(Loaders, AFullPoolDestroysTheObjectThroughTheDestroyer) {
    Make(SubKind::Pooling, LoaderKind::Prefab,
         [](World& world, PrimaryCellObjectSubController&) { world.areRowsEndless = true; });
    auto& destroyer = w->Object().AddComponent<SimpleCellObjectDestroyer>();
    sub->cellObjectDestroyer = &destroyer;
    // The grid has 4 rows, so endless row 5 wraps to row 1. Both cells map to world-grid cell (1,
    // 1) and compete for the one place in its pool.
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(5, 1)});
    ASSERT_TRUE(Drive(load));
    const auto objects = CellObjects(*w);
    // A Ref turns false once its object is destroyed, so it can still be tested after the unload,
    // when a plain pointer to b would dangle.
    engine::Ref<engine::SceneObject> a = objects[0], b = objects[1];
    engine::Routine unload = w->RemoveCellUsersAndWaitForCellObjectsToBeUnloaded({Cell(1, 1), Cell(5, 1)});
    ASSERT_TRUE(Drive(unload));
    Frames(1);
    EXPECT_TRUE(a);   // pooled: capacity 1 on world-grid cell (1, 1)
    EXPECT_FALSE(b);  // the pool was full
}

TEST_F(Loaders, TheSimpleDestroyerTakesAFewChildrenAFrame) {
    MakeEngine();
    auto& host = engine->CreateObject("Host").AddComponent<SimpleCellObjectDestroyer>();
    const struct {
        int children, perFrame;
        // Seven children at 3 a frame go as 3, 3 and 1, so 3 frames. Exactly 3 children need no
        // second frame, and neither does a root without children. A setting of 0 acts like 1, so 2
        // children take 2 frames.
        int frames;
    } cases[] = {{7, 3, 3}, {3, 3, 1}, {0, 3, 1}, {2, 0, 2}};
    for (const auto& c : cases) {
        engine::SceneObject& root = engine->CreateObject("Root");
        for (int i = 0; i < c.children; ++i) engine->CreateObject("Child").transform.SetParent(&root.transform);
        host.childrenToDestroyPerFrame = c.perFrame;
        engine::Ref<engine::SceneObject> ref(root);
        engine::Routine r = host.DestroyCellObject(ref);
        int steps = 0;
        // Step returns true while the routine still has to wait, so the final stretch of work is
        // not counted. Seven children give 2 waits, hence steps + 1 = 3 frames.
        while (r.Step()) {
            ++steps;
            Frames(1);
        }
        Frames(1);
        EXPECT_EQ(steps + 1, c.frames) << c.children << " by " << c.perFrame;
        EXPECT_FALSE(ref);
    }
}

TEST_F(Loaders, AnObjectNamedLikeItsSceneIsReleasedWithTheScene) {
    Write("scenes/Slice_1_1.json", R"({"objects":[{"name":"Slice_1_1","tag":"Cell"}]})");
    Make(SubKind::NonPooling, LoaderKind::Scene, [](World&, PrimaryCellObjectSubController&) {}, false);
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(load));
    ASSERT_NE(engine->Scenes().Find("Slice_1_1"), nullptr);
    engine::SceneObject* root = CellObjects(*w)[0];
    // The file gives the root the tag Cell, and the tag is replaced once the root has been bound
    // to its cell.
    EXPECT_EQ(root->tag, "Untagged");
    engine::Routine unload = w->RemoveCellUsersAndWaitForCellObjectsToBeUnloaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(unload));
    Frames(1);
    EXPECT_EQ(engine->Scenes().Find("Slice_1_1"), nullptr);
}

TEST_F(Loaders, SceneLoadersPlaceRootsByTheirMode) {
    // Layer hiding: the root is moved while hidden, then shown on the visible layer with its hierarchy.
    std::string children;
    // The layer change is checked on the last of the 75 children, index 74. No comma is written
    // for i = 0 because JSON allows none before the first element.
    for (int i = 0; i < 75; ++i) children += std::string(i ? "," : "") + R"({"name":"c","layer":9})";
    Write("scenes/Slice_1_1.json",
          R"({"objects":[{"name":"Slice_1_1","tag":"Cell","layer":9,"children":[)" + children + "]}]}");
    Write("scenes/Slice_1_2.json",
          R"({"objects":[{"name":"Slice_1_2","tag":"Cell","layer":9,"children":[{"name":"n","active":false}]}]})");
    Make(
        SubKind::NonPooling, LoaderKind::AsyncScene,
        [](World& world, PrimaryCellObjectSubController& s) {
            // Columns are 100 wide, so from this origin cell (1, 1) is expected at x = 1000 and
            // cell (1, 2) at 1000 + 100 = 1100.
            world.worldOrigin = {1000, 0, 0};
            // The cast needs one of the scene loader kinds, here AsyncScene. With areScenesFixed
            // left on, the roots would stay where their files put them and the world origin would
            // have no effect on them.
            auto& l = static_cast<BaseSceneLoader&>(*s.cellObjectLoader);
            l.areScenesFixed = false;
            l.useLayerHiding = true;
            l.visibleLayer = 2;
        },
        false);
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(1, 2)});
    ASSERT_TRUE(Drive(load));
    const auto objects = CellObjects(*w);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->transform.Position(), (engine::Vector3{1000, 0, 0}));
    EXPECT_EQ(objects[0]->layer, 2);
    EXPECT_EQ(objects[0]->transform.GetChild(74).Object().layer, 2);
    EXPECT_TRUE(objects[0]->ActiveSelf());
    EXPECT_EQ(objects[1]->transform.Position(), (engine::Vector3{1100, 0, 0}));
    EXPECT_TRUE(objects[1]->transform.GetChild(0).Object().ActiveSelf());
}

TEST_F(Loaders, AMissingSceneRootNamesTheCell) {
    // The scene itself loads, but its only root is called Elsewhere, so the failure comes from the
    // search for the root and not from reading the file.
    Write("scenes/Slice_1_1.json", R"({"objects":[{"name":"Elsewhere","tag":"Cell"}]})");
    Make(SubKind::NonPooling, LoaderKind::Scene, [](World&, PrimaryCellObjectSubController&) {}, false);
    CellObjectLoader::CellObjectLoaderUser* user = nullptr;
    (void)user;
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1)});
    try {
        Drive(load);
        FAIL();
    } catch (const UnboundCellObjectNotFoundException& e) {
        // With a start position of 0, rfind can match only at the beginning. This makes it a
        // prefix test that returns 0 on a match, whatever text follows the sentence.
        EXPECT_EQ(std::string(e.what()).rfind("The cell object named Slice_1_1 could not be found in the scene.", 0),
                  0u);
    }
    auto& sceneUser = static_cast<BaseSceneLoader::SceneLoaderUser&>(*(*loader->RegisteredUsers())[0]);
    EXPECT_TRUE(sceneUser.UnboundCellObjectNames.empty());  // emptied after the failed pass
}

TEST_F(Loaders, TheAssetBundleLoaderFailsEveryLoad) {
    Make(SubKind::NonPooling, LoaderKind::AssetBundle, [](World&, PrimaryCellObjectSubController&) {}, false);
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1)});
    try {
        Drive(load);
        FAIL();
    } catch (const NotImplementedException& e) {
        EXPECT_STREQ(e.what(), "You must enable Asset Bundle Integration to utilize the Asset Bundle Loader.");
    }
    EXPECT_FALSE(loader->IsSingleFrameAttachmentPreloadRequired());
}

TEST_F(Loaders, TheAsyncInstantiatorReadsInTheBackground) {
    Make(SubKind::NonPooling, LoaderKind::PrefabAsync);
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(1, 2)});
    ASSERT_TRUE(Drive(load));
    const auto objects = CellObjects(*w);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1]->name, "Slice_1_2");
    EXPECT_EQ(objects[1]->transform.Position().x, 100);
}

TEST_F(Loaders, RegistrationsShareIdsWithTheLoader) {
    Make();
    EXPECT_EQ(w->PrimaryCellObjectSubControllerID(), 0);
    auto second = MakeWorld(MakeGrid(XZ, 1, 1, {1}, {1}));
    // MakeWorld gave the second world a sub-controller of its own. It has to be replaced before
    // Initialize, where the world registers and receives its id; sharing the first one then yields
    // id 1.
    second.world->primaryCellObjectSubController = sub;
    second.world->Initialize(nullptr);
    EXPECT_EQ(second.world->PrimaryCellObjectSubControllerID(), 1);
    // Each world registered with the sub-controller also gets a user in its loader, so two worlds
    // give two.
    EXPECT_EQ(loader->RegisteredUsers()->RegistrantsRegistered(), 2);
    sub->DeRegister(0);
    // Id 0 was freed on the step before, so it is handed out again.
    EXPECT_EQ(sub->Register(*w), 0);
    // A missing loader is reported at registration, before a cell is ever loaded.
    sub->cellObjectLoader = nullptr;
    try {
        sub->Register(*w);
        FAIL();
    } catch (const RequiredComponentNotFoundException& e) {
        EXPECT_STREQ(e.what(),
                     "One of the Primary Cell Object Sub Controllers in the scene is missing a Cell Object Loader "
                     "Component!");
    }
}

}  // namespace
}  // namespace world

namespace world {
namespace {

using testing::LoaderKind;
using testing::MakeGrid;
using testing::Participant;
using testing::SubKind;
using testing::WorldTest;

TEST_F(WorldTest, RootsThatAreNeitherFixedNorHiddenAreShownThroughTheirChild) {
    Write("scenes/Slice_1_1.json", R"({"objects":[{"name":"Slice_1_1","tag":"Cell"}]})");
    Write("scenes/Slice_1_2.json", R"({"objects":[{"name":"Slice_1_2","tag":"Cell","children":[{"name":"shown"}]}]})");
    Write("scenes/Slice_1_3.json",
          R"({"objects":[{"name":"Slice_1_3","tag":"Cell","children":[{"name":"node","active":false}]}]})");
    auto built = MakeWorld(MakeGrid(WorldType::Two_Dimensional_On_XZ_Axes, 1, 3, {10}, {10}), SubKind::NonPooling,
                           LoaderKind::Scene, [](World&, PrimaryCellObjectSubController& s) {
                               // With roots neither fixed nor layer-hidden, the loader expects
                               // each root to have a deactivated child that it can switch on.
                               // Slice_1_3 has that form. A root without children and one whose
                               // child is already active each log a message, yet both roots end up
                               // active.
                               static_cast<BaseSceneLoader&>(*s.cellObjectLoader).areScenesFixed = false;
                           });
    World& w = *built.world;
    w.Initialize(nullptr);
    Participant user;
    w.Register(user);
    engine::Routine load = w.AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(1, 2), Cell(1, 3)});
    ASSERT_TRUE(Drive(load));
    EXPECT_EQ(CountLogged("yet no children have been detected on the root object Slice_1_1."), 1);
    EXPECT_EQ(CountLogged("yet the child of the root object Slice_1_2 is not in a deactivated state."), 1);
    EXPECT_TRUE(engine->Find("Slice_1_3")->transform.GetChild(0).Object().ActiveSelf());
    for (engine::SceneObject* o : CellObjects(w)) EXPECT_TRUE(o->ActiveSelf()) << o->name;
}

TEST_F(WorldTest, MemoryIsFreedOnlyWhenTheStrategySaysSo) {
    const struct {
        MemoryFreeingStrategy strategy;
        bool unloads;
    } cases[] = {{MemoryFreeingStrategy::Manual, false},
                 {MemoryFreeingStrategy::Auto_UnloadUnusedResourcesOnly, true},
                 {MemoryFreeingStrategy::Auto_GCCollectOnly, false},
                 {MemoryFreeingStrategy::Auto_Both, true}};
    WriteTemplates("Slice", 1, 1);
    for (const auto& c : cases) {
        auto built = MakeWorld(MakeGrid(WorldType::Two_Dimensional_On_XZ_Axes, 1, 1, {1}, {1}));
        built.sub->memoryFreeingStrategy = c.strategy;
        (void)engine->GetResources().Load<engine::TemplateFile>("Slice_1_1");  // cached, held by nothing else
        // The entry must be in the cache before the routine runs, or a strategy that unloads
        // nothing could seem to have emptied it.
        ASSERT_GT(engine->GetResources().CachedCount(), 0u);
        CellList none;
        // With no cells in the list, a change to the cache can come only from the strategy.
        engine::Routine detach = built.sub->DetachAndProcessCellObjectsFromDeactivatedCells(&none, 0);
        detach.RunToEnd();
        EXPECT_EQ(engine->GetResources().CachedCount() == 0, c.unloads) << static_cast<int>(c.strategy);
    }
}

}  // namespace
}  // namespace world

namespace world {
namespace {

using testing::LoaderKind;
using testing::MakeGrid;
using testing::SubKind;
using testing::WorldTest;

TEST_F(WorldTest, StartingCellsOfSceneWorldsArePreloadedAndBoundInOneCall) {
    // Fixed scenes are not moved, so each root is written where its cell lies: (c - 1) * 10 gives
    // x = 0 for column 1 and 10 for column 2. Doubled braces are how fmt writes a single one.
    for (int c = 1; c <= 2; ++c)
        Write(fmt::format("scenes/Slice_1_{}.json", c),
              fmt::format(R"({{"objects":[{{"name":"Slice_1_{}","tag":"Cell","position":[{}, 0, 0]}}]}})", c,
                          (c - 1) * 10));
    auto built = MakeWorld(MakeGrid(WorldType::Two_Dimensional_On_XZ_Axes, 1, 2, {10}, {10}), SubKind::NonPooling,
                           LoaderKind::Scene);
    World& w = *built.world;
    testing::Manager manager;
    w.Initialize(&manager);
    std::vector<Cell> cells{Cell(1, 1), Cell(1, 2)};
    w.AddCellUsersImmediately(cells);
    EXPECT_NE(engine->Scenes().Find("Slice_1_2"), nullptr);  // preloaded at once
    // The call above loads the scenes; this one binds their roots to the cells, with no routine
    // for the test to drive.
    w.GetCellController()->ActivateStartingCells();
    const auto objects = CellObjects(w);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1]->name, "Slice_1_2");
    EXPECT_EQ(objects[1]->tag, "Untagged");
    EXPECT_EQ(objects[1]->transform.Position().x, 10);  // fixed scenes stay where they were made
}

TEST_F(WorldTest, TheInstantiatorWaitsAfterEveryObject) {
    WriteTemplates("Slice", 1, 3);
    auto built = MakeWorld(MakeGrid(WorldType::Two_Dimensional_On_XZ_Axes, 1, 3, {10}, {10}), SubKind::NonPooling,
                           LoaderKind::Prefab, [](World&, PrimaryCellObjectSubController& s) {
                               static_cast<PrefabInstantiator&>(*s.cellObjectLoader).timeToYieldBetweenInstantiates =
                                   0.3f;
                           });
    World& w = *built.world;
    w.Initialize(nullptr);
    WorldCell a, b, c;
    // These cells are made by hand, so the grid position that selects the template has to be
    // filled in: a, b and c stand for Slice_1_1, Slice_1_2 and Slice_1_3.
    for (WorldCell* cell : {&a, &b, &c}) cell->oneBasedCellOnWorldGrid = Cell(1, cell == &a ? 1 : cell == &b ? 2 : 3);
    CellList cells{&a, &b, &c};
    engine::Routine r = built.loader->LoadAndAttachCellObjectsToCells(&cells, 0);
    int waits = 0;
    while (r.Step()) {
        ++waits;
        EXPECT_EQ(std::get<engine::Seconds>(r.CurrentWait()).value, 0.3f);
    }
    // A wait follows the last object as well, so three objects give 3 waits, not 2.
    EXPECT_EQ(waits, 3);
    EXPECT_TRUE(c.primaryCellObject);
}

}  // namespace
}  // namespace world

namespace world {
namespace {

using testing::WorldTest;

// Cells that repeat one world-grid cell hold scenes of one name; releasing one must leave the other.
TEST_F(WorldTest, ReleasingAScenesObjectUnloadsItsOwnInstance) {
    Write("scenes/Slice_1_1.json", R"({"objects":[{"name":"Slice_1_1","tag":"Cell"}]})");
    // The grid has a single column, so with endless columns both (1, 1) and (1, 2) map to grid
    // cell (1, 1) and load a scene called Slice_1_1.
    auto built = MakeWorld(testing::MakeGrid(WorldType::Two_Dimensional_On_XZ_Axes, 1, 1, {10}, {10}),
                           testing::SubKind::NonPooling, testing::LoaderKind::Scene,
                           [](World& w, PrimaryCellObjectSubController&) { w.areColumnsEndless = true; });
    World& w = *built.world;
    w.Initialize(nullptr);
    testing::Participant user;
    w.Register(user);
    engine::Routine load = w.AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(1, 2)});
    ASSERT_TRUE(Drive(load));
    engine::Ref<engine::SceneObject> first = CellObjects(w)[0];
    ASSERT_TRUE(first);
    engine::Routine unload = w.RemoveCellUsersAndWaitForCellObjectsToBeUnloaded({Cell(1, 2)});
    ASSERT_TRUE(Drive(unload));
    Frames(2);
    EXPECT_TRUE(first);
    // The survivor must be the very object held before the unload, not a fresh copy loaded in its
    // place.
    EXPECT_TRUE(CellObjects(w)[0] == first.TryGet());
    EXPECT_EQ(engine->Scenes().Loaded().size(), 2u);  // the first scene (and the one the test began in)
}

}  // namespace
}  // namespace world
