// Moving an active grid's player and moving the grid between worlds.

#include "grid_fixture.hpp"

namespace activegrid {
namespace {

using testing::GridTest;
using world::Cell;
using world::World;

// Every grid here is made through the fixture and its actions are stepped by hand, one routine
// step per frame, so a test can stop in the middle of an action and look at the state there.
// `first` and `second` stay null unless a test sets them.
class Moves : public GridTest {
protected:
    World* first = nullptr;
    World* second = nullptr;
    // MakeWorld2D leaves the new world in `w`, so each one is captured before the next call
    // replaces it. Both exist with their ids, 1 and 2, before either is initialized. `w` ends on
    // `first`, which makes it the world of any grid made without naming one.
    void TwoWorlds() {
        MakeWorld2D();
        first = w;
        first->worldID = 1;
        MakeWorld2D();
        second = w;
        second->worldID = 2;
        w = first;
        first->Initialize(&manager);
        second->Initialize(&manager);
    }
    // ActiveCells reads whichever world `w` points to, so `w` is switched for the call and put
    // back afterwards. Grids made later still land on the world the test expects.
    std::vector<Cell> CellsOf(World& on) {
        World* keep = w;
        w = &on;
        std::vector<Cell> out = ActiveCells();
        w = keep;
        return out;
    }
};

TEST_F(Moves, AMoveWaitingForTheCommandLoadsFirstAndSavesItsOutcome) {
    MakeWorld2D();
    w->worldID = 4;
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    g.TryLoadCellObjects();
    ASSERT_TRUE(Settle(*w));
    // The second flag makes the move wait for InitiatePendingMove; the other tests leave it false
    // and their moves finish without that call.
    engine::Routine move = g.TryMovePlayerToLocation({750, 0, 850}, true, true, false, false, 0);
    // Stops at the first frame where the grid reports the player ready. The bound of 400 turns a
    // move that never gets there into a failed assertion instead of a hang.
    for (int i = 0; i < 400 && !g.PlayerReadyToBeMoved; ++i) {
        move.Step();
        Frames(1);
    }
    ASSERT_TRUE(g.PlayerReadyToBeMoved);
    EXPECT_EQ(g.player->transform.Position(), (engine::Vector3{150, 0, 150}));
    EXPECT_TRUE(g.IsBusy());
    // A quit now comes back where the move leads: the target's block and the target itself.
    EXPECT_EQ(g.GetPersistentStringSaveData(), "1/1/1/1/1/8/7/4/0/1/1/True/True/True/False/0;750/0/850");
    // Until this call the player stays at 150/0/150 and the grid stays busy; the steps that follow
    // carry the move to its end.
    g.InitiatePendingMove();
    for (int i = 0; i < 400 && move.Step(); ++i) Frames(1);
    ASSERT_TRUE(move.Done());
    EXPECT_FALSE(g.PlayerReadyToBeMoved);
    EXPECT_FALSE(g.IsBusy());
    EXPECT_EQ(g.player->transform.Position(), (engine::Vector3{750, 0, 850}));
    EXPECT_EQ(g.Block()->FirstCellInInnerArea(), Cell(8, 7));
    ASSERT_TRUE(Settle(*w));
    // One inner cell at row 8, column 7 with an outer ring one cell wide gives rows 7 to 9 and
    // columns 6 to 8, nine cells in all. Equality with this list also proves that the block around
    // the old position was released.
    std::vector<Cell> expected;
    for (int r = 7; r <= 9; ++r)
        for (int c = 6; c <= 8; ++c) expected.emplace_back(r, c);
    EXPECT_EQ(ActiveCells(), expected);
}

// Whoever hears how an action ended finds the grid free, ready for a world shift, and a subscriber that throws
// leaves it so: the next action is not refused as busy.
TEST_F(Moves, SubscribersHearTheOutcomeOnAFreeGridAndOneThatThrowsLeavesItFree) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    g.TryLoadCellObjects();
    ASSERT_TRUE(Settle(*w));
    std::vector<std::string> heard;
    // Notes the grid's state before throwing, so the entry survives the failure. "free" needs both
    // conditions: not busy, and ready to prepare a world shift.
    const auto hear = [&](const char* what) {
        heard.push_back(std::string(what) + (g.IsBusy() || !g.IsReadyForWorldShiftPreparation() ? " busy" : " free"));
        throw std::runtime_error("a subscriber failed");
    };
    // A throw from `hear` comes out of the routine step and counts here as the action having
    // ended. The checks after each call then judge the grid by the state it was left in.
    const auto drive = [&](engine::Routine r) {
        try {
            return Drive(r);
        } catch (const std::runtime_error&) {
            return true;
        }
    };
    // The only subscription during the first move, hence exactly one entry in the log; the moved
    // event joins later.
    g.CellPlayerIsInChanged.Subscribe([&](ActiveGrid&, const CellPlayerIsInChangedEventArgs&) { hear("cell"); });
    ASSERT_TRUE(drive(g.TryMovePlayerToLocation({750, 0, 850}, false, false, false, false, 0)));
    EXPECT_EQ(heard, std::vector<std::string>{"cell free"});
    EXPECT_FALSE(g.IsBusy());
    EXPECT_EQ(g.player->transform.Position(), (engine::Vector3{750, 0, 850}));

