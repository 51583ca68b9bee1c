#pragma once
// Cells of a streamed world and the sizes of one cell.
//
// Two numberings are in use and never mixed: the world grid, the finite grid a world grid asset describes, is named
// one-based in the public interface; the endless grid, the world grid repeated without end, is zero-based in every
// operation whose name ends in `_ZeroBased`, and may run negative.
//
// Axis convention: the column runs along x; the row along z (y on the X-Y plane); the layer along y on
// three-dimensional worlds. On the two planes the remaining axis only carries the origin's coordinate.

#include <cstddef>
#include <cstdint>
#include <string>

namespace world {

enum class WorldType : std::int32_t {
    Two_Dimensional_On_XZ_Axes = 0,
    Two_Dimensional_On_XY_Axes = 1,
    Three_Dimensional = 2
};

/// Only terrain is told apart at run time; the other two behave alike.
enum class CellObjectType : std::int32_t { Hollin_Terrain = 0, Other_Has_Renderer = 1, Other_No_Renderer = 2 };

namespace detail {
// Two's-complement arithmetic that wraps, as cell sums and hashes must.
constexpr std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t HashStep(std::int32_t h, std::int32_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(h) * 31u + static_cast<std::uint32_t>(v));
}
}  // namespace detail

/// A grid cell: layer, row and column. Note the constructor takes row, column, layer.
struct Cell {
    std::int32_t layer = 0;
    std::int32_t row = 0;
    std::int32_t column = 0;

    constexpr Cell() = default;
    constexpr Cell(std::int32_t row_, std::int32_t column_, std::int32_t layer_ = 0)
        : layer(layer_), row(row_), column(column_) {}

    constexpr std::int32_t Row() const { return row; }
    constexpr std::int32_t Column() const { return column; }
    constexpr std::int32_t Layer() const { return layer; }

    constexpr Cell operator+(Cell o) const {
        return {detail::WrapAdd(row, o.row), detail::WrapAdd(column, o.column), detail::WrapAdd(layer, o.layer)};
    }
    constexpr Cell operator-(Cell o) const {
        return {detail::WrapSub(row, o.row), detail::WrapSub(column, o.column), detail::WrapSub(layer, o.layer)};
    }
    constexpr bool operator==(const Cell&) const = default;

    /// 685193 + 961 × layer + 31 × row + column, wrapping.
    constexpr std::int32_t GetHashCode() const {
        return detail::HashStep(detail::HashStep(detail::HashStep(23, layer), row), column);
    }
    /// "Row = 2, Column = 5, Layer = 1".
    std::string ToString() const;
};

/// The size of one cell: height along the layer axis (0 on two-dimensional worlds), length along the row axis,
/// width along the column axis.
struct CellDimensions {
    float height = 0;
    float length = 0;
    float width = 0;

    constexpr CellDimensions() = default;
    constexpr CellDimensions(float height_, float length_, float width_)
        : height(height_), length(length_), width(width_) {}
    constexpr CellDimensions(float length_, float width_) : length(length_), width(width_) {}
    constexpr bool operator==(const CellDimensions&) const = default;
};

/// Conversions between the two numberings. On two-dimensional worlds the layer is forced, not converted.
struct CellExtensions {
    static constexpr Cell ConvertTo0Based(Cell oneBased, bool isWorld3D) {
        return {oneBased.row - 1, oneBased.column - 1, isWorld3D ? oneBased.layer - 1 : 0};
    }
    static constexpr Cell ConvertTo1Based(Cell zeroBased, bool isWorld3D) {
        return {zeroBased.row + 1, zeroBased.column + 1, isWorld3D ? zeroBased.layer + 1 : 1};
    }
};

/// Equality and hash of cells for hashed containers; two-dimensional worlds ignore the layer.
struct CellComparer {
    bool threeDimensional = false;

    constexpr bool Equals(Cell a, Cell b) const {
        return a.row == b.row && a.column == b.column && (!threeDimensional || a.layer == b.layer);
    }
    constexpr std::int32_t GetHashCode(Cell c) const {
        return threeDimensional ? c.GetHashCode() : detail::HashStep(detail::HashStep(23, c.row), c.column);
    }
    constexpr bool operator()(Cell a, Cell b) const { return Equals(a, b); }
    constexpr std::size_t operator()(Cell c) const { return static_cast<std::uint32_t>(GetHashCode(c)); }

    static constexpr CellComparer For(WorldType type) { return {type == WorldType::Three_Dimensional}; }
};

inline constexpr CellComparer TwoDimensionalCellComparer{false};
inline constexpr CellComparer ThreeDimensionalCellComparer{true};

}  // namespace world
