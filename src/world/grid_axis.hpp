#pragma once
// One axis of a world grid (rows, columns or layers): its sizes, and the endless grid's arithmetic along it.
//
// An axis with one size answers in closed form; one with a list of sizes walks index by index from the origin,
// wrapping through the list; one without sizes (the layers of a two-dimensional world) has size 0 everywhere.
// An index k of the endless grid stands on world-grid index k modulo the count.

#include <cstdint>
#include <optional>
#include <vector>

namespace world {

class GridAxis {
public:
    /// Past this many indices between the origin and a point, the point counts as unreachable.
    static constexpr std::int64_t kMaxWalk = std::int64_t{1} << 24;

    GridAxis(const std::vector<float>& sizes, std::int32_t count) : sizes_(&sizes), count_(count) {}

    /// The positive remainder of `endlessIndex` modulo `cellsOnAxis`.
    static constexpr std::int32_t Wrap(std::int32_t endlessIndex, std::int32_t cellsOnAxis) {
        const std::int32_t r = endlessIndex % cellsOnAxis;
        return r < 0 ? r + cellsOnAxis : r;
    }

    bool IsNull() const { return sizes_->empty(); }
    bool IsEqualSized() const { return sizes_->size() == 1; }

    /// Size of a zero-based world-grid index; out of range for an index outside a list.
    float WorldSize(std::int32_t index) const;
    float EndlessSize(std::int32_t endlessIndex) const;
    /// Coordinate of the lower edge of an endless index, the origin index `o` standing at `p`.
    float LowerEdge(std::int32_t index, std::int32_t o, float p) const;

    struct Found {
        std::int32_t index = 0;
        float displacement = 0;  ///< lower edge of the found index minus that of the origin index
        bool operator==(const Found&) const = default;
    };
    /// The endless index whose lower edge is at or below `x` and whose upper edge is above it. Raises
    /// std::invalid_argument for a point that no walk can reach (not a number, or too far from the origin).
    Found Containing(float x, std::int32_t o, float p) const;

    /// The whole extent of the world grid along the axis.
    float Extent() const;
    /// Summed sizes of the world-grid indices below `index`.
    float DistanceBefore(std::int32_t index) const;
    /// The one-based world-grid index holding `coordinate` when the grid's first corner is at `origin`; nothing
    /// when outside. The far edge belongs to the last index.
    std::optional<std::int32_t> OneBasedIndexContaining(float coordinate, float origin) const;

private:
    const std::vector<float>* sizes_;
    std::int32_t count_;
};

/// Sum from index 0 upwards, in single precision.
float ComputeSum(const std::vector<float>& values);
/// True for one value; else every later value approximately equals the first. Out of range for an empty list.
bool AreAllValuesTheSame(const std::vector<float>& values);

}  // namespace world
