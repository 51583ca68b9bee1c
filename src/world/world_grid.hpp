#pragma once
// The world grid asset: a finite grid of cells shared by every world that streams it, and the endless grid's
// arithmetic on it.
//
// Stored as content ("grids/NAME.json", the fields below by name). The asset prepares itself the first time a
// size, position or point look-up needs it (`Initialize`): it checks its data, collapses size lists whose values are
// all alike into one value, drops the layer list of two-dimensional grids, and builds the empty-cell test and the
// offset calculator. Preparing changes the loaded asset for every world that shares it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/fields.hpp"
#include "world/cell.hpp"
#include "world/grid_axis.hpp"
#include "world/naming.hpp"
#include "world/plane.hpp"

namespace engine {
class Resources;
}

namespace world {

/// A named block of cells for the authoring tools; nothing reads it at run time.
struct Range {
    std::int32_t firstRow = 1, firstColumn = 1, firstLayer = 1;
    std::int32_t lastRow = 0, lastColumn = 0, lastLayer = 0;
    std::string name = "Default Range";
};

class WorldGridBase : public engine::Asset {
public:
    // Stored data, with the defaults of a new asset.
    std::string gridName = "Slice";
    std::int32_t columns = 4;
    std::int32_t rows = 4;
    std::int32_t layers = 1;
    std::int32_t dataSetMethod = 0, columnSelect = 0, rowSelect = 0, layerSelect = 0, indexToSet = 1,
                 newDataSetOptionsChoice = 6;  ///< authoring settings
    CellObjectType cellObjectType = CellObjectType::Hollin_Terrain;
    std::vector<float> rowLengths, columnWidths, layerHeights;
    /// One flag per world-grid cell: columns vary fastest, then rows, then layers.
    std::vector<bool> emptyGridLocations;
    WorldType worldType = WorldType::Two_Dimensional_On_XZ_Axes;
    std::string assetWithData;
    std::string folderPathWherePrefabsAreStored = "/";
    bool loadPrefabsFromResourcesFolder = true;
    bool showGridHelpFoldout = true, showNewDataSetFoldout = true, showOldDataSetFoldout = false;
    std::shared_ptr<NamingConvention> namingConvention;
    /// A naming convention asset named in the grid's file ("naming/NAME"); a world reads it when it sets up its
    /// naming, unless `namingConvention` is set already.
    std::string namingConventionName;
    float defaultColumnWidth = 500, defaultRowLength = 500, defaultLayerHeight = 500, setValue = 500;
    /// Fractions of the cell's size per axis; zero for terrain.
    engine::Vector3 positionOffset;
    std::vector<Range> rangeTemplates;
    std::vector<std::string> rangeTemplateNames{"(1) Load All Objects"};

    const std::string& GroupName() const { return gridName; }
    WorldType GetWorldType() const { return worldType; }
    CellObjectType GetCellObjectType() const { return cellObjectType; }
    std::int32_t Columns() const { return columns; }
    std::int32_t Rows() const { return rows; }
    std::int32_t Layers() const { return layers; }
    float Height() const { return height_; }
    float Length() const { return length_; }
    float Width() const { return width_; }
    engine::Vector3 PositionOffset() const { return positionOffset; }
    bool IsWorldGrid3D() const { return worldType == WorldType::Three_Dimensional; }
    bool IsInitialized() const { return static_cast<bool>(isCellEmpty_); }
    /// The lists and at least one range are present.
    bool DataSet() const;
    float LengthOfFirstRow() const { return rowLengths.at(0); }
    float WidthOfFirstColumn() const { return columnWidths.at(0); }
    float HeightOfFirstLayer() const { return layerHeights.at(0); }
    const OffsetCalculator& GetOffsetCalculator() const { return offsetCalculator_; }
    void SetOffsetCalculator(OffsetCalculator c) { offsetCalculator_ = c; }

    /// Prepares the grid once. Raises WorldGridNotSetException when the data is missing or cannot be walked (a
    /// count below 1, a size that is not a positive number, a list of the wrong length); the grid then stays
    /// unprepared and the next call tries again.
    void Initialize();
    void CreateOffsetCalculator();
    bool DoEmptyGridLocationsExist() const;

    using EmptyTest = std::function<bool(Cell)>;
    const EmptyTest& GetIsWorldGridCellEmptyFunction();
    const EmptyTest& GetIsWorldGridCellEmptyFunction_ZeroBased();

