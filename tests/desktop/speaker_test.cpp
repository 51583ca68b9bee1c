#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>

#include "desktop/speaker.hpp"
#include "engine/audio/audio.hpp"

namespace {

constexpr int kRate = 44100;
constexpr int kFrame = kRate / 60;  // samples a frame at 60 frames a second

/// The loudest sample of the left channel over a tenth of a second, after the mixer has settled.
float Peak(desktop::Speaker& speaker) {
    speaker.Update();
    speaker.Render(2205);  // OpenAL eases gain changes in over a few milliseconds
    const std::vector<float> out = speaker.Render(4410);
    float peak = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) peak = std::max(peak, std::abs(out[i]));
    return peak;
}

/// The loudest sample of either channel in frames [from, to) of an interleaved recording.
float PeakOf(const std::vector<float>& out, int from, int to) {
    float peak = 0;
    for (int i = 2 * from; i < 2 * to && i < static_cast<int>(out.size()); ++i) peak = std::max(peak, std::abs(out[i]));
    return peak;
}

std::shared_ptr<engine::AudioClip> Tone(float amplitude, float seconds = 2, float hertz = 441) {
    auto tone = std::make_shared<engine::AudioClip>();
    tone->sampleRate = kRate;
    for (int i = 0; i < static_cast<int>(kRate * seconds); ++i)
        tone->samples.push_back(amplitude * std::sin(2 * 3.14159265f * hertz * static_cast<float>(i) / kRate));
    return tone;
}

std::shared_ptr<engine::AudioMixer> Mixer() {
    const std::string json =
        R"({"groups": [{"name": "Master"}, {"name": "SoundFX", "parent": "Master", "exposed": "SoundFX"}]})";
    return engine::DecodeMixer({json.begin(), json.end()}).mixer;
}

class Loopback : public ::testing::Test {
protected:
    engine::Engine engine;
    std::unique_ptr<desktop::Speaker> speaker;

    void SetUp() override {
        std::string error;
        speaker = desktop::Speaker::OpenLoopback(engine, kRate, error);
        if (!speaker) GTEST_SKIP() << error;
    }
    /// One frame of the program: the engine's, then what it sends to the speaker, then what the speaker plays.
    std::vector<float> Frame() {
        engine.RunFrame(1.0f / 60);
        speaker->Update();
        return speaker->Render(kFrame);
    }
    engine::AudioSource& Source(std::shared_ptr<engine::AudioClip> clip) {
        auto& source = engine.CreateObject("Source").AddComponent<engine::AudioSource>();
        source.clip = std::move(clip);
        return source;
    }
};

// What is heard, measured: the mixer's decibels reach the speaker as gains, above 1 too.
TEST_F(Loopback, MixerLevelsAreHeardAsTheirGains) {
    auto mixer = Mixer();
    auto& source = Source(Tone(0.25f));
    source.loop = true;
    source.mixer = mixer;
    source.outputGroup = "SoundFX";
    source.Play();

    const float full = Peak(*speaker);
    ASSERT_GT(full, 0.05f);
    mixer->SetFloat("SoundFX", -6);
    EXPECT_NEAR(Peak(*speaker) / full, 0.501f, 0.01f);
    mixer->SetFloat("SoundFX", 5);
    EXPECT_NEAR(Peak(*speaker) / full, 1.778f, 0.02f);
    mixer->SetFloat("SoundFX", -INFINITY);
    EXPECT_LT(Peak(*speaker), 1e-4f);
    mixer->SetFloat("SoundFX", 0);
    source.Stop();
    EXPECT_LT(Peak(*speaker), 1e-4f);
}

// Sounds were started where the engine had already moved them, a frame into the clip: a step lost its attack.
TEST_F(Loopback, ASoundIsHeardFromItsFirstSample) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->sampleRate = kRate;
    for (int i = 0; i < kRate / 2; ++i)  // a struck sound: loud at once, then dying away
        clip->samples.push_back(0.8f * std::exp(-static_cast<float>(i) / 2000) *
                                std::sin(2 * 3.14159265f * 310 * static_cast<float>(i) / kRate + 1.0f));
    Frame();
    Source(clip).playOnAwake = true;  // asked for inside the next frame
    std::vector<float> heard = Frame();
    const std::vector<float> more = Frame();
    heard.insert(heard.end(), more.begin(), more.end());

    // The output runs a fixed few samples late (the limiter looks ahead), and a sound in the middle is heard at
    // the same level in both ears: find the delay and the level, then compare sample by sample.
    int best = -1;
    float bestError = INFINITY, level = 0;
    for (int delay = 0; delay < 200; ++delay) {
        double dot = 0, norm = 0;
        for (int i = 0; i < kFrame; ++i) {
            dot += heard[2 * (delay + i)] * clip->samples[i];
            norm += clip->samples[i] * clip->samples[i];
        }
        const auto k = static_cast<float>(dot / norm);
        float error = 0;
        for (int i = 0; i < kFrame; ++i)
            error = std::max(error, std::abs(heard[2 * (delay + i)] - k * clip->samples[i]));
        if (error < bestError) std::tie(best, bestError, level) = std::tuple(delay, error, k);
    }
    ASSERT_GT(level, 0.3f);
    EXPECT_LT(best, 90) << "more than 2 ms late";
    EXPECT_LT(bestError, 2e-3f);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(heard[2 * (best + i)], level * clip->samples[i], 2e-3f) << i;
    EXPECT_LT(PeakOf(heard, 0, best), 1e-6f) << "heard before it began";
}

