// Requests, netting, the update loop, activation of cells and their objects.

#include "world_fixture.hpp"

#include "world/errors.hpp"

namespace world {
namespace {

using testing::LoaderKind;
using testing::MakeGrid;
using testing::Participant;
using testing::SubKind;
using testing::WorldTest;
constexpr auto XZ = WorldType::Two_Dimensional_On_XZ_Axes;

// Works on a grid of 4 by 4 cells, rows 100 deep along z and columns 200 wide along x, with the
// world's origin at x = 1000.
class WorldLoop : public WorldTest {
protected:
    World* w = nullptr;
    Participant user;
    void Make(SubKind sub = SubKind::NonPooling, bool endless = false, int emptyAt = -1) {
        WriteTemplates("Slice", 4, 4);
        auto grid = MakeGrid(XZ, 4, 4, {100}, {200});
        // The index runs row by row: 5 is 1 * 4 + 1, zero-based row 1 and column 1.
        if (emptyAt >= 0) grid->emptyGridLocations[static_cast<std::size_t>(emptyAt)] = true;
        auto built = MakeWorld(grid, sub, LoaderKind::Prefab, [&](World& world, PrimaryCellObjectSubController& s) {
            world.areColumnsEndless = endless;
            world.areRowsEndless = endless;
            world.worldOrigin = {1000, 0, 0};
            // The cast yields null for the non-pooling kind, which has no such limit.
            if (auto* p = dynamic_cast<PoolingPrimaryCellObjectSubController*>(&s)) p->maxObjectsInPool = 2;
        });
        w = built.world;
        w->Initialize(nullptr);
        // As the first user it has ID 0, which is what the tests pass to DeRegister.
        w->Register(user);
    }
    // Gives 0 both for a cell without a record and for a record without users; a test that needs
    // the record to be gone looks at the pointer itself.
    int Users(Cell zeroBased) {
        WorldCell* c = w->TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(zeroBased);
        return c ? c->users : 0;
    }
};

TEST_F(WorldLoop, RequestsOfOneBatchAreNettedPerCell) {
    Make();
    const Cell a(0, 0), b(0, 1), c(1, 1);
    // No frame runs between the two calls, so both fall into one batch. The sums are a: 2 - 1 = 1,
    // b: 1 - 1 = 0 and c: 1 - 2 = -1. Only a gets a record; a surplus removal does not leave one
    // with a negative count.
    w->AddCellUsers_ZeroBased({a, a, b, c});
    w->RemoveCellUsers_ZeroBased({a, b, c, c});
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(Users(a), 1);
    EXPECT_EQ(w->TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(b), nullptr);
    EXPECT_EQ(w->TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(c), nullptr);
    EXPECT_EQ(CellObjects(*w).size(), 1u);
}

TEST_F(WorldLoop, OutOfBoundsAndEmptyRequestsNeverReachTheController) {
    Make(SubKind::NonPooling, false, 5);  // row 2, column 2 is empty
    // These cells are one-based: row 0 lies before the grid, row 5 behind its last row, and (2, 2)
    // is the empty location. Only (1, 1) is left.
    w->AddCellUsers({Cell(0, 1), Cell(5, 1), Cell(2, 2), Cell(1, 1)});
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(CellObjects(*w).size(), 1u);
    // Shows that the other cells were dropped before loading, not tried and failed.
    EXPECT_EQ(CountLogged("could not be instantiated"), 0);
}

TEST_F(WorldLoop, ObjectsAreNamedByTheirWorldGridCellAndStandAtTheirCell) {
    Make(SubKind::NonPooling, true);
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(6, 3)});
    ASSERT_TRUE(Drive(load));
    // The request was one-based and this lookup is zero-based, so (6, 3) becomes (5, 2).
    WorldCell* far = w->TryGetWorldCellAssociatedWithEndlessGridCell_ZeroBased(Cell(5, 2));
    ASSERT_NE(far, nullptr);
    engine::SceneObject* o = far->primaryCellObject.TryGet();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name, "Slice_2_3");  // endless row 6 repeats world-grid row 2
    EXPECT_TRUE(o->ActiveSelf());
    // The name repeats but the position does not: it follows the endless cell, here x = 1400 and z
    // = 500.
    EXPECT_EQ(o->transform.Position(), (engine::Vector3{1000 + 2 * 200, 0, 5 * 100}));
    EXPECT_TRUE(w->HaveWorldCellsBeenFullyLoaded());
}

TEST_F(WorldLoop, RemovedCellsLoseTheirObjects) {
    Make();
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1), Cell(1, 2)});
    ASSERT_TRUE(Drive(load));
    // The reference is taken before the removal and turns false once the object is destroyed. It
    // relies on the records listing (1, 1) before (1, 2).
    engine::Ref<engine::SceneObject> gone = CellObjects(*w)[0];
    engine::Routine unload = w->RemoveCellUsersAndWaitForCellObjectsToBeUnloaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(unload));
    Frames(1);
    EXPECT_FALSE(gone);
    EXPECT_EQ(CellObjects(*w).size(), 1u);
}

