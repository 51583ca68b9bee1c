#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/scene/engine.hpp"

namespace {

using engine::KeyCode;

class InputTest : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Input& input = engine.Get<engine::Input>();
    engine::TouchControls& controls = engine.Get<engine::TouchControls>();
    void Frame() { engine.RunFrame(1.0f / 60); }
};

// A controller that reads "went down" every frame must see it in exactly one frame, and "went up" likewise.
TEST_F(InputTest, DownAndUpLastOneFrameEach) {
    input.SetKey(KeyCode::W, true);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::W));
    EXPECT_TRUE(input.GetKey(KeyCode::W));
    Frame();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::W));
    EXPECT_TRUE(input.GetKey(KeyCode::W));
    input.SetKey(KeyCode::W, false);
    Frame();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::W));
    EXPECT_FALSE(input.GetKey(KeyCode::W));
    Frame();
    EXPECT_FALSE(input.GetKeyUp(KeyCode::W));
}

// A click whose press and release both arrive between two frames was lost when only the state was latched.
TEST_F(InputTest, ATapBetweenFramesIsNotLost) {
    input.SetKey(KeyCode::Mouse0, true);
    input.SetKey(KeyCode::Mouse0, false);
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(InputTest, KeyAxesAndSetAxes) {
    input.SetHeldKeys({KeyCode::D, KeyCode::W, KeyCode::S});
    Frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 1);
    EXPECT_EQ(input.GetAxis("Vertical"), 0);  // both directions held cancel out
    input.SetAxis("Horizontal", -0.25f);
    EXPECT_EQ(input.GetAxis("Horizontal"), -0.25f);
    input.SetPointer({100, 100});
    Frame();
    input.SetPointer({120, 90});
    Frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 2);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 1);  // up the screen is positive
}

TEST_F(InputTest, KeyNamesAreTheScriptsAndTheCodesAreTheEngines) {
    const struct {
        const char* name;
        int code;
    } cases[] = {{"Space", 32}, {"LeftShift", 304}, {"LeftControl", 306}, {"W", 119},      {"E", 101},
                 {"1", 49},     {"8", 56},          {"Mouse0", 323},      {"Mouse1", 324}, {"Mouse4", 327}};
    for (const auto& c : cases) EXPECT_EQ(static_cast<int>(engine::KeyFromName(c.name)), c.code) << c.name;
    EXPECT_EQ(engine::KeyFromName("Mouse5"), KeyCode::None);
}

// An on-screen key must read exactly like the keyboard's, and two fingers on it must not release it twice.
TEST_F(InputTest, TouchControlsAddVirtualKeysAndAxes) {
    controls.SetVirtualKey(KeyCode::Space, true);
    controls.SetVirtualKey(KeyCode::Space, true);
    controls.SetVirtualAxis("Vertical", 0.5f);
    Frame();
    EXPECT_TRUE(controls.GetKey(KeyCode::Space));
    EXPECT_TRUE(controls.GetKeyDown(KeyCode::Space));
    EXPECT_FLOAT_EQ(controls.GetAxis("Vertical"), 0.5f);
    controls.SetVirtualKey(KeyCode::Space, false);
    Frame();
    EXPECT_TRUE(controls.GetKey(KeyCode::Space));
    EXPECT_FALSE(controls.GetKeyDown(KeyCode::Space));
    controls.SetVirtualKey(KeyCode::Space, false);
    Frame();
    EXPECT_FALSE(controls.GetKey(KeyCode::Space));
    EXPECT_TRUE(controls.GetKeyUp(KeyCode::Space));
    input.SetKey(KeyCode::W, true);
    Frame();
    EXPECT_FLOAT_EQ(controls.GetAxis("Vertical"), 1);  // keyboard and stick together stay within the axis
}

TEST_F(InputTest, TouchesBeginMoveAndEnd) {
    input.SetTouch(7, {10, 10}, true);
    Frame();
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].phase, engine::TouchPhase::Began);
    Frame();
    EXPECT_EQ(input.Touches()[0].phase, engine::TouchPhase::Stationary);
    input.SetTouch(7, {12, 10}, true);
    Frame();
    EXPECT_EQ(input.Touches()[0].phase, engine::TouchPhase::Moved);
    input.SetTouch(7, {12, 10}, false);
    Frame();
    EXPECT_EQ(input.Touches()[0].phase, engine::TouchPhase::Ended);
    Frame();
    EXPECT_TRUE(input.Touches().empty());
}

}  // namespace