// A scene change, or a fact cancelled, stopped its sounds between two samples: a click.
TEST_F(Loopback, ASoundThatGoesFadesOutInsteadOfStoppingMidWave) {
    for (const bool withItsObject : {true, false}) {
        auto& source = Source(Tone(0.5f));
        source.loop = true;
        source.Play();
        for (int i = 0; i < 10; ++i) Frame();
        const std::vector<float> before = Frame();
        const float full = PeakOf(before, 0, kFrame);
        ASSERT_GT(full, 0.2f);
        if (withItsObject)
            engine.Destroy(source.Object());
        else
            source.Stop();
        const std::vector<float> going = Frame();
        EXPECT_GT(PeakOf(going, 90, 90 + 132), 0.6f * full) << withItsObject << ": cut off in its first 3 ms";
        EXPECT_LT(PeakOf(going, kFrame - 44, kFrame), 0.15f * full) << withItsObject << ": still loud";
        EXPECT_LT(PeakOf(Frame(), 44, kFrame), 1e-4f) << withItsObject;
        if (!withItsObject) engine.Destroy(source.Object());
        for (int i = 0; i < 5; ++i) Frame();
    }
}

// Effects at +10 dB peaked at +4 dBFS: loud sounds meeting in the mix must not pass full scale.
TEST_F(Loopback, TheMixNeverPassesFullScale) {
    auto mixer = Mixer();
    mixer->SetFloat("SoundFX", 10);
    for (const float hertz : {110.0f, 331.0f, 537.0f}) {
        auto& source = Source(Tone(0.9f, 1, hertz));
        source.mixer = mixer;
        source.outputGroup = "SoundFX";
        source.Play();
    }
    float peak = 0;
    for (int i = 0; i < 40; ++i) peak = std::max(peak, PeakOf(Frame(), 0, kFrame));
    EXPECT_GT(peak, 0.9f);                                          // loud, and limited rather than quietened
    EXPECT_LE(peak, 1.0f + 1e-6f) << std::setprecision(9) << peak;  // full scale, to the last bit of a float
}

// Every dinosaur sounded as if it stood beside the listener.
TEST_F(Loopback, APlacedSoundIsPannedAndFallsWithDistance) {
    engine.CreateObject("Ears").AddComponent<engine::AudioListener>();  // at the origin, facing +z
    auto& source = Source(Tone(0.5f, 1));
    source.loop = true;
    source.spatialBlend = 1;
    source.minDistance = 5;
    source.maxDistance = 400;
    source.Play();
    auto heard = [&](engine::Vector3 at) {
        source.Object().transform.SetPosition(at);
        Frame();
        Frame();  // the change of level eased in
        const std::vector<float> out = Frame();
        float left = 0, right = 0;
        for (int i = 0; i < kFrame; ++i) {
            left = std::max(left, std::abs(out[2 * i]));
            right = std::max(right, std::abs(out[2 * i + 1]));
        }
        return std::pair(left, right);
    };
    const auto [leftOfRight, rightOfRight] = heard({10, 0, 0});
    const auto [leftOfLeft, rightOfLeft] = heard({-10, 0, 0});
    EXPECT_GT(rightOfRight, 2 * leftOfRight);
    EXPECT_GT(leftOfLeft, 2 * rightOfLeft);
    const auto [aheadLeft, aheadRight] = heard({0, 0, 10});
    EXPECT_NEAR(aheadLeft, aheadRight, 0.01f);
    const auto [farLeft, farRight] = heard({0, 0, 300});
    EXPECT_LT(20 * std::log10(farLeft / aheadLeft), -40);  // 0.0042 against 0.49: -41 dB
    EXPECT_EQ(heard({0, 0, 450}), std::pair(0.0f, 0.0f));
}

}  // namespace
