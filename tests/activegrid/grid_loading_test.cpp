// Claiming and releasing an active grid's cells, its deferred monitoring switches, and resizing its block.

#include "activegrid/grid_messages.hpp"
#include "grid_fixture.hpp"

namespace activegrid {
namespace {

using testing::GridTest;
using world::Cell;

class Loading : public GridTest {
protected:
    // Lists zero-based cells row by row, the order in which ActiveCells sorts, so the two lists
    // can be compared directly.
    static std::vector<Cell> Square(int row, int column, int size) {
        std::vector<Cell> out;
        for (int r = row; r < row + size; ++r)
            for (int c = column; c < column + size; ++c) out.emplace_back(r, c);
        return out;
    }
    // Runs the call and returns the text of its exception. A call that does not throw gives a text
    // that matches none of the expected messages, so a missing refusal fails the comparison.
    template <class F>
    static std::string Message(F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no refusal";
    }
};

TEST_F(Loading, LoadingAndUnloadingClaimAndReleaseTheBlock) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    g.TryLoadCellObjects();
    EXPECT_TRUE(g.AreCellUsersLoaded());
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(ActiveCells(), Square(0, 0, 3));

    // Nothing to do is no refusal, busy or not.
    g.activeGridState.multiFrameActionExecuting = true;
    // The cells are already loaded, so the call returns before it looks at the busy flag.
    // Unloading has work to do and is refused below.
    EXPECT_NO_THROW(g.TryLoadCellObjects());
    EXPECT_EQ(Message([&] { g.TryUnloadCellObjects(); }),
              "TryDisableCellUsers call on Active Grid with ID 0 failed. Active Grid was busy executing a multi frame "
              "action. If a method of the Active Grid begins with 'Try', then you must check to make sure the grid is "
              "not busy (via the IsBusy property) before calling the method.");
    g.activeGridState.multiFrameActionExecuting = false;
    g.TryUnloadCellObjects();
    EXPECT_FALSE(g.AreCellUsersEnabled());
    ASSERT_TRUE(Settle(*w));
    EXPECT_TRUE(ActiveCells().empty());

    // With the cells released, loading has work to do again, so the same flag now leads to a
    // refusal.
    g.activeGridState.multiFrameActionExecuting = true;
    EXPECT_EQ(Message([&] { g.TryLoadCellObjects(); }),
              "TryLoadCellObjects call on Active Grid with ID 0 failed. The Active Grid was busy executing a multi "
              "frame action. If a method of the Active Grid begins with 'Try', then you must check to make sure the "
              "grid is not busy (via the IsBusy property) before calling the method.");
    g.activeGridState.multiFrameActionExecuting = false;
    // The busy flag is cleared first, so the refusal that follows can come only from the missing
    // world.
    g.world = nullptr;
    EXPECT_EQ(Message([&] { g.TryLoadCellObjects(); }),
              "TryLoadCellObjects call on Active Grid with ID 0 failed. The Active Grid is not synced to a world, so "
              "enabling cell users makes no sense.");
}

TEST_F(Loading, LoadAndWaitYieldsAFrameFirstAndEndsFreeWithItsCellsLoaded) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    engine::Routine load = g.TryLoadCellObjectsAndWaitForLoadToComplete();
    // The first step marks the grid busy and then gives up the frame, before the world has
    // finished loading the cells.
    ASSERT_TRUE(load.Step());
    EXPECT_TRUE(g.IsBusy());
    // The monitor may not have noticed the request yet, so either state is accepted: monitoring
    // has ended, or it has been told to stop.
    EXPECT_FALSE(g.boundaryMonitor->FindUser(0)->monitoringInProgress &&
                 !g.boundaryMonitor->FindUser(0)->stopMonitoring);
    ASSERT_TRUE(Drive(load));
    EXPECT_FALSE(g.IsBusy());
    EXPECT_EQ(ActiveCells(), Square(0, 0, 3));
    // The stop request must be withdrawn at the end, or the grid would no longer follow its
    // player.
    EXPECT_FALSE(g.boundaryMonitor->FindUser(0)->stopMonitoring);
}

TEST_F(Loading, ADroppedActionLeavesTheGridFreeAndItsMonitoringRunning) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    {
        // The routine is destroyed at the end of this block while it is suspended after its first
        // step. Its clean-up must then free the grid and let monitoring go on, as a normal end
        // would.
        engine::Routine load = g.TryLoadCellObjectsAndWaitForLoadToComplete();
        ASSERT_TRUE(load.Step());
        ASSERT_TRUE(g.IsBusy());
    }
    EXPECT_FALSE(g.IsBusy());
    EXPECT_FALSE(g.boundaryMonitor->FindUser(0)->stopMonitoring);
}