    // Sizes of world-grid rows, columns and layers (a one-size axis answers any index).
    float GetLengthOfWorldGridRow_ZeroBased(std::int32_t row);
    float GetWidthOfWorldGridColumn_ZeroBased(std::int32_t column);
    float GetHeightOfWorldGridLayer_ZeroBased(std::int32_t layer);
    float GetLengthOfWorldGridRow(std::int32_t row) { return GetLengthOfWorldGridRow_ZeroBased(row - 1); }
    float GetWidthOfWorldGridColumn(std::int32_t column) { return GetWidthOfWorldGridColumn_ZeroBased(column - 1); }
    float GetHeightOfWorldGridLayer(std::int32_t layer) { return GetHeightOfWorldGridLayer_ZeroBased(layer - 1); }

    // The endless grid. Index conversions do not prepare the grid; the per-axis operations do.
    static std::int32_t EndlessToWorldIndex(std::int32_t endlessIndex, std::int32_t cellsOnAxis) {
        return GridAxis::Wrap(endlessIndex, cellsOnAxis);
    }
    std::int32_t ConvertEndlessGridRowToWorldGridRow_ZeroBased(std::int32_t row) const {
        return GridAxis::Wrap(row, rows);
    }
    std::int32_t ConvertEndlessGridColumnToWorldGridColumn_ZeroBased(std::int32_t column) const {
        return GridAxis::Wrap(column, columns);
    }
    std::int32_t ConvertEndlessGridLayerToWorldGridLayer_ZeroBased(std::int32_t layer) const {
        return layerHeights.empty() ? 0 : GridAxis::Wrap(layer, layers);
    }
    std::int32_t ConvertEndlessGridRowToWorldGridRow(std::int32_t row) const {
        return ConvertEndlessGridRowToWorldGridRow_ZeroBased(row - 1) + 1;
    }
    std::int32_t ConvertEndlessGridColumnToWorldGridColumn(std::int32_t column) const {
        return ConvertEndlessGridColumnToWorldGridColumn_ZeroBased(column - 1) + 1;
    }
    std::int32_t ConvertEndlessGridLayerToWorldGridLayer(std::int32_t layer) const {
        return ConvertEndlessGridLayerToWorldGridLayer_ZeroBased(layer - 1) + 1;
    }

    /// The three axes of the grid, as its lists stand; `Prepared` first prepares the grid.
    enum class AxisName { Row, Column, Layer };
    GridAxis Axis(AxisName which) const;
    GridAxis PreparedAxis(AxisName which) {
        Initialize();
        return Axis(which);
    }

    float GetLengthOfEndlessGridRow_ZeroBased(std::int32_t row) { return PreparedAxis(AxisName::Row).EndlessSize(row); }
    float GetWidthOfEndlessGridColumn_ZeroBased(std::int32_t c) {
        return PreparedAxis(AxisName::Column).EndlessSize(c);
    }
    float GetHeightOfEndlessGridLayer_ZeroBased(std::int32_t l) { return PreparedAxis(AxisName::Layer).EndlessSize(l); }
    float GetPositionOfEndlessGridRow_ZeroBased(std::int32_t row, std::int32_t originRow, float originRowPosition) {
        return PreparedAxis(AxisName::Row).LowerEdge(row, originRow, originRowPosition);
    }
    float GetPositionOfEndlessGridColumn_ZeroBased(std::int32_t c, std::int32_t originColumn, float originPosition) {
        return PreparedAxis(AxisName::Column).LowerEdge(c, originColumn, originPosition);
    }
    float GetPositionOfEndlessGridLayer_ZeroBased(std::int32_t l, std::int32_t originLayer, float originPosition) {
        return PreparedAxis(AxisName::Layer).LowerEdge(l, originLayer, originPosition);
    }
    GridAxis::Found FindEndlessGridRowPointIsIn_ZeroBased(float point, std::int32_t originRow, float originPosition) {
        return PreparedAxis(AxisName::Row).Containing(point, originRow, originPosition);
    }
    GridAxis::Found FindEndlessGridColumnPointIsIn_ZeroBased(float point, std::int32_t originColumn,
                                                             float originPosition) {
        return PreparedAxis(AxisName::Column).Containing(point, originColumn, originPosition);
    }
    GridAxis::Found FindEndlessGridLayerPointIsIn_ZeroBased(float point, std::int32_t originLayer,
                                                            float originPosition) {
        return PreparedAxis(AxisName::Layer).Containing(point, originLayer, originPosition);
    }

