// The park as a player hears it: the real scene and content, recorded frame by frame through the speaker's loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include <fmt/format.h>

#include "app/program.hpp"
#include "app/script_host.hpp"
#include "desktop/speaker.hpp"
#include "dinosaurs/species/two_stance_walkers.hpp"
#include "engine/audio/audio.hpp"
#include "engine/device/preferences.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/navigation/nav_agent.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/resources.hpp"
#include "engine/scene/scene_manager.hpp"
#include "shell/audio_levels.hpp"

namespace {

constexpr int kRate = 44100;
constexpr int kFrame = kRate / 60;

/// Both channels' loudness in dB of full scale (root mean square), over frames [from, to) of a recording.
std::pair<float, float> Levels(const std::vector<float>& heard, std::size_t from, std::size_t to) {
    double left = 0, right = 0;
    to = std::min(to, heard.size() / 2);
    for (std::size_t i = from; i < to; ++i) {
        left += heard[2 * i] * heard[2 * i];
        right += heard[2 * i + 1] * heard[2 * i + 1];
    }
    const auto db = [&](double sum) {
        return static_cast<float>(10 * std::log10(sum / static_cast<double>(to - from)));
    };
    return {db(left), db(right)};
}

/// Power sum of the two channels, in dB.
float Level(std::pair<float, float> lr) {
    return static_cast<float>(10 * std::log10(std::pow(10.0, lr.first / 10) + std::pow(10.0, lr.second / 10)));
}

/// Where in the left channel `clip` is heard from its first sample on: the start, the level it is heard at, and
/// the worst difference over the first `length` samples, for the start that fits best.
std::tuple<std::size_t, float, float> FindStart(const std::vector<float>& heard, const engine::AudioClip& clip,
                                                std::size_t length) {
    std::size_t best = 0;
    float bestError = INFINITY, bestLevel = 0;
    double norm = 0;
    for (std::size_t i = 0; i < length; ++i) norm += clip.samples[i] * clip.samples[i];
    for (std::size_t at = 0; at + length < heard.size() / 2; ++at) {
        double dot = 0;
        for (std::size_t i = 0; i < length; ++i) dot += heard[2 * (at + i)] * clip.samples[i];
        const auto level = static_cast<float>(dot / norm);
        if (level <= 0) continue;
        float error = 0;
        for (std::size_t i = 0; i < length && error < bestError; ++i)
            error = std::max(error, std::abs(heard[2 * (at + i)] - level * clip.samples[i]));
        if (error < bestError) std::tie(best, bestLevel, bestError) = std::tuple(at, level, error);
    }
    return {best, bestLevel, bestError};
}

class ParkRecording : public ::testing::Test {
protected:
    engine::Engine engine{{.contentRoots = {VELMORA_CONTENT_DIR, VELMORA_GENERATED_DIR}, .fixedTimeline = true}};
    app::ProgramHost host{engine, nullptr, [this] { Frames(1); }};
    std::unique_ptr<desktop::Speaker> speaker;
    shell::MainAudioController* levels = nullptr;
    std::vector<float> heard;  // everything since the park was entered, left and right

    void SetUp() override {
        app::RegisterComponents(engine);
        engine.GetLog().echo = false;
        engine.Get<engine::Graphics>().SetScreenSize(1280, 720);
        std::string error;
        speaker = desktop::Speaker::OpenLoopback(engine, kRate, error);
        if (!speaker) GTEST_SKIP() << error;
        // The level store as the menu leaves it, kept across the load as the menu's is.
        engine::PreferenceStore& prefs = engine.Get<engine::PreferenceStore>();
        prefs.SetInt("FirstLoad", 99);
        prefs.SetFloat("VoiceFloat", 5);
        prefs.SetFloat("SFXFloat", -5);
        prefs.SetFloat("MusicFloat", 0.4f);
        prefs.SetFloat("MenuFloat", 0.25f);
        levels = &engine.CreateObject("MainAudio").AddComponent<shell::MainAudioController>();
        levels->masterMixer = engine.GetResources().Load<engine::AudioMixer>("mixers/Master");
        levels->UpdateVolumes();
        ASSERT_TRUE(engine.Scenes().LoadNow("ExploreVelmora"));
        for (int i = 0; i < 60 * 30 && !Active("/Canvas/Controls"); ++i) Frames(1);
        ASSERT_TRUE(Active("/Canvas/Controls")) << "the park never finished loading";
        heard.clear();
    }

    bool Active(const char* path) {
        const engine::SceneObject* o = engine.Find(path);
        return o && o->ActiveInHierarchy();
    }
    /// Runs frames as the program does: the engine's frame, the speaker's update, then the frame's sound.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.RunFrame(1.0f / 60);
            if (!speaker) continue;
            speaker->Update();
            const std::vector<float> frame = speaker->Render(kFrame);
            heard.insert(heard.end(), frame.begin(), frame.end());
        }
    }
    /// Silences every sound of the park but those of `keep`, so that one sound can be measured on its own.
    void HearOnly(const engine::SceneObject* keep) {
        for (engine::AudioSource* s : engine.FindObjectsOfType<engine::AudioSource>(true))
            s->mute = &s->Object() != keep;
    }
    void SetEffectsLevel(float decibels) {
        engine.Get<engine::PreferenceStore>().SetFloat("SFXFloat", decibels);
        levels->UpdateVolumes();
    }
    engine::Transform& Ears() { return engine.Find("/Main Camera")->transform; }
};