TEST_F(WorldLoop, ALeavingObjectGoesToAnArrivingCellOfTheSameWorldGridCell) {
    Make(SubKind::NonPooling, true);
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(load));
    engine::Ref<engine::SceneObject> object = CellObjects(*w)[0];
    // Both requests are queued before a frame runs, so the arriving and the leaving cell meet in
    // one pass. Removed in a pass of its own, the object would be destroyed, since this
    // sub-controller keeps no pool.
    w->AddCellUsers({Cell(5, 1)});  // repeats world-grid row 1
    w->RemoveCellUsers({Cell(1, 1)});
    ASSERT_TRUE(Settle(*w));
    ASSERT_EQ(CellObjects(*w).size(), 1u);
    EXPECT_TRUE(CellObjects(*w)[0] == object.TryGet());
    EXPECT_EQ(object->transform.Position().z, 400);
    EXPECT_TRUE(object->ActiveSelf());
}

TEST_F(WorldLoop, PoolingKeepsObjectsForLaterRepetitions) {
    Make(SubKind::Pooling, true);
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(load));
    engine::Ref<engine::SceneObject> object = CellObjects(*w)[0];
    engine::Routine unload = w->RemoveCellUsersAndWaitForCellObjectsToBeUnloaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(unload));
    // Frames in which a destroyed object would have vanished; the pooled one must survive them,
    // only deactivated.
    Frames(2);
    ASSERT_TRUE(object);
    EXPECT_FALSE(object->ActiveSelf());
    // Column 5 repeats column 1 of the four, so the pooled object fits, and it must move to x =
    // 1800.
    engine::Routine again = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 5)});
    ASSERT_TRUE(Drive(again));
    EXPECT_TRUE(CellObjects(*w)[0] == object.TryGet());
    EXPECT_TRUE(object->ActiveSelf());
    EXPECT_EQ(object->transform.Position().x, 1000 + 4 * 200);
}

TEST_F(WorldLoop, RequestsStayQueuedOnAWorldWithoutUsers) {
    Make();
    // Without a registered user the loop does not take up requests, so the ten frames below must
    // change nothing.
    w->DeRegister(0);
    w->AddCellUsers({Cell(1, 1)});
    Frames(10);
    EXPECT_EQ(w->GetWorldState(), WorldState::Idle);
    EXPECT_TRUE(CellObjects(*w).empty());
    // The empty list asks for no cell. Driving the wait still makes the world work through what
    // was queued, even with no user, after which it is idle again.
    engine::Routine wait = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({});
    ASSERT_TRUE(Drive(wait));
    EXPECT_EQ(CellObjects(*w).size(), 1u);
    Frames(3);
    EXPECT_EQ(w->GetWorldState(), WorldState::Idle);
}

// Hiding the world ends its loop in the middle of a pass; shown again, it takes up what was queued and later
// requests' waiters end.
TEST_F(WorldLoop, AWorldHiddenInTheMiddleOfAPassWorksAgainOnceShown) {
    Make();
    w->AddCellUsers({Cell(1, 1)});
    Frames(1);
    // Makes sure that the hiding really falls into a pass; in a quiet state the test would prove
    // nothing.
    ASSERT_EQ(w->GetWorldState(), WorldState::ProcessingRequest);
    w->Object().SetActive(false);
    Frames(2);
    w->Object().SetActive(true);
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(2, 2)});
    ASSERT_TRUE(Drive(load, 300));
    EXPECT_EQ(Users(Cell(0, 0)), 1);
    EXPECT_EQ(Users(Cell(1, 1)), 1);
    // A waiter left over from before the hiding ends too, once the world is shown.
    w->AddCellUsers({Cell(3, 3)});
    w->Object().SetActive(false);
    engine::Routine waiter = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({});
    // Stepped by hand, not with Drive, because the world has to change from hidden to shown while
    // the waiter is still pending.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(waiter.Step());
        Frames(1);
    }
    w->Object().SetActive(true);
    for (int i = 0; i < 300 && waiter.Step(); ++i) Frames(1);
    EXPECT_TRUE(waiter.Done());
    EXPECT_EQ(Users(Cell(2, 2)), 1);
}

