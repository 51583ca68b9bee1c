/*
 * Pins down the value types under the world grid: cells with their comparers and hashes, the map
 * keyed by them, the mapping between grid axes and coordinates, cell offsets and bounds checks. A
 * recurring rule is that a plane ignores the layer, or the coordinate it does not index, where a
 * three-dimensional world counts it.
 */
#include <gtest/gtest.h>

#include "world/cell.hpp"
#include "world/cell_map.hpp"
#include "world/plane.hpp"

namespace world {
namespace {

TEST(Cell, ConstructorTakesRowColumnLayerAndHashesLikeTheFormula) {
    const Cell a(2, 3);
    EXPECT_EQ(a.row, 2);
    EXPECT_EQ(a.column, 3);
    EXPECT_EQ(a.layer, 0);
    const Cell b(2, 3, 4);
    EXPECT_EQ(b.layer, 4);
    // 685193 is 23 × 31 × 31 × 31, and 22103 is the same product with one factor of 31 fewer,
    // since the two-dimensional comparer leaves the layer out.
    EXPECT_EQ(Cell().GetHashCode(), 685193);
    EXPECT_EQ(Cell(1, 1, 1).GetHashCode(), 685193 + 961 + 31 + 1);
    EXPECT_EQ(TwoDimensionalCellComparer.GetHashCode(Cell()), 22103);
    EXPECT_EQ(Cell(2, 5, 1).ToString(), "Row = 2, Column = 5, Layer = 1");
}

TEST(Cell, ArithmeticWrapsInsteadOfOverflowing) {
    const Cell big(2147483647, 0, 0);
    // The expected value is the smallest int, written as a subtraction because 2147483648 does not
    // fit an int literal.
    EXPECT_EQ((big + Cell(1, 0, 0)).row, -2147483647 - 1);
    EXPECT_EQ((Cell(-3, -4, -5) - Cell(1, 1, 1)), Cell(-4, -5, -6));
}

TEST(Cell, TwoDimensionalComparerIgnoresTheLayer) {
    EXPECT_TRUE(TwoDimensionalCellComparer.Equals(Cell(1, 1, 0), Cell(1, 1, 1)));
    EXPECT_FALSE(ThreeDimensionalCellComparer.Equals(Cell(1, 1, 0), Cell(1, 1, 1)));
    EXPECT_NE(Cell(1, 1, 0), Cell(1, 1, 1));

    CellMap<int> map(TwoDimensionalCellComparer);
    map.Set(Cell(1, 1, 0), 1);
    // Both keys are equal to this map's comparer, so the second value replaces the first, and a
    // lookup with layer 5 finds it too.
    map.Set(Cell(1, 1, 1), 2);
    EXPECT_EQ(map.Count(), 1u);
    EXPECT_EQ(*map.Find(Cell(1, 1, 5)), 2);
}

TEST(Cell, ConversionsForceTheLayerOnTwoDimensionalWorlds) {
    // The flag says whether the world has three dimensions. Without it layer 7 becomes 0, not 6,
    // and the way back gives 1; with it the layer shifts by one like the row and column.
    EXPECT_EQ(CellExtensions::ConvertTo0Based(Cell(1, 1, 7), false), Cell(0, 0, 0));
    EXPECT_EQ(CellExtensions::ConvertTo1Based(Cell(0, 0, 5), false), Cell(1, 1, 1));
    EXPECT_EQ(CellExtensions::ConvertTo0Based(Cell(-2, 0, -1), true), Cell(-3, -1, -2));
    EXPECT_EQ(CellExtensions::ConvertTo1Based(CellExtensions::ConvertTo0Based(Cell(4, -9, 3), true), true),
              Cell(4, -9, 3));
}

TEST(CellMap, VisitsInInsertionOrderAfterErasing) {
    CellMap<int> map(ThreeDimensionalCellComparer);
    // Rows fall from 10 to 6 as the values rise, so a map sorted by key would give another order.
    // Erasing the second entry must also leave the last one findable under its own key.
    for (int i = 0; i < 5; ++i) map.Set(Cell(10 - i, i, 0), i);
    map.Erase(Cell(9, 1, 0));
    std::vector<int> order;
    for (const auto& [cell, v] : map) order.push_back(v);
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(*map.Find(Cell(6, 4, 0)), 4);
}

TEST(Plane, SettersAndGettersFollowTheAxisConvention) {
    const PlaneAxes xz = PlaneAxes::For(WorldType::Two_Dimensional_On_XZ_Axes);
    const PlaneAxes xy = PlaneAxes::For(WorldType::Two_Dimensional_On_XY_Axes);
    // The arguments are the row, column and layer positions. The column goes to x on both planes;
    // the row goes to z on XZ and to y on XY, and the layer takes the coordinate left over.
    EXPECT_EQ(xz.SetPosition(7, 3, 1), (engine::Vector3{3, 1, 7}));
    EXPECT_EQ(xy.SetPosition(7, 3, 1), (engine::Vector3{3, 7, 1}));
    EXPECT_EQ(xz.GetRowAndLayerPosition({3, 1, 7}).rowPosition, 7);
    EXPECT_EQ(xz.GetRowAndLayerPosition({3, 1, 7}).layerPosition, 1);
    EXPECT_EQ(xy.GetRowAndLayerPosition({3, 7, 1}).rowPosition, 7);
    EXPECT_EQ(xy.GetRowAndLayerPosition({3, 7, 1}).layerPosition, 1);
}

TEST(Plane, OffsetCalculatorIsChosenByTheFractionsTheWorldTypeTests) {
    using K = OffsetCalculator::Kind;
    // A full offset needs 1 on every axis the type tests. {1, 0.3, 1} is therefore full on XZ,
    // which skips y, but partial in three dimensions; {0, 0, 0.7} is no offset on XY, which skips
    // z.
    const struct {
        WorldType type;
        engine::Vector3 fractions;
        K kind;
    } cases[] = {
        {WorldType::Two_Dimensional_On_XZ_Axes, {0.5f, 0.2f, 0.5f}, K::PartialOffset},
        {WorldType::Two_Dimensional_On_XZ_Axes, {1, 0.3f, 1}, K::FullOffset},
        {WorldType::Three_Dimensional, {1, 0.3f, 1}, K::PartialOffset},
        {WorldType::Two_Dimensional_On_XY_Axes, {1, 0, 0}, K::PartialOffset},
        {WorldType::Two_Dimensional_On_XY_Axes, {0, 0, 0.7f}, K::NoOffset},
    };
    for (const auto& c : cases) EXPECT_EQ(OffsetCalculator(c.type, c.fractions).GetKind(), c.kind) << c.fractions.y;

    const OffsetCalculator partial(WorldType::Two_Dimensional_On_XZ_Axes, {0.5f, 0.2f, 0.5f});
    // Length 60 and width 100 give x = 0.5 × 100 and z = 0.5 × 60; the y fraction of 0.2 adds
    // nothing on this plane.
    EXPECT_EQ(partial.CalculateOffset(CellDimensions(60, 100)), (engine::Vector3{50, 0, 30}));
    const OffsetCalculator full3D(WorldType::Three_Dimensional, {1, 1, 1});
    EXPECT_EQ(full3D.CalculateOffset(CellDimensions(7, 60, 100)), (engine::Vector3{100, 7, 60}));
}

TEST(Plane, BoundsOfAnAxisThatIsNotEndless) {
    // Four rows that end and four columns that repeat: rows 0 to 3 are inside, and any column is.
    const InBoundsChecker checker(4, false, 4, true);
    EXPECT_TRUE(checker.IsCellInBounds(Cell(3, -12)));
    EXPECT_FALSE(checker.IsCellInBounds(Cell(4, 0)));
    EXPECT_FALSE(checker.IsCellInBounds(Cell(-1, 0)));
    EXPECT_TRUE(checker.IsCellInBounds(Cell(0, 0, 99)));  // the layer is ignored on a plane
    // The three-dimensional form takes the layers first, so the 2 that ends is the layer count and
    // layer 2 is just outside.
    const InBoundsChecker checker3D(2, false, 4, true, 4, true);
    EXPECT_FALSE(checker3D.IsCellInBounds(Cell(0, 0, 2)));
}

TEST(Plane, LessThanOrEqualToZeroOnlyTakesTinyPositives) {
    EXPECT_TRUE(LessThanOrEqualToZero(0));
    EXPECT_TRUE(LessThanOrEqualToZero(-0.001f));
    EXPECT_FALSE(LessThanOrEqualToZero(0.000001f));
}

}  // namespace
}  // namespace world
