/*
 * Lays out a block two cells wide on each axis: the inner cell the player is in and its neighbours
 * on the side of the half, or section, the player stands in. Section 0 is the lower half of a cell
 * and 1 the upper. Cells are exchanged when the player crosses the middle of a cell, while
 * crossing its edge just makes another cell of the same block the inner one. Shift has the block
 * work out which case applies, then brings the world's cell users, the grid's state and the
 * half-cell boundary into line.
 */
#include "activegrid/sectioned_logic.hpp"

#include <typeinfo>

#include "world/plane.hpp"

namespace activegrid {

SectionedGridCells::SectionedGridCells(Cell innerAreaCell, world::WorldType worldType, std::int32_t layerOfSection,
                                       std::int32_t rowOfSection, std::int32_t columnOfSection)
    : ActiveGridCells(worldType == world::WorldType::Three_Dimensional ? 8 : 4),
      worldType_(worldType),
      threeDimensional_(worldType == world::WorldType::Three_Dimensional) {
    AssignIndexes(innerAreaCell, layerOfSection, rowOfSection, columnOfSection);
}

// With the inner cell in column 5, section 0 gives a first column of 4 (block 4-5) and section 1
// gives 5 (block 5-6). It reads the stored sections, so they must be set first.
Cell SectionedGridCells::FirstCellFor(Cell inner) const {
    Cell first = inner - Cell(1 - RowOfSection(), 1 - ColumnOfSection(), 1 - LayerOfSection());
    if (!threeDimensional_) first.layer = 0;
    return first;
}

// Finds the slot that holds the inner cell, by the same numbering as AssignIndexes. In 2D, row
// section 1 and column section 0 give 0 + 1 = slot 1: the first row, second column.
void SectionedGridCells::UpdateIndexOfInnerAreaCell() {
    indexOfInnerAreaCell_ =
        2 * (1 - RowOfSection()) + (1 - ColumnOfSection()) + (threeDimensional_ ? 4 * (1 - LayerOfSection()) : 0);
}

// The bits of a slot number are its offsets from the first cell: bit 0 the column, bit 1 the row,
// bit 2 the layer. Slot 6 in 3D is thus one row and one layer up, in the first column. Sections
// are left alone here.
void SectionedGridCells::AssignIndexes(Cell first) {
    for (std::size_t i = 0; i < cellsOnEndlessGrid.size(); ++i) {
        const auto k = static_cast<std::int32_t>(i);
        Cell c = first + Cell((k >> 1) & 1, k & 1, (k >> 2) & 1);
        if (!threeDimensional_) c.layer = 0;
        cellsOnEndlessGrid[i] = c;
    }
}

void SectionedGridCells::AssignIndexes(Cell inner, std::int32_t layer, std::int32_t row, std::int32_t column) {
    // The order layer, row, column matters, because ShiftSection indexes this array by the axis
    // value. In 2D the layer section is held at 0.
    sections_ = {threeDimensional_ ? layer : 0, row, column};
    UpdateIndexOfInnerAreaCell();
    AssignIndexes(FirstCellFor(inner));
}

void SectionedGridCells::CreateCellsUsingInnerAreaCell(Cell inner, std::int32_t layer, std::int32_t row,
                                                       std::int32_t column, std::vector<Cell>& buffer) const {
    // A temporary block works out the destination's cells, so this block keeps its own cells and
    // sections.
    SectionedGridCells other(inner, worldType_, layer, row, column);
    other.GetAllCells(buffer);
}

void SectionedGridCells::AppendSlice(GridAxis axis, std::int32_t offset, std::vector<Cell>& buffer) const {
    for (std::size_t i = 0; i < cellsOnEndlessGrid.size(); ++i)
        if (((static_cast<std::int32_t>(i) / Stride(axis)) & 1) == offset) buffer.push_back(cellsOnEndlessGrid[i]);
}

// Returns true when the player enters the next cell. Say the inner column is 5 in section 0, with
// columns 4-5 held. A step of 1 stays in cell 5 and sets section 1: column 4 is released, 6 is
// added and 5-6 are held. Another step of 1 enters cell 6 in section 0, whose block is also 5-6,
// so no cells change and both lists stay untouched.
bool SectionedGridCells::ShiftSection(GridAxis axis, std::int32_t step, std::vector<Cell>* cellsToRemove,
                                      std::vector<Cell>* cellsToAdd) {
    if (axis == GridAxis::Layer && !threeDimensional_) throw std::bad_cast();
    std::int32_t& section = sections_[static_cast<int>(axis)];
    // Towards the upper side from the upper half, or the lower side from the lower half: into the next cell.
    const bool intoNextCell = step > 0 ? section == 1 : section == 0;
    section = step > 0 ? (intoNextCell ? 0 : 1) : (intoNextCell ? 1 : 0);
    if (!intoNextCell) {
        // The slice on the side the player leaves takes its partner's cells; then the other slice moves on.
        const std::int32_t kept = step > 0 ? 1 : 0, released = 1 - kept;
        if (cellsToRemove) AppendSlice(axis, released, *cellsToRemove);
        const std::int32_t stride = Stride(axis);
        // Copying has to come before the kept slice moves: in a step from columns 4-5 to 5-6, the
        // released slots must take 5, not the 6 their partners hold afterwards.
        for (std::size_t i = 0; i < cellsOnEndlessGrid.size(); ++i) {
            const auto k = static_cast<std::int32_t>(i);
            if (((k / stride) & 1) != released) continue;
            cellsOnEndlessGrid[i] =
                cellsOnEndlessGrid[static_cast<std::size_t>(released == 0 ? k + stride : k - stride)];
        }
        for (std::size_t i = 0; i < cellsOnEndlessGrid.size(); ++i)
            if (((static_cast<std::int32_t>(i) / stride) & 1) == kept) Coordinate(cellsOnEndlessGrid[i], axis) += step;
        if (cellsToAdd) AppendSlice(axis, kept, *cellsToAdd);
    }
    // Needed even when no cells changed: entering column 6 from 5 with columns 5-6 held moves the
    // inner cell from the first column's slots to the second's.
    UpdateIndexOfInnerAreaCell();
    return intoNextCell;
}

// Bounds half the cell on each axis. A cell at x = 200 and 100 wide spans 200 to 250 in section 0
// and 250 to 300 in section 1. In 2D the height is passed as 0.
void SectionedGridCells::SetSectionBoundary(world::Boundary& boundary, engine::Vector3 p,
                                            world::CellDimensions d) const {
    const world::PlaneAxes axes = world::PlaneAxes::For(worldType_);
    const float hw = d.width * 0.5f, hl = d.length * 0.5f, hh = threeDimensional_ ? d.height * 0.5f : 0;
    engine::Vector3 corner = p;
    if (ColumnOfSection() == 1) corner.x = p.x + hw;
    if (RowOfSection() == 1) corner[axes.rowAxis] = p[axes.rowAxis] + hl;
    if (threeDimensional_ && LayerOfSection() == 1) corner.y = p.y + hh;
    boundary.SetEastNorthAndTopBoundaries(corner, world::CellDimensions(hh, hl, hw));
    boundary.SetWestSouthAndBottomBoundaries(corner);
}

SectionedGridCells& SectionedGridLogic::Block() const {
    return dynamic_cast<SectionedGridCells&>(*parent_.activeGridCells_);
}

std::unique_ptr<ActiveGridCells> SectionedGridLogic::CreateActiveGridCells(Cell firstCell, world::WorldType type,
                                                                           std::int32_t layer, std::int32_t row,
                                                                           std::int32_t column) {
    return std::make_unique<SectionedGridCells>(firstCell, type, layer, row, column);
}

void SectionedGridLogic::CalculateInnerAreaBoundaries() {
    SectionedGridCells& block = Block();
    const auto at = parent_.world->GetPositionAndDimensionsOfEndlessGridCell_ZeroBased(
        parent_.activeGridState.firstCellInInnerArea);
    block.SetSectionBoundary(*parent_.innerAreaBoundary_, at.position, at.dimensions);
}

void SectionedGridLogic::CreateCellsForCurrentAction() {
    const ActiveGridState& s = parent_.activeGridState;
    Block().CreateCellsUsingInnerAreaCell(s.primaryCellOfGridAfterActionCompletes, s.layerOfSectionAfterActionCompletes,
                                          s.rowOfSectionAfterActionCompletes, s.columnOfSectionAfterActionCompletes,
                                          parent_.cellsToAddUsersTo_);
}

void SectionedGridLogic::GetAllCellsThatNeedOrHaveObjects(std::vector<Cell>& addCellsTo) const {
    parent_.activeGridCells_->GetAllCells(addCellsTo);
}

void SectionedGridLogic::ReassignActiveGridCellIndexesUsingCellPlayerIsIn(Cell cellPlayerIsIn) {
    // Must run first, since the reassignment below reads the sections from the grid's state.
    parent_.SetSectionPlayerIsIn(cellPlayerIsIn);
    ReassignActiveGridCellIndexesUsingPrimaryCell(cellPlayerIsIn);
}

void SectionedGridLogic::ReassignActiveGridCellIndexesUsingPrimaryCell(Cell primaryCell) {
    const ActiveGridState& s = parent_.activeGridState;
    Block().AssignIndexes(primaryCell, s.layerOfSection, s.rowOfSection, s.columnOfSection);
}

void SectionedGridLogic::Shift(GridAxis axis, std::int32_t step) {
    SectionedGridCells& block = Block();
    if (axis == GridAxis::Layer && !block.IsThreeDimensional()) throw std::bad_cast();
    ActiveGridState& s = parent_.activeGridState;
    bool intoNextCell = false;
    if (s.cellObjectsLoaded) {
        std::vector<Cell>& add = parent_.cellsToAddUsersTo_;
        std::vector<Cell>& remove = parent_.cellsToRemoveUsersFrom_;
        const ScratchListsScope scratch(add, remove);
        intoNextCell = block.ShiftSection(axis, step, &remove, &add);
        // An empty list means the player entered a cell the block already held, so the world's
        // cell users stay as they are.
        if (!remove.empty()) {
            parent_.world->AddCellUsers_ZeroBased(add);
            parent_.world->RemoveCellUsers_ZeroBased(remove);
        }
    } else {
        intoNextCell = block.ShiftSection(axis, step, nullptr, nullptr);
    }
    if (intoNextCell) {
        Cell primary = s.PrimaryCell();
        Coordinate(primary, axis) += step;
        s.SetPrimaryCell(primary);
    }
    std::int32_t& section = axis == GridAxis::Layer ? s.layerOfSection
                            : axis == GridAxis::Row ? s.rowOfSection
                                                    : s.columnOfSection;
    section = block.Section(axis);
    if (!s.monitorInnerAreaBoundaries) return;
    if (intoNextCell) {
        Coordinate(s.firstCellInInnerArea, axis) += step;
        Coordinate(s.lastCellInInnerArea, axis) += step;
    }
    if (!parent_.innerAreaBoundary_ || !parent_.world) return;
    world::Boundary& b = *parent_.innerAreaBoundary_;
    float& low = axis == GridAxis::Column ? b.west : axis == GridAxis::Row ? b.south : b.bottom;
    float& high = axis == GridAxis::Column ? b.east : axis == GridAxis::Row ? b.north : b.top;
    world::WorldGrid& g = *parent_.world->WorldGrid();
    // The inner cell has already moved, so this is the size of the cell the player is now in.
    // Going from the upper half of a cell ending at 300 into one 60 wide, low takes the old high
    // of 300 and high becomes 330. A step within one cell works the same way with that cell's own
    // half.
    const std::int32_t f = Coordinate(s.firstCellInInnerArea, axis);
    const float half = 0.5f * (axis == GridAxis::Column ? g.GetWidthOfEndlessGridColumn_ZeroBased(f)
                               : axis == GridAxis::Row  ? g.GetLengthOfEndlessGridRow_ZeroBased(f)
                                                        : g.GetHeightOfEndlessGridLayer_ZeroBased(f));
    if (step > 0) {
        low = high;
        high += half;
    } else {
        high = low;
        low -= half;
    }
}

}  // namespace activegrid