TEST_F(Loading, AMonitoringSwitchOnABusyGridWaitsForTheActionToEnd) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    Frames(2);
    // Monitoring must have really ended before the action starts. Otherwise the later check could
    // pass because it had never stopped.
    g.StopMonitoringOfInnerAreaAndWorldShiftBoundaries();
    Frames(2);
    BoundaryMonitorUser& inner = *g.boundaryMonitor->FindUser(0);
    ASSERT_FALSE(inner.monitoringInProgress);

    engine::Routine load = g.TryLoadCellObjectsAndWaitForLoadToComplete();
    ASSERT_TRUE(load.Step());
    // The grid is busy, so the request is only remembered. Three frames later monitoring is still
    // off, and it starts after the routine has ended.
    g.StartMonitoringOfInnerAreaAndWorldShiftBoundaries();
    Frames(3);
    EXPECT_FALSE(inner.monitoringInProgress);
    ASSERT_TRUE(Drive(load));
    Frames(2);
    EXPECT_TRUE(inner.monitoringInProgress);
}

// What the record's reader refuses is refused at the change, before it is stored and saved: a block without inner
// cells, a negative ring (whose cells would be read past the block's end), or one too large to stream. Layers count
// only on worlds that have them.
TEST_F(Loading, ResizingRefusesWhatTheRecordCouldNotReadBack) {
    MakeWorld2D();
    w->worldID = 3;
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    g.TryLoadCellObjects();
    ASSERT_TRUE(Settle(*w));
    const std::string before = g.GetPersistentStringSaveData();
    const std::vector<Cell> cells = ActiveCells();
    // The fourth case with its ring is 1026 x 1026, over a million cells. The last one is a single
    // column of 1025 rows without a ring. The first shows that zero layers are refused on a
    // two-dimensional world too.
    const struct {
        int layers, rows, columns, ring;
    } refused[] = {{0, 3, 3, 1}, {1, 0, 3, 1}, {1, 3, 3, -1}, {1, 1024, 1024, 1}, {1, 1025, 1, 0}};
    for (const auto& c : refused) {
        const std::string m =
            Message([&] { g.TryChangeGridDimensions(ActiveGridDimensions(c.layers, c.rows, c.columns, c.ring)); });
        // Searching backwards from position 0 can match only at the start, so this compares the
        // beginning of the message and leaves the reason after it open.
        EXPECT_EQ(m.rfind("TryChangeGridDimensions call on Active Grid with ID 0 failed. ", 0), 0u) << m;
        // The record is compared after each refusal, so a value stored before the check would show
        // up at once.
        EXPECT_EQ(g.GetPersistentStringSaveData(), before) << c.layers << c.rows << c.columns << c.ring;
    }
    // Gives a resize that had begun in spite of the refusal time to change the active cells.
    Frames(4);
    EXPECT_EQ(ActiveCells(), cells);

    // A two-dimensional block of 1024 layers has one layer of 3 x 3 cells: allowed, and its record reads back.
    g.TryChangeGridDimensions(ActiveGridDimensions(1024, 1, 1, 1));
    ActiveGrid& restored = MakeGrid(engine::Vector3{150, 0, 150});
    // The record is read before Initialize, and the function given here turns the world ID 3 from
    // the record back into a world.
    restored.SetStateFromSaveData(g.GetPersistentStringSaveData(),
                                  [&](std::int32_t id) { return id == 3 ? w : nullptr; });
    // The layer count is kept as given although this world does not use it. In the product below
    // the layers in use are 1, with 1 + 2 = 3 rows and 3 columns.
    EXPECT_EQ(restored.activeGridState.innerLayers, 1024);
    restored.Initialize(&manager);
    EXPECT_EQ(restored.GetColumnsInUse() * restored.GetRowsInUse() * restored.GetLayersInUse(), 9);

    // Scene settings the record could not read back stop the grid from starting at all.
    ActiveGrid& unreadable = MakeGrid(engine::Vector3{150, 0, 150});
    unreadable.activeGridState.outerRingWidth = -1;
    EXPECT_THROW(unreadable.Initialize(&manager), ArgumentOutOfRangeException);
    EXPECT_FALSE(unreadable.IsInitialized());
}

TEST_F(Loading, ResizingReanchorsOnThePlayersCellAndKeepsSharedCells) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    g.TryLoadCellObjects();
    ASSERT_TRUE(Settle(*w));
    // Holds the object of the player's cell, which lies in both the old and the new block. If it
    // is still alive after the resize, its cell was never let go.
    engine::Ref<engine::SceneObject> shared =
        w->TryGetWorldCellPositionIsIn({150, 0, 150}).worldCell->primaryCellObject;
    // An inner area of 2 x 2 with a ring of 1 makes 4 x 4 cells. The player's cell (1, 1) becomes
    // the first inner cell, so the inner area covers columns 1 and 2 and its east edge lies at 3 x
    // 100 = 300.
    g.TryChangeGridDimensions(ActiveGridDimensions(1, 2, 2, 1));
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(ActiveCells(), Square(0, 0, 4));
    EXPECT_EQ(g.InnerAreaBoundary()->east, 300);
    EXPECT_TRUE(shared);

    ActiveGrid& sectioned = MakeGrid(engine::Vector3{150, 0, 150}, ActiveGridType::Sectioned_Grid);
    // The grid is busy as well, yet the message names the type, so the type is checked first.
    sectioned.activeGridState.multiFrameActionExecuting = true;
    EXPECT_EQ(Message([&] { sectioned.TryChangeGridDimensions(ActiveGridDimensions(1, 1, 1, 1)); }),
              "TryChangeGridDimensions call on Active Grid with ID 0 failed. Active Grid Type is set to "
              "'Sectioned_Grid'. Changing grid dimensions is only allowed when the type is set to 'Outer_Ring_Grid'.");
}

}  // namespace
}  // namespace activegrid

