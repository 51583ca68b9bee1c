/*
 * Tests the desktop window end to end: once drawn offscreen and read back from a PNG, once on an
 * Xvfb server with xdotool as the user. Both tests build the same scene at 640 by 360, so widget
 * positions double as pixel positions, with y counted from the top. Frames run only inside
 * PumpUntil, on the test's thread; xdotool therefore runs on another thread, and its input is seen
 * only while frames are being pumped.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "desktop/window.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "window_manager.hpp"

// POSIX leaves this declaration to the program; it hands the test's environment on to Xvfb.
extern char** environ;

namespace {

// `command` is built into the shell, which std::system runs, and exits with 0 when the program is
// found.
bool OnPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

/// A window with a button and a slider, on a canvas whose units are the window's pixels.
class Desk : public ::testing::Test {
protected:
    // The software rasteriser would take every core of a machine that others share.
    Desk() { setenv("LP_NUM_THREADS", "2", 0); }

    engine::Engine engine{{.contentRoots = {VELMORA_GENERATED_DIR}}};
    engine::Button* button = nullptr;
    engine::Slider* slider = nullptr;
    int clicks = 0;

    void BuildScene(int width, int height) {
        engine::RegisterGraphicsLoaders(engine.GetResources());
        engine::RegisterFontLoader(engine.GetResources());
        engine::SceneObject& cam = engine.CreateObject("Camera");
        auto& camera = cam.AddComponent<engine::Camera>();
        camera.clearFlags = engine::CameraClear::SolidColor;
        camera.backgroundColor = {1, 0, 0, 1};
        engine::SceneObject& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<engine::Canvas>().referenceResolution = {static_cast<float>(width),
                                                                     static_cast<float>(height)};
        // Places a widget by its centre, in pixels from the canvas's top left corner. The button
        // covers x 220 to 420 and y 150 to 210, the slider x 120 to 520 and y 285 to 315; the
        // checks below rely on these numbers. Each colour fills a single channel, so one byte
        // tells the widgets and the background apart.
        auto widget = [&](const char* name, engine::Vector2 centre, engine::Vector2 size,
                          engine::Color color) -> engine::SceneObject& {
            engine::SceneObject& o = engine.CreateObject(name);
            o.transform.SetParent(&canvas.transform);
            auto& r = o.AddComponent<engine::UiRect>();
            r.anchorMin = r.anchorMax = {0, 0};
            r.anchoredPosition = {centre.x, centre.y, 0};
            r.sizeDelta = size;
            o.AddComponent<engine::Image>().color = color;
            return o;
        };
        button = &widget("Button", {320, 180}, {200, 60}, {0, 0, 1, 1}).AddComponent<engine::Button>();
        button->onClick.Subscribe([this] { ++clicks; });
        slider = &widget("Slider", {320, 300}, {400, 30}, {0, 1, 0, 1}).AddComponent<engine::Slider>();
    }
    /// Runs frames until `done` holds or `seconds` of real time pass.
    bool PumpUntil(desktop::Window& window, const std::function<bool()>& done, float seconds = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            // Events come first so that the frame can act on them, and `done` is asked after the
            // frame has run. A condition that is true at once thus still gives one whole frame,
            // and one that is never true just runs frames for the given time.
            window.PumpEvents();
            engine.RunFrame(1.0f / 60);
            window.Present();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

// Offscreen drawing is what scripts take screenshots with when there is no display.
TEST_F(Desk, OffscreenScreenshotsShowTheFrame) {
    BuildScene(640, 360);
    std::string error;
    // Only the fourth option differs from the window opened in the other test.
    auto window = desktop::Window::Open(engine, {640, 360, false, true, "Velmora test"}, error);
    ASSERT_TRUE(window) << error;
    PumpUntil(*window, [] { return true; });
    const std::string file =
        (std::filesystem::temp_directory_path() / ("velmora_shot_" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(window->Screenshot(file, error)) << error;
    int w = 0, h = 0, n = 0;
    // The last argument makes stb_image give four bytes a pixel whatever the file holds, which
    // `at` counts on: (10, 10) starts at byte (10 * 640 + 10) * 4 = 25640.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    auto at = [&](int x, int y) { return pixels + (y * w + x) * 4; };
    EXPECT_EQ(at(10, 10)[0], 255);    // the camera's red, at the top left: rows are stored from the top
    EXPECT_EQ(at(320, 180)[2], 255);  // the button's blue
    EXPECT_EQ(at(320, 300)[1], 255);  // the slider's green
    stbi_image_free(pixels);
    std::filesystem::remove(file);
    // A full disk was once reported as a picture written.
    EXPECT_FALSE(window->Screenshot("/dev/full", error));
    // On Linux /dev/full opens like a file and fails on writing, so the message must carry the
    // reason of the failed write.
    EXPECT_EQ(error, "cannot write /dev/full: " + std::string(std::strerror(ENOSPC)));
}

// The real window, driven as a user would: a click on a button, a slider drag, a key, the close button.
TEST_F(Desk, TheRealWindowAnswersTheMouseTheKeyboardAndItsCloseButton) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    // A display number that no other server holds.
    int number = 90 + getpid() % 400;
    // A socket or a lock file alone is enough to count a number as taken.
    auto taken = [](int n) {
        return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
               std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock");
    };
    while (taken(number)) ++number;
    const std::string display = ":" + std::to_string(number);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    pid_t server = 0;
    const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp", nullptr};
    ASSERT_EQ(posix_spawnp(&server, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    // Ends and reaps the server however the test returns, a failed ASSERT included. It is declared
    // before the window, so the window is destroyed first, while its server still runs.
    struct Stop {
        pid_t pid;
        ~Stop() {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    } stop{server};
    // Waits up to 100 * 50 ms = 5 s for the server's socket.
    for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(std::filesystem::exists(socket)) << "Xvfb did not start";
    // Must be set before the window opens; PressCloseButton also finds its display through it.
    setenv("DISPLAY", display.c_str(), 1);

    BuildScene(640, 360);
    std::string error;
    auto window = desktop::Window::Open(engine, {640, 360, false, false, "Velmora test"}, error);
    ASSERT_TRUE(window) << error;
    const std::string id = std::to_string(window->NativeId());
    ASSERT_NE(id, "0");
    PumpUntil(*window, [] { return false; }, 0.3f);
    // The future must be kept in a variable: one from std::async waits in its destructor, so
    // dropping it would hold up the frames that the command's input needs.
    auto xdotool = [&](const std::string& args) {
        return std::async(std::launch::async, [=] {
            return std::system(("DISPLAY=" + display + " xdotool " + args + " >/dev/null 2>&1").c_str());
        });
    };
    auto move = [&](int x, int y) {
        return "mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y);
    };

    auto click = xdotool(move(320, 180) + " click 1");
    EXPECT_TRUE(PumpUntil(*window, [&] { return clicks == 1; })) << "the button was not clicked";
    click.wait();

    std::vector<float> heard;
    slider->onValueChanged.Subscribe([&](float v) { heard.push_back(v); });
    // The stops lie at (140 - 120) / 400 = 0.05, 0.525 and 0.9 of the slider; the pauses leave
    // time for frames to see each one.
    auto drag = xdotool(move(140, 300) + " mousedown 1 sleep 0.3 " + move(330, 300) + " sleep 0.3 " + move(480, 300) +
                        " sleep 0.3 mouseup 1");
    // Pumps until the command has ended, then a little longer so that the release is taken in too.
    PumpUntil(*window, [&] { return drag.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 8);
    PumpUntil(*window, [] { return false; }, 0.2f);
    EXPECT_NEAR(slider->Value(), 0.9f, 0.02f);  // (480 - 120) / 400
    EXPECT_GE(heard.size(), 3u) << "the drag should be seen on its way, not only at its end";
    EXPECT_EQ(clicks, 1);

    bool sawKey = false;
    auto key = xdotool("key w");
    EXPECT_TRUE(PumpUntil(
        *window, [&] { return sawKey = sawKey || engine.Get<engine::Input>().GetKeyDown(engine::KeyCode::W); }));
    key.wait();

    ASSERT_TRUE(window_manager::PressCloseButton(window->NativeId()));
    EXPECT_TRUE(PumpUntil(*window, [&] { return engine.QuitRequested(); })) << "closing did not quit";
    // Closed here while the server is still up and DISPLAY still names it.
    window.reset();
    unsetenv("DISPLAY");
}

}  // namespace
