/*
 * Fills and moves the flat list of endless-grid cells that makes up an outer-ring block, and
 * answers questions about its faces and inner area. The constructor and later reassignments go
 * through one generator that walks layers, rows and columns in a fixed order, so a cell's place in
 * the list tells its place in the block. Moving by a step changes coordinates in place and keeps
 * that order. Face and distance queries read their reference coordinates from the stored cells, so
 * they follow the block wherever it has been moved.
 */
#include "activegrid/active_grid_cells.hpp"

#include <algorithm>
#include <typeinfo>

namespace activegrid {

OuterRingActiveGridCells::OuterRingActiveGridCells(bool threeDimensional, std::int32_t innerLayers,
                                                   std::int32_t innerRows, std::int32_t innerColumns,
                                                   std::int32_t outerRingWidth, Cell firstCellInGroup)
    : ActiveGridCells(static_cast<std::size_t>(innerRows + 2 * outerRingWidth) *
                      static_cast<std::size_t>(innerColumns + 2 * outerRingWidth) *
                      static_cast<std::size_t>(threeDimensional ? innerLayers + 2 * outerRingWidth : 1)),
      threeDimensional_(threeDimensional),
      layers_(threeDimensional ? innerLayers + 2 * outerRingWidth : 1),
      rows_(innerRows + 2 * outerRingWidth),
      columns_(innerColumns + 2 * outerRingWidth),
      outerRingWidth_(outerRingWidth) {
    // The extents are set by now, which the fill needs. The call is qualified because virtual
    // dispatch inside a constructor stops at this class anyway.
    OuterRingActiveGridCells::AssignIndexes(firstCellInGroup);
}

void OuterRingActiveGridCells::AssignIndexes(Cell first) {
    cellsOnEndlessGrid.clear();
    CreateCellsUsingFirstCellInGroup(first, cellsOnEndlessGrid);
}

// The index of a cell is (l * rows + r) * columns + c. With 5 rows, 5 columns and a first cell at
// row 10, column 20, the cell at r = 1, c = 2 gets index 7 and lies at row 11, column 22.
void OuterRingActiveGridCells::CreateCellsUsingFirstCellInGroup(Cell first, std::vector<Cell>& buffer) const {
    for (std::int32_t l = 0; l < layers_; ++l)
        for (std::int32_t r = 0; r < rows_; ++r)
            for (std::int32_t c = 0; c < columns_; ++c) {
                Cell cell = first + Cell(r, c, l);
                // Drops a layer the caller's first cell may carry, so the layer stays 0 on
                // two-dimensional blocks.
                if (!threeDimensional_) cell.layer = 0;
                buffer.push_back(cell);
            }
}

void OuterRingActiveGridCells::ShiftCells(GridAxis axis, std::int32_t step) {
    // Refused before a cell is touched, so a failed call leaves the block whole.
    if (axis == GridAxis::Layer && !threeDimensional_) throw std::bad_cast();
    for (Cell& c : cellsOnEndlessGrid) Coordinate(c, axis) += step;
}

void OuterRingActiveGridCells::GetFaceCells(GridAxis axis, std::int32_t side, std::vector<Cell>& buffer) const {
    if (axis == GridAxis::Layer && !threeDimensional_) throw std::bad_cast();
    // The first cell's coordinate plus the offset of the face; every cell of the face has it, and no other.
    const std::int32_t wanted = Coordinate(cellsOnEndlessGrid[0], axis) + (side > 0 ? Extent(axis) - 1 : 0);
    for (const Cell& c : cellsOnEndlessGrid)
        if (Coordinate(c, axis) == wanted) buffer.push_back(c);
}

// Takes the largest distance of the axes, not their sum. For inner rows 11 to 13 and columns 21 to
// 23, a cell at row 15, column 20 is 2 rows and 1 column out, so the result is 2.
std::int32_t OuterRingActiveGridCells::GetDistanceFromInnerGrid(Cell cell) const {
    const Cell f = FirstCellInInnerArea(), l = LastCellInInnerArea();
    std::int32_t d =
        std::max(GetDistanceFromRange(f.row, l.row, cell.row), GetDistanceFromRange(f.column, l.column, cell.column));
    if (threeDimensional_) d = std::max(d, GetDistanceFromRange(f.layer, l.layer, cell.layer));
    return d;
}

}  // namespace activegrid
