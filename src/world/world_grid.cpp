/*
 * Prepares the shared grid data once and answers size, position and emptiness questions from it.
 * Initialize checks the data, shrinks uniform size lists, computes the extents and builds the
 * offset calculator and the empty-cell tests; the size look-ups and the test getters call it
 * first. The const position methods instead use the lists as they stand. Per-axis arithmetic is
 * left to GridAxis, which Axis builds from a size list and its cell count.
 */
#include "world/world_grid.hpp"

#include <cmath>
#include <stdexcept>

#include "world/errors.hpp"

namespace world {

// Tests presence only, the layer list counting just on three-dimensional grids; Validate judges
// the contents.
bool WorldGridBase::DataSet() const {
    return !emptyGridLocations.empty() && !rowLengths.empty() && !columnWidths.empty() &&
           (!IsWorldGrid3D() || !layerHeights.empty()) && !rangeTemplates.empty();
}

bool WorldGridBase::DoEmptyGridLocationsExist() const {
    for (bool b : emptyGridLocations)
        if (b) return true;
    return false;
}

GridAxis WorldGridBase::Axis(AxisName which) const {
    switch (which) {
        case AxisName::Row:
            return {rowLengths, rows};
        case AxisName::Column:
            return {columnWidths, columns};
        default:
            return {layerHeights, layers};
    }
}

void WorldGridBase::Validate() const {
    const auto fail = [this](const std::string& why) {
        throw WorldGridNotSetException("World Grid Data for World Grid with Grid Name '" + gridName +
                                       "' is not valid: " + why);
    };
    const bool is3D = IsWorldGrid3D();
    if (rows < 1 || columns < 1 || (is3D && layers < 1)) fail("every axis needs at least one cell.");
    const auto check = [&](const std::vector<float>& sizes, std::int32_t count, const char* what) {
        // With 4 rows, a list of 1 or 4 lengths passes and a list of 2 or 3 fails.
        if (sizes.size() != 1 && sizes.size() != static_cast<std::size_t>(count))
            fail(std::string(what) + " must hold one value or one value per index.");
        // NaN fails here together with zero and the negatives, because s > 0 is false for it.
        for (float s : sizes)
            if (!(s > 0) || !std::isfinite(s)) fail(std::string(what) + " must be positive numbers.");
    };
    check(rowLengths, rows, "the row lengths");
    check(columnWidths, columns, "the column widths");
    if (is3D) check(layerHeights, layers, "the layer heights");
    // Widened to 64 bits before multiplying, so that two large counts cannot overflow 32 bits.
    // Surplus flags are accepted.
    const std::int64_t cells = std::int64_t{rows} * columns * (is3D ? layers : 1);
    if (static_cast<std::int64_t>(emptyGridLocations.size()) < cells)
        fail("the empty grid locations must hold one flag per cell.");
}

void WorldGridBase::SetAxisData(std::vector<float>& sizes, std::int32_t count, float& extent) {
    // Four lengths of 500 become a single one; count still tells the axis how many cells there
    // are, so the extent covers all four.
    if (AreAllValuesTheSame(sizes)) sizes = {sizes[0]};
    extent = GridAxis(sizes, count).Extent();
}

void WorldGridBase::Initialize() {
    // Preparation is judged by isCellEmpty_, which is set in the final step, so a prepared grid
    // returns here.
    if (IsInitialized()) return;
    if (!DataSet())
        throw WorldGridNotSetException("World Grid Data for World Grid with Grid Name '" + gridName + "' is not set!");
    Validate();
    // Must come before the offset calculator is built from positionOffset below.
    if (cellObjectType == CellObjectType::Hollin_Terrain) positionOffset = {};
    cellsOnEachLayer_ = columns * rows;
    if (!IsWorldGrid3D()) {
        // Once this list is empty, the endless-to-world layer conversion answers 0 for any layer.
        layerHeights.clear();
        height_ = 0;
        layers = 1;
    } else {
        SetAxisData(layerHeights, layers, height_);
    }
    SetAxisData(rowLengths, rows, length_);
    SetAxisData(columnWidths, columns, width_);
    offsetCalculator_ = OffsetCalculator(worldType, positionOffset);
    // Last, so that a preparation that failed is tried again.
    ConstructIsCellEmptyFunction();
}

void WorldGridBase::CreateOffsetCalculator() { offsetCalculator_ = OffsetCalculator(worldType, positionOffset); }

void WorldGridBase::ConstructIsCellEmptyFunction() {
    if (!DoEmptyGridLocationsExist()) {
        isCellEmpty_ = [](Cell) { return false; };
        isCellEmptyZeroBased_ = isCellEmpty_;
        return;
    }
    const bool is3D = IsWorldGrid3D();
    isCellEmptyZeroBased_ = [this, is3D](Cell c) {
        // Columns vary fastest: with 4 columns and 4 rows, zero-based row 1, column 2, layer 1
        // gives 2 + 4 + 16, flag 22.
        const std::int64_t at = std::int64_t{c.column} + std::int64_t{columns} * c.row +
                                (is3D ? std::int64_t{cellsOnEachLayer_} * c.layer : 0);
        // The cast below would turn a negative index into a huge one. Past the end of the flags,
        // at() raises the same exception type.
        if (at < 0) throw std::out_of_range("the cell lies outside the world grid");
        return static_cast<bool>(emptyGridLocations.at(static_cast<std::size_t>(at)));
    };
    isCellEmpty_ = [this, is3D](Cell c) { return isCellEmptyZeroBased_(CellExtensions::ConvertTo0Based(c, is3D)); };
}

const WorldGridBase::EmptyTest& WorldGridBase::GetIsWorldGridCellEmptyFunction() {
    Initialize();
    return isCellEmpty_;
}

const WorldGridBase::EmptyTest& WorldGridBase::GetIsWorldGridCellEmptyFunction_ZeroBased() {
    Initialize();
    return isCellEmptyZeroBased_;
}

float WorldGridBase::GetLengthOfWorldGridRow_ZeroBased(std::int32_t row) {
    return PreparedAxis(AxisName::Row).WorldSize(row);
}
float WorldGridBase::GetWidthOfWorldGridColumn_ZeroBased(std::int32_t column) {
    return PreparedAxis(AxisName::Column).WorldSize(column);
}
float WorldGridBase::GetHeightOfWorldGridLayer_ZeroBased(std::int32_t layer) {
    return PreparedAxis(AxisName::Layer).WorldSize(layer);
}

engine::Vector3 WorldGridBase::GetPositionOfEndlessGridCell_ZeroBased(Cell e, Cell o, engine::Vector3 p) const {
    const PlaneAxes axes = PlaneAxes::For(worldType);
    // Starting from p means that on a grid without layers the coordinate off its plane stays that
    // of the origin cell.
    engine::Vector3 v = p;
    v.x = Axis(AxisName::Column).LowerEdge(e.column, o.column, p.x);
    v[axes.rowAxis] = Axis(AxisName::Row).LowerEdge(e.row, o.row, p[axes.rowAxis]);
    if (axes.hasLayers) v[axes.layerAxis] = Axis(AxisName::Layer).LowerEdge(e.layer, o.layer, p[axes.layerAxis]);
    return v;
}

engine::Vector3 WorldGridBase::GetDistanceFromOriginOfWorldGridCell_ZeroBased(Cell c) const {
    return {Axis(AxisName::Row).DistanceBefore(c.row), Axis(AxisName::Column).DistanceBefore(c.column),
            IsWorldGrid3D() ? Axis(AxisName::Layer).DistanceBefore(c.layer) : 0.0f};
}

Cell WorldGridBase::GetWorldGridCellPositionIsIn_OneBased(engine::Vector3 v, engine::Vector3 w) const {
    const PlaneAxes axes = PlaneAxes::For(worldType);
    const auto column = Axis(AxisName::Column).OneBasedIndexContaining(v.x, w.x);
    const auto row = Axis(AxisName::Row).OneBasedIndexContaining(v[axes.rowAxis], w[axes.rowAxis]);
    // Preset to 1 so that a grid without layers passes the test below and reports layer 1.
    std::optional<std::int32_t> layer = 1;
    if (axes.hasLayers) layer = Axis(AxisName::Layer).OneBasedIndexContaining(v[axes.layerAxis], w[axes.layerAxis]);
    if (!column || !row || !layer)
        throw std::out_of_range("The input position does not fall within the bounds of the World.");
    return {*row, *column, *layer};
}

}  // namespace world