// Every dinosaur sounded as if it stood beside the player, at full level from hundreds of metres away, and the
// effects slider did not reach it. A Tyrannosaurus of the park roars from where it is put around the ears.
TEST_F(ParkRecording, ACallFallsWithDistanceLeansToTheNearerEarAndFollowsTheEffectsLevel) {
    const auto rexes = engine.FindObjectsOfType<dinosaurs::rex_cs>();
    ASSERT_FALSE(rexes.empty());
    dinosaurs::rex_cs& rex = *rexes.front();
    rex.SetEnabled(false);  // it roars when the test says, and only then
    // Its agent would keep it on its own cell's mesh, wherever the test puts it.
    if (auto* agent = rex.GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    engine::AudioSource& voice = *rex.GetComponent<engine::AudioSource>();
    const auto roar = engine.GetResources().Load<engine::AudioClip>("dinosaurs/sounds/Rex1");
    ASSERT_TRUE(roar);
    HearOnly(&rex.Object());

    float effects = -5;
    auto roarFrom = [&](float metres, float rightward) {
        voice.Stop();
        Frames(6);  // what came before has faded
        const engine::Vector3 right = Ears().Rotation() * engine::Vector3::Right();
        const engine::Vector3 ahead = Ears().Rotation() * engine::Vector3::Forward();
        const engine::Vector3 direction = (right * rightward + ahead * std::sqrt(1 - rightward * rightward));
        voice.pitch = 1;
        voice.PlayOneShot(roar, 1);
        const std::size_t from = heard.size() / 2;
        for (int i = 0; i < 30; ++i) {
            rex.Object().transform.SetPosition(Ears().Position() + direction * metres);  // against its patrol
            Frames(1);
        }
        const auto lr = Levels(heard, from, heard.size() / 2);
        RecordProperty(fmt::format("roar_{}m_{}_at_{}dB", metres, rightward, effects),
                       fmt::format("{:.2f} {:.2f} dB", lr.first, lr.second));
        return lr;
    };

    const auto [left10, right10] = roarFrom(10, 0.8f);
    EXPECT_GT(right10, left10 + 3) << "from the right, louder in the right ear";
    const auto [leftOfLeft, rightOfLeft] = roarFrom(10, -0.8f);
    EXPECT_GT(leftOfLeft, rightOfLeft + 3) << "from the left, louder in the left ear";
    const float near = Level({left10, right10});
    const float at100 = Level(roarFrom(100, 0.8f));
    const float at300 = Level(roarFrom(300, 0.8f));
    EXPECT_LT(at100, near - 15);
    EXPECT_LT(at300, near - 20);
    EXPECT_LT(at300, at100);

    SetEffectsLevel(effects = 0);
    const float atZero = Level(roarFrom(10, 0.8f));
    SetEffectsLevel(effects = -40);
    const float atMinus40 = Level(roarFrom(10, 0.8f));
    EXPECT_NEAR(atZero - near, 5, 0.3f) << "from -5 dB to 0 dB";
    EXPECT_NEAR(atZero - atMinus40, 40, 0.3f);
}

// Every sound began a frame into its clip: a click lost 42% of itself. The clip of a button is heard from its first
// sample, tapped as a player taps it.
TEST_F(ParkRecording, ATappedButtonsClickIsHeardFromItsFirstSample) {
    HearOnly(nullptr);
    const auto click = engine.GetResources().Load<engine::AudioClip>("sounds/Click");
    ASSERT_TRUE(click);
    ASSERT_EQ(click->sampleRate, kRate);
    Frames(6);
    ASSERT_EQ(host.TapObject("/Canvas/Controls/FactButton"), "");
    Frames(6);
    float loudest = 0;
    for (const float s : heard) loudest = std::max(loudest, std::abs(s));
    ASSERT_GT(loudest, 0.005f) << "no click heard";
    const std::size_t length = std::min<std::size_t>(click->samples.size(), 1024);
    const auto [start, level, error] = FindStart(heard, *click, length);
    EXPECT_LT(error, 0.002f * loudest) << "the clip's first samples are not heard; the best fit is at " << start;
}

// Effects and the voice at +10 dB passed full scale. Everything loud at once: three dinosaurs calling at arm's
// length, a fact spoken over them, the music on.
TEST_F(ParkRecording, TheMixNeverPassesFullScale) {
    engine::PreferenceStore& prefs = engine.Get<engine::PreferenceStore>();
    prefs.SetFloat("VoiceFloat", 10);
    SetEffectsLevel(10);
    const auto rexes = engine.FindObjectsOfType<dinosaurs::SpeciesController>();
    ASSERT_GE(rexes.size(), 3u);
    const auto roar = engine.GetResources().Load<engine::AudioClip>("dinosaurs/sounds/Rex1");
    for (std::size_t i = 0; i < 3; ++i) {
        rexes[i]->Object().transform.SetPosition(Ears().Position() + engine::Vector3{static_cast<float>(i) - 1, 0, 2});
        rexes[i]->GetComponent<engine::AudioSource>()->PlayOneShot(roar, 1);
    }
    ASSERT_EQ(host.TapObject("/Canvas/Controls/FactButton"), "");
    Frames(90);
    float peak = 0;
    for (const float s : heard) peak = std::max(peak, std::abs(s));
    RecordProperty("peak", fmt::format("{:.6f}", peak));
    EXPECT_GT(peak, 0.5f) << "loud";
    EXPECT_LE(peak, 1.0f + 1e-6f) << "past full scale";
}

}  // namespace