TEST_F(WorldLoop, StartingCellsAreActivatedWithinOneCall) {
    Make();
    testing::Manager manager;
    // Initialized a second time, now with a manager whose phase is Asleep. In that phase the cells
    // are taken up within the call; once the phase is Started the call only queues them.
    w->Initialize(&manager);
    // The repeated (1, 2) makes two users of one record and (9, 9) is out of bounds, so two
    // records result. The list is emptied all the same.
    std::vector<Cell> cells{Cell(1, 1), Cell(1, 2), Cell(1, 2), Cell(9, 9)};
    w->AddCellUsersImmediately(cells);
    EXPECT_TRUE(cells.empty());
    CellController& c = *w->GetCellController();
    EXPECT_TRUE(c.DoStartingCellsNeedToBeActivated());
    EXPECT_EQ(CellObjects(*w).size(), 2u);
    // The records exist at once, their objects only after ActivateStartingCells. No frame runs in
    // between.
    EXPECT_EQ(CellObjects(*w)[0], nullptr);
    c.ActivateStartingCells();
    for (engine::SceneObject* o : CellObjects(*w)) ASSERT_TRUE(o && o->ActiveInHierarchy());
    EXPECT_EQ(Users(Cell(0, 1)), 2);
    EXPECT_TRUE(c.AreWorldCellsLoaded());
    EXPECT_EQ(CountLogged("Adding Starting Cell Users"), 1);

    manager.phase = ManagerPhase::Started;
    std::vector<Cell> later{Cell(2, 2)};
    w->AddCellUsersImmediately(later);
    EXPECT_EQ(later.size(), 1u);  // queued, not started
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(CellObjects(*w).size(), 3u);
}

struct CountingAction final : CellAction {
    // Static because the engine creates the component from a template and the test has no instance
    // to ask. The counts are not reset between uses.
    static inline int after = 0, before = 0;
    engine::Routine DoStuffAfterCellIsActivated(IWorldCell*) override {
        // The count rises a frame late, so finding 1 right after the load shows that the wait
        // lasts until the action has ended.
        co_yield engine::NextFrame{};
        ++after;
    }
    engine::Routine DoStuffBeforeCellIsDeactivated(IWorldCell*) override {
        ++before;
        co_return;
    }
};

TEST_F(WorldLoop, CellActionsRunAroundActivationAndDeactivation) {
    Make();
    w->primaryCellObjectSubController->useCellActions = true;
    engine->Types().Add<CountingAction>("CountingAction");
    // Replaces the plain template that Make wrote. The type has to be registered under this name
    // before the template is loaded.
    Write("templates/Slice_1_1.json", R"({"name":"Slice_1_1","components":[{"type":"CountingAction"}]})");
    engine::Routine load = w->AddCellUsersAndWaitForCellObjectsToBeLoaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(load));
    ASSERT_NE(CellObjects(*w)[0]->GetComponent<CountingAction>(), nullptr);
    EXPECT_EQ(CountingAction::after, 1);
    engine::Routine unload = w->RemoveCellUsersAndWaitForCellObjectsToBeUnloaded({Cell(1, 1)});
    ASSERT_TRUE(Drive(unload));
    EXPECT_EQ(CountingAction::before, 1);
}

TEST_F(WorldLoop, RequestsBeforeInitializationNameTheOperation) {
    WriteTemplates("Slice", 1, 1);
    auto built = MakeWorld(MakeGrid(XZ, 1, 1, {100}, {100}));
    try {
        built.world->RemoveCellUsers_ZeroBased({Cell()});
        // Reached only if the call does not throw.
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_EQ(std::string(e.what()).rfind("RemoveCellUsers_ZeroBased call on the World with ID 0 failed. The World "
                                              "was has not been initialized.",
                                              0),
                  0u);
    }
    engine::Routine wait = built.world->AddCellUsersAndWaitForCellObjectsToBeLoaded({});  // lazy: nothing yet
    EXPECT_THROW(wait.Step(), InvalidOperationException);
}

}  // namespace
}  // namespace world

namespace world {
namespace {

using testing::Participant;

// The cushion after each batch of removals holds the loop back; 0 means one frame.
TEST_F(WorldTest, TheLoadCushionHoldsEachBatchBack) {
    WriteTemplates("Slice", 1, 1);
    const struct {
        float cushion;
        int atLeast, atMost;
    } cases[] = {{0.3f, 18, 40}, {0, 1, 12}};
    // The two ranges do not overlap, so a world that ignored its cushion would fail one of the
    // cases.
    for (const auto& c : cases) {
        // The engine is made in the first round only, so the first world still exists during the
        // second.
        auto built =
            testing::WorldTest::MakeWorld(testing::MakeGrid(WorldType::Two_Dimensional_On_XZ_Axes, 1, 1, {1}, {1}));
        World& w = *built.world;
        w.Initialize(nullptr);
        w.UpdateLoadCushion(c.cushion);
        Participant user;
        w.Register(user);
        w.AddCellUsers({Cell(1, 1)});
        int frames = 0;
        while (frames < 100 && !w.HaveWorldCellsBeenFullyLoaded()) {
            Frames(1);
            ++frames;
        }
        EXPECT_GE(frames, c.atLeast) << c.cushion;
        EXPECT_LE(frames, c.atMost) << c.cushion;
        // The user is local to this round, and the world lives on; it must be taken off before it
        // goes out of scope.
        w.DeRegister(0);
    }
}

}  // namespace
}  // namespace world
