/*
 * Lays out a block of cells as an inner area with a ring around it, and follows the player by
 * moving that block along one axis at a time. Shift swaps the world's cell users when objects are
 * loaded, then moves the primary cell, the inner area's cells and its planes by the same step. The
 * block, state, boundary and request lists belong to the parent grid, so the layout itself keeps
 * nothing but a reference to it.
 */
#include <typeinfo>

#include "activegrid/grid_layouts.hpp"

namespace activegrid {

namespace {

float SizeOf(world::World& w, GridAxis axis, std::int32_t index) {
    world::WorldGrid& g = *w.WorldGrid();
    switch (axis) {
        case GridAxis::Column:
            return g.GetWidthOfEndlessGridColumn_ZeroBased(index);
        case GridAxis::Row:
            return g.GetLengthOfEndlessGridRow_ZeroBased(index);
        case GridAxis::Layer:
            return g.GetHeightOfEndlessGridLayer_ZeroBased(index);
    }
    return 0;
}

}  // namespace

// Expects steps of one cell. Going up from inner cells 3-5 to 4-6, the low plane gains the size of
// cell 3 (f - 1) and the high plane that of cell 6 (l). Going down to 2-4, the low plane loses the
// size of cell 2 (f) and the high plane that of cell 5 (l + 1). Sizes can differ, so the planes
// may move by different amounts.
void MoveInnerAreaPlanes(world::Boundary& b, world::World& w, GridAxis axis, std::int32_t step, Cell first, Cell last) {
    float& low = axis == GridAxis::Column ? b.west : axis == GridAxis::Row ? b.south : b.bottom;
    float& high = axis == GridAxis::Column ? b.east : axis == GridAxis::Row ? b.north : b.top;
    const std::int32_t f = Coordinate(first, axis), l = Coordinate(last, axis);
    if (step > 0) {
        low += SizeOf(w, axis, f - 1);
        high += SizeOf(w, axis, l);
    } else {
        low -= SizeOf(w, axis, f);
        high -= SizeOf(w, axis, l + 1);
    }
}

OuterRingActiveGridCells& OuterRingGridLogic::Block() const {
    return dynamic_cast<OuterRingActiveGridCells&>(*parent_.activeGridCells_);
}

ActiveGridDimensions OuterRingGridLogic::GetDimensions() const {
    const ActiveGridState& s = parent_.activeGridState;
    return {s.innerLayers, s.innerRows, s.innerColumns, s.outerRingWidth};
}

std::unique_ptr<ActiveGridCells> OuterRingGridLogic::CreateActiveGridCells(Cell firstCell, world::WorldType type,
                                                                           std::int32_t, std::int32_t, std::int32_t) {
    const ActiveGridDimensions d = GetDimensions();
    if (type == world::WorldType::Three_Dimensional)
        return std::make_unique<OuterRingActive3DGridCells>(d.innerAreaLayers, d.innerAreaRows, d.innerAreaColumns,
                                                            d.outerRingWidth, firstCell);
    return std::make_unique<OuterRingActive2DGridCells>(d.innerAreaRows, d.innerAreaColumns, d.outerRingWidth,
                                                        firstCell);
}

// With a ring of 1, a first inner cell at row 5, column 7 gives a primary cell at row 4, column 6.
// Worlds that are not 3D have no ring of layers, so the layer stays 0.
Cell OuterRingGridLogic::FindPrimaryCellInGridUsingFirstCellInInnerAreaOfGrid(const world::World& w, Cell first) const {
    const std::int32_t ring = parent_.activeGridState.outerRingWidth;
    return {first.row - ring, first.column - ring, w.IsWorld3D() ? first.layer - ring : 0};
}

void OuterRingGridLogic::CalculateInnerAreaBoundaries() {
    world::World& w = *parent_.world;
    world::Boundary& b = *parent_.innerAreaBoundary_;
    b.SetWestSouthAndBottomBoundaries(
        w.GetPositionOfEndlessGridCell_ZeroBased(parent_.activeGridState.firstCellInInnerArea));
    const auto last =
        w.GetPositionAndDimensionsOfEndlessGridCell_ZeroBased(parent_.activeGridState.lastCellInInnerArea);
    b.SetEastNorthAndTopBoundaries(last.position, last.dimensions);
}

void OuterRingGridLogic::CreateCellsForCurrentAction() {
    Block().CreateCellsUsingFirstCellInGroup(parent_.activeGridState.primaryCellOfGridAfterActionCompletes,
                                             parent_.cellsToAddUsersTo_);
}

void OuterRingGridLogic::GetAllCellsThatNeedOrHaveObjects(std::vector<Cell>& addCellsTo) const {
    Block().GetAllCells(addCellsTo);
}

// Treats the player's cell as the first inner cell, so in a larger inner area the player ends up
// in its lowest row and column.
void OuterRingGridLogic::ReassignActiveGridCellIndexesUsingCellPlayerIsIn(Cell cellPlayerIsIn) {
    ReassignActiveGridCellIndexesUsingPrimaryCell(
        FindPrimaryCellInGridUsingFirstCellInInnerAreaOfGrid(*parent_.world, cellPlayerIsIn));
}

void OuterRingGridLogic::ReassignActiveGridCellIndexesUsingPrimaryCell(Cell primaryCell) {
    Block().AssignIndexes(primaryCell);
}

void OuterRingGridLogic::Shift(GridAxis axis, std::int32_t step) {
    OuterRingActiveGridCells& block = Block();
    // Checked before anything changes, so a refused layer shift leaves the block, state and cell
    // users as they were.
    if (axis == GridAxis::Layer && !block.IsThreeDimensional()) throw std::bad_cast();
    ActiveGridState& s = parent_.activeGridState;
    if (s.cellObjectsLoaded) {
        const ScratchListsScope scratch(parent_.cellsToAddUsersTo_, parent_.cellsToRemoveUsersFrom_);
        // The face being left must be read before the block moves and the face being entered after
        // it. For a step of 1 these are the -1 side of the old block and the +1 side of the new
        // one.
        block.GetFaceCells(axis, -step, parent_.cellsToRemoveUsersFrom_);
        block.ShiftCells(axis, step);
        block.GetFaceCells(axis, step, parent_.cellsToAddUsersTo_);
        parent_.world->AddCellUsers_ZeroBased(parent_.cellsToAddUsersTo_);
        parent_.world->RemoveCellUsers_ZeroBased(parent_.cellsToRemoveUsersFrom_);
    } else {
        block.ShiftCells(axis, step);
    }
    Cell primary = s.PrimaryCell();
    Coordinate(primary, axis) += step;
    s.SetPrimaryCell(primary);
    if (!s.monitorInnerAreaBoundaries) return;
    Coordinate(s.firstCellInInnerArea, axis) += step;
    Coordinate(s.lastCellInInnerArea, axis) += step;
    if (parent_.innerAreaBoundary_ && parent_.world)
        MoveInnerAreaPlanes(*parent_.innerAreaBoundary_, *parent_.world, axis, step, s.firstCellInInnerArea,
                            s.lastCellInInnerArea);
}

}  // namespace activegrid