    // The same per axis for one-based indices: index arguments lose 1 and a found index gains 1; coordinates and
    // displacements are never shifted.
    float GetLengthOfEndlessGridRow(std::int32_t row) { return GetLengthOfEndlessGridRow_ZeroBased(row - 1); }
    float GetWidthOfEndlessGridColumn(std::int32_t c) { return GetWidthOfEndlessGridColumn_ZeroBased(c - 1); }
    float GetHeightOfEndlessGridLayer(std::int32_t l) { return GetHeightOfEndlessGridLayer_ZeroBased(l - 1); }
    float GetPositionOfEndlessGridRow(std::int32_t row, std::int32_t originRow, float originPosition) {
        return GetPositionOfEndlessGridRow_ZeroBased(row - 1, originRow - 1, originPosition);
    }
    float GetPositionOfEndlessGridColumn(std::int32_t c, std::int32_t originColumn, float originPosition) {
        return GetPositionOfEndlessGridColumn_ZeroBased(c - 1, originColumn - 1, originPosition);
    }
    float GetPositionOfEndlessGridLayer(std::int32_t l, std::int32_t originLayer, float originPosition) {
        return GetPositionOfEndlessGridLayer_ZeroBased(l - 1, originLayer - 1, originPosition);
    }
    GridAxis::Found FindEndlessGridRowPointIsIn(float point, std::int32_t originRow, float originPosition) {
        return OneBased(FindEndlessGridRowPointIsIn_ZeroBased(point, originRow - 1, originPosition));
    }
    GridAxis::Found FindEndlessGridColumnPointIsIn(float point, std::int32_t originColumn, float originPosition) {
        return OneBased(FindEndlessGridColumnPointIsIn_ZeroBased(point, originColumn - 1, originPosition));
    }
    GridAxis::Found FindEndlessGridLayerPointIsIn(float point, std::int32_t originLayer, float originPosition) {
        return OneBased(FindEndlessGridLayerPointIsIn_ZeroBased(point, originLayer - 1, originPosition));
    }

    /// The lower corner of an endless cell, the origin cell's lower corner standing at `originCellPosition`.
    engine::Vector3 GetPositionOfEndlessGridCell_ZeroBased(Cell endlessGridCell, Cell originCell,
                                                           engine::Vector3 originCellPosition) const;
    engine::Vector3 GetPositionOfEndlessGridCell(Cell endlessGridCell, Cell originCell,
                                                 engine::Vector3 originCellPosition) const {
        return GetPositionOfEndlessGridCell_ZeroBased(CellExtensions::ConvertTo0Based(endlessGridCell, IsWorldGrid3D()),
                                                      CellExtensions::ConvertTo0Based(originCell, IsWorldGrid3D()),
                                                      originCellPosition);
    }
    /// Summed sizes before a zero-based world-grid cell, in grid order: row in x, column in y, layer in z.
    engine::Vector3 GetDistanceFromOriginOfWorldGridCell_ZeroBased(Cell worldGridCell) const;
    /// The one-based world-grid cell holding a position, the grid placed once with its first corner at
    /// `worldOrigin`. Raises std::out_of_range for a position outside it.
    Cell GetWorldGridCellPositionIsIn_OneBased(engine::Vector3 position, engine::Vector3 worldOrigin) const;

private:
    static GridAxis::Found OneBased(GridAxis::Found f) {
        ++f.index;
        return f;
    }
    void Validate() const;
    void SetAxisData(std::vector<float>& sizes, std::int32_t count, float& extent);
    void ConstructIsCellEmptyFunction();

    float height_ = 0, length_ = 0, width_ = 0;
    std::int32_t cellsOnEachLayer_ = 0;
    EmptyTest isCellEmpty_, isCellEmptyZeroBased_;
    OffsetCalculator offsetCalculator_;
};

/// The concrete grid asset.
class WorldGrid final : public WorldGridBase {};

/// Teaches the resources to read world grids ("grids/") and naming conventions ("naming/").
void RegisterWorldAssets(engine::Resources& resources);

}  // namespace world
