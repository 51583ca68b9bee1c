// Claiming and releasing an active grid's cells, its deferred monitoring switches, and resizing its block.

#include "grid_fixture.hpp"

namespace activegrid {
namespace {

using testing::GridTest;
using world::Cell;

class Loading : public GridTest {
protected:
    static std::vector<Cell> Square(int row, int column, int size) {
        std::vector<Cell> out;
        for (int r = row; r < row + size; ++r)
            for (int c = column; c < column + size; ++c) out.emplace_back(r, c);
        return out;
    }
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

    g.activeGridState.multiFrameActionExecuting = true;
    EXPECT_EQ(Message([&] { g.TryLoadCellObjects(); }),
              "TryLoadCellObjects call on Active Grid with ID 0 failed. The Active Grid was busy executing a multi "
              "frame action. If a method of the Active Grid begins with 'Try', then you must check to make sure the "
              "grid is not busy (via the IsBusy property) before calling the method.");
    g.activeGridState.multiFrameActionExecuting = false;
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
    ASSERT_TRUE(load.Step());
    EXPECT_TRUE(g.IsBusy());
    EXPECT_FALSE(g.boundaryMonitor->FindUser(0)->monitoringInProgress &&
                 !g.boundaryMonitor->FindUser(0)->stopMonitoring);
    ASSERT_TRUE(Drive(load));
    EXPECT_FALSE(g.IsBusy());
    EXPECT_EQ(ActiveCells(), Square(0, 0, 3));
    EXPECT_FALSE(g.boundaryMonitor->FindUser(0)->stopMonitoring);
}

TEST_F(Loading, ADroppedActionLeavesTheGridFreeAndItsMonitoringRunning) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    {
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
    g.StopMonitoringOfInnerAreaAndWorldShiftBoundaries();
    Frames(2);
    BoundaryMonitorUser& inner = *g.boundaryMonitor->FindUser(0);
    ASSERT_FALSE(inner.monitoringInProgress);

    engine::Routine load = g.TryLoadCellObjectsAndWaitForLoadToComplete();
    ASSERT_TRUE(load.Step());
    g.StartMonitoringOfInnerAreaAndWorldShiftBoundaries();
    Frames(3);
    EXPECT_FALSE(inner.monitoringInProgress);
    ASSERT_TRUE(Drive(load));
    Frames(2);
    EXPECT_TRUE(inner.monitoringInProgress);
}

TEST_F(Loading, ResizingReanchorsOnThePlayersCellAndKeepsSharedCells) {
    MakeWorld2D();
    ActiveGrid& g = MakeGrid(engine::Vector3{150, 0, 150});
    g.Initialize(&manager);
    g.TryLoadCellObjects();
    ASSERT_TRUE(Settle(*w));
    engine::Ref<engine::SceneObject> shared =
        w->TryGetWorldCellPositionIsIn({150, 0, 150}).worldCell->primaryCellObject;
    g.TryChangeGridDimensions(ActiveGridDimensions(1, 2, 2, 1));
    ASSERT_TRUE(Settle(*w));
    EXPECT_EQ(ActiveCells(), Square(0, 0, 4));
    EXPECT_EQ(g.InnerAreaBoundary()->east, 300);
    EXPECT_TRUE(shared);

    ActiveGrid& sectioned = MakeGrid(engine::Vector3{150, 0, 150}, ActiveGridType::Sectioned_Grid);
    sectioned.activeGridState.multiFrameActionExecuting = true;
    EXPECT_EQ(Message([&] { sectioned.TryChangeGridDimensions(ActiveGridDimensions(1, 1, 1, 1)); }),
              "TryChangeGridDimensions call on Active Grid with ID 0 failed. Active Grid Type is set to "
              "'Sectioned_Grid'. Changing grid dimensions is only allowed when the type is set to 'Outer_Ring_Grid'.");
}

}  // namespace
}  // namespace activegrid