namespace activegrid {
namespace {

class Origin : public testing::GridTest {};

TEST_F(Origin, ANewOriginCellRenumbersTheBlockAroundThePlayerAndWaitsForTheWorld) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    g.TryLoadCellObjects();
    ASSERT_TRUE(Settle(*w));
    // The origin cell is counted from one, so (3, 3) is zero-based (2, 2) and now covers 0 to 100
    // on both axes. The player at 150 is one cell further, in zero-based (3, 3), and the ring
    // starts the block at (2, 2).
    engine::Routine change = g.TryMakeCellOriginCell(world::Cell(3, 3, 1), false, false, std::nullopt, false, 0, false);
    ASSERT_TRUE(change.Step());
    EXPECT_TRUE(g.IsBusy());
    // The world needs frames to do its part, so steps and frames alternate. The limit keeps a
    // change that never ends from blocking the test.
    for (int i = 0; i < 400 && change.Step(); ++i) Frames(1);
    ASSERT_TRUE(change.Done());
    EXPECT_FALSE(g.IsBusy());
    EXPECT_EQ(w->OriginCell(), world::Cell(3, 3, 1));
    // The player stands where it stood, now in endless cell (3, 3): the first cell of the inner area.
    EXPECT_EQ(g.player->transform.Position(), (engine::Vector3{150, 0, 150}));
    EXPECT_EQ(g.Block()->FirstCellInInnerArea(), world::Cell(3, 3));
    EXPECT_EQ(g.ActiveCell(), world::Cell(3, 3));
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(ActiveCells().size(), 9u);
    EXPECT_EQ(ActiveCells().front(), world::Cell(2, 2));
}

// An origin change dropped once it has let the old block go gives back the new one too: the grid holds nothing,
// rather than counting as loaded on cells its block does not name.
TEST_F(Origin, AChangeDroppedWhileItWaitsForTheWorldLeavesTheGridHoldingNothing) {
    // The first origin leaves the block's cell numbers as they are and the second one changes
    // them. The drop must release the cells in both cases.
    for (const world::Cell cell : {world::Cell(1, 1, 1), world::Cell(3, 3, 1)}) {
        engine.reset();
        MakeWorld2D();
        ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
        g.Initialize(&manager);
        g.TryLoadCellObjects();
        ASSERT_TRUE(Settle(*w));
        engine::Routine change = g.TryMakeCellOriginCell(cell, true, false, std::nullopt, false, 0, false);
        ASSERT_TRUE(change.Step());
        // Assigning an empty routine destroys the suspended one, which runs its clean-up in the
        // middle of the change.
        change = engine::Routine();
        ASSERT_TRUE(Settle(*w));
        EXPECT_FALSE(g.IsBusy()) << cell.row;
        EXPECT_FALSE(g.AreCellUsersLoaded()) << cell.row;
        EXPECT_TRUE(ActiveCells().empty()) << cell.row;
        EXPECT_TRUE(g.player->ActiveSelf()) << cell.row;
    }
}

// The grid is initialized but never loaded, so the origin change must not claim cells on its
// behalf.
TEST_F(Origin, AGridThatHoldsNoCellsClaimsNoneAndASharedWorldIsRefused) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    engine::Routine change = g.TryMakeCellOriginCell(world::Cell(3, 3, 1), false, false, std::nullopt, false, 0, false);
    for (int i = 0; i < 400 && change.Step(); ++i) Frames(1);
    ASSERT_TRUE(Settle(*w));
    EXPECT_TRUE(ActiveCells().empty());

    ActiveGrid& other = MakeGrid(engine::Vector3{150, 0, 150});
    // Initializing the second grid registers it as another user of the same world, which is enough
    // for the refusal even though it has loaded no cells.
    other.Initialize(&manager);
    engine::Routine refused =
        g.TryMakeCellOriginCell(world::Cell(1, 1, 1), false, false, std::nullopt, false, 0, false);
    try {
        refused.Step();
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "TryMakeCellOriginCell on Active Grid with ID 0 failed. The world the Active Grid is synced to has "
                  "more than 1 user registered. This method is only useable when the Active Grid is the only user "
                  "registered with the World.");
    }
    // The refusal must not leave the grid marked busy, or later calls on it would be refused as
    // well.
    EXPECT_FALSE(g.IsBusy());
}

}  // namespace
}  // namespace activegrid
