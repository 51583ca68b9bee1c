#pragma once
// The block of endless-grid cells an active grid keeps in use, zero-based.
//
// The outer-ring block is an inner area with a ring of `outerRingWidth` cells on every side. Its cells are stored
// layer by layer, row by row, column by column from the south-west(-bottom) corner, index 0, which is the block's
// primary cell. The layout never changes: moving the block rewrites every cell, so an index keeps its meaning. On
// two-dimensional worlds there is one layer and every layer is 0. The size is fixed at construction; the block
// assumes inner sizes of at least 1 and a ring of at least 0.

#include <cstdint>
#include <vector>

#include "world/cell.hpp"

namespace activegrid {

using world::Cell;

/// The three axes of a block: layers, rows and columns.
enum class GridAxis : std::int8_t { Layer = 0, Row = 1, Column = 2 };

inline std::int32_t& Coordinate(Cell& c, GridAxis axis) {
    return axis == GridAxis::Layer ? c.layer : axis == GridAxis::Row ? c.row : c.column;
}
inline std::int32_t Coordinate(const Cell& c, GridAxis axis) {
    return axis == GridAxis::Layer ? c.layer : axis == GridAxis::Row ? c.row : c.column;
}

/// Empties a grid's scratch lists of cells when the scope ends, however it ends, so that a world call that throws
/// leaves neither half full for the next use.
class ScratchListsScope {
public:
    ScratchListsScope(std::vector<Cell>& toAdd, std::vector<Cell>& toRemove) : toAdd_(toAdd), toRemove_(toRemove) {}
    ScratchListsScope(const ScratchListsScope&) = delete;
    ScratchListsScope& operator=(const ScratchListsScope&) = delete;
    ~ScratchListsScope() {
        toAdd_.clear();
        toRemove_.clear();
    }

private:
    std::vector<Cell>& toAdd_;
    std::vector<Cell>& toRemove_;
};

class ActiveGridCells {
public:
    virtual ~ActiveGridCells() = default;

    virtual std::int32_t IndexOfFirstCellInInnerArea() const = 0;
    virtual std::int32_t IndexOfLastCellInInnerArea() const = 0;
    /// Rewrites every cell so that the block starts at `firstCellInGroup`.
    virtual void AssignIndexes(Cell firstCellInGroup) = 0;

    Cell FirstCellInInnerArea() const { return cellsOnEndlessGrid[IndexOfFirstCellInInnerArea()]; }
    Cell LastCellInInnerArea() const { return cellsOnEndlessGrid[IndexOfLastCellInInnerArea()]; }
    /// Appends every cell in index order; the buffer is not cleared first.
    void GetAllCells(std::vector<Cell>& buffer) const {
        buffer.insert(buffer.end(), cellsOnEndlessGrid.begin(), cellsOnEndlessGrid.end());
    }
    void AddToAllCells(Cell add) {
        for (Cell& c : cellsOnEndlessGrid) c = c + add;
    }
    std::size_t CellCount() const { return cellsOnEndlessGrid.size(); }
    const std::vector<Cell>& Cells() const { return cellsOnEndlessGrid; }

protected:
    explicit ActiveGridCells(std::size_t count) : cellsOnEndlessGrid(count) {}
    std::vector<Cell> cellsOnEndlessGrid;
};

/// The outer-ring block, of one layer (2D) or several (3D).
class OuterRingActiveGridCells : public ActiveGridCells {
public:
    std::int32_t Rows() const { return rows_; }
    std::int32_t Columns() const { return columns_; }
    /// 1 on two-dimensional worlds.
    std::int32_t Layers() const { return layers_; }
    std::int32_t OuterRingWidth() const { return outerRingWidth_; }
    bool IsThreeDimensional() const { return threeDimensional_; }
    Cell FirstCellInGroup() const { return cellsOnEndlessGrid[0]; }

    std::int32_t IndexOfFirstCellInInnerArea() const override { return InnerOffsetIndex(); }
    std::int32_t IndexOfLastCellInInnerArea() const override {
        return static_cast<std::int32_t>(cellsOnEndlessGrid.size()) - 1 - InnerOffsetIndex();
    }
    void AssignIndexes(Cell firstCellInGroup) override;
    /// Appends the cells AssignIndexes(firstCellInGroup) would store, leaving the block as it is.
    void CreateCellsUsingFirstCellInGroup(Cell firstCellInGroup, std::vector<Cell>& buffer) const;

    /// Moves every cell one step along the axis, +1 or -1. Layers only on 3D blocks.
    void ShiftCells(GridAxis axis, std::int32_t step);
    /// Appends, in index order, the cells of the face at the low (step -1) or high (+1) end of the axis.
    void GetFaceCells(GridAxis axis, std::int32_t side, std::vector<Cell>& buffer) const;

    void GetEastCells(std::vector<Cell>& b) const { GetFaceCells(GridAxis::Column, 1, b); }
    void GetWestCells(std::vector<Cell>& b) const { GetFaceCells(GridAxis::Column, -1, b); }
    void GetNorthCells(std::vector<Cell>& b) const { GetFaceCells(GridAxis::Row, 1, b); }
    void GetSouthCells(std::vector<Cell>& b) const { GetFaceCells(GridAxis::Row, -1, b); }

    /// Cell steps by which a cell lies outside the inner area along its worst axis; 0 inside it.
    std::int32_t GetDistanceFromInnerGrid(Cell cell) const;
    static std::int32_t GetDistanceFromRange(std::int32_t rangeStart, std::int32_t rangeEnd, std::int32_t value) {
        if (value < rangeStart) return rangeStart - value;
        if (value > rangeEnd) return value - rangeEnd;
        return 0;
    }

protected:
    OuterRingActiveGridCells(bool threeDimensional, std::int32_t innerLayers, std::int32_t innerRows,
                             std::int32_t innerColumns, std::int32_t outerRingWidth, Cell firstCellInGroup);

private:
    std::int32_t Extent(GridAxis axis) const {
        return axis == GridAxis::Layer ? layers_ : axis == GridAxis::Row ? rows_ : columns_;
    }
    std::int32_t InnerOffsetIndex() const {
        const std::int32_t perLayer = rows_ * columns_;
        return outerRingWidth_ * ((threeDimensional_ ? perLayer : 0) + columns_ + 1);
    }

    bool threeDimensional_;
    std::int32_t layers_, rows_, columns_, outerRingWidth_;
};

class OuterRingActive2DGridCells final : public OuterRingActiveGridCells {
public:
    OuterRingActive2DGridCells(std::int32_t innerRows, std::int32_t innerColumns, std::int32_t outerRingWidth,
                               Cell firstCellInGroup)
        : OuterRingActiveGridCells(false, 1, innerRows, innerColumns, outerRingWidth, firstCellInGroup) {}
};

class OuterRingActive3DGridCells final : public OuterRingActiveGridCells {
public:
    OuterRingActive3DGridCells(std::int32_t innerLayers, std::int32_t innerRows, std::int32_t innerColumns,
                               std::int32_t outerRingWidth, Cell firstCellInGroup)
        : OuterRingActiveGridCells(true, innerLayers, innerRows, innerColumns, outerRingWidth, firstCellInGroup) {}
    void GetTopCells(std::vector<Cell>& b) const { GetFaceCells(GridAxis::Layer, 1, b); }
    void GetBottomCells(std::vector<Cell>& b) const { GetFaceCells(GridAxis::Layer, -1, b); }
};

}  // namespace activegrid
