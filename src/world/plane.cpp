/*
 * Works out where a cell object sits inside its cell from per-axis fractions of the cell's size.
 * The constructor classes the fractions once, and each calculation then follows that class.
 */
#include "world/plane.hpp"

namespace world {

namespace {

// The layer fraction counts only with layers: on the X-Z plane (1, 0.3, 1) is still a full offset.
bool AllApproximately(engine::Vector3 f, PlaneAxes axes, float value) {
    return engine::Approximately(f.x, value) && engine::Approximately(f[axes.rowAxis], value) &&
           (!axes.hasLayers || engine::Approximately(f[axes.layerAxis], value));
}

}  // namespace

OffsetCalculator::OffsetCalculator(WorldType type, engine::Vector3 fractions)
    : axes_(PlaneAxes::For(type)), fractions_(fractions) {
    // The test for a full offset comes first.
    if (AllApproximately(fractions, axes_, 1))
        kind_ = Kind::FullOffset;
    else if (AllApproximately(fractions, axes_, 0))
        kind_ = Kind::NoOffset;
    else
        kind_ = Kind::PartialOffset;
}

engine::Vector3 OffsetCalculator::CalculateOffset(CellDimensions d) const {
    if (kind_ == Kind::NoOffset) return {};
    // Fractions that are only approximately one are taken as exactly one here.
    const engine::Vector3 f = kind_ == Kind::FullOffset ? engine::Vector3::One() : fractions_;
    engine::Vector3 offset;
    offset.x = d.width * f.x;
    offset[axes_.rowAxis] = d.length * f[axes_.rowAxis];
    // Without layers this coordinate keeps its initial value, whatever its fraction is.
    if (axes_.hasLayers) offset[axes_.layerAxis] = d.height * f[axes_.layerAxis];
    return offset;
}

bool LessThanOrEqualToZero(float value) { return value < 0 || engine::Approximately(value, 0); }

}  // namespace world
