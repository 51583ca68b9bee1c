#pragma once
// Sound as engine state: clips, sources, the mixer and the playlist, the same with a speaker and without one.
//
// A source plays its clip and any number of overlapping one-shots; each playing sound is a voice that the engine
// advances in real time, so that a sound ends on the same frame whether anyone hears it or not. A voice begins at
// its first sample when the frame that asked for it ends (the end of the next frame, when it was asked for between
// frames), and from then on moves with each frame's real time. A voice's loudness is its source's volume times the
// gains of its mixer group and every group above it, and, for a placed source, its fall-off with the distance to
// the listener. Mixer levels are decibels: minus infinity (or anything not a number) is silence, 0 dB leaves a sound
// as it is, and +6 dB doubles it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "engine/graphics/assets.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/fields.hpp"

namespace engine {

class ComponentTypes;
class Resources;

/// Sound samples as floats in [-1, 1], channels interleaved.
class AudioClip : public Asset {
public:
    const std::uint64_t serial = NextAssetSerial();
    int channels = 1;
    int sampleRate = 44100;
    std::vector<float> samples;
    /// Seconds.
    float Length() const {
        if (samples.empty()) return 0;
        const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);  // a sample each channel
        return static_cast<float>(frames) / static_cast<float>(sampleRate);
    }
};

struct DecodedClip {
    std::shared_ptr<AudioClip> clip;
    std::string error;
};
/// RIFF WAVE with 8-, 16- or 24-bit integer or 32-bit float samples, one or two channels.
DecodedClip DecodeWav(const std::vector<unsigned char>& bytes);

/// The gain that a level in decibels multiplies by; 0 for minus infinity and for what is not a number.
float DecibelsToGain(float decibels);

/// How much of a placed sound reaches `distance` metres: all of it up to `minDistance`, then falling as
/// `minDistance` / distance (6 dB for each doubling) and bent down to nothing at `maxDistance` and beyond.
float DistanceGain(float distance, float minDistance, float maxDistance);

/// Groups in a tree under "Master", each with a level in decibels, some levels exposed by a name.
class AudioMixer : public Asset {
public:
    struct Group {
        std::string name;
        std::string parent;  ///< empty for the root
        float decibels = 0;
        std::string exposed;  ///< the parameter that sets `decibels`, or empty
    };
    std::vector<Group> groups;

    /// Sets an exposed parameter; false when the mixer exposes none of that name.
    bool SetFloat(std::string_view parameter, float decibels);
    /// The parameter's level, or nothing.
    std::optional<float> GetFloat(std::string_view parameter) const;
    /// The product of the gains of a group and its ancestors; the root's for an unknown group.
    float GroupGain(std::string_view group) const;
};

struct DecodedMixer {
    std::shared_ptr<AudioMixer> mixer;
    std::string error;
};
/// {"groups": [{"name": "Master"}, {"name": "Voice", "parent": "Master", "decibels": 0, "exposed": "Facts"}]}
DecodedMixer DecodeMixer(const std::vector<unsigned char>& bytes);

class AudioSource final : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  ///< a fraction, 0 to 1
    float pitch = 1;   ///< playback speed; 2 is an octave up
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    /// 0 sounds the same everywhere; 1 comes from the object's place, fading with distance (`DistanceGain`).
    float spatialBlend = 0;
    float minDistance = 1;    ///< metres within which it is heard at full level
    float maxDistance = 500;  ///< metres from which it is no longer heard
    /// Where its sound goes: a group of a mixer; no mixer is the master output.
    std::shared_ptr<AudioMixer> mixer;
    std::string outputGroup = "Master";

    /// Starts the clip from its beginning, replacing what `Play` started before; one-shots go on.
    void Play();
    /// Plays a clip over whatever else is playing, at `volumeScale` of the source's volume.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
    /// Ends every sound of the source, one-shots included.
    void Stop();
    bool IsPlaying() const;
    /// How many sounds it plays now, its one-shots included; `print` shows it as "playing".
    int PlayingCount() const;
    /// The clips of the sounds it plays now, in the order they began; `print` shows them as "sounds".
    std::vector<std::shared_ptr<AudioClip>> PlayingClips() const;
    /// Seconds into the clip started by `Play`.
    float Time() const;

    static void Describe(Fields<AudioSource>& f);

private:
    void OnStart() override;
    void OnDisable() override;
};

/// The ears: the main camera's place when no listener is enabled.
class AudioListener final : public Component {
private:
    void OnEnable() override;
    void OnDisable() override;
};

/// A sound that is playing.
struct Voice {
    std::uint64_t id = 0;
    Ref<AudioSource> source;
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1;
    bool oneShot = false;
    double position = 0;  ///< seconds into the clip
    bool fresh = true;    ///< asked for and not yet begun: its frame has not ended
};

class Audio final : public Service {
public:
    explicit Audio(Engine& engine);

    const std::vector<Voice>& Voices() const { return voices_; }
    /// How loud a voice is before distance: source volume, one-shot scale and the mixer's gains.
    float Gain(const Voice& v) const;
    /// How loud a voice reaches the listener: `Gain`, and for a placed source its fall-off with distance.
    float HeardGain(const Voice& v) const;
    Vector3 ListenerPosition() const;
    Quaternion ListenerRotation() const;
    /// True with `--no-sound`, or when no device could be opened: nothing is heard, all else is the same.
    bool silent = false;

    /// Moves every begun voice on by real time, drops those that ended, and begins the fresh ones at their first
    /// sample; runs once a frame, at its end.
    void Advance(float seconds);

    /// Plays a clip once from a place of its own: an object "TempAudio - " and the clip's name without its folder,
    /// which goes once the clip has been heard. Null, and nothing made, without a clip.
    AudioSource* PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position, float volume = 1);

private:
    friend class AudioSource;
    friend class AudioListener;
    std::uint64_t Add(AudioSource& source, std::shared_ptr<AudioClip> clip, float scale, bool oneShot);
    void StopAll(const AudioSource& source, bool oneShotsToo);

    Engine& engine_;
    std::vector<Voice> voices_;
    std::vector<AudioListener*> listeners_;
    std::uint64_t lastId_ = 0;
};

/// The music: a list of clips played one after another on its object's audio source, at its playlist volume
/// times the master volume. At or below 0 it is silent.
class PlaylistController final : public Component {
public:
    std::vector<std::shared_ptr<AudioClip>> playlist;
    float playlistVolume = 1;
    float masterVolume = 1;
    bool playOnStart = true;

    /// Sets the source's volume from the playlist and master volumes.
    void ApplyMasterVolume();
    void SetPlaylistVolume(float volume) { playlistVolume = volume; }
    /// Moves the playlist volume to `target` over `seconds`; at 0.1 s or less at once.
    void FadeToVolume(float target, float seconds);
    /// The volume the source is given: silent at or below 0.
    float EffectiveVolume() const { return playlistVolume > 0 ? playlistVolume * masterVolume : 0; }
    int CurrentSong() const { return song_; }

    static void Describe(Fields<PlaylistController>& f);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    Routine Fade(float target, float seconds);
    void PlaySong(int index);
    AudioSource* source_ = nullptr;
    RoutineHandle fade_;
    int song_ = -1;
    bool playing_ = false;
};

void RegisterAudioLoaders(Resources& resources);
void RegisterAudioComponents(ComponentTypes& types);

}  // namespace engine
