/*
 * Drives taps and the camera and storage permission gate through simulated input, and checks the
 * scene, objects, stored music switch and log that result. Each fixture owns a ProgramEngine; a
 * test loads a scene from JSON text, presses at screen positions, then steps frames so that the
 * delayed reaction can happen. A tap is judged only after the time for a second press has passed,
 * which is why most checks follow thirty frames. For permissions, the denied list is filled before
 * the gate's scene loads, and the prompts are answered afterwards through the device.
 */
#include <gtest/gtest.h>

#include "engine/device/device.hpp"
#include "engine/input/input.hpp"
#include "shell/permission_gate.hpp"
#include "shell/tap.hpp"
#include "support/program_engine.hpp"

using namespace engine;
using testing_support::ProgramEngine;

namespace {

// A camera looking at a box in the middle of the screen, which counts its taps.
const char* const kTapScene = R"([
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Box", "components": [{"type": "BoxCollider"}, {"type": "ClickableObject", "ClickButton": 3,
        "OnSingleClick": [{"target": "/Counter", "call": "LoadScene.Scene", "argument": 0}],
        "OnDoubleClick": [{"target": "/Counter", "call": "SceneObject.SetActive", "argument": false}]}]},
    {"name": "Counter", "components": [{"type": "LoadScene", "sceneName": "Tapped"}]}])";

struct TapTest : ::testing::Test {
    ProgramEngine p;
    void SetUp() override { p.test.content.Write("scenes/Tapped.json", R"({"objects": [{"name": "Tapped"}]})"); }
    // Holds the button for one frame and releases it for one, so two calls in a row make two
    // separate presses that are two frames apart.
    void Press(Vector2 at, int button = 0) {
        auto& input = p.E().Get<Input>();
        // Relies on the mouse key codes following one another: button 1 is Mouse0 + 1 and button 2
        // is Mouse0 + 2.
        const KeyCode key = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
        input.SetPointer(at);
        input.SetKey(key, true);
        p.Frames(1);
        input.SetKey(key, false);
        p.Frames(1);
    }
    // Half of the 1280 x 720 screen, where the camera on the z axis sees the box at the origin.
    static constexpr Vector2 kCentre{640, 360};
};

}  // namespace

TEST_F(TapTest, ASingleTapOnTheObject) {
    p.Load("Taps", kTapScene);
    Press({10, 10});  // misses the box
    p.Frames(30);
    EXPECT_EQ(p.E().Scenes().Active().Name(), "Taps");
    Press(kCentre);
    p.Frames(30);
    EXPECT_EQ(p.E().Scenes().Active().Name(), "Tapped");
}

// A second press anywhere within the window makes it a double tap; the middle button does not count here.
TEST_F(TapTest, ASecondPressAnywhereMakesADoubleTap) {
    p.Load("Taps", kTapScene);
    // Button 1 on the box opens the window and button 0 far from the box closes it, so neither the
    // button nor the place has to match.
    Press(kCentre, 1);
    Press({5, 5}, 0);
    p.Frames(30);
    EXPECT_EQ(p.E().Find("Counter"), nullptr);  // hidden by the double tap
    EXPECT_EQ(p.E().Scenes().Active().Name(), "Taps");
    // Starts over, since the double tap has switched the counter off.
    p.Remake("Taps");
    Press(kCentre, 2);
    p.Frames(30);
    // The counter is still there and the scene has not changed, so button 2 caused neither a
    // double nor a single tap.
    EXPECT_NE(p.E().Find("Counter"), nullptr);
    EXPECT_EQ(p.E().Scenes().Active().Name(), "Taps");
}

// After a single tap presses are ignored for 1 second, after a double tap for 4; a single tap flips the switch.
TEST_F(TapTest, PressesArePausedLongerAfterADoubleTap) {
    const char* scene = R"([
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Box", "components": [{"type": "BoxCollider"}, {"type": "ClickableObject",
            "OnSingleClick": [{"target": "/Switch", "call": "MusicSwitch.Toggle"}],
            "OnDoubleClick": [{"target": "/Marker", "call": "SceneObject.SetActive", "argument": false}]}]},
        {"name": "Switch", "components": [{"type": "MusicSwitch"}]},
        {"name": "Marker"}])";
    // A missing key counts as music on, so the first toggle turns it off.
    const auto musicOn = [&] { return !p.Store().HasKey("musicState") || p.Store().GetInt("musicState") == 1; };
    // Steps until the clock reaches the given time and then presses; if that time has already
    // passed it presses at once, so times have to rise within a run.
    const auto pressAt = [&](float seconds) {
        while (p.E().GetClock().Time() < seconds) p.Frames(1);
        Press(kCentre);
    };
    p.Load("Taps", scene);
    // The tap at 0.1 turns the music off. The press at 0.6 falls within the pause of 1 second: had
    // it counted, it would have made a double tap or a second toggle. The one at 1.4 is past the
    // pause and turns the music on again.
    pressAt(0.1f);
    pressAt(0.6f);  // ignored
    p.Frames(30);
    EXPECT_FALSE(musicOn());
    pressAt(1.4f);
    p.Frames(30);
    EXPECT_TRUE(musicOn());

    p.Load("Taps", scene);
    // Two presses in a row make the double tap, which hides the marker. At 2.5 the pause of 4
    // seconds still runs, so the music stays on; at 4.5 it is over and the single tap turns the
    // music off.
    pressAt(0.1f);
    Press(kCentre);
    p.Frames(30);
    EXPECT_EQ(p.E().Find("Marker"), nullptr);
    pressAt(2.5f);  // ignored
    p.Frames(30);
    EXPECT_TRUE(musicOn());
    pressAt(4.5f);
    p.Frames(30);
    EXPECT_FALSE(musicOn());
}