    // The origin change moves the player and changes its cell at its very end.
    heard.clear();
    g.PlayerMovedByGrid.Subscribe([&](ActiveGrid&, const PlayerMovedByGridEventArgs&) { hear("moved"); });
    ASSERT_TRUE(
        drive(g.TryMakeCellOriginCell(w->OriginCell(), true, true, engine::Vector3{150, 0, 150}, false, 0, false)));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "moved free");
    // Each entry is one word, a space and the state, so "moved free" is cut to " free". This holds
    // for however many events the origin change raises.
    for (const std::string& h : heard) EXPECT_EQ(h.substr(h.find(' ')), " free") << h;
    EXPECT_FALSE(g.IsBusy());
    EXPECT_TRUE(g.player->ActiveSelf());

    // Left with a throwing subscriber, the grid is off its world all the same.
    heard.clear();
    ASSERT_TRUE(drive(g.TryDesyncFromCurrentWorld(false)));
    EXPECT_EQ(g.WorldSyncedTo(), nullptr);
    EXPECT_FALSE(g.IsBusy());
    EXPECT_EQ(w->GetNumberOfUsersRegistered(), 0);
}

// A quit while the sync waits for the new world's origin update comes back on the new world, not on none.
TEST_F(Moves, ASyncWaitingForTheNewWorldsOriginUpdateSavesTheWorldItGoesTo) {
    MakeWorld2D(world::WorldType::Two_Dimensional_On_XZ_Axes, true);
    first = w;
    first->worldID = 1;
    MakeWorld2D(world::WorldType::Two_Dimensional_On_XZ_Axes, true);
    second = w;
    second->worldID = 2;
    w = first;
    first->Initialize(&manager);
    second->Initialize(&manager);
    second->performShiftActivationInSingleFrame = false;
    // Meant to keep the second world's origin update open for many frames, so the sync has
    // something to wait for. The assertion after the sync's first step confirms the update is
    // still running.
    world::testing::Participant slow;
    slow.completeFrames = 60;
    second->Register(slow);
    engine::SceneObject& far = engine->CreateObject("Far");
    far.transform.SetPosition({2500, 0, 0});
    second->WorldShiftBoundaryCrossed(far);
    for (int i = 0; i < 100 && !second->IsOriginCellUpdateInProgress(); ++i) Frames(1);
    ASSERT_TRUE(second->IsOriginCellUpdateInProgress());

    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    g.TryLoadCellObjects();
    engine::Routine sync = g.TrySyncToNewWorldAroundPlayer(second, true, false, false, false, 0);
    ASSERT_TRUE(sync.Step());
    ASSERT_TRUE(second->IsOriginCellUpdateInProgress());
    // The world id is the eighth field of the record, so seven slashes are skipped:
    // "1/1/1/1/1/3/3/2/0" gives "2".
    const auto worldField = [&] {
        const std::string r = g.GetPersistentStringSaveData();
        std::size_t at = 0;
        for (int i = 0; i < 7; ++i) at = r.find('/', at) + 1;
        return r.substr(at, r.find('/', at) - at);
    };
    EXPECT_EQ(worldField(), "2");
    for (int i = 0; i < 400 && sync.Step(); ++i) {
        Frames(1);
        // Checked on every busy frame, because a quit could fall on any of them, not only on the
        // first one of the wait.
        if (g.IsBusy()) EXPECT_EQ(worldField(), "2") << i;
    }
    ASSERT_TRUE(sync.Done());
    EXPECT_EQ(g.WorldSyncedTo(), second);
    EXPECT_EQ(worldField(), "2");
}

