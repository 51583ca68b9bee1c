// The active grid on a real world: initialization, following the player, the manual shift, world shifts, its
// record and its destruction.

#include <stdexcept>

#include "world/errors.hpp"

#include "grid_fixture.hpp"

namespace activegrid {
namespace {

using testing::GridTest;
using world::Cell;
using world::WorldType;

// Drives active grids through initialization, player moves, manual shifts, saving, world shifts
// and destruction, and checks the cells, events and positions that result. A test makes its world
// and grids with the fixture, initializes them, then moves the player or calls the grid and lets
// the world settle before it looks at loaded cells. The cells of the block and the primary cell
// count from zero, while the cells in the player's event count from one, so the same place reads
// one higher in row and column there. Cells here are 100 units wide.
class Grid : public GridTest {
protected:
    std::vector<Cell> heardCells;  // one-based endless-grid cells of CellPlayerIsInChanged
    int moves = 0;
    // Tests call this after Initialize, so only later events are recorded. The handlers write to
    // the fixture's members, and listening to two grids would mix their events.
    void Listen(ActiveGrid& g) {
        g.CellPlayerIsInChanged.Subscribe([this](ActiveGrid&, const CellPlayerIsInChangedEventArgs& e) {
            heardCells.push_back(e.EndlessGridCellPlayerIsIn);
        });
        g.PlayerMovedByGrid.Subscribe([this](ActiveGrid&, const PlayerMovedByGridEventArgs&) { ++moves; });
    }
    // Row by row, each from its lowest column. The vectors are compared in order, so this has to
    // match the order of ActiveCells().
    static std::vector<Cell> Square(int row, int column, int size) {
        std::vector<Cell> out;
        for (int r = row; r < row + size; ++r)
            for (int c = column; c < column + size; ++c) out.emplace_back(r, c);
        return out;
    }
};

TEST_F(Grid, InitializesAroundThePlayerWithThePlayersCellFirstInTheInnerArea) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    ASSERT_TRUE(g.IsInitialized());
    EXPECT_EQ(g.activeGridState.PrimaryCell(), Cell(1, 1, 1));  // zero-based (0, 0), one-based (1, 1)
    EXPECT_EQ(g.Block()->FirstCellInInnerArea(), Cell(1, 1));
    EXPECT_EQ(g.ActiveCell(), Cell(1, 1));
    const world::Boundary& b = *g.InnerAreaBoundary();
    EXPECT_EQ((std::vector<float>{b.west, b.east, b.south, b.north}), (std::vector<float>{100, 200, 100, 200}));
    EXPECT_EQ(g.boundaryMonitor->RegistrantsRegistered(), 2);
    EXPECT_EQ(g.activeGridState.columnOfSection, 1);  // 150 is the middle of the cell: the upper half
    EXPECT_EQ(g.GetLayersInUse(), 1);
    // One inner column and a ring of one on either side.
    EXPECT_EQ(g.GetColumnsInUse(), 3);
}

TEST_F(Grid, APlayerlessGridThatIsToldToMonitorStaysUninitialized) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(std::nullopt);
    // Watching the inner area is what calls for a player here; the playerless grids in other tests
    // initialize without this being set.
    g.activeGridState.monitorInnerAreaBoundaries = true;
    EXPECT_THROW(g.Initialize(&manager), world::RequiredComponentNotFoundException);
    EXPECT_FALSE(g.IsInitialized());
}

TEST_F(Grid, ACreatedMonitorChecksEveryFiveSecondsAndIsAnnounced) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    // Take away the monitor that came with the grid and clear the reference, so that Initialize
    // has to create one and its own frequency can be seen.
    engine->Destroy(*g.boundaryMonitor);
    Frames(1);
    g.boundaryMonitor = nullptr;
    g.Initialize(&manager);
    ASSERT_TRUE(g.boundaryMonitor);
    EXPECT_EQ(g.boundaryMonitor->detectionFrequency, 5);
    EXPECT_EQ(CountLogged("requires a Boundary Monitor"), 1);
}

TEST_F(Grid, OneCellEastShiftsTheBlockOnceAndAsksForTheNewColumnFirst) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    Listen(g);
    Load(g);
    ASSERT_TRUE(Settle(*w));
    // The inner cell (1, 1) with a ring of one covers rows and columns 0 to 2.
    EXPECT_EQ(ActiveCells(), Square(0, 0, 3));

    // x = 250 lies in column 2, one step east, so the block's columns go from 0 to 2 over to 1 to
    // 3 and its rows stay.
    g.player->transform.SetPosition({250, 0, 150});
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(g.activeGridState.PrimaryCell(), Cell(1, 2, 1));
    EXPECT_EQ(g.InnerAreaBoundary()->west, 200);
    EXPECT_EQ(g.InnerAreaBoundary()->east, 300);
    EXPECT_EQ(ActiveCells(), Square(0, 1, 3));
    // One event for one step: the zero-based cell (1, 2) is heard as (2, 3).
    EXPECT_EQ(heardCells, (std::vector<Cell>{Cell(2, 3, 1)}));
}

