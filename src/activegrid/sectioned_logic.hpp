#pragma once
// The sectioned layout: the player's cell and its nearest neighbours, 2 x 2 cells (2 x 2 x 2 in 3D). Each cell is
// halved on every axis; the half the player is in, the section (0 lower, 1 upper), picks on which side of the
// player's cell the block takes its second column, row and layer. Crossing into the other half of the cell swaps
// one slice of the block; crossing into the next cell changes no cell.
//
// Cells are stored at index 4 x layer + 2 x row + column from the block's first cell; the player's cell, the inner
// area, sits at offset 1 - section on each axis.

#include <array>

#include "activegrid/active_grid.hpp"

namespace activegrid {

class SectionedGridCells final : public ActiveGridCells {
public:
    SectionedGridCells(Cell innerAreaCell, world::WorldType worldType, std::int32_t layerOfSection,
                       std::int32_t rowOfSection, std::int32_t columnOfSection);

    std::int32_t IndexOfFirstCellInInnerArea() const override { return indexOfInnerAreaCell_; }
    std::int32_t IndexOfLastCellInInnerArea() const override { return indexOfInnerAreaCell_; }
    /// Fills the block from its first cell, keeping the sections.
    void AssignIndexes(Cell firstCellInGroup) override;
    /// Re-places the block around an inner-area cell with new sections (the layer section only in 3D).
    void AssignIndexes(Cell innerAreaCell, std::int32_t layerOfSection, std::int32_t rowOfSection,
                       std::int32_t columnOfSection);
    /// Appends the cells that block would hold, leaving this one.
    void CreateCellsUsingInnerAreaCell(Cell innerAreaCell, std::int32_t layerOfSection, std::int32_t rowOfSection,
                                       std::int32_t columnOfSection, std::vector<Cell>& buffer) const;

    /// Moves the section one half cell along the axis (+1 or -1). Returns true when the player's cell changed (the
    /// block already held it, so no cell changed); else the released slice, read before, goes to `cellsToRemove`
    /// and the new slice to `cellsToAdd`, when given. Layers only in 3D: otherwise std::bad_cast.
    bool ShiftSection(GridAxis axis, std::int32_t step, std::vector<Cell>* cellsToRemove,
                      std::vector<Cell>* cellsToAdd);
    /// Sets the box to the section of the inner cell at `position` with `dimensions`.
    void SetSectionBoundary(world::Boundary& boundary, engine::Vector3 position,
                            world::CellDimensions dimensions) const;

    std::int32_t Section(GridAxis axis) const { return sections_[static_cast<int>(axis)]; }
    std::int32_t RowOfSection() const { return Section(GridAxis::Row); }
    std::int32_t ColumnOfSection() const { return Section(GridAxis::Column); }
    std::int32_t LayerOfSection() const { return Section(GridAxis::Layer); }
    bool IsThreeDimensional() const { return threeDimensional_; }

private:
    static std::int32_t Stride(GridAxis axis) { return axis == GridAxis::Layer ? 4 : axis == GridAxis::Row ? 2 : 1; }
    Cell FirstCellFor(Cell innerAreaCell) const;
    void UpdateIndexOfInnerAreaCell();
    void AppendSlice(GridAxis axis, std::int32_t offset, std::vector<Cell>& buffer) const;

    world::WorldType worldType_;
    bool threeDimensional_;
    std::array<std::int32_t, 3> sections_{};  // layer, row, column
    std::int32_t indexOfInnerAreaCell_ = 0;
};

class SectionedGridLogic final : public IActiveGridTypeSpecificLogic {
public:
    explicit SectionedGridLogic(ActiveGrid& parent) : parent_(parent) {}

    std::unique_ptr<ActiveGridCells> CreateActiveGridCells(Cell firstCell, world::WorldType worldType,
                                                           std::int32_t layerOfSection, std::int32_t rowOfSection,
                                                           std::int32_t columnOfSection) override;
    Cell FindPrimaryCellInGridUsingFirstCellInInnerAreaOfGrid(const world::World&, Cell cell) const override {
        return cell;
    }
    void CalculateInnerAreaBoundaries() override;
    void CreateCellsForCurrentAction() override;
    void GetAllCellsThatNeedOrHaveObjects(std::vector<Cell>& addCellsTo) const override;
    void ReassignActiveGridCellIndexesUsingCellPlayerIsIn(Cell cellPlayerIsIn) override;
    void ReassignActiveGridCellIndexesUsingPrimaryCell(Cell primaryCell) override;
    void Shift(GridAxis axis, std::int32_t step) override;
    Cell PrimaryCellOfBlock() const override { return Block().FirstCellInInnerArea(); }
    std::int32_t ColumnsInUse() const override { return 0; }
    std::int32_t RowsInUse() const override { return 0; }
    std::int32_t LayersInUse() const override { return 0; }
    std::int32_t DistanceFromInnerArea(Cell) const override { return -1; }

private:
    SectionedGridCells& Block() const;
    ActiveGrid& parent_;
};

}  // namespace activegrid
