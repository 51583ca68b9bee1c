/*
 * Drives a headless program host against the demonstration scene and checks the script actions
 * that stand in for a user's hand: taps, slides, held keys, axes and pointer moves. An action
 * returns an empty string when it succeeds and otherwise the reason it could not be done, so the
 * tests compare texts. Each test gets a fresh engine with the scene loaded, one frame run and a
 * counter on the play button, which tells whether a tap really pressed it.
 */
#include <gtest/gtest.h>

#include "app/program.hpp"
#include "app/script_host.hpp"
#include "app/script_player.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/widgets.hpp"

namespace {

/// The demonstration scene, headless, played through the script lines that need input.
class ScriptLines : public ::testing::Test {
protected:
    engine::Engine engine{{.contentRoots = {VELMORA_CONTENT_DIR, VELMORA_GENERATED_DIR}, .fixedTimeline = true}};
    // The null argument leaves the host without a window. The callback is how the host advances
    // the engine by a frame; it uses the engine member, which must therefore be declared first.
    app::ProgramHost host{engine, nullptr, [this] { engine.RunFrame(1.0f / 60); }};
    int clicks = 0;

    void SetUp() override {
        // Registration comes before the load, since the scene's components need their types known
        // by then.
        app::RegisterComponents(engine);
        engine.Get<engine::Graphics>().SetScreenSize(1280, 720);
        ASSERT_TRUE(engine.Scenes().LoadNow("WindowDemo"));
        engine.RunFrame(1.0f / 60);
        engine.Find("PlayButton")->GetComponent<engine::Button>()->onClick.Subscribe([this] { ++clicks; });
    }
};

TEST_F(ScriptLines, TapPressesAWidgetOrAnObjectThroughTheHitTest) {
    EXPECT_EQ(host.TapObject("PlayButton"), "");
    EXPECT_EQ(clicks, 1);
    // The hit test may land on the label or on the button beneath it; either way the press counts
    // for the button.
    EXPECT_EQ(host.TapObject("/Canvas/Panel/PlayButton/Label"), "");  // its label is part of it
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(host.TapObject("Crate A"), "");
    EXPECT_EQ(host.TapObject("DisabledButton"), "");  // pressed, though it does nothing
}

// A tap that cannot happen as a user's would fails the script instead of pressing something else.
TEST_F(ScriptLines, TapFailsOnWhatIsMissingCoveredOrOffScreen) {
    EXPECT_EQ(host.TapObject("Nothing Here"), "no active object 'Nothing Here'");
    EXPECT_EQ(host.TapObject("Title"), "'Title' takes no presses");
    engine.Find("Crate A")->transform.SetPosition({0, 0, -50});  // behind the camera
    EXPECT_EQ(host.TapObject("Crate A"), "'Crate A' is off screen");
    // Back in view, so that the next failure on the crate can only come from the blocker.
    engine.Find("Crate A")->transform.SetPosition({-1.6f, 0, 0});
    engine::SceneObject& blocker = engine.CreateObject("Blocker");
    blocker.transform.SetParent(&engine.Find("Canvas")->transform);
    auto& r = blocker.AddComponent<engine::UiRect>();
    // Anchors from 0 to 1 with no extra size stretch the rectangle over the whole canvas, so it
    // lies above both the crate and the button.
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    blocker.AddComponent<engine::Image>();
    EXPECT_EQ(host.TapObject("Crate A"), "'Crate A' is covered by 'Blocker'");
    EXPECT_EQ(host.TapObject("PlayButton"), "'PlayButton' is covered by 'Blocker'");
    // The refused taps must also have pressed nothing on the way.
    EXPECT_EQ(clicks, 0);
}

// A tap off the window once passed in silence, pressing nothing.
TEST_F(ScriptLines, ATapOutsideTheWindowFails) {
    // The window's far edges are exclusive: at 1280 x 720 the points x = 1280 and y = 720 are
    // already outside, while (0, 0) below is inside. The huge values check coordinates far beyond
    // any pixel.
    const struct {
        float x, y;
    } outside[] = {{1e9f, 1e9f}, {-1, 10}, {1280, 10}, {10, 720}};
    for (const auto& p : outside)
        EXPECT_NE(host.TapPoint(p.x, p.y).find("is outside the window of 1280 x 720"), std::string::npos) << p.x;
    EXPECT_EQ(host.TapPoint(0, 0), "");
    EXPECT_EQ(clicks, 0);
}

TEST_F(ScriptLines, SlideDragsASliderAsAHandWould) {
    auto* slider = engine.Find("VolumeSlider")->GetComponent<engine::Slider>();
    std::vector<float> heard;
    slider->onValueChanged.Subscribe([&](float v) { heard.push_back(v); });
    EXPECT_EQ(host.Slide("VolumeSlider", 0.25f), "");
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-5);
    // A drag passes through values in between; setting the slider directly would report a single
    // change.
    EXPECT_GE(heard.size(), 3u);
    EXPECT_EQ(host.Slide("PlayButton", 0.5f), "'PlayButton' is not a slider");
}

TEST_F(ScriptLines, HoldAxisPointAndAScreenshotWithoutAWindow) {
    engine::Input& input = engine.Get<engine::Input>();
    EXPECT_EQ(host.Hold({"W", "LeftShift", "Mouse1"}), "");
    engine.RunFrame(1.0f / 60);
    EXPECT_TRUE(input.GetKey(engine::KeyCode::W));
    EXPECT_TRUE(input.GetMouseButton(1));
    // Hold replaces the whole set of held keys, so an empty list releases them all. Key changes
    // are read after a frame has run, whereas the axis below is read at once.
    EXPECT_EQ(host.Hold({}), "");
    engine.RunFrame(1.0f / 60);
    EXPECT_FALSE(input.GetKey(engine::KeyCode::LeftShift));
    EXPECT_EQ(host.Axis("Mouse X", 0.5f), "");
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.5f);
    EXPECT_EQ(host.Point(12, 34), "");
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(input.MousePosition(), (engine::Vector2{12, 34}));
    EXPECT_EQ(host.Screenshot("/tmp/never.png"), "screenshot needs a window: --headless draws nothing");
}

// Unlike `print OBJECT`, `look` goes on past an object that is not there, and says so.
TEST_F(ScriptLines, LookPrintsAnObjectOrSaysThatItIsAbsent) {
    const auto parsed = app::ParseScript("s.txt", "look /Canvas/Panel/PlayButton\nlook Nothing Here\nwait 0.1\n");
    ASSERT_TRUE(parsed.script) << parsed.error;
    std::FILE* out = std::tmpfile();
    app::ScriptPlayer player(engine, *parsed.script, [this] { engine.RunFrame(1.0f / 60); }, &host, out);
    EXPECT_TRUE(player.Play());
    std::rewind(out);
    char line[8192];
    ASSERT_TRUE(std::fgets(line, sizeof line, out));
    // Matches the start of the line only. The time is that of the single frame run in SetUp, 1/60
    // s or 0.0166, so `look` has printed before any further frame ran.
    EXPECT_EQ(std::string(line).rfind(R"({"scene":"WindowDemo","time":0.016)", 0), 0u) << line;
    EXPECT_NE(std::string(line).find(R"("name":"PlayButton")"), std::string::npos) << line;
    ASSERT_TRUE(std::fgets(line, sizeof line, out));
    EXPECT_NE(std::string(line).find(R"("absent":"Nothing Here"})"), std::string::npos) << line;
    std::fclose(out);
}

}  // namespace
