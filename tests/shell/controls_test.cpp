/*
 * Exercises the small control components, the sliders that share positions through AudioData, and
 * two overlay effects, each in a scene written inline. Control goes from a component to engine
 * state (clock, graphics settings, device, quit flag) and the test reads that state back. In the
 * slider test the order matters: positions are saved into AudioData first, and only then are the
 * objects that load them switched on.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/device/device.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/scene/resources.hpp"
#include "engine/ui/widgets.hpp"
#include "shell/app_controls.hpp"
#include "shell/audio_levels.hpp"
#include "shell/audio_sliders.hpp"
#include "shell/overlays.hpp"
#include "support/program_engine.hpp"

using namespace engine;
using testing_support::ProgramEngine;

// Pausing stops game time each time it is enabled; unpausing restores 1, not an earlier value.
TEST(AppControls, PauseUnpauseFrameRateKeepAndLinks) {
    ProgramEngine p;
    // Pause and Unpause start inactive, because their effect comes with being enabled and the test
    // picks the moment.
    p.Load("Controls", R"([
        {"name": "Pause", "active": false, "components": [{"type": "PauseGame"}]},
        {"name": "Unpause", "active": false, "components": [{"type": "UnpauseGame"}]},
        {"name": "Rate", "components": [{"type": "TargetFrameRate"}]},
        {"name": "Keep", "components": [{"type": "DontDestroy"}]},
        {"name": "Link", "components": [{"type": "ZuOpenUrl"}]},
        {"name": "Clean", "components": [{"type": "CleanGarbageZu"}]}])");
    p.Frames(1);
    EXPECT_EQ(p.E().Get<Graphics>().targetFrameRate, 30);
    EXPECT_EQ(p.E().Get<Graphics>().vSyncCount, 0);
    // Neither 0 nor 1, so that unpausing to 1 can be told from a return to the earlier scale.
    p.E().GetClock().timeScale = 0.5f;
    // Taken by position among the roots, since Find does not return inactive objects. Pause and
    // Unpause must therefore stay first and second in the scene.
    auto* pause = &p.E().Scenes().Active().Roots()[0]->transform.Object();
    auto* unpause = &p.E().Scenes().Active().Roots()[1]->transform.Object();
    pause->SetActive(true);
    EXPECT_EQ(p.E().GetClock().timeScale, 0);
    unpause->SetActive(true);
    EXPECT_EQ(p.E().GetClock().timeScale, 1);
    // Off and on again, to show that the pause acts at each enabling and not just the first.
    pause->SetActive(false);
    pause->SetActive(true);
    EXPECT_EQ(p.E().GetClock().timeScale, 0);
    // Game time runs again for the frames below.
    p.E().GetClock().timeScale = 1;
    p.Get<shell::ZuOpenUrl>("Link").OpenURL("https://example.org/velmora");
    EXPECT_EQ(p.E().Get<Device>().OpenedUrls().back(), "https://example.org/velmora");
    p.test.content.Write("scenes/Other.json", R"({"objects": [{"name": "Other"}]})");
    p.E().Scenes().Load("Other");  // an unknown name is logged by the scene manager, not here
    p.Frames(2);
    // DontDestroy carried the object over from the scene that was left.
    EXPECT_NE(p.E().Find("Keep"), nullptr);
}

TEST(AppControls, QuitEndsTheProgram) {
    ProgramEngine p;
    p.Load("Quit", R"([{"name": "Quit", "components": [{"type": "AppQuitZu"}]}])");
    // The component needs no call from the test: having it in a loaded scene is enough to ask for
    // the end.
    EXPECT_TRUE(p.E().QuitRequested());
}

// The second store's sliders: positions shown and saved in memory, the voice-over level and source, the music.
TEST(AudioSliders, PositionsTravelBetweenSlidersSourcesAndTheMusic) {
    ProgramEngine p;
    p.test.content.Write("mixers/M.json", R"({"groups": [{"name": "Master"},
        {"name": "Voice", "parent": "Master", "exposed": "voice"}]})");
    // "Later" starts inactive so that the loading components under it wait until the saves have
    // filled AudioData. Started with the rest, they would find the positions still at 0.
    p.Load("Settings", R"([
        {"name": "PlaylistController", "components": [{"type": "AudioSource"}, {"type": "PlaylistController"}]},
        {"name": "Store", "components": [{"type": "AudioData"}]},
        {"name": "VoiceOver_AudioSource", "components": [{"type": "AudioSource", "mixer": "M", "outputGroup": "Voice"}]},
        {"name": "VolumeSlider", "components": [{"type": "SetVolumeVoice", "voiceOver_audioSource": "/VoiceOver_AudioSource"},
                                                {"type": "Mixer", "voiceOver_audioSource": "/VoiceOver_AudioSource"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Voice", "components": [{"type": "UiRect"}, {"type": "Slider", "value": 0.3},
                {"type": "SaveVoice", "_slider": "."}]},
            {"name": "Effects", "components": [{"type": "UiRect"}, {"type": "Slider", "value": 0.6},
                {"type": "SaveSoundFXVolume", "_slider": "."}]},
            {"name": "Music", "components": [{"type": "UiRect"}, {"type": "Slider"}, {"type": "SetVolume"},
                {"type": "SaveMusicSlider", "_slider": "."}]}]},
        {"name": "Later", "active": false, "children": [
            {"name": "VoiceShown", "components": [{"type": "UiRect"}, {"type": "Slider"}, {"type": "LoadVoiceVolume"}]},
            {"name": "MusicShown", "components": [{"type": "UiRect"}, {"type": "Slider"}, {"type": "LoadMusicVolume"}]},
            {"name": "EffectsShown", "components": [{"type": "UiRect"}, {"type": "Slider"},
                {"type": "LoadSoundFxVolume"}]},
            {"name": "Planet", "components": [{"type": "PlanetAudioSource"}]}]}])");
    p.Frames(1);
    // Each save copies its slider's position, here the scene's 0.3 and then 0.6, into AudioData.
    p.Get<shell::SaveVoice>("Canvas/Voice").SaveAudioSettings();
    p.Get<shell::SaveSoundFXVolume>("Canvas/Effects").SaveAudioSettings();
    EXPECT_EQ(p.Get<shell::AudioData>("Store").voulume_voice, 0.3f);
    EXPECT_EQ(p.Get<shell::AudioData>("Store").voulume_soundfx, 0.6f);
    EXPECT_FALSE(p.Store().HasKey("soundFxVolume"));  // in memory only
    // "Later" has to remain the last root of the scene for back() to find it.
    SceneObject* later = p.E().Scenes().Active().Roots().back();
    later->SetActive(true);
    p.Frames(1);
    auto& shown = p.Get<Slider>("Later/VoiceShown");
    EXPECT_EQ(shown.Value(), 0.3f);
    EXPECT_EQ(p.Get<Slider>("Later/MusicShown").Value(), 0);  // positions start at 0 in every run
    EXPECT_EQ(p.Get<Slider>("Later/EffectsShown").Value(), 0.6f);
    // The source takes the position itself, 0.3, as its volume, not a value in decibels.
    EXPECT_EQ(p.Get<AudioSource>("VoiceOver_AudioSource").volume, 0.3f);
    // The shown slider's moves reach the "VolumeSlider" object's level, not before it moves.
    auto mixer = p.E().GetResources().Load<AudioMixer>("M");
    // Showing the saved 0.3 has not touched the mixer, which would otherwise stand at about -10.5.
    EXPECT_EQ(*mixer->GetFloat("voice"), 0);
    shown.SetValue(0.1f);
    // 20 log10(0.1) is -20, now both in the mixer and in the component's own record.
    EXPECT_NEAR(*mixer->GetFloat("voice"), -20, 1e-4);
    EXPECT_NEAR(p.Get<shell::SetVolumeVoice>("VolumeSlider").AdjustedVolume(), -20, 1e-4);
    // Position 1 is 0 decibels.
    p.Get<shell::Mixer>("VolumeSlider").SetLevel(1);
    EXPECT_EQ(p.Get<shell::Mixer>("VolumeSlider").AdjustedVolume(), 0);
    EXPECT_NEAR(p.Get<shell::SetVolumeVoice>("VolumeSlider").AdjustedVolume(), -20, 1e-4);  // a level of its own
    // The playlist takes the position unchanged, without a logarithm.
    p.Get<shell::SetVolume>("Canvas/Music").SetLevel(0.7f);
    EXPECT_EQ(p.Get<PlaylistController>("PlaylistController").playlistVolume, 0.7f);  // at once
    // SaveMusicSlider reads the slider, so the slider itself is moved before saving.
    p.Get<Slider>("Canvas/Music").SetValue(0.7f);
    p.Get<shell::SaveMusicSlider>("Canvas/Music").SaveAudioSettings();
    EXPECT_EQ(p.Get<shell::AudioData>("Store").voulume_music, 0.7f);
}

TEST(Overlays, GlidingAndFadingText) {
    ProgramEngine p;
    p.Load("Glide", R"([
        {"name": "Target", "position": [10, 0, 0]},
        {"name": "Mover", "components": [{"type": "MoveSplashBG", "target": "/Target", "speed": 6}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Note", "components": [{"type": "UiRect"}, {"type": "Text", "text": "Hello"},
                {"type": "FadeText", "textC": ".", "timeToWaitBeforeFade": 0.5, "fadeSpeed": 0.1}]}]}])");
    p.Frames(60);
    // 60 frames make one second, and speed 6 brings the mover to about 6. The tolerance is a
    // little over one frame's travel, 6 / 60 = 0.1.
    EXPECT_NEAR(p.E().Find("Mover")->transform.Position().x, 6, 0.11);
    p.Frames(60);
    // Another second at that speed would reach 12, so an exact 10 shows that the mover stops on
    // its target.
    EXPECT_EQ(p.E().Find("Mover")->transform.Position().x, 10);  // no overshoot
    // The fade waits 0.5 s and is over within the two seconds. The last step may carry alpha below
    // 0, hence no test for equality.
    EXPECT_LE(p.Get<Text>("Canvas/Note").color.a, 0);
}
