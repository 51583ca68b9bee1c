/*
 * Feeds script text to the parser and checks the lines it yields or the error it gives. The parser
 * only reads: no engine is needed here. A good script comes back as a list of typed lines, a bad
 * one as no script and a message that starts with file, line and reason.
 */
#include <gtest/gtest.h>

#include "app/script.hpp"

using app::ParseScript;
using app::ScriptLine;

TEST(Script, ReadsEveryKindOfLine) {
    const auto parsed = ParseScript("s.txt", R"(# a comment
wait 1.5
until scene MainMenu
until active /Canvas/Park Button   # trailing comment
hold W Space Mouse0
hold
axis 0.5 Mouse X
tap /Canvas/ParkButton
tap 10 20
point 3 4
slide 0.25 Options/Music Slider
grant camera
print
print Player
look Voice Over
screenshot out.png
)");
    ASSERT_TRUE(parsed.script) << parsed.error;
    const auto& l = parsed.script->lines;
    // The script has 16 source lines, but the comment line yields no entry.
    ASSERT_EQ(l.size(), 15u);
    EXPECT_EQ(l[0].a, 1.5f);
    // The space inside the name is kept, while the trailing comment and the spaces before it are
    // dropped.
    EXPECT_EQ(l[2].text, "/Canvas/Park Button");
    EXPECT_EQ(l[3].keys, (std::vector<std::string>{"W", "Space", "Mouse0"}));
    EXPECT_TRUE(l[4].keys.empty());
    EXPECT_EQ(l[5].text, "Mouse X");
    // Two numbers after `tap` make it a point; the line before it names an object.
    EXPECT_EQ(l[7].kind, ScriptLine::Kind::TapPoint);
    EXPECT_EQ(l[9].text, "Options/Music Slider");
    EXPECT_EQ(l[12].kind, ScriptLine::Kind::PrintObject);
    EXPECT_EQ(l[13].kind, ScriptLine::Kind::Look);
    EXPECT_EQ(l[13].text, "Voice Over");
    EXPECT_EQ(l[14].number, 16);
}

TEST(Script, BadLinesNameFileLineAndReason) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait soon", "s.txt:1: wait takes a number of seconds"},
        {"\n\nhold Q Escape", "s.txt:3: unknown key 'Escape'"},
        {"jump", "s.txt:1: unknown line 'jump'"},
        {"until dawn x", "s.txt:1: until takes"},
        {"slide 2 X", "s.txt:1: slide takes a fraction"},
        {"grant microphone", "s.txt:1: grant takes a permission"},
        {"look", "s.txt:1: look takes an object"},
        {"wait nan", "s.txt:1: wait takes"},
        {"wait 40000000", "s.txt:1: wait takes at most a day: 86400 seconds"},  // its frames once overflowed
        {"\nwait 1e30", "s.txt:2: wait takes at most a day"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseScript("s.txt", c.text);
        EXPECT_FALSE(parsed.script);
        // Only the beginning is compared, so a case may give a shortened message.
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
    }
    // The limit itself is still accepted.
    EXPECT_TRUE(ParseScript("s.txt", "wait 86400").script);
}
