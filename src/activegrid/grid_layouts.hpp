#pragma once
// The layouts of an active grid's block. Each reads and writes its grid's state, block, inner-area boundary and
// request lists; the grid owns all of them.

#include "activegrid/active_grid.hpp"

namespace activegrid {

/// An inner area with a ring of cells around it; the block moves one cell as the player leaves the inner area.
class OuterRingGridLogic final : public IActiveGridTypeSpecificLogic {
public:
    explicit OuterRingGridLogic(ActiveGrid& parent) : parent_(parent) {}

    ActiveGridDimensions GetDimensions() const;
    std::unique_ptr<ActiveGridCells> CreateActiveGridCells(Cell firstCell, world::WorldType worldType, std::int32_t,
                                                           std::int32_t, std::int32_t) override;
    Cell FindPrimaryCellInGridUsingFirstCellInInnerAreaOfGrid(const world::World& worldToUse,
                                                              Cell firstCellInInnerAreaOfGrid) const override;
    void CalculateInnerAreaBoundaries() override;
    void CreateCellsForCurrentAction() override;
    void GetAllCellsThatNeedOrHaveObjects(std::vector<Cell>& addCellsTo) const override;
    void ReassignActiveGridCellIndexesUsingCellPlayerIsIn(Cell cellPlayerIsIn) override;
    void ReassignActiveGridCellIndexesUsingPrimaryCell(Cell primaryCell) override;
    void Shift(GridAxis axis, std::int32_t step) override;
    Cell PrimaryCellOfBlock() const override { return Block().FirstCellInGroup(); }
    std::int32_t ColumnsInUse() const override { return Block().Columns(); }
    std::int32_t RowsInUse() const override { return Block().Rows(); }
    std::int32_t LayersInUse() const override { return Block().Layers(); }
    std::int32_t DistanceFromInnerArea(Cell cell) const override { return Block().GetDistanceFromInnerGrid(cell); }

private:
    OuterRingActiveGridCells& Block() const;
    ActiveGrid& parent_;
};

/// Moves the two inner-area planes of an axis by the size of the line of cells that left or entered the inner area.
/// `first` and `last` are the inner area's cells after the move.
void MoveInnerAreaPlanes(world::Boundary& boundary, world::World& world, GridAxis axis, std::int32_t step, Cell first,
                         Cell last);

}  // namespace activegrid
