/*
 * Checks how a group name and a world-grid cell are turned into one name. CellString takes the
 * group, a convention and a 3D flag; MatchStringToCell sets the numbers and builds the text that
 * ToString returns. The last test covers the choice between a given convention and the default.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "world/naming.hpp"

namespace world {
namespace {

TEST(Naming, ConventionsNameTheWorldGridCell) {
    // Left at its defaults, this convention counts from 0, so row 3 and column 4 become y2 and x3.
    NamingConvention asset;
    const Cell cell(3, 4, 2);
    const struct {
        const INamingConvention* convention;
        bool is3D;
        const char* name;
    } cases[] = {{new Default2DNamingConvention, false, "Slice_3_4"},
                 {new Default3DNamingConvention, true, "Slice_2_3_4"},
                 {&asset, false, "Slice_x3_y2"}};
    for (const auto& c : cases) {
        CellString s("Slice", *c.convention, c.is3D);
        s.MatchStringToCell(cell);
        EXPECT_EQ(s.ToString(), c.name);
        if (c.convention != &asset) delete c.convention;
    }
}

// A group name is not a pattern: braces in it stay, and building a name never fails on them.
TEST(Naming, GroupNamesWithBracesOrTokens) {
    Default2DNamingConvention convention;
    CellString braces("Zone{0}{", convention, false);
    braces.MatchStringToCell(Cell(1, 2));
    EXPECT_EQ(braces.ToString(), "Zone{0}{_1_2");

    // Tokens in a group name are filled in, unlike braces: %x takes column 2, which turns A%xB
    // into A2B.
    CellString tokens("A%xB", convention, false);
    tokens.MatchStringToCell(Cell(1, 2));
    EXPECT_EQ(tokens.ToString(), "A2B_1_2");
}

TEST(Naming, PlaneNamesKeepALayerTokenAndTwiceNamedPlaceholdersFillTwice) {
    NamingConvention c;
    c.format = "%g_%x_%z_%x";
    c.numberingStartsAt0 = false;
    CellString s("G", c, false);
    // Column 5 fills both %x places. The grid is flat, so there is no layer to put in %z and the
    // token stays as text.
    s.MatchStringToCell(Cell(1, 5));
    EXPECT_EQ(s.ToString(), "G_5_%z_5");
    EXPECT_TRUE(NamingConventionExtensions::ValidateNamingConvention(c, false, nullptr) == false);  // no %y
}

TEST(Naming, NameIsNothingUntilBuiltAndReplaceDoesNotRebuild) {
    Default2DNamingConvention c;
    CellString s("G", c, false);
    EXPECT_FALSE(s.Name().has_value());
    EXPECT_TRUE(s.IsEqualTo(std::nullopt));
    EXPECT_FALSE(s.IsEqualTo(""));
    s.MatchStringToCell(Cell(1, 1));
    // ReplaceRow only stores the new row; the old text stands until UpdateCellString.
    s.ReplaceRow(9);
    EXPECT_EQ(s.ToString(), "G_1_1");
    s.UpdateCellString();
    EXPECT_EQ(s.ToString(), "G_9_1");
    EXPECT_TRUE(s.IsEqualTo("G_9_1"));
    EXPECT_FALSE(s.IsEqualTo("g_9_1"));
}

TEST(Naming, InvalidConventionsFallBackToTheDefaultWithAReason) {
    engine::Log log;
    log.echo = false;
    std::string said;
    log.SetSink([&](engine::LogLevel, std::string_view m) { said = m; });
    auto flat = std::make_shared<NamingConvention>();
    flat->format = "%g_%x_%y";
    auto chosen = NamingConventionExtensions::GetCorrectNamingConvention(flat, true, &log);
    EXPECT_EQ(chosen->Format(), "%g_%z_%y_%x");
    EXPECT_EQ(said,
              "The Naming Convention provided is not valid (it does not contain a '%z' string in the Format Field).");
    // The message is cleared to show that a null convention, unlike an invalid one, gets the
    // default silently.
    said.clear();
    EXPECT_EQ(NamingConventionExtensions::GetCorrectNamingConvention(nullptr, false, &log)->Format(), "%g_%y_%x");
    EXPECT_TRUE(said.empty());
    EXPECT_EQ(NamingConventionExtensions::GetStringFormatVersion(*flat, false, "S"), "S_{0}_{1}");
}

}  // namespace
}  // namespace world
