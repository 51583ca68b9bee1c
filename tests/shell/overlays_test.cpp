/*
 * Steps overlay and read-out components through a chosen number of frames and checks what the user
 * would see: the picture shown, the fill of an icon, text and its alpha. Timing is the heart of
 * it. Frames(n) advances sixty frames a second unless a step is given, so frame counts stand for
 * seconds, and some tests pass unusually long steps or stop the clock. Pictures are written to the
 * content folder before the scene loads, since the slideshow gathers them from there.
 */
#include <gtest/gtest.h>

#include "engine/ui/widgets.hpp"
#include "shell/overlays.hpp"
#include "shell/read_outs.hpp"
#include "support/program_engine.hpp"

using namespace engine;
using testing_support::ProgramEngine;

namespace {

// A one-pixel PNG.
const unsigned char kPixel[] = {137, 80, 78, 71, 13, 10,  26,  10, 0,   0,   0,   13,  73,  72, 68,  82, 0,   0,
                                0,   1,  0,  0,  0,  1,   8,   2,  0,   0,   0,   144, 119, 83, 222, 0,  0,   0,
                                12,  73, 68, 65, 84, 120, 156, 99, 248, 223, 192, 0,   0,   4,  1,   1,  128, 197,
                                42,  24, 93, 0,  0,  0,   0,   73, 69,  78,  68,  174, 66,  96, 130};

// The pictures are all the same pixel, so the tests tell them apart by sprite name. Numbers start
// at 0 and give the expected order.
void WritePixels(ProgramEngine& p, int count) {
    for (int i = 0; i < count; ++i)
        p.test.content.Write("_Art/_Splash/slide" + std::to_string(i) + ".png",
                             std::string(reinterpret_cast<const char*>(kPixel), sizeof kPixel));
}

const char* const kSplash = R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [{"type": "UiRect"}, {"type": "Image"}]},
    {"name": "Front", "components": [{"type": "UiRect"}, {"type": "Image"}]},
    {"name": "Show", "components": [{"type": "Slideshow", "activeImage": "../Front", "inactiveImage": "../Back",
        "scrollSpeed": 10, "zoomSpeed": 5, "fadeSpeed": 2, "nextImageTimer": 1}]}]}])";

}  // namespace

TEST(Overlays, TheSlideshowGoesThroughItsPicturesInOrderAndWraps) {
    ProgramEngine p;
    WritePixels(p, 3);
    p.Load("Splash", kSplash);
    auto& front = p.Get<Image>("Canvas/Front");
    // Holds the first picture, already set when Load returns, or "none" if there is no sprite yet.
    std::vector<std::string> seen{front.sprite ? front.sprite->name : "none"};
    // Eight seconds, enough for five pictures with nextImageTimer at 1.
    for (int i = 0; i < 60 * 8; ++i) {
        p.Frames(1);
        const std::string now = front.sprite->name;
        // Only changes are recorded, so a picture that stays for many frames counts once.
        if (now != seen.back()) seen.push_back(now);
    }
    // Fatal, because the loop below indexes the first five entries.
    ASSERT_GE(seen.size(), 5u);
    // i % 3 gives slides 0, 1, 2, 0, 1: one full round and the start of the next.
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(seen[i], "_Art/_Splash/slide" + std::to_string(i % 3));
}

TEST(Overlays, TwoPicturesAreNotEnoughForTheSlideshow) {
    ProgramEngine p;
    // One fewer than in the test above, where three are enough to run.
    WritePixels(p, 2);
    p.Load("Splash", kSplash);
    EXPECT_NE(p.test.log.find("Please assign more sprites to the splash screen."), std::string::npos);
    EXPECT_EQ(p.Get<Image>("Canvas/Front").sprite, nullptr);
}