TEST_F(Grid, AFarMoveRebuildsAroundThePlayerAndTheActiveCellCatchesUpOneCellACheck) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    Listen(g);
    Load(g);
    ASSERT_TRUE(Settle(*w));
    // From 150 to 650 is five cells on both axes. The block goes to (6, 6), while the player's
    // cell is announced for each diagonal step, from (3, 3) to (7, 7) counted from one.
    g.player->transform.SetPosition({650, 0, 650});
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(g.Block()->FirstCellInInnerArea(), Cell(6, 6));
    EXPECT_EQ(g.activeGridState.PrimaryCell(), Cell(6, 6, 1));
    EXPECT_EQ(ActiveCells(), Square(5, 5, 3));
    EXPECT_EQ(heardCells,
              (std::vector<Cell>{Cell(3, 3, 1), Cell(4, 4, 1), Cell(5, 5, 1), Cell(6, 6, 1), Cell(7, 7, 1)}));
}

TEST_F(Grid, TheManualShiftRefusesInOrderAndToTheLetter) {
    MakeWorld2D();
    const std::string head = "TryShiftGrid call on Active Grid with ID 3 failed.";
    // Turns the refusal into its text. If nothing is thrown, the returned words match no expected
    // message, so the comparison fails visibly.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no refusal");
    };

    // The cases follow the order in which the grid tests its conditions: not initialized, has a
    // player, has no world, is busy. Each grid passes the earlier tests, so that the next one is
    // what refuses.
    ActiveGrid& fresh = MakeGrid(std::nullopt);
    fresh.activeGridID = 3;
    EXPECT_EQ(message([&] { fresh.TryShiftGrid(Direction::East); }),
              head +
                  " The Active Grid was has not been initialized. If the Active Grid was added in the inspector or "
                  "re created by the Component Manager, make sure the Component Manager is initialized (which will "
                  "in turn initialize this Active Grid) before calling this method.");

    ActiveGrid& withPlayer = MakeGrid(engine::Vector3{150, 0, 150});
    withPlayer.activeGridID = 3;
    withPlayer.Initialize(&manager);
    withPlayer.activeGridState.multiFrameActionExecuting = true;  // the player test comes first
    EXPECT_EQ(message([&] { withPlayer.TryShiftGrid(Direction::East); }),
              head +
                  "The Active Grid has a player assigned. Either remove the player or let the Active Grid auto "
                  "shift itself.");

    ActiveGrid& noWorld = MakeGrid(std::nullopt);
    noWorld.activeGridID = 3;
    noWorld.world = nullptr;
    noWorld.Initialize(&manager);
    // Called twice, once for the exception's type and once for its text.
    EXPECT_THROW(noWorld.TryShiftGrid(Direction::East), world::RequiredComponentNotFoundException);
    EXPECT_EQ(message([&] { noWorld.TryShiftGrid(Direction::East); }),
              head + " The Active Grid is not currently synced to a World.");

    ActiveGrid& idle = MakeGrid(std::nullopt);
    idle.activeGridID = 3;
    idle.Initialize(&manager);
    // This grid has a world and no player, so being busy is the only ground left for a refusal.
    idle.activeGridState.multiFrameActionExecuting = true;
    EXPECT_EQ(message([&] { idle.TryShiftGrid(Direction::East); }),
              head +
                  " Active Grid was busy executing a multi frame action. If a method of the Active Grid begins with "
                  "'Try', then you must check to make sure the grid is not busy (via the IsBusy property) before "
                  "calling the method.");

    // With the flag cleared the same grid accepts the call, and one step west takes column 1 to 0.
    idle.activeGridState.multiFrameActionExecuting = false;
    idle.TryShiftGrid(Direction::West);
    EXPECT_EQ(idle.activeGridState.PrimaryCell(), Cell(1, 0, 1));
    // Up, Down and any other value are refused by a flat block before anything changes.
    // NOLINTNEXTLINE(clang-analyzer-optin.core.EnumCastOutOfRange): a value no direction has, on purpose
    for (Direction d : {Direction::Up, Direction::Down, static_cast<Direction>(17)})
        EXPECT_THROW(idle.TryShiftGrid(d), std::bad_cast) << static_cast<int>(d);
    // Still the cell reached by the shift west: the three refused directions moved nothing.
    EXPECT_EQ(idle.activeGridState.PrimaryCell(), Cell(1, 0, 1));
}