// A sync dropped while it waits for the old block's objects to go has let that block go: the grid stays on its
// old world holding no cells, rather than counting as loaded on cells it no longer claims.
TEST_F(Moves, ASyncDroppedWhileTheOldBlockGoesLeavesTheGridHoldingNothing) {
    TwoWorlds();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.persistent = false;
    g.Initialize(&manager);
    g.TryLoadCellObjects();
    ASSERT_TRUE(Settle(*first));
    bool heard = false;
    g.WorldSyncedToChanged.Subscribe([&](ActiveGrid&, const WorldSyncedToChangedEventArgs&) { heard = true; });
    engine::Routine sync = g.TrySyncToNewWorldAroundPlayer(second, false, false, true, false, 0);
    for (int i = 0; i < 400 && !heard && sync.Step(); ++i) Frames(1);
    ASSERT_FALSE(sync.Done());
    // Replacing the routine drops the sync where it is suspended; nothing steps it again. What
    // follows therefore rests on the cleanup done at the drop, including taking the grid off the
    // second world's users.
    sync = engine::Routine();
    ASSERT_TRUE(Settle(*first));
    ASSERT_TRUE(Settle(*second));
    EXPECT_EQ(g.WorldSyncedTo(), first);
    EXPECT_FALSE(g.IsBusy());
    EXPECT_FALSE(g.AreCellUsersLoaded());
    EXPECT_TRUE(CellsOf(*first).empty());
    EXPECT_TRUE(CellsOf(*second).empty());
    EXPECT_EQ(second->GetNumberOfUsersRegistered(), 0);
}

TEST_F(Moves, AMoveWithoutAMoverCountsThePlayerAsMovedAtOnce) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    g.TryLoadCellObjects();
    ASSERT_TRUE(Settle(*w));
    engine::Routine move = g.TryMovePlayerToLocation({750, 0, 850}, true, false, true, false, 0);
    bool sawMoved = false;
    for (int i = 0; i < 400 && move.Step(); ++i) {
        // Samples only frames where the player is already at the target and the action still runs.
        // Once the grid is free the flag would no longer show what a save in the middle of the
        // move records.
        if (g.player->transform.Position().x == 750 && g.IsBusy())
            sawMoved = sawMoved || g.activeGridState.playerMovedDuringMultiFrameAction;
        Frames(1);
    }
    EXPECT_TRUE(sawMoved);
    EXPECT_FALSE(g.IsBusy());
}