TEST_F(TapTest, TheTableDinosaurSaysWhenItIsPressed) {
    p.Load("Table", R"([
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Dino", "components": [{"type": "BoxCollider"}, {"type": "ARDinoGrowl"}]}])");
    // A miss comes first, to show that the log line stems from hitting the box and not from a
    // press as such.
    Press({10, 10});
    EXPECT_EQ(p.test.log.find("Clicked on Dino"), std::string::npos);
    Press(kCentre);
    EXPECT_NE(p.test.log.find("Clicked on Dino"), std::string::npos);
}

namespace {

struct PermissionTest : ::testing::Test {
    ProgramEngine p;
    void SetUp() override {
        // The two ways out of the gate: INITgplay when both permissions are granted,
        // INIT_ObbExtractor after OK on a refusal.
        for (const char* s : {"INITgplay", "INIT_ObbExtractor"})
            p.test.content.Write(std::string("scenes/") + s + ".json",
                                 std::string(R"({"objects": [{"name": ")") + s + R"("}]})");
    }
    void Gate() { p.Load("Permissions", R"([{"name": "Gate", "components": [{"type": "CheckCamera"}]}])"); }
    void PressOk() {
        // The window is centred on a 1280 x 720 screen; OK sits 724, 400 into it.
        auto& input = p.E().Get<Input>();
        // The window's corner is at 128, 85, which leaves 1024 x 550 for the window; 100 and 50
        // more land inside the button, at 952, 535.
        input.SetPointer({128 + 724 + 100, 85 + 400 + 50});
        // The pointer rests on the button for a frame before the press, and the press and release
        // get frames of their own.
        p.Frames(1);
        input.SetKey(KeyCode::Mouse0, true);
        p.Frames(1);
        input.SetKey(KeyCode::Mouse0, false);
        p.Frames(2);
    }
    std::string Scene() { return p.E().Scenes().Active().Name(); }
    // Null when no window is open, so tests assert on it before they look for components.
    SceneObject* Dialog() { return p.E().Find("Permission Dialog"); }
};

}  // namespace

TEST_F(PermissionTest, BothGrantedGoesStraightOn) {
    Gate();
    p.Frames(2);
    EXPECT_EQ(Scene(), "INITgplay");
}

TEST_F(PermissionTest, ARefusedCameraIsExplainedAndOkMovesOn) {
    // Has to be set before the gate's scene is loaded, as the gate asks in its first frames.
    p.denied = {std::string(kCameraPermission)};
    Gate();
    p.Frames(3);
    // Comparing the whole list also shows that no prompt for storage is open.
    EXPECT_EQ(p.E().Get<Device>().OpenPrompts(), std::vector<std::string>{std::string(kCameraPermission)});
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->GetComponents<shell::PermissionsRationaleDialog>().size(), 1u);  // never a second
    EXPECT_EQ(Scene(), "Permissions");
    PressOk();
    EXPECT_EQ(Scene(), "INIT_ObbExtractor");
}

TEST_F(PermissionTest, GrantsThroughThePromptsCloseTheWindows) {
    p.denied = {std::string(kCameraPermission), std::string(kStoragePermission)};
    Gate();
    p.Frames(2);
    // The first grant leaves storage unanswered, so the gate must still be waiting; the scene
    // changes after the second one.
    p.E().Get<Device>().Answer(kCameraPermission, true);
    p.Frames(2);
    // The storage window joins the camera window, which stays open.
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_NE(Dialog()->GetComponent<shell::PermissionsRationaleDialog>(), nullptr);
    EXPECT_NE(Dialog()->GetComponent<shell::PermissionsRationaleDialogStorage>(), nullptr);
    p.E().Get<Device>().Answer(kStoragePermission, true);
    p.Frames(3);
    EXPECT_EQ(Scene(), "INITgplay");
}
