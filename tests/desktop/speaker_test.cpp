#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "desktop/speaker.hpp"
#include "engine/audio/audio.hpp"

namespace {

/// The loudest sample of the left channel over a tenth of a second, after the mixer has settled.
float Peak(desktop::Speaker& speaker) {
    speaker.Update();
    speaker.Render(2205);  // OpenAL eases gain changes in over a few milliseconds
    const std::vector<float> out = speaker.Render(4410);
    float peak = 0;
    for (std::size_t i = 0; i < out.size(); i += 2) peak = std::max(peak, std::abs(out[i]));
    return peak;
}

// What is heard, measured: the mixer's decibels reach the speaker as gains, above 1 too.
TEST(Speaker, MixerLevelsAreHeardAsTheirGains) {
    engine::Engine engine;
    std::string error;
    auto speaker = desktop::Speaker::OpenLoopback(engine, 44100, error);
    if (!speaker) GTEST_SKIP() << error;
    auto tone = std::make_shared<engine::AudioClip>();
    tone->sampleRate = 44100;
    for (int i = 0; i < 44100 * 2; ++i)
        tone->samples.push_back(0.25f * std::sin(2 * 3.14159265f * 441 * static_cast<float>(i) / 44100));
    const std::string json =
        R"({"groups": [{"name": "Master"}, {"name": "SoundFX", "parent": "Master", "exposed": "SoundFX"}]})";
    auto mixer = engine::DecodeMixer({json.begin(), json.end()}).mixer;
    auto& source = engine.CreateObject("Source").AddComponent<engine::AudioSource>();
    source.clip = tone;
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

}  // namespace