// One long step that carries the sweep past 2 still turns it, rather than leaving the icon full for good.
TEST(Overlays, TheLoadingIconTurnsEvenAfterALongStep) {
    ProgramEngine p;
    p.Load("Loading", R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Icon",
        "components": [{"type": "UiRect"}, {"type": "Image", "imageType": "Filled"},
        {"type": "LoadingFillIcon", "speed": 10}]}]}])");
    auto& icon = p.Get<Image>("Canvas/Icon");
    p.Frames(1, 0.25f);  // t goes from 0 to 2.5 in one step
    EXPECT_FALSE(icon.fillClockwise);
    p.Frames(1, 0.05f);
    // 0.05 s at speed 10 moves the sweep by 0.5. Half full means that it began again from 0 at the
    // turn. With the extra 0.5 carried over, the icon would be empty by now.
    EXPECT_NEAR(icon.fillAmount, 0.5f, 1e-4);  // emptying now
}

TEST(Overlays, TheStartOverlayHandsOverOnceAfterItsTime) {
    ProgramEngine p;
    p.Load("Park", R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Loading", "components": [{"type": "UiRect"}, {"type": "Text", "text": "Loading"}]},
        {"name": "Controls", "active": false}, {"name": "Back", "active": false},
        {"name": "Overlay", "components": [{"type": "NavMeshLoading", "loadingText": "../Loading",
            "controlsPanel": "../Controls", "backButton": "../Back", "timeMax": 2}]}]}])");
    // 119 frames are about 1.98 s, just short of timeMax. Find passes over inactive objects, so
    // null means that the panel is still switched off.
    p.Frames(119);
    EXPECT_EQ(p.E().Find("Controls"), nullptr);
    // 121 frames in all, just past the 2 s.
    p.Frames(2);
    EXPECT_NE(p.E().Find("Controls"), nullptr);
    auto& text = p.Get<Text>("Canvas/Loading");
    EXPECT_EQ(text.text, "Time to take off!");
    p.Frames(101);
    // Exactly 0: the fade has ended and does not run on below it.
    EXPECT_EQ(text.color.a, 0);
}

// While time is paused no frame has a time step: the read-out must not turn into NaN.
TEST(ReadOuts, FramesPerSecondSkipsPausedFramesAndMemoryReadsTheDevice) {
    ProgramEngine p;
    // Set before loading, as the text is already expected when Load returns.
    p.memoryMegabytes = 3758;
    p.Load("Info", R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Fps", "components": [{"type": "UiRect"}, {"type": "Text"}, {"type": "TextFPS"}]},
        {"name": "Memory", "components": [{"type": "UiRect"}, {"type": "Text"}, {"type": "MemoryText",
            "text": "."}]}]},
        {"name": "Sounds", "components": [{"type": "FindAudioSources"}]},
        {"name": "Gone", "components": [{"type": "AudioSource", "playOnAwake": true}]}])");
    EXPECT_EQ(p.Get<Text>("Canvas/Memory").text, "3758");
    // Thirty steps of 1/30 s make one second, so the read-out is 30.00.
    p.Frames(30, 1.0f / 30.0f);
    EXPECT_EQ(p.Get<Text>("Canvas/Fps").text, "30.00");
    // Frames still pass at scale 0, but their game time step is 0.
    p.E().GetClock().timeScale = 0;
    p.Frames(30, 1.0f / 30.0f);
    p.E().GetClock().timeScale = 1;
    // Every read-out after the pause, the first one too, which would hold the paused frames' 0 / 0.
    for (int i = 0; i < 30; ++i) {
        p.Frames(1, 1.0f / 30.0f);
        EXPECT_EQ(p.Get<Text>("Canvas/Fps").text, "30.00") << "frame " << i << " after the pause";
    }
    // A source destroyed after the list was made is skipped when the list is logged.
    p.E().Destroy(*p.E().Find("Gone"));
    // Lets the destruction finish before the list is asked for.
    p.Frames(1);
    // Key A makes the list of sources be logged. It is held for one frame and then let go.
    p.E().Get<Input>().SetKey(KeyCode::A, true);
    p.Frames(1);
    p.E().Get<Input>().SetKey(KeyCode::A, false);
    p.Frames(1);
    EXPECT_NE(p.test.log.find("---------------------------"), std::string::npos);
    // The list still mentions the destroyed source, and touching it must not end in a logged
    // exception.
    EXPECT_EQ(p.test.log.find("exception"), std::string::npos) << p.test.log;
}
