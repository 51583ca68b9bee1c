/*
 * Covers the world grid from its raw lists to position lookups. The first tests check what
 * preparation normalizes or refuses; the rest treat the grid as endless, where indices beyond its
 * ends repeat its rows and columns, and convert between indices, edges and points. Zero-based and
 * one-based forms stand side by side, so the expected numbers depend on which one is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "grid_fixtures.hpp"
#include "world/errors.hpp"

namespace world {
namespace {

using testing::MakeGrid;
constexpr auto XZ = WorldType::Two_Dimensional_On_XZ_Axes;
constexpr auto XY = WorldType::Two_Dimensional_On_XY_Axes;
constexpr auto Space = WorldType::Three_Dimensional;

TEST(WorldGrid, NewAssetIsNotSetUntilItsListsAndARangeAre) {
    WorldGrid grid;
    EXPECT_EQ(grid.gridName, "Slice");
    EXPECT_EQ(grid.Columns(), 4);
    EXPECT_EQ(grid.GetCellObjectType(), CellObjectType::Hollin_Terrain);
    // The exception is caught by hand to compare its message, which names the grid; FAIL ends the
    // test if nothing is thrown.
    try {
        grid.Initialize();
        FAIL();
    } catch (const WorldGridNotSetException& e) {
        EXPECT_STREQ(e.what(), "World Grid Data for World Grid with Grid Name 'Slice' is not set!");
    }
    EXPECT_FALSE(grid.IsInitialized());
}

TEST(WorldGrid, PreparationCollapsesAlikeListsAndDropsLayersOfPlanes) {
    // Four equal lengths shrink to one entry that still stands for 4 rows, so the length is 4 ×
    // 500. The three unequal widths stay a list and add up to 600. The layers and their heights
    // are dropped because XZ is a plane.
    auto grid = MakeGrid(XZ, 4, 3, {500, 500, 500, 500}, {100, 200, 300}, 3, {1, 2, 3});
    grid->emptyGridLocations.assign(36, false);
    grid->Initialize();
    EXPECT_EQ(grid->rowLengths, std::vector<float>{500});
    EXPECT_EQ(grid->Length(), 2000);
    EXPECT_EQ(grid->Width(), 600);
    EXPECT_EQ(grid->Layers(), 1);
    EXPECT_EQ(grid->Height(), 0);
    EXPECT_EQ(grid->GetHeightOfWorldGridLayer(2), 0);
    EXPECT_EQ(grid->GetWidthOfWorldGridColumn(2), 200);

    // Sizes need not be identical to collapse: a difference of 0.0005 counts as alike.
    auto near = MakeGrid(XZ, 2, 1, {1000, 1000.0005f}, {5});
    near->Initialize();
    EXPECT_EQ(near->rowLengths.size(), 1u);
}

TEST(WorldGrid, TerrainGridsTakeNoOffset) {
    auto grid = MakeGrid(XZ, 2, 2, {10}, {10}, 1, {}, CellObjectType::Hollin_Terrain);
    grid->positionOffset = {0.5f, 0, 0.5f};
    grid->Initialize();
    EXPECT_EQ(grid->PositionOffset(), engine::Vector3{});
    EXPECT_EQ(grid->GetOffsetCalculator().GetKind(), OffsetCalculator::Kind::NoOffset);
}

TEST(WorldGrid, EmptyFlagsRunColumnsFastest) {
    auto grid = MakeGrid(XZ, 2, 3, {10}, {10});
    // Zero-based, a cell's flag is at row × columns + column: 1 × 3 + 2 = 5 is one-based cell (2,
    // 3), and 1 × 3 + 0 = 3 is zero-based (1, 0).
    grid->emptyGridLocations[5] = true;
    const auto& oneBased = grid->GetIsWorldGridCellEmptyFunction();
    const auto& zeroBased = grid->GetIsWorldGridCellEmptyFunction_ZeroBased();
    EXPECT_TRUE(oneBased(Cell(2, 3)));
    EXPECT_FALSE(zeroBased(Cell(1, 0)));
    // This flag is set after the function was fetched, and must still be seen by it.
    grid->emptyGridLocations[3] = true;
    EXPECT_TRUE(zeroBased(Cell(1, 0)));
    auto full = MakeGrid(XZ, 2, 3, {10}, {10});
    // With no empty cell in the grid, even a cell far outside it gets a plain false.
    EXPECT_FALSE(full->GetIsWorldGridCellEmptyFunction()(Cell(40, 40)));
}

TEST(WorldGrid, SecondPreparationChangesNothing) {
    auto grid = MakeGrid(XZ, 4, 4, {100}, {100});
    grid->Initialize();
    // Were the list read again, the length would be 4 × 7 = 28.
    grid->rowLengths = {7};
    grid->Initialize();
    EXPECT_EQ(grid->Length(), 400);
}

// A zero size, a zero count or a list of the wrong length would hang the walks or divide by zero.
TEST(WorldGrid, DataThatCannotBeWalkedIsRefusedAndRetried) {
    const struct {
        int rows;
        std::vector<float> rowLengths;
    } cases[] = {{0, {100}}, {2, {0}}, {2, {100, -5}}, {3, {100, 200}}, {2, {std::nanf("")}}};
    // The cases are no rows, a zero length, a negative length, two lengths for three rows, and a
    // length that is not a number.
    for (const auto& c : cases) {
        auto grid = MakeGrid(XZ, 2, 2, {100}, {100});
        grid->rows = c.rows;
        grid->rowLengths = c.rowLengths;
        EXPECT_THROW(grid->Initialize(), WorldGridNotSetException) << c.rows;
        EXPECT_FALSE(grid->IsInitialized());
    }
}

TEST(EndlessGrid, WrapsWithAPositiveRemainder) {
    const struct {
        int index, count, wrapped;
    } cases[] = {{-1, 4, 3}, {-4, 4, 0}, {-5, 4, 3}, {5, 4, 1}};
    // The % operator keeps the sign of its left side, so -5 % 4 is -1 and must be lifted by 4 to
    // give 3, while -4 must stay 0 and not become 4.
    for (const auto& c : cases) EXPECT_EQ(WorldGridBase::EndlessToWorldIndex(c.index, c.count), c.wrapped) << c.index;
    auto grid = MakeGrid(XZ, 4, 4, {100}, {100});
    // One-based row 0 is the row before the first, so it repeats the last one, row 4; row 5 starts
    // over at row 1.
    EXPECT_EQ(grid->ConvertEndlessGridRowToWorldGridRow(0), 4);
    EXPECT_EQ(grid->ConvertEndlessGridRowToWorldGridRow(5), 1);
}

TEST(EndlessGrid, LowerEdgesWalkAListBothWays) {
    auto grid = MakeGrid(XZ, 1, 3, {100}, {100, 200, 300});
    // The widths repeat both ways: going down from 0, column -1 is 300 wide and starts at -300,
    // and -2 is 200 wide and starts at -500. From origin index 4 at 1000, which repeats column 1,
    // index 5 starts 200 further on, and index 3, a column 100 wide, starts at 900.
    const struct {
        int index, origin;
        float originPosition, edge;
    } cases[] = {{1, 0, 0, 100},   {2, 0, 0, 300},   {3, 0, 0, 600},     {4, 0, 0, 700},   {-1, 0, 0, -300},
                 {-2, 0, 0, -500}, {-3, 0, 0, -600}, {5, 4, 1000, 1200}, {3, 4, 1000, 900}};
    for (const auto& c : cases)
        EXPECT_EQ(grid->GetPositionOfEndlessGridColumn_ZeroBased(c.index, c.origin, c.originPosition), c.edge)
            << c.index << " from " << c.origin;
}

TEST(EndlessGrid, PointsBelongToTheIndexWhoseLowerEdgeIsBelowThem) {
    auto list = MakeGrid(XZ, 1, 3, {100}, {100, 200, 300});
    auto one = MakeGrid(XZ, 1, 3, {100}, {500});
    // A lower edge belongs to its own column, so 600 is in column 3 and -300 in column -1, but
    // -300.5 falls to -2. The position returned is that lower edge, not the point.
    const struct {
        std::shared_ptr<WorldGrid> grid;
        float point;
        GridAxis::Found found;
    } cases[] = {{list, 650, {3, 600}},    {list, 600, {3, 600}},       {list, -1, {-1, -300}},
                 {list, -300, {-1, -300}}, {list, -300.5f, {-2, -500}}, {one, 499.9f, {0, 0}},
                 {one, 500, {1, 500}},     {one, -0.1f, {-1, -500}},    {one, 1200, {2, 1000}}};
    for (const auto& c : cases)
        EXPECT_EQ(c.grid->FindEndlessGridColumnPointIsIn_ZeroBased(c.point, 0, 0), c.found) << c.point;
}

TEST(EndlessGrid, OneBasedFormsShiftIndicesButNotCoordinates) {
    auto grid = MakeGrid(XZ, 1, 3, {100}, {100, 200, 300});
    EXPECT_EQ(grid->GetWidthOfEndlessGridColumn(3), 300);
    EXPECT_EQ(grid->GetWidthOfEndlessGridColumn(0), 300);  // endless column -1 repeats the last one
    // Both the index and its origin are one-based here: column 4 counted from column 1 at 0 is
    // zero-based 3 from 0, and the edge is 600 either way.
    EXPECT_EQ(grid->GetPositionOfEndlessGridColumn(4, 1, 0), 600);
    EXPECT_EQ(grid->FindEndlessGridColumnPointIsIn(650, 1, 0), (GridAxis::Found{4, 600}));
    EXPECT_EQ(grid->FindEndlessGridColumnPointIsIn(-1, 1, 0), (GridAxis::Found{0, -300}));
    EXPECT_EQ(grid->FindEndlessGridLayerPointIsIn(5, 1, 0), (GridAxis::Found{1, 0}));  // a plane has one layer
}

// A point that is not a number, or one a walk would take for ever to reach, is refused instead of hanging.
TEST(EndlessGrid, PointsThatCannotBeWalkedToAreRefused) {
    auto list = MakeGrid(XZ, 1, 3, {100}, {100, 200, 300});
    auto one = MakeGrid(XZ, 1, 3, {100}, {500});
    for (const auto& grid : {list, one}) {
        EXPECT_THROW(grid->FindEndlessGridColumnPointIsIn_ZeroBased(std::nanf(""), 0, 0), std::invalid_argument);
        // 3e30 is finite, but at 500 a column its index would be far beyond the range of int.
        EXPECT_THROW(grid->FindEndlessGridColumnPointIsIn_ZeroBased(3e30f, 0, 0), std::invalid_argument);
        EXPECT_THROW(grid->FindEndlessGridColumnPointIsIn_ZeroBased(-std::numeric_limits<float>::infinity(), 0, 0),
                     std::invalid_argument);
    }
}

TEST(EndlessGrid, WorldGridCellOfAPositionGivesTheFarEdgeToTheLastCell) {
    auto one = MakeGrid(XZ, 4, 4, {500}, {500});
    auto list = MakeGrid(XZ, 4, 3, {500}, {100, 200, 300});
    const engine::Vector3 origin{1000, 0, 0};
    // The first grid ends at 1000 + 4 × 500 = 3000, and that point still belongs to column 4.
    // Inner edges differ: with one shared width, 1500 opens column 2, while in the list 300 closes
    // column 2.
    const struct {
        std::shared_ptr<WorldGrid> grid;
        float x, originX;
        int column;
    } cases[] = {{one, 1000, 1000, 1}, {one, 1499, 1000, 1}, {one, 1500, 1000, 2},
                 {one, 3000, 1000, 4}, {list, 300, 0, 2},    {list, 600, 0, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(c.grid->GetWorldGridCellPositionIsIn_OneBased({c.x, 0, 10}, {c.originX, 0, 0}).column, c.column)
            << c.x;
    // Unlike the endless lookups, this one does not wrap: a point before the origin or past the
    // far edge throws.
    EXPECT_THROW(one->GetWorldGridCellPositionIsIn_OneBased({999, 0, 10}, origin), std::out_of_range);
    EXPECT_THROW(list->GetWorldGridCellPositionIsIn_OneBased({600.1f, 0, 10}, {}), std::out_of_range);
}

TEST(EndlessGrid, CellPositionsLeaveTheUnindexedCoordinate) {
    auto xy = MakeGrid(XY, 4, 4, {10}, {20});
    // Column 2 gives x = 5 + 2 × 20 and row 1 gives y = 6 + 10. The z of the origin passes through
    // unchanged, as y does on XZ below.
    EXPECT_EQ(xy->GetPositionOfEndlessGridCell_ZeroBased(Cell(1, 2), Cell(), {5, 6, 7}), (engine::Vector3{45, 16, 7}));
    auto xz = MakeGrid(XZ, 4, 4, {10}, {20});
    EXPECT_EQ(xz->GetPositionOfEndlessGridCell_ZeroBased(Cell(1, 2), Cell(), {5, 6, 7}), (engine::Vector3{45, 6, 17}));
    auto space = MakeGrid(Space, 4, 4, {10}, {20}, 2, {3, 4});
    EXPECT_EQ(space->GetPositionOfEndlessGridCell_ZeroBased(Cell(1, 2, 1), Cell(), {0, 0, 0}),
              (engine::Vector3{40, 3, 10}));
}

TEST(EndlessGrid, DistanceOfAWorldGridCellIsInGridOrder) {
    auto grid = MakeGrid(XZ, 3, 2, {10, 20, 30}, {5});
    // The result holds row, column and layer distances in that order, not x, y and z: row 2 starts
    // at 10 + 20 = 30, column 1 at 5.
    EXPECT_EQ(grid->GetDistanceFromOriginOfWorldGridCell_ZeroBased(Cell(2, 1)), (engine::Vector3{30, 5, 0}));
}

}  // namespace
}  // namespace world
