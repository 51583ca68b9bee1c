// The sectioned block: its layout by section, its section shifts and its section box.

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "activegrid/sectioned_logic.hpp"

namespace activegrid {
namespace {

using Cells = std::vector<Cell>;
constexpr auto XZ = world::WorldType::Two_Dimensional_On_XZ_Axes;

// In section 0 the block reaches back to the lower neighbour, so cell (10, 20) holds rows 9 to 10
// and columns 19 to 20, listed row by row; its own cell is the last, index 3. In section 1 it
// reaches forward instead.
TEST(SectionedCells, TheSectionPicksTheNeighboursAndShiftsSwapOneSlice) {
    SectionedGridCells b(Cell(10, 20), XZ, 0, 0, 0);
    EXPECT_EQ(b.Cells(), (Cells{{9, 19}, {9, 20}, {10, 19}, {10, 20}}));
    EXPECT_EQ(b.IndexOfFirstCellInInnerArea(), 3);

    Cells removed, added;
    // Two sections make one cell, so this step stays in column 20 and returns false, yet the block
    // slides from columns 19 and 20 to 20 and 21.
    EXPECT_FALSE(b.ShiftSection(GridAxis::Column, 1, &removed, &added));  // into the east half of the same cell
    EXPECT_EQ(removed, (Cells{{9, 19}, {10, 19}}));
    EXPECT_EQ(added, (Cells{{9, 21}, {10, 21}}));
    EXPECT_EQ(b.Cells(), (Cells{{9, 20}, {9, 21}, {10, 20}, {10, 21}}));
    EXPECT_EQ(b.ColumnOfSection(), 1);
    EXPECT_EQ(b.IndexOfFirstCellInInnerArea(), 2);

    removed.clear();
    added.clear();
    EXPECT_TRUE(b.ShiftSection(GridAxis::Column, 1, &removed, &added));  // into the next cell, already held
    EXPECT_TRUE(removed.empty());
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(b.ColumnOfSection(), 0);
    EXPECT_EQ(b.IndexOfFirstCellInInnerArea(), 3);

    // Back west twice restores the block.
    b.ShiftSection(GridAxis::Column, -1, nullptr, nullptr);
    b.ShiftSection(GridAxis::Column, -1, nullptr, nullptr);
    EXPECT_EQ(b.Cells(), (Cells{{9, 19}, {9, 20}, {10, 19}, {10, 20}}));
    EXPECT_EQ(b.IndexOfFirstCellInInnerArea(), 3);
    // A block on the XZ plane has no layer to move along, and asking for one throws instead of
    // being ignored.
    EXPECT_THROW(b.ShiftSection(GridAxis::Layer, 1, nullptr, nullptr), std::bad_cast);
}

TEST(SectionedCells, ThreeDimensionalBlocksMoveByLayers) {
    // Section 1 on each axis makes the block reach forward, to rows 5 to 6, columns 5 to 6 and
    // layers 2 to 3, with the inner cell first.
    SectionedGridCells up(Cell(5, 5, 2), world::WorldType::Three_Dimensional, 1, 1, 1);
    EXPECT_EQ(up.Cells().front(), Cell(5, 5, 2));
    EXPECT_EQ(up.Cells().back(), Cell(6, 6, 3));
    EXPECT_EQ(up.IndexOfFirstCellInInnerArea(), 0);
    EXPECT_TRUE(up.ShiftSection(GridAxis::Layer, 1, nullptr, nullptr));
    EXPECT_EQ(up.LayerOfSection(), 0);
    EXPECT_EQ(up.FirstCellInInnerArea(), Cell(5, 5, 3));

    SectionedGridCells down(Cell(5, 5, 2), world::WorldType::Three_Dimensional, 1, 1, 1);
    Cells removed, added;
    EXPECT_FALSE(down.ShiftSection(GridAxis::Layer, -1, &removed, &added));
    EXPECT_EQ(removed, (Cells{{5, 5, 3}, {5, 6, 3}, {6, 5, 3}, {6, 6, 3}}));
    EXPECT_EQ(added, (Cells{{5, 5, 1}, {5, 6, 1}, {6, 5, 1}, {6, 6, 1}}));
    // Cells are ordered by layer first. Layer 1 now fills indices 0 to 3, so the unchanged inner
    // cell (5, 5, 2) moves to index 4.
    EXPECT_EQ(down.IndexOfFirstCellInInnerArea(), 4);
    EXPECT_EQ(down.FirstCellInInnerArea(), Cell(5, 5, 2));
}

TEST(SectionedCells, TheSectionBoxIsAQuarterOfTheCellOnItsPlane) {
    SectionedGridCells b(Cell(0, 0), world::WorldType::Two_Dimensional_On_XY_Axes, 0, 1, 0);
    world::Boundary box(world::WorldType::Two_Dimensional_On_XY_Axes);
    // The expected numbers fit a cell that starts at (100, 50), 10 wide and 20 high: its west half
    // is 100 to 105 and its north half 60 to 70.
    b.SetSectionBoundary(box, {100, 50, 0}, world::CellDimensions(20, 10));
    EXPECT_EQ((std::vector<float>{box.west, box.east, box.south, box.north}), (std::vector<float>{100, 105, 60, 70}));
}

}  // namespace
}  // namespace activegrid
