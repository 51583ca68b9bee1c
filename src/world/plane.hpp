#pragma once
// What differs between the X-Z plane, the X-Y plane and three dimensions: which coordinate carries the row and
// which the layer. Every plane strategy is this one axis map; the column is always x.

#include <cstdint>

#include "engine/core/math.hpp"
#include "world/cell.hpp"

namespace world {

struct PlaneAxes {
    int rowAxis = 2;         ///< index into a Vector3 of the row coordinate
    int layerAxis = 1;       ///< index of the layer coordinate (the layer position only, on the planes)
    bool hasLayers = false;  ///< layers are indexed (three dimensions)

    static constexpr PlaneAxes For(WorldType type) {
        switch (type) {
            case WorldType::Two_Dimensional_On_XY_Axes:
                return {1, 2, false};
            case WorldType::Three_Dimensional:
                return {2, 1, true};
            default:
                return {2, 1, false};
        }
    }

    struct RowAndLayer {
        float rowPosition = 0;
        float layerPosition = 0;
    };
    /// The position getter: the row and layer coordinates of a position.
    RowAndLayer GetRowAndLayerPosition(engine::Vector3 p) const { return {p[rowAxis], p[layerAxis]}; }
    /// The position setter: a position from row, column and layer coordinates.
    engine::Vector3 SetPosition(float rowPosition, float columnPosition, float layerPosition) const {
        engine::Vector3 v;
        v.x = columnPosition;
        v[rowAxis] = rowPosition;
        v[layerAxis] = layerPosition;
        return v;
    }
};

/// Where a cell object sits inside its cell, as fractions of the cell's size per axis.
class OffsetCalculator {
public:
    enum class Kind { NoOffset, FullOffset, PartialOffset };

    OffsetCalculator() = default;
    OffsetCalculator(WorldType type, engine::Vector3 fractions);

    Kind GetKind() const { return kind_; }
    /// The offset of a cell object from its cell's lower corner.
    engine::Vector3 CalculateOffset(CellDimensions d) const;

private:
    Kind kind_ = Kind::NoOffset;
    PlaneAxes axes_;
    engine::Vector3 fractions_;
};

/// Whether an endless-grid cell may be used: an endless axis admits every index, another only 0 to count − 1.
class InBoundsChecker {
public:
    struct Axis {
        std::int32_t count = 1;
        bool endless = false;
        constexpr bool InBounds(std::int32_t i) const { return endless || (i >= 0 && i < count); }
    };

    InBoundsChecker() = default;
    /// Two-dimensional: the layer is ignored.
    InBoundsChecker(std::int32_t rows, bool areRowsEndless, std::int32_t columns, bool areColumnsEndless)
        : rows_{rows, areRowsEndless}, columns_{columns, areColumnsEndless} {}
    /// Three-dimensional.
    InBoundsChecker(std::int32_t layers, bool areLayersEndless, std::int32_t rows, bool areRowsEndless,
                    std::int32_t columns, bool areColumnsEndless)
        : layers_{layers, areLayersEndless},
          rows_{rows, areRowsEndless},
          columns_{columns, areColumnsEndless},
          testsLayers_(true) {}

    bool IsRowInBounds(std::int32_t row) const { return rows_.InBounds(row); }
    bool IsColumnInBounds(std::int32_t column) const { return columns_.InBounds(column); }
    bool IsLayerInBounds(std::int32_t layer) const { return !testsLayers_ || layers_.InBounds(layer); }
    bool IsCellInBounds(Cell c) const {
        return IsLayerInBounds(c.layer) && IsRowInBounds(c.row) && IsColumnInBounds(c.column);
    }
    bool Is3D() const { return testsLayers_; }

private:
    Axis layers_, rows_, columns_;
    bool testsLayers_ = false;
};

/// Below zero, or approximately zero.
bool LessThanOrEqualToZero(float value);

}  // namespace world
