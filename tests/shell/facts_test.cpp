#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/ui/widgets.hpp"
#include "shell/facts.hpp"
#include "support/program_engine.hpp"

using namespace engine;
using testing_support::ProgramEngine;

namespace {

// A panel as the scenes have it: the music, the voice-over source, the shared button list and three facts.
std::string Panel(const std::string& extra = "") {
    return R"([
    {"name": "PlaylistController", "components": [{"type": "AudioSource"}, {"type": "PlaylistController"}]},
    {"name": "VoiceOver", "components": [{"type": "AudioSource"}, {"type": "AudioSourceRef"}]},
    {"name": "Buttons", "components": [{"type": "FactButtonHolder"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Fact", "components": [{"type": "UiRect"}, {"type": "Text"}, {"type": "TextAnimator",
            "charactersPerSecond": 600}]},
        {"name": "Next", "components": [{"type": "UiRect"}, {"type": "Button"}]},
        {"name": "Random", "components": [{"type": "UiRect"}, {"type": "Button"}]},
        {"name": "Info", "components": [{"type": "UiRect"}, {"type": "Button"}]},
        {"name": "Panel", "components": [{"type": "Facts", "displayText": "../Fact", "textAnimatorPlayer": "../Fact",
            "btn_fact": "../Next", "btn_RandomFact": "../Random", "btn_info": "../Info")" +
           extra + R"(, "_facts": [{"_phrase": "One."}, {"_phrase": "Two."}, {"_phrase": "Three."}]}]}]}])";
}

struct FactsTest : ::testing::Test {
    ProgramEngine p;
    shell::Facts& Facts() { return p.Get<shell::Facts>("Canvas/Panel"); }
    PlaylistController& Music() { return p.Get<PlaylistController>("PlaylistController"); }
    std::string Shown() { return p.Get<Text>("Canvas/Fact").text; }
    void SetMusic(float v) {
        Music().SetPlaylistVolume(v);
        Music().ApplyMasterVolume();
    }
};

}  // namespace

TEST_F(FactsTest, AFactLocksTheButtonsDipsTheMusicAndComesBack) {
    p.Load("Facts", Panel());
    SetMusic(0.4f);
    Facts().DisplayFact();
    EXPECT_EQ(Shown(), "One.<?end>");
    EXPECT_FALSE(p.Get<Button>("Canvas/Next").interactable);
    p.Frames(40);
    EXPECT_LE(Music().playlistVolume, 0.2f + 1e-4f);
    EXPECT_GT(Music().playlistVolume, 0.19f - 1e-4f);
    p.Frames(400);  // the end tag, the fade and the restoring
    EXPECT_TRUE(p.Get<Button>("Canvas/Next").interactable);
    EXPECT_GE(Music().playlistVolume, 0.4f - 1e-4f);
    EXPECT_LT(Music().playlistVolume, 0.41f);
    EXPECT_NE(p.test.log.find("text ended"), std::string::npos);
    // In order, wrapping.
    Facts().DisplayFact();
    EXPECT_EQ(Shown(), "Two.<?end>");
    for (int i = 0; i < 2; ++i) {
        Facts().ResetPrompt();
        Facts().DisplayFact();
    }
    EXPECT_EQ(Shown(), "One.<?end>");
}

// However a fact is asked for (a dinosaur's tap calls the panel straight), one plays at a time: while the buttons are
// locked the panel takes no other fact, and does not move on to the next either.
TEST_F(FactsTest, OneFactAtATimeHoweverItIsAskedFor) {
    p.Load("Facts", Panel());
    Facts().DisplayFact();
    p.Frames(5);
    Facts().DisplayRandomFact();
    Facts().DisplayFact();
    EXPECT_EQ(Shown(), "One.<?end>");
    Facts().ResetPrompt();  // unlocks: the next one is taken
    Facts().DisplayFact();
    EXPECT_EQ(Shown(), "Two.<?end>");
}

// Leaving the scene during a dip ends the panel's routines; the kept music comes back by itself.
TEST_F(FactsTest, LeavingDuringADipBringsTheMusicBack) {
    p.test.content.Write("scenes/Elsewhere.json", R"({"objects": []})");
    p.Load("Facts", Panel());
    SetMusic(0.4f);
    Facts().DisplayFact();
    p.Frames(40);
    ASSERT_LE(Music().playlistVolume, 0.2f + 1e-4f);
    p.E().DontDestroyOnLoad(Music().Object());
    ASSERT_TRUE(p.E().Scenes().LoadNow("Elsewhere"));
    p.Frames(60);
    EXPECT_NEAR(Music().playlistVolume, 0.4f, 1e-4f);
}

// Cancelling brings the music back, and a fact begun while it is still low restores the level from before.
TEST_F(FactsTest, ACancelledFactDoesNotLeaveTheMusicLowered) {
    p.Load("Facts", Panel());
    SetMusic(0.4f);
    Facts().DisplayFact();
    p.Frames(30);
    p.Get<Button>("Canvas/Info").onClick.Raise();  // the information control cancels
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(p.Get<Button>("Canvas/Next").interactable);
    p.Frames(60);  // still low, restoring after its pause
    Facts().DisplayFact();
    p.Frames(600);
    EXPECT_GE(Music().playlistVolume, 0.4f - 1e-4f);
    Facts().DisplayFact();
    p.Frames(10);
    Facts().ResetPrompt();
    p.Frames(600);
    EXPECT_GE(Music().playlistVolume, 0.4f - 1e-4f);
}

TEST_F(FactsTest, RandomFactsNeverRepeatTheLastRandomOne) {
    p.Load("Facts", Panel());
    std::string last = "One.<?end>";  // the first random pick is never fact 0
    for (int i = 0; i < 30; ++i) {
        Facts().DisplayRandomFact();
        EXPECT_NE(Shown(), last);
        last = Shown();
        Facts().ResetPrompt();
    }
}

// An unset observation button beside a set information button is skipped, not dereferenced.
TEST_F(FactsTest, UnsetButtonsAreSkipped) {
    p.Load("ObservationModeNew", Panel());
    EXPECT_TRUE(p.test.log.find("exception") == std::string::npos) << p.test.log;
    Facts().DisplayFact();
    p.Get<Button>("Canvas/Info").onClick.Raise();
    EXPECT_EQ(Shown(), "");
}

TEST_F(FactsTest, TheObservationButtonCancelsOnlyInTheObservationMode) {
    const struct {
        const char* scene;
        const char* shownAfterPress;
    } cases[] = {{"ObservationModeNew", ""}, {"ARScene", "One.<?end>"}};
    for (const auto& c : cases) {
        p.Load(c.scene, Panel(R"(, "btn_observation": "../Random")"));
        Facts().DisplayFact();
        p.Get<Button>("Canvas/Random").onClick.Raise();
        EXPECT_EQ(Shown(), c.shownAfterPress) << c.scene;
    }
}

// Each enabling adds the panel's two buttons to the shared list again.
TEST_F(FactsTest, ReEnablingAPanelAddsItsButtonsAgain) {
    p.Load("Facts", Panel());
    auto& list = p.Get<shell::FactButtonHolder>("Buttons").factButtons;
    EXPECT_EQ(list.size(), 2u);
    SceneObject& panel = Facts().Object();
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_EQ(list.size(), 4u);
}