TEST_F(Moves, APlayerlessGridSyncedToAnotherWorldCannotCauseShifts) {
    TwoWorlds();
    ActiveGrid& g = MakeGrid(std::nullopt);
    g.Initialize(&manager);
    g.TryLoadCellObjects();
    // The section asked for is -3, 0, 7 and ends up as 0, 0, 1: values out of range are brought
    // into range, not refused. Shift monitoring ends up off because the grid has no player.
    engine::Routine sync = g.TrySyncToNewWorld(second, false, Cell(3, 3, 1), true, true, -3, 0, 7);
    ASSERT_TRUE(Drive(sync));
    EXPECT_EQ(g.WorldSyncedTo(), second);
    EXPECT_FALSE(g.activeGridState.monitorWorldShiftBoundaries);
    EXPECT_EQ((std::vector<int>{g.activeGridState.layerOfSection, g.activeGridState.rowOfSection,
                                g.activeGridState.columnOfSection}),
              (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(first->GetNumberOfUsersRegistered(), 0);
    EXPECT_EQ(second->GetNumberOfUsersRegistered(), 1);
    ASSERT_TRUE(Settle(*second));
    EXPECT_TRUE(CellsOf(*first).empty());
    EXPECT_EQ(CellsOf(*second).size(), 9u);
    // With no player the record ends after its last field, without the semicolon and position that
    // a moving player's record carries. The 3/3/2 in it is the requested cell followed by the new
    // world's id.
    EXPECT_EQ(g.GetPersistentStringSaveData(), "1/1/1/1/1/3/3/2/0/0/1/True/False/False/False/0");
}

TEST_F(Moves, AGridDestroyedMidSyncReleasesBothWorlds) {
    TwoWorlds();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    // Gives the second world a user of its own, so a release that removes too much shows up as a
    // count of 0 instead of 1.
    ActiveGrid& other = MakeGrid(engine::Vector3{150, 0, 150}, ActiveGridType::Outer_Ring_Grid, second);
    other.Initialize(&manager);
    g.TryLoadCellObjects();
    engine::Routine sync = g.TrySyncToNewWorldAroundPlayer(second, false, false, false, false, 0);
    // One step is enough to register the grid with the second world, making two users there, while
    // the sync is still under way.
    ASSERT_TRUE(sync.Step());
    ASSERT_EQ(second->GetNumberOfUsersRegistered(), 2);
    g.DestroyImmediately();
    Frames(1);
    // The routine outlives its grid and is still stepped: it must end by itself and leave the
    // counts alone. `g` is not used again after its destruction.
    for (int i = 0; i < 100 && sync.Step(); ++i) Frames(1);
    EXPECT_TRUE(sync.Done());
    EXPECT_EQ(first->GetNumberOfUsersRegistered(), 0);
    EXPECT_EQ(second->GetNumberOfUsersRegistered(), 1);  // the other grid stays
}

TEST_F(Moves, ADesyncReportsTheWorldLeftAndAnUnloadedGridReleasesNothing) {
    MakeWorld2D();
    ActiveGrid& holder = MakeGrid(engine::Vector3{150, 0, 150});
    holder.Initialize(&manager);
    holder.TryLoadCellObjects();
    // Stands on the same cells as `holder` but never loads them, so it has no claim to give back.
    // If leaving the world released them anyway, the nine cells checked at the end would lose the
    // holder's claim.
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.activeGridID = 6;
    g.Initialize(&manager);
    ASSERT_TRUE(Settle(*w));
    std::vector<std::string> heard;
    g.WorldSyncedToChanged.Subscribe([&](ActiveGrid&, const WorldSyncedToChangedEventArgs& e) {
        heard.push_back(e.OldWorld.TryGet() == w && !e.NewWorld ? "left" : "other");
    });
    g.CellPlayerIsInChanged.Subscribe(
        [&](ActiveGrid&, const CellPlayerIsInChangedEventArgs& e) { heard.push_back(e.reasonForNullWorldCell); });
    engine::Routine desync = g.TryDesyncFromCurrentWorld(false);
    ASSERT_TRUE(Drive(desync));
    // The order matters: the change of world is reported first, then the player's cell becoming
    // null, with the reason.
    EXPECT_EQ(heard,
              (std::vector<std::string>{
                  "left", "Could not locate a World Cell because the Active Grid with ID 6 is not synced to a World"}));
    EXPECT_EQ(g.WorldSyncedTo(), nullptr);
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(ActiveCells().size(), 9u);  // the other grid's cells keep their users
    EXPECT_EQ(w->GetNumberOfUsersRegistered(), 1);
}

TEST_F(Moves, SyncsRefuseInOrder) {
    TwoWorlds();
    second->persistent = false;
    ActiveGrid& g = MakeGrid(std::nullopt);
    g.activeGridID = 2;
    g.Initialize(&manager);
    // The routine is created before the `try` is entered, so a refusal is caught only if it is
    // thrown while the routine runs, not by the call that makes it.
    auto refusal = [&](engine::Routine r) {
        try {
            r.RunToEnd();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no refusal");
    };
    EXPECT_EQ(refusal(g.TrySyncToNewWorld(nullptr, false, Cell(1, 1, 1), false, false, 0, 0, 0)),
              "TrySyncToNewWorld call on Active Grid with ID 2 failed. The new world to sync to is null.");
    EXPECT_EQ(refusal(g.TrySyncToNewWorld(second, false, Cell(1, 1, 1), false, false, 0, 0, 0)),
              "TrySyncToNewWorld call on Active Grid with ID 2 failed. The Active Grid is persistent, but the World "
              "you are trying to sync to (ID = 2) is not. This is not allowed.");
    // The grid is already on `first`, so this sync ends quietly, even though there is no player to
    // sync around.
    EXPECT_EQ(refusal(g.TrySyncToNewWorldAroundPlayer(first, false, false, false, false, 0)), "no refusal");
    EXPECT_EQ(refusal(g.TryMovePlayerToLocation({0, 0, 0}, false, false, false, false, 0)),
              "TryMovePlayerToLocation call on Active Grid with ID 2 failed. No Player is associated with the Active "
              "Grid, so it is not possible to move the player.");
    // A refused sync must not leave the grid registered with the world it was denied.
    EXPECT_EQ(second->GetNumberOfUsersRegistered(), 0);
}

}  // namespace
}  // namespace activegrid