TEST_F(Grid, AGridWiredToItsWorldSavesTheWorldsId) {
    MakeWorld2D();
    w->worldID = 7;
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    // The eighth field is the world's id. The 1/1 after the 0 are the row and column sections,
    // both the upper half because 150 is the middle of its cell.
    EXPECT_EQ(g.GetPersistentStringSaveData(), "1/1/1/1/1/1/1/7/0/1/1/True/True/True/False/0;150/0/150");
}

TEST_F(Grid, ADamagedRecordChangesNothingAndAPresetWorldSurvivesAnIgnoredOne) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    const std::string before = g.GetPersistentStringSaveData();
    // Only the flag "Maybe" is bad, and it comes after valid sizes and cells. A reader that
    // applied fields as it went would already have changed the grid by then.
    EXPECT_THROW(g.SetStateFromSaveData("1/3/3/2/1/4/-2/X/0/1/0/True/True/Maybe/False/0;900/0/900", nullptr),
                 world::InvalidSaveDataException);
    EXPECT_EQ(g.player->transform.Position(), (engine::Vector3{150, 0, 150}));
    EXPECT_EQ(g.GetPersistentStringSaveData(), before);
    EXPECT_FALSE(g.HasPersistentData());

    g.PreInitialize_SetWorld(*w, true);
    // The record names world 99, but the preset world is kept. The rest of the record still
    // counts, as the player's new position shows.
    g.SetStateFromSaveData("1/3/3/2/1/4/-2/99/0/1/0/True/True/True/False/0;900/0/900", nullptr);
    EXPECT_EQ(g.WorldSyncedTo(), w);
    EXPECT_EQ(g.player->transform.Position(), (engine::Vector3{900, 0, 900}));
}

TEST_F(Grid, AGridReleasesOnlyWhatItHolds) {
    MakeWorld2D();
    ActiveGrid& running = MakeGrid(engine::Vector3{150, 0, 150});
    running.Initialize(&manager);
    ASSERT_EQ(w->GetNumberOfUsersRegistered(), 1);

    // A grid that never registered anywhere, pointed at the same monitor.
    ActiveGrid& idle = MakeGrid(std::nullopt);
    idle.world = nullptr;
    // Holding a reference to the monitor is not the same as being registered with it. If
    // destruction released whatever the grid points at, the running grid would lose its two
    // registrations.
    idle.boundaryMonitor = running.boundaryMonitor;
    idle.Initialize(&manager);
    idle.DestroyImmediately();
    Frames(2);
    EXPECT_EQ(w->GetNumberOfUsersRegistered(), 1);
    EXPECT_EQ(running.boundaryMonitor->RegistrantsRegistered(), 2);

    running.DestroyImmediately();
    // Checked without letting a frame pass, so the release has to happen within the call.
    EXPECT_EQ(w->GetNumberOfUsersRegistered(), 0);
}

/// A mover that fails at once.
struct FailingMover final : PlayerMover {
    bool PlayerMoved() const override { return false; }
    engine::Routine MovePlayerByAmount(engine::Ref<engine::SceneObject>, engine::Vector3) override {
        throw std::runtime_error("stuck");
        // Never reached, but it makes the function a coroutine, so the exception passes through
        // the routine and not straight out of the call that creates it.
        co_return;
    }
    engine::Routine MovePlayerToPosition(engine::Ref<engine::SceneObject>, engine::Vector3) override { co_return; }
};

TEST_F(Grid, AWorldShiftMovesASharedPlayerOnceAndSurvivesAFailingMover) {
    MakeWorld2D(WorldType::Two_Dimensional_On_XZ_Axes, true);
    w->Initialize(&manager);
    ActiveGrid& a = MakeGrid(engine::Vector3{150, 0, 150});
    ActiveGrid& b = MakeGrid(std::nullopt);
    // Made without a player, then given the other grid's player and monitor. The two flags are
    // therefore set by hand, so that both grids take part in the same shift.
    b.player = a.player;
    b.activeGridState.monitorInnerAreaBoundaries = true;
    b.activeGridState.monitorWorldShiftBoundaries = true;
    b.boundaryMonitor = a.boundaryMonitor;
    a.Initialize(&manager);
    b.Initialize(&manager);
    Listen(a);
    // The origin moves to the player's cell: the player keeps its offset in that cell.
    a.player->transform.SetPosition({1150, 0, 150});
    Frames(10);
    ASSERT_TRUE(Settle(*w));
    // 1150 is 50 into the cell that starts at 1100, so the shift is -1100. Moved once by each
    // grid, the player would end at -1050.
    EXPECT_EQ(a.player->transform.Position(), (engine::Vector3{50, 0, 150}));
    EXPECT_EQ(moves, 1);
    EXPECT_FALSE(a.IsBusy());
    EXPECT_FALSE(b.IsBusy());

    auto& mover = a.player->AddComponent<FailingMover>();
    a.playerMover = mover;
    b.playerMover = mover;
    // The cell starts at -1100 and the offset in it is again 50. The mover throws, yet the player
    // must still arrive there and both grids must come free.
    a.player->transform.SetPosition({-1050, 0, 150});
    Frames(10);
    ASSERT_TRUE(Settle(*w));
    EXPECT_FALSE(a.IsBusy());
    EXPECT_FALSE(b.IsBusy());
    EXPECT_EQ(a.player->transform.Position().x, 50);
    // The monitor's user has to be enabled again after the failure, or it would stay switched off
    // for later moves.
    EXPECT_TRUE(a.boundaryMonitor->FindUser(0)->Enabled());
}

