// The outer-ring block: its layout, faces, moves and distances.

#include "activegrid/active_grid_cells.hpp"

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace activegrid {
namespace {

using Cells = std::vector<Cell>;

// Checks flat and layered outer-ring blocks against cell lists and indexes worked out by hand.
// Each test builds its own small block from an inner size, a ring width and a first cell, then
// reads cells, faces or distances from it, so the tests share no state. A 1 x 1 inner area with a
// ring of 1 makes the 3 x 3 block used in several of them.
TEST(OuterRingCells, IndexesRunEastThenNorthFromTheFirstCell) {
    OuterRingActive2DGridCells b(1, 1, 1, Cell(9, 19, 5));
    EXPECT_EQ(b.Cells(),
              (Cells{{9, 19}, {9, 20}, {9, 21}, {10, 19}, {10, 20}, {10, 21}, {11, 19}, {11, 20}, {11, 21}}));
    EXPECT_EQ(b.FirstCellInInnerArea(), Cell(10, 20));
    EXPECT_EQ(b.LastCellInInnerArea(), Cell(10, 20));
}

TEST(OuterRingCells, InnerAreaIndexesForEachShape) {
    // An index is the row times the block's width plus the column, with whole layers before it.
    // For 2 x 3 with a ring of 1 the block is 4 x 5: the inner area starts at 1 * 5 + 1 = 6 and
    // ends at 2 * 5 + 3 = 13. The last case has 9 cells a layer, giving 9 + 4 = 13 and 18 + 4 =
    // 22.
    const struct {
        bool threeD;
        int layers, rows, columns, ring;
        std::size_t count;
        int first, last;
    } cases[] = {
        {false, 1, 1, 1, 1, 9, 4, 4}, {false, 1, 2, 3, 1, 20, 6, 13}, {true, 1, 1, 1, 1, 27, 13, 13},
        {false, 1, 2, 2, 0, 4, 0, 3}, {true, 2, 1, 1, 1, 36, 13, 22},
    };
    for (const auto& c : cases) {
        std::unique_ptr<OuterRingActiveGridCells> b;
        if (c.threeD)
            b = std::make_unique<OuterRingActive3DGridCells>(c.layers, c.rows, c.columns, c.ring, Cell());
        else
            b = std::make_unique<OuterRingActive2DGridCells>(c.rows, c.columns, c.ring, Cell());
        EXPECT_EQ(b->CellCount(), c.count) << c.rows << "x" << c.columns << " ring " << c.ring;
        EXPECT_EQ(b->IndexOfFirstCellInInnerArea(), c.first) << c.rows << "x" << c.columns;
        EXPECT_EQ(b->IndexOfLastCellInInnerArea(), c.last) << c.rows << "x" << c.columns;
    }
}

TEST(OuterRingCells, FacesAreReadInIndexOrder) {
    OuterRingActive2DGridCells b(1, 1, 1, Cell(9, 19));
    Cells east, south;
    b.GetEastCells(east);
    b.GetSouthCells(south);
    EXPECT_EQ(east, (Cells{{9, 21}, {10, 21}, {11, 21}}));
    EXPECT_EQ(south, (Cells{{9, 19}, {9, 20}, {9, 21}}));

    OuterRingActive3DGridCells cube(1, 1, 1, 1, Cell(0, 0, 0));
    Cells bottom, top;
    // The bottom is read before the shift and the top after it, so the layers 0 to 2 have become 1
    // to 3 in between.
    cube.GetBottomCells(bottom);
    cube.ShiftCells(GridAxis::Layer, 1);
    cube.GetTopCells(top);
    ASSERT_EQ(bottom.size(), 9u);
    ASSERT_EQ(top.size(), 9u);
    for (const Cell& c : bottom) EXPECT_EQ(c.layer, 0);
    for (const Cell& c : top) EXPECT_EQ(c.layer, 3);  // one above the old top layer
}

TEST(OuterRingCells, LayersCannotMoveOnAFlatBlock) {
    OuterRingActive2DGridCells b(1, 1, 1, Cell(9, 19));
    const Cells before = b.Cells();
    Cells face;
    EXPECT_THROW(b.ShiftCells(GridAxis::Layer, 1), std::bad_cast);
    EXPECT_THROW(b.GetFaceCells(GridAxis::Layer, 1, face), std::bad_cast);
    // The refusal must come before any change, so both the block and the caller's list are
    // compared afterwards.
    EXPECT_EQ(b.Cells(), before);
    EXPECT_TRUE(face.empty());
}

TEST(OuterRingCells, DistanceIsTheWorstAxisOutsideTheInnerArea) {
    // Inner rows 5 to 6, column 3: a 2 x 1 inner area with a ring of 1 from (4, 2).
    OuterRingActive2DGridCells b(2, 1, 1, Cell(4, 2));
    // Row 8 is 2 past row 6 and column 1 is 2 short of column 3, so the larger is 2. For (4, 7)
    // the row is off by 1 and the column by 4.
    EXPECT_EQ(b.GetDistanceFromInnerGrid(Cell(8, 1)), 2);
    EXPECT_EQ(b.GetDistanceFromInnerGrid(Cell(6, 3)), 0);
    EXPECT_EQ(b.GetDistanceFromInnerGrid(Cell(4, 7)), 4);
}

TEST(OuterRingCells, CreatingCellsForAnotherPlaceLeavesTheBlock) {
    OuterRingActive2DGridCells b(1, 1, 1, Cell(0, 0));
    Cells made;
    b.CreateCellsUsingFirstCellInGroup(Cell(5, 5), made);
    EXPECT_EQ(made.size(), 9u);
    EXPECT_EQ(made.front(), Cell(5, 5));
    // The cells are made from the cell passed in, while the block keeps its own first cell.
    EXPECT_EQ(b.FirstCellInGroup(), Cell(0, 0));
}

}  // namespace
}  // namespace activegrid
