#pragma once
// An axis-aligned box of six planes that positions are tested against. West and east lie on x; south and north on
// the row axis (y on the X-Y plane, z otherwise); bottom and top on y, tested on three-dimensional worlds only.
//
// Every test is strict: a position on a plane is inside. A NaN coordinate is never reported as crossed. Nothing
// checks that the box is not inverted; the greater side is tested first.

#include "engine/core/math.hpp"
#include "world/cell.hpp"
#include "world/plane.hpp"

namespace world {

enum class BoundaryCrossed : std::int32_t { None = 0, West = 1, East = 2, North = 3, South = 4, Top = 5, Bottom = 6 };

class Boundary {
public:
    float west = 0, east = 0, south = 0, north = 0, top = 0, bottom = 0;

    explicit Boundary(WorldType worldTypeOfWorldBoundaryIsOn) { ChangeWorldType(worldTypeOfWorldBoundaryIsOn); }
    /// The distances come east, west, north, south, top, bottom.
    Boundary(WorldType type, engine::Vector3 origin, float eastDistance, float westDistance, float northDistance,
             float southDistance, float topDistance, float bottomDistance);

    /// Picks the axes for the type; the planes are not touched. Values outside the three types behave as X-Z.
    void ChangeWorldType(WorldType newWorldType) { axes_ = PlaneAxes::For(newWorldType); }

    struct Crossings {
        BoundaryCrossed eastOrWest = BoundaryCrossed::None;
        BoundaryCrossed northOrSouth = BoundaryCrossed::None;
        BoundaryCrossed topOrBottom = BoundaryCrossed::None;
        bool Any() const {
            return eastOrWest != BoundaryCrossed::None || northOrSouth != BoundaryCrossed::None ||
                   topOrBottom != BoundaryCrossed::None;
        }
    };
    /// All three axes, always.
    Crossings WereBoundariesCrossed(engine::Vector3 p) const {
        return {WasEastOrWestBoundaryCrossed(p), WasNorthOrSouthBoundaryCrossed(p), WasTopOrBottomBoundaryCrossed(p)};
    }
    BoundaryCrossed WasEastOrWestBoundaryCrossed(engine::Vector3 p) const {
        return Side(p.x, west, east, BoundaryCrossed::West, BoundaryCrossed::East);
    }
    BoundaryCrossed WasNorthOrSouthBoundaryCrossed(engine::Vector3 p) const {
        return Side(p[axes_.rowAxis], south, north, BoundaryCrossed::South, BoundaryCrossed::North);
    }
    BoundaryCrossed WasTopOrBottomBoundaryCrossed(engine::Vector3 p) const {
        if (!axes_.hasLayers) return BoundaryCrossed::None;
        return Side(p[axes_.layerAxis], bottom, top, BoundaryCrossed::Bottom, BoundaryCrossed::Top);
    }

    /// Moves the box by a vector without changing its size.
    void AdjustBoundaryByAmount(engine::Vector3 amount);
    /// The lower planes from a cell's lower corner.
    void SetWestSouthAndBottomBoundaries(engine::Vector3 cellPosition);
    /// The upper planes from a cell's lower corner plus its dimensions.
    void SetEastNorthAndTopBoundaries(engine::Vector3 cellPosition, CellDimensions dimensions);

    bool IsPositionWestOfWestBoundary(engine::Vector3 p) const { return p.x < west; }
    bool IsPositionEastOfEastBoundary(engine::Vector3 p) const { return p.x > east; }
    bool IsPositionNorthOfNorthBoundary(engine::Vector3 p) const { return p[axes_.rowAxis] > north; }
    bool IsPositionSouthOfSouthBoundary(engine::Vector3 p) const { return p[axes_.rowAxis] < south; }
    bool IsPositionAboveTopBoundary(engine::Vector3 p) const { return axes_.hasLayers && p[axes_.layerAxis] > top; }
    bool IsPositionBelowBottomBoundary(engine::Vector3 p) const {
        return axes_.hasLayers && p[axes_.layerAxis] < bottom;
    }

    const PlaneAxes& Axes() const { return axes_; }

private:
    static BoundaryCrossed Side(float v, float low, float high, BoundaryCrossed lowSide, BoundaryCrossed highSide) {
        if (v > high) return highSide;
        if (v < low) return lowSide;
        return BoundaryCrossed::None;
    }

    PlaneAxes axes_;
};

}  // namespace world
