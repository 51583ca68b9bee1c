/*
 * Checks the audio code from the bottom up: decibel conversion, mixer and WAV decoding from bytes
 * built in memory, then sources, distance falloff and the playlist inside a running engine. The
 * engine tests advance time by hand in steps of 0.1 s and look at the list of playing voices and
 * their gains, so no sound has to be heard. A voice starts at the end of the frame that asked for
 * it, which is why many frame counts are one higher than the clip length suggests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "../../support/frame_runner.hpp"
#include "engine/audio/audio.hpp"
#include "engine/device/preferences.hpp"

namespace {

TEST(Decibels, GainsAreTheLevelsOfTheMixer) {
    // The gain is 10^(dB / 20), so 5 dB gives 10^0.25 = 1.77828. Minus infinity and NaN must both
    // come out as silence, because a NaN gain would spoil whatever it is multiplied into.
    const struct {
        float decibels;
        float gain;
    } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {6.0206f, 2}, {-20, 0.1f}, {5, 1.77828f}, {-INFINITY, 0}, {NAN, 0}};
    for (const auto& c : cases) EXPECT_NEAR(engine::DecibelsToGain(c.decibels), c.gain, 1e-4) << c.decibels;
}

// A chain of three groups: Master, Facts, Voice. The last is exposed in lower case, so a mix-up of
// group names and exposed names shows; Master exposes no level at all.
engine::AudioMixer Mixer() {
    const std::string json =
        R"({"groups": [{"name": "Master"}, {"name": "Facts", "parent": "Master", "exposed": "Facts"},
        {"name": "Voice", "parent": "Facts", "exposed": "voice"}]})";
    return *engine::DecodeMixer({json.begin(), json.end()}).mixer;
}

TEST(Mixer, ExposedLevelsMultiplyDownTheTree) {
    engine::AudioMixer m = Mixer();
    EXPECT_TRUE(m.SetFloat("Facts", -6.0206f));
    EXPECT_TRUE(m.SetFloat("voice", -6.0206f));
    EXPECT_FALSE(m.SetFloat("Music", 0));
    // Each group halves the level, so Voice gets 0.5 * 0.5 while its parent Facts keeps 0.5.
    EXPECT_NEAR(m.GroupGain("Voice"), 0.25f, 1e-4);
    EXPECT_NEAR(m.GroupGain("Facts"), 0.5f, 1e-4);
    EXPECT_EQ(m.GetFloat("voice"), -6.0206f);
    // log10(0) is minus infinity, which has to pass through the mixer as a gain of exactly 0.
    m.SetFloat("voice", 20 * std::log10(0.0f));  // a slider at 0 is silence, not noise
    EXPECT_EQ(m.GroupGain("Voice"), 0);
    // Valid JSON, but an array where an object is expected: decoding gives no mixer.
    EXPECT_FALSE(engine::DecodeMixer({'[', ']'}).mixer);
}

// Builds a WAV file with a 16-byte format chunk and one data chunk. A non-negative `claimed`
// replaces the true data size in the header, to make a file that lies about its length. The RIFF
// size stays 0, so these tests also need a decoder that does not depend on it.
std::vector<unsigned char> Wav(int bits, int channels, int rate, std::vector<unsigned char> data, int claimed = -1) {
    std::vector<unsigned char> out = {'R', 'I', 'F', 'F', 0,   0,   0,  0, 'W', 'A',
                                      'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0,   0};
    auto put16 = [&](int v) {
        out.insert(out.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)});
    };
    // WAV numbers are little-endian, low byte first: 8000 is 0x1F40 and is written 40 1F 00 00.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    // Format 1 is plain PCM. The fields from here to the bit depth add up to the 16 bytes
    // announced above, so adding one means changing that size.
    put16(1);
    put16(channels);
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(channels * bits / 8);
    put16(bits);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(static_cast<std::uint32_t>(claimed >= 0 ? claimed : static_cast<int>(data.size())));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(Wav, SamplesAreReadAndLiesRefused) {
    // 0x4000 is 16384, and 16384 / 32768 = 0.5; 0xC000 is the same distance below zero.
    const engine::DecodedClip c16 = engine::DecodeWav(Wav(16, 1, 8000, {0x00, 0x40, 0x00, 0xC0}));
    ASSERT_TRUE(c16.clip) << c16.error;
    EXPECT_EQ(c16.clip->samples, (std::vector<float>{0.5f, -0.5f}));
    EXPECT_FLOAT_EQ(c16.clip->Length(), 2.0f / 8000);
    // Eight-bit samples are unsigned with silence at 128, so 192 reads as (192 - 128) / 128 = 0.5.
    // The two bytes are one stereo frame, left then right.
    const engine::DecodedClip c8 = engine::DecodeWav(Wav(8, 2, 8000, {128, 192}));
    ASSERT_TRUE(c8.clip);
    EXPECT_EQ(c8.clip->samples, (std::vector<float>{0, 0.5f}));
    const struct {
        std::vector<unsigned char> bytes;
        const char* reason;
    } cases[] = {{Wav(16, 1, 8000, {0, 0}, 4000000), "claims 4000000 bytes"},
                 {Wav(16, 1, 50, {0, 0}), "absurd sample rate"},
                 {Wav(12, 1, 8000, {0, 0}), "not supported"},
                 {Wav(16, 9, 8000, {0, 0}), "channels"},
                 {{'R', 'I', 'F', 'F'}, "not a WAVE"}};
    for (const auto& c : cases) {
        const engine::DecodedClip d = engine::DecodeWav(c.bytes);
        EXPECT_FALSE(d.clip);
        EXPECT_NE(d.error.find(c.reason), std::string::npos) << d.error;
    }
}

// Gives each test its own engine and steps it in frames of 0.1 s. The engine is declared first
// because the audio reference is taken from it during construction.
class Sound : public ::testing::Test, public testing_support::FrameRunner {
protected:
    engine::Engine engine;
    engine::Audio& audio = engine.Get<engine::Audio>();
    std::shared_ptr<engine::AudioClip> second = Clip(1);
    std::shared_ptr<engine::AudioClip> Clip(float seconds) {
        auto c = std::make_shared<engine::AudioClip>();
        // At 1000 samples a second, a 0.1 s frame at normal pitch is exactly 100 samples, which
        // keeps the expected times simple.
        c->sampleRate = 1000;
        c->samples.assign(static_cast<std::size_t>(seconds * 1000), 0.25f);
        return c;
    }
    engine::Engine& RunnerEngine() override { return engine; }
    float FrameStep() const override { return 0.1f; }
};

// A tap sound played twice in quick succession must be heard twice, not cut off.
TEST_F(Sound, OneShotsOverlapAndEndOnTheirOwn) {
    auto& source = engine.CreateObject("Source").AddComponent<engine::AudioSource>();
    source.PlayOneShot(second);
    Frames(5);
    // Asked for after frame 5, this one begins at the end of frame 6 and ends with frame 16, the
    // last one run below. The first ran from the end of frame 1 to frame 11.
    source.PlayOneShot(second, 0.5f);
    EXPECT_EQ(audio.Voices().size(), 2u);
    EXPECT_EQ(audio.Gain(audio.Voices()[1]), 0.5f);
    Frames(6);  // 1.1 s: the first has ended, the second plays on
    EXPECT_EQ(audio.Voices().size(), 1u);
    Frames(5);
    EXPECT_FALSE(source.IsPlaying());
}

// A sound started one frame into its clip loses its attack, and more at a slow frame: it begins at its first
// sample when the frame that asked for it ends, whenever in the frame, or between frames, it was asked for.
TEST_F(Sound, ASoundBeginsAtItsFirstSampleWhenItsFrameEnds) {
    auto& onStart = engine.CreateObject("Starts").AddComponent<engine::AudioSource>();
    onStart.clip = second;
    onStart.playOnAwake = true;  // played inside the next frame
    auto& between = engine.CreateObject("Between").AddComponent<engine::AudioSource>();
    between.clip = second;
    between.Play();
    // One long frame shows that its length does not matter: neither source may have moved 0.25 s
    // into its clip.
    engine.RunFrame(0.25f);
    EXPECT_EQ(onStart.Time(), 0);
    EXPECT_EQ(between.Time(), 0);
    Frames(1);
    EXPECT_NEAR(onStart.Time(), 0.1f, 1e-6);
    EXPECT_NEAR(between.Time(), 0.1f, 1e-6);
}

TEST_F(Sound, PlayRestartsStopEndsAllAndPitchSpeedsUp) {
    auto& source = engine.CreateObject("Source").AddComponent<engine::AudioSource>();
    source.clip = Clip(2);
    source.pitch = 2;
    source.Play();
    source.PlayOneShot(Clip(3));
    Frames(5);
    EXPECT_NEAR(source.Time(), 0.8f, 1e-4);  // heard from the end of the first frame: 0.4 s at twice the speed
    source.Play();
    // Play() replaces the voice of the source's own clip, but the one-shot goes on: 3 s at double
    // speed lasts 1.5 s. Stop() below ends both.
    EXPECT_EQ(audio.Voices().size(), 2u);
    EXPECT_EQ(source.Time(), 0);
    source.Stop();
    EXPECT_TRUE(audio.Voices().empty());
    source.loop = true;
    source.Play();
    // The 2 s clip takes 1 s at this pitch, so after 3 s it can only be playing because it looped.
    Frames(30);
    EXPECT_TRUE(source.IsPlaying());
    source.Object().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(Sound, AClipPlayedAtAPointTakesItsObjectAwayOnceHeard) {
    second->name = "sounds/Click";
    engine::AudioSource* s = audio.PlayClipAtPoint(second, {1, 2, 3}, 0.25f);
    ASSERT_NE(s, nullptr);
    // The object is named after the last part of the clip's path.
    EXPECT_EQ(s->Object().name, "TempAudio - Click");
    EXPECT_EQ(s->Object().transform.Position(), (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(audio.Gain(audio.Voices()[0]), 0.25f);
    Frames(11);  // the second ends with the eleventh frame, and its object goes with the next
    EXPECT_NE(engine.Find("TempAudio - Click"), nullptr);
    Frames(1);
    EXPECT_EQ(engine.Find("TempAudio - Click"), nullptr);
    // Without a clip there is nothing to play, and null is returned.
    EXPECT_EQ(audio.PlayClipAtPoint(nullptr, {}), nullptr);
}

TEST_F(Sound, MixerGroupsAndMuteSetTheGain) {
    auto mixer = std::make_shared<engine::AudioMixer>(Mixer());
    auto& source = engine.CreateObject("Voice").AddComponent<engine::AudioSource>();
    source.mixer = mixer;
    source.outputGroup = "Voice";
    source.volume = 0.8f;
    source.clip = second;
    source.Play();
    // Set after Play(), so the gain must follow the mixer as it is now and not as it was when the
    // voice began. The result is about 1.42; gains above 1 are not cut off.
    mixer->SetFloat("Facts", 5);
    EXPECT_NEAR(audio.Gain(audio.Voices()[0]), 0.8f * 1.77828f, 1e-4);  // +5 dB really is louder
    source.mute = true;
    // Muting silences the voice without ending it: it is still in the list.
    EXPECT_EQ(audio.Gain(audio.Voices()[0]), 0);
}

// A call from an animal 300 m off sounded as loud as one beside the listener.
TEST_F(Sound, APlacedSoundFallsWithDistanceAndFadesOutAtItsFarEnd) {
    engine.CreateObject("Ears").AddComponent<engine::AudioListener>();
    auto& source = engine.CreateObject("Call").AddComponent<engine::AudioSource>();
    source.clip = second;
    source.loop = true;
    source.spatialBlend = 1;
    source.minDistance = 5;
    source.maxDistance = 400;
    source.Play();
    // Between the ends: (5 / d - 5 / 400) / (1 - 5 / 400).
    const struct {
        // At 10 m: (0.5 - 0.0125) / 0.9875 = 0.49367. Inside the near distance the gain stays 1,
        // and from the far distance on it is 0.
        float metres, gain;
    } cases[] = {{0, 1}, {5, 1}, {10, 0.49367f}, {100, 0.037975f}, {300, 0.0042194f}, {400, 0}, {2000, 0}};
    for (const auto& c : cases) {
        source.Object().transform.SetPosition({0, 0, c.metres});
        EXPECT_NEAR(audio.HeardGain(audio.Voices()[0]), c.gain, 1e-5) << c.metres;
        // Gain() leaves distance out; only HeardGain() includes it.
        EXPECT_EQ(audio.Gain(audio.Voices()[0]), 1);
    }
    source.spatialBlend = 0;  // not placed: the same everywhere
    EXPECT_EQ(audio.HeardGain(audio.Voices()[0]), 1);
    source.spatialBlend = 0.5f;
    // The source is still 2000 m away, where the placed part is 0, so half of the unplaced gain of
    // 1 remains.
    EXPECT_NEAR(audio.HeardGain(audio.Voices()[0]), 0.5f, 1e-6);
}

class Playlist : public Sound {
protected:
    engine::PreferenceStore& prefs = engine.Get<engine::PreferenceStore>();
    engine::PlaylistController& Make() {
        engine::SceneObject& o = engine.CreateObject("PlaylistController");
        return o.AddComponent<engine::PlaylistController>();
    }
};

TEST_F(Playlist, StartsFromTheStoredMusicLevelOnlyAfterTheFirstRun) {
    EXPECT_EQ(Make().playlistVolume, 0.5f);
    // The stored level is used only once this key is set, and it is picked up when the controller
    // is added, so both values must be in place before Make().
    prefs.SetInt("FirstLoad", 99);
    prefs.SetFloat("MusicFloat", 0.4f);
    EXPECT_EQ(Make().playlistVolume, 0.4f);
}

TEST_F(Playlist, IsSilentAtOrBelowZeroAndFades) {
    engine::PlaylistController& music = Make();
    music.playlist = {second};
    engine::AudioSource& source = *music.Object().GetComponent<engine::AudioSource>();
    // The requested level is kept as given, while the source's own volume stops at 0.
    music.FadeToVolume(-90, 0);
    EXPECT_EQ(music.playlistVolume, -90);
    EXPECT_EQ(source.volume, 0);
    music.FadeToVolume(0.8f, 0.1f);  // a tenth of a second counts as at once
    EXPECT_FLOAT_EQ(source.volume, 0.8f);
    music.FadeToVolume(0.2f, 1);
    // Half of the one-second fade from 0.8 to 0.2: 0.8 - 0.6 * 0.5 = 0.5. The six frames after it
    // run past the end, and the level must land on 0.2 without overshooting.
    Frames(5);
    EXPECT_NEAR(music.playlistVolume, 0.5f, 1e-4);
    Frames(6);
    EXPECT_FLOAT_EQ(music.playlistVolume, 0.2f);
    music.masterVolume = 0.5f;
    music.ApplyMasterVolume();
    // The source gets the product, 0.2 * 0.5.
    EXPECT_FLOAT_EQ(source.volume, 0.1f);
}

TEST_F(Playlist, PlaysItsSongsInTurn) {
    engine::PlaylistController& music = Make();
    music.playlist = {Clip(0.5f), Clip(0.5f)};
    Frames(1);
    EXPECT_EQ(music.CurrentSong(), 0);
    // Six frames are 0.6 s, enough for a 0.5 s song to end and the next to be started. After the
    // last song the index wraps round to 0.
    Frames(6);
    EXPECT_EQ(music.CurrentSong(), 1);
    Frames(6);
    EXPECT_EQ(music.CurrentSong(), 0);
}

}  // namespace