// A shift's subscribers hear of it on a free grid; one that throws ends neither the shift nor the world's loop, and
// the next shift runs.
TEST_F(Grid, AWorldShiftHeardByAThrowingSubscriberStillEndsAndTheNextOneRuns) {
    MakeWorld2D(WorldType::Two_Dimensional_On_XZ_Axes, true);
    w->Initialize(&manager);
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    g.TryLoadCellObjects();
    ASSERT_TRUE(Settle(*w));
    std::vector<bool> freeWhenHeard;
    const auto hear = [&] {
        // The state is noted before the throw, so each call leaves an entry even though it fails.
        freeWhenHeard.push_back(!g.IsBusy() && g.IsReadyForWorldShiftPreparation());
        throw std::runtime_error("a subscriber failed");
    };
    g.PlayerMovedByGrid.Subscribe([&](ActiveGrid&, const PlayerMovedByGridEventArgs&) { hear(); });
    g.CellPlayerIsInChanged.Subscribe([&](ActiveGrid&, const CellPlayerIsInChangedEventArgs&) { hear(); });
    // One shift in each direction on the same grid. The second shows that the exceptions from the
    // first left nothing busy, and both starting points are 50 into their cell.
    for (const float x : {1150.0f, -1050.0f}) {
        freeWhenHeard.clear();
        g.player->transform.SetPosition({x, 0, 150});
        Frames(10);
        ASSERT_TRUE(Settle(*w)) << x;
        EXPECT_EQ(g.player->transform.Position().x, 50) << x;
        EXPECT_FALSE(g.IsBusy()) << x;
        EXPECT_FALSE(w->IsOriginCellUpdateInProgress()) << x;
        // An empty list would pass the count below, so first make sure that a subscriber was
        // called.
        ASSERT_FALSE(freeWhenHeard.empty()) << x;
        EXPECT_EQ(std::count(freeWhenHeard.begin(), freeWhenHeard.end(), true), std::ssize(freeWhenHeard)) << x;
    }
}

/// A mover that moves the player a frame after it is asked and never says that it has.
struct SilentMover final : PlayerMover {
    bool PlayerMoved() const override { return false; }
    engine::Routine MovePlayerByAmount(engine::Ref<engine::SceneObject> player, engine::Vector3 amount) override {
        co_yield engine::NextFrame{};
        // The position is read after the wait, so a move made by something else during that frame
        // is kept.
        player->transform.SetPosition(player->transform.Position() + amount);
    }
    engine::Routine MovePlayerToPosition(engine::Ref<engine::SceneObject>, engine::Vector3) override { co_return; }
};

TEST_F(Grid, AMoverThatNeverReportsItsMoveMovesThePlayerOnceAndIsHeardOnceAtItsEnd) {
    MakeWorld2D(WorldType::Two_Dimensional_On_XZ_Axes, true);
    w->Initialize(&manager);
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.playerMover = g.player->AddComponent<SilentMover>();
    g.Initialize(&manager);
    Listen(g);
    // Past the east shift boundary at 1000: the origin moves to the player's cell, the player 1100 back west.
    g.player->transform.SetPosition({1150, 0, 150});
    Frames(10);
    ASSERT_TRUE(Settle(*w));
    // The mover has taken off 1100 without reporting it. A grid that trusted the report and moved
    // the player again would leave it at -1050.
    EXPECT_EQ(g.player->transform.Position(), (engine::Vector3{50, 0, 150}));
    EXPECT_EQ(moves, 1);
    EXPECT_FALSE(g.IsBusy());
    // The mark belongs to one action. Left set, it would tell the next one that its player had
    // already moved.
    EXPECT_FALSE(g.activeGridState.playerMovedDuringMultiFrameAction);
}

}  // namespace
}  // namespace activegrid
