/*
 * Loads small menu scenes and follows a volume from slider or store to the place where it is
 * heard: the mixer parameter, the playlist or the preference file. AudioTest writes the mixer
 * before a scene asks for it, and reads levels back by their exposed names. Two scales run side by
 * side, decibels that pass unchanged and slider positions that become 20 log10 of themselves, so a
 * test has to know which one its value is on. Several tests reload the scene or remake the engine
 * to see which objects and values outlive that.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/scene/resources.hpp"
#include "shell/audio_levels.hpp"
#include "shell/audio_sliders.hpp"
#include "support/program_engine.hpp"

using namespace engine;
using testing_support::ProgramEngine;

namespace {

// Components and tests address a level by its "exposed" name, not by the group's. The two differ
// for the Voice group, whose parameter is the lower-case "voice".
const char* const kMixer = R"({"groups": [{"name": "Master"},
    {"name": "SoundFX", "parent": "Master", "exposed": "SoundFX"},
    {"name": "Facts", "parent": "Master", "exposed": "Facts"},
    {"name": "Voice", "parent": "Master", "exposed": "voice"}]})";

// The main menu's audio, as the shipped one has it: the playlist, both stores and the settings sliders.
const char* const kMenu = R"([
    {"name": "PlaylistController", "components": [{"type": "AudioSource"}, {"type": "PlaylistController"},
        {"type": "MusicToggler"}]},
    {"name": "MainAudio", "components": [{"type": "MainAudioController", "masterMixer": "TestMixer"}]},
    {"name": "Settings", "components": [{"type": "AudioData", "masterMixer": "TestMixer"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Voice_Slider", "components": [{"type": "UiRect"}, {"type": "Slider", "minValue": 0.0001, "value": 0.8}]},
        {"name": "Effects", "components": [{"type": "UiRect"}, {"type": "Slider", "minValue": -80, "maxValue": 20}]},
        {"name": "Sliders", "components": [{"type": "SoundSliders", "masterMixer": "TestMixer",
            "sfxSlider": "../Effects"}]}]}])";

struct AudioTest : ::testing::Test {
    ProgramEngine p;
    void SetUp() override { p.test.content.Write("mixers/TestMixer.json", kMixer); }
    // Loaded by name at each call, so it also reaches the right mixer after Remake. The tests rely
    // on getting the same mixer that the components change.
    AudioMixer& Mixer() { return *p.E().GetResources().Load<AudioMixer>("TestMixer"); }
    // value() throws when there is no such parameter, so a misspelt name ends the test instead of
    // yielding a number.
    float Level(const char* parameter) { return Mixer().GetFloat(parameter).value(); }
};

}  // namespace

TEST_F(AudioTest, TheFirstRunWritesItsLevelsOnceAndAppliesThem) {
    p.Load("MainMenu", kMenu);
    EXPECT_EQ(p.Store().GetInt("FirstLoad"), 99);
    EXPECT_EQ(p.Store().GetFloat("VoiceFloat"), 5);
    EXPECT_EQ(p.Store().GetFloat("MusicFloat"), 0.4f);
    EXPECT_EQ(p.Store().GetFloat("MenuFloat"), 0.25f);
    EXPECT_EQ(Level("SoundFX"), -5);
    EXPECT_EQ(Level("Facts"), 5);
    // The playlist was made before the controller: it starts at 0.5.
    EXPECT_EQ(p.Get<PlaylistController>("PlaylistController").playlistVolume, 0.5f);
    // Unlike the first run's -5, so defaults written a second time would show.
    p.Store().SetFloat("SFXFloat", -12);
    // Written to disk, where the remade engine can read it back.
    p.Store().Save();
    p.Remake("MainMenu");
    EXPECT_EQ(p.Store().GetFloat("SFXFloat"), -12);  // later runs keep what is stored
    EXPECT_EQ(Level("SoundFX"), -12);
    // On this run the stored 0.4 is there from the start, so the playlist no longer begins at 0.5.
    EXPECT_EQ(p.Get<PlaylistController>("PlaylistController").playlistVolume, 0.4f);
}

TEST_F(AudioTest, EffectsSliderCarriesDecibelsAsTheyStand) {
    p.Load("MainMenu", kMenu);
    auto& effects = p.Get<Slider>("Canvas/Effects");
    // The slider runs from -80 to 20, already in decibels. The same -80 is therefore expected in
    // the store and in the mixer, with no logarithm in between.
    effects.SetValue(-80);
    p.Get<shell::SoundSliders>("Canvas/Sliders").SetSFX();
    EXPECT_EQ(p.Store().GetFloat("SFXFloat"), -80);
    EXPECT_EQ(Level("SoundFX"), -80);
}

// With "voiceVolume" never stored, opening the options leaves the slider where the scene put it.
TEST_F(AudioTest, OpeningTheOptionsDoesNotMuteANeverStoredVoiceOver) {
    p.Load("MainMenu", kMenu);
    p.Get<shell::AudioData>("Settings").OptionToggle();
    // Gives the work begun by the toggle time to finish before the slider is looked at.
    p.Frames(2);
    // This is the scene's own 0.8. Taking a missing key as 0 would have moved the slider to the
    // bottom and muted the voice.
    EXPECT_EQ(p.Get<Slider>("Canvas/Voice_Slider").Value(), 0.8f);
    EXPECT_FALSE(p.Store().HasKey("voiceVolume"));
    // Moving it stores the position and sets "voice" to 20 log10 of it.
    p.Get<Slider>("Canvas/Voice_Slider").SetValue(0.1f);
    EXPECT_EQ(p.Store().GetFloat("voiceVolume"), 0.1f);
    EXPECT_NEAR(Level("voice"), -20, 1e-4);
    // After a restart the stored position comes back once the options open.
    p.Remake("MainMenu");
    p.Get<shell::AudioData>("Settings").OptionToggle();
    p.Frames(2);
    EXPECT_EQ(p.Get<Slider>("Canvas/Voice_Slider").Value(), 0.1f);
}

TEST_F(AudioTest, ASecondAudioDataRemovesItsWholeObject) {
    p.Load("MainMenu", kMenu);
    auto& first = p.Get<shell::AudioData>("Settings");
    // The first AudioData outlives the scene, so loading the same scene again brings in a second
    // one beside it.
    p.E().Scenes().Load("MainMenu");
    p.Frames(2);
    ASSERT_EQ(p.E().FindObjectsOfType<shell::AudioData>().size(), 1u);
    // The count alone would also pass if the newcomer had replaced the first, so the shared
    // pointer is compared as well.
    EXPECT_EQ(p.E().Get<shell::SharedAudio>().instance.TryGet(), &first);
}

TEST_F(AudioTest, TheMusicTogglerReturnsToItsFirstVolumeNotTheStoredOne) {
    p.Load("MainMenu", kMenu);
    auto& music = p.Get<PlaylistController>("PlaylistController");
    auto& toggler = p.Get<shell::MusicToggler>("PlaylistController");
    p.Store().SetInt("musicState", 0);
    // The stored state has no effect until the toggler is told to read it.
    toggler.UpdateMusicState();
    EXPECT_EQ(music.playlistVolume, -90);
    // The playlist keeps the -90 as it stands, while the volume that is heard stops at 0.
    EXPECT_EQ(music.EffectiveVolume(), 0);
    p.Store().SetInt("musicState", 1);
    toggler.UpdateMusicState();
    // Back to the 0.5 that the playlist had at the start, although MusicFloat holds 0.4.
    EXPECT_EQ(music.playlistVolume, 0.5f);
}

TEST_F(AudioTest, VoiceLevelsAreTwentyLogTenOfThePosition) {
    p.Load("Voice", R"([{"name": "VO", "components": [{"type": "AudioSource", "mixer": "TestMixer",
        "outputGroup": "Voice"}, {"type": "SetVolumeVoice", "voiceOver_audioSource": "."}]}])");
    auto& level = p.Get<shell::SetVolumeVoice>("VO");
    const struct {
        float position, decibels;
    } cases[] = {{1, 0}, {0.1f, -20}, {0.5f, -6.0206f}};
    // For example, 20 log10(0.5) is about -6.0206.
    for (auto c : cases) {
        level.SetLevel(c.position);
        EXPECT_NEAR(Level("voice"), c.decibels, 1e-3) << c.position;
    }
    // log10(0) is minus infinity, and it reaches the mixer unclamped. It is checked by isinf and
    // sign, because the difference of two infinities is not a number.
    level.SetLevel(0);
    EXPECT_TRUE(std::isinf(Level("voice")) && Level("voice") < 0);
}

// Coming back to the first scene makes a second music object; its store removes it before it can play.
TEST(Music, ReturningToTheFirstSceneDoesNotDoubleTheMusic) {
    ProgramEngine p;
    // The length is given because the text contains zero bytes, and a string made from the bare
    // literal would end at the first one.
    p.test.content.Write("sounds/Tune.wav", std::string("RIFF$\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0"
                                                        "\x88X\x01\0\x02\0\x10\0data\0\0\0\0",
                                                        44));
    // AudioData sits on the same object as the playlist, so removing a second store takes its
    // music with it.
    const char* scene = R"([{"name": "PlaylistController", "components": [{"type": "AudioData"},
        {"type": "AudioSource", "loop": true}, {"type": "PlaylistController", "playlist": ["sounds/Tune"]}]}])";
    p.Load("First", scene);
    // One load and three returns would leave four playlists if the copies stayed.
    for (int visit = 0; visit < 3; ++visit) {
        p.E().Scenes().Load("First");
        p.Frames(3);
    }
    EXPECT_EQ(p.E().FindObjectsOfType<PlaylistController>().size(), 1u);
}

// Outside the menu the options wire nothing; in it the slider is wired once, and again in each new visit.
TEST_F(AudioTest, TheVoiceOverSliderIsWiredInEachVisitOfTheMenu) {
    // The same objects under another scene name: the slider moves, but nothing is listening.
    p.Load("Options", kMenu);
    p.Get<shell::AudioData>("Settings").OptionToggle();
    p.Frames(2);
    p.Get<Slider>("Canvas/Voice_Slider").SetValue(0.1f);
    EXPECT_FALSE(p.Store().HasKey("voiceVolume"));

    p.Load("MainMenu", kMenu);
    p.Get<shell::AudioData>("Settings").OptionToggle();
    p.Frames(2);
    p.Get<Slider>("Canvas/Voice_Slider").SetValue(0.5f);
    EXPECT_NEAR(Level("voice"), -6.0206f, 1e-3);
    // Stored on disk at every move, not only at quit.
    EXPECT_NE(p.data.Read("preferences.json").find("voiceVolume"), std::string::npos);

    p.E().Scenes().Load("MainMenu");  // the options stay open on the store that outlives the menu
    p.Frames(2);
    // Fetched again because the reload replaced the slider. It shows the stored 0.5, not the
    // scene's 0.8, without a second toggle.
    auto& again = p.Get<Slider>("Canvas/Voice_Slider");
    EXPECT_EQ(again.Value(), 0.5f);
    again.SetValue(0.1f);
    EXPECT_NEAR(Level("voice"), -20, 1e-4);
}

TEST(VoiceOverSource, ASourceThatIsMissingIsLookedForEveryFrame) {
    ProgramEngine p;
    // The object has an AudioSourceRef but no AudioSource, so the search cannot succeed.
    p.Load("Facts", R"([{"name": "VoiceOver", "components": [{"type": "AudioSourceRef"}]}])");
    p.Frames(3);
    const auto count = [&](const std::string& line) {
        std::size_t n = 0;
        // The search resumes one character after each match and ends at npos.
        for (auto at = p.test.log.find(line); at != std::string::npos; at = p.test.log.find(line, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Got vo---------------------------------\n"), 1u);
    EXPECT_GE(count("LOST vo---------------------------------\n"), 3u);
}
