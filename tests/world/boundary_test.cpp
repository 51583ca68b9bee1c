/*
 * Checks the box around a world position that tells on which sides a point has left it. The world
 * type decides which coordinates are read: x serves east and west, while y and z swap roles
 * between the two planes and are both read in three dimensions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/boundary.hpp"

namespace world {
namespace {

using B = BoundaryCrossed;

TEST(Boundary, StrictTestsOnTheWorldTypesAxes) {
    // With no distances given, half a unit to either side of the origin already counts as outside.
    Boundary fresh(WorldType::Two_Dimensional_On_XZ_Axes);
    EXPECT_EQ(fresh.WasEastOrWestBoundaryCrossed({0.5f, 0, 0}), B::East);
    EXPECT_EQ(fresh.WasEastOrWestBoundaryCrossed({-0.5f, 0, 0}), B::West);

    // The box reaches 10 each way, and an edge belongs to it: x = 10 is inside, 10.001 is East. On
    // XZ, z = -11 is South and y = 500 is ignored; on XY, y = 11 is North and z is ignored. NaN
    // fails the comparisons, so it crosses nothing.
    Boundary xz(WorldType::Two_Dimensional_On_XZ_Axes, {0, 0, 0}, 10, 10, 10, 10, 10, 10);
    const struct {
        WorldType type;
        engine::Vector3 p;
        B ew, ns, tb;
    } cases[] = {
        {WorldType::Two_Dimensional_On_XZ_Axes, {10, 0, 0}, B::None, B::None, B::None},
        {WorldType::Two_Dimensional_On_XZ_Axes, {10.001f, 500, -11}, B::East, B::South, B::None},
        {WorldType::Two_Dimensional_On_XY_Axes, {0, 11, 500}, B::None, B::North, B::None},
        {WorldType::Three_Dimensional, {0, -11, 11}, B::None, B::North, B::Bottom},
        // NOLINTNEXTLINE(clang-analyzer-optin.core.EnumCastOutOfRange): a value no world type has, on purpose
        {static_cast<WorldType>(7), {0, 50, 11}, B::None, B::North, B::None},
        {WorldType::Three_Dimensional, {std::nanf(""), std::nanf(""), std::nanf("")}, B::None, B::None, B::None},
    };
    for (const auto& c : cases) {
        const Boundary b(c.type, {0, 0, 0}, 10, 10, 10, 10, 10, 10);
        const auto x = b.WereBoundariesCrossed(c.p);
        EXPECT_EQ(x.eastOrWest, c.ew) << c.p.x;
        EXPECT_EQ(x.northOrSouth, c.ns) << c.p.y;
        EXPECT_EQ(x.topOrBottom, c.tb) << c.p.z;
    }
    EXPECT_FALSE(xz.IsPositionAboveTopBoundary({0, 1e9f, 0}));
}

TEST(Boundary, DistancesComeEastBeforeWest) {
    const Boundary b(WorldType::Two_Dimensional_On_XZ_Axes, {100, 0, 0}, 10, 4, 0, 0, 0, 0);
    EXPECT_EQ(b.west, 96);
    EXPECT_EQ(b.east, 110);
}

TEST(Boundary, MovingKeepsTheSizeAndPlanesComeFromCells) {
    Boundary b(WorldType::Three_Dimensional);
    b.SetWestSouthAndBottomBoundaries({1, 2, 3});
    // The three dimensions are height 10, length 20 and width 30, so from the corner (1, 2, 3)
    // east is 1 + 30, north is 3 + 20 and top is 2 + 10.
    b.SetEastNorthAndTopBoundaries({1, 2, 3}, CellDimensions(10, 20, 30));
    EXPECT_EQ(b.east, 31);
    EXPECT_EQ(b.north, 23);
    EXPECT_EQ(b.top, 12);
    b.AdjustBoundaryByAmount({1, 1, 1});
    EXPECT_EQ(b.west, 2);
    EXPECT_EQ(b.east, 32);
    EXPECT_EQ(b.bottom, 3);
    b.ChangeWorldType(WorldType::Two_Dimensional_On_XZ_Axes);
    EXPECT_EQ(b.top, 13);  // kept, and never read again
    EXPECT_EQ(b.WasTopOrBottomBoundaryCrossed({0, 100, 10}), B::None);
}

}  // namespace
}  // namespace world
