/*
 * Keeps the list of sounding voices and works out how loud each is heard, from mixer groups,
 * source volume and distance to the listener. Play and PlayOneShot add voices to the Audio
 * service, and queries such as IsPlaying search its list. Advance, run from the Draw hook on
 * unscaled time, moves voices on and drops finished ones, so a sound that runs out counts as
 * playing until that pass. TemporarySound and PlaylistController poll IsPlaying to learn that a
 * sound has ended.
 */
#include "engine/audio/audio.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/device/preferences.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/resources.hpp"

namespace engine {

// Each 20 decibels is a factor of ten: 0 gives 1, -20 gives 0.1. Input above 40 is held there, so
// the gain never exceeds 100, and NaN is silence.
float DecibelsToGain(float decibels) {
    if (std::isnan(decibels) || decibels == -INFINITY) return 0;
    return std::pow(10.0f, std::min(decibels, 40.0f) / 20.0f);
}

float DistanceGain(float distance, float minDistance, float maxDistance) {
    const float near = std::max(minDistance, 1e-3f);
    if (std::isnan(distance)) return 0;
    if (distance <= near) return 1;
    if (distance >= maxDistance) return 0;
    // The inverse law, lowered by what it still gives at the far end and stretched back to 1 at the near end, so
    // that a sound fades out where it stops being heard instead of stopping there.
    const float atFar = near / maxDistance;
    // With near 1 and maxDistance 5, atFar is 0.2, so distance 2 gives (0.5 - 0.2) / 0.8 = 0.375.
    // The returns above leave near < maxDistance here, which keeps the divisor above zero.
    return (near / distance - atFar) / (1 - atFar);
}

// Sets every group exposed under this name, so one parameter can drive several; false when none
// matches. Groups with an empty `exposed` cannot be reached.
bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    bool found = false;
    for (Group& g : groups)
        if (!g.exposed.empty() && g.exposed == parameter) {
            g.decibels = decibels;
            found = true;
        }
    return found;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
    for (const Group& g : groups)
        if (g.exposed == parameter) return g.decibels;
    return std::nullopt;
}

// Multiplies the gains from the group up through its parents: -20 decibels under a parent at -20
// gives 0.1 * 0.1 = 0.01. An empty or unknown name ends the walk, so an unknown group alone gives
// 1.
float AudioMixer::GroupGain(std::string_view group) const {
    float gain = 1;
    std::string_view at = group;
    // The depth bound ends the walk when parents form a ring.
    for (std::size_t depth = 0; depth <= groups.size() && !at.empty(); ++depth) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == at; });
        if (it == groups.end()) break;
        gain *= DecibelsToGain(it->decibels);
        at = it->parent;
    }
    return gain;
}

DecodedMixer DecodeMixer(const std::vector<unsigned char>& bytes) {
    const nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array())
        return {nullptr, "is not a mixer: it needs {\"groups\": [...]}"};
    auto mixer = std::make_shared<AudioMixer>();
    for (const auto& g : doc["groups"]) {
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string())
            return {nullptr, "has a group without a name"};
        AudioMixer::Group group;
        group.name = g["name"].get<std::string>();
        // Optional fields of the wrong type are passed over and keep the group's defaults, whereas
        // a missing name refuses the whole file.
        if (g.contains("parent") && g["parent"].is_string()) group.parent = g["parent"].get<std::string>();
        if (g.contains("decibels") && g["decibels"].is_number()) group.decibels = g["decibels"].get<float>();
        if (g.contains("exposed") && g["exposed"].is_string()) group.exposed = g["exposed"].get<std::string>();
        mixer->groups.push_back(std::move(group));
    }
    return {mixer, {}};
}

// Sources

void AudioSource::Play() {
    Audio& audio = GetEngine().Get<Audio>();
    // One-shots are left sounding; only the main voice is replaced. Without a clip, Play just
    // stops the main voice.
    audio.StopAll(*this, false);
    if (clip) audio.Add(*this, clip, 1, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (oneShot && IsActiveAndEnabled()) GetEngine().Get<Audio>().Add(*this, oneShot, volumeScale, true);
}

void AudioSource::Stop() { GetEngine().Get<Audio>().StopAll(*this, true); }

// One-shots count too, so a source whose main clip has ended still plays while one of them lasts.
bool AudioSource::IsPlaying() const {
    for (const Voice& v : GetEngine().Get<Audio>().Voices())
        if (v.source.TryGet() == this) return true;
    return false;
}

int AudioSource::PlayingCount() const {
    int count = 0;
    for (const Voice& v : GetEngine().Get<Audio>().Voices())
        if (v.source.TryGet() == this) ++count;
    return count;
}

std::vector<std::shared_ptr<AudioClip>> AudioSource::PlayingClips() const {
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const Voice& v : GetEngine().Get<Audio>().Voices())
        if (v.source.TryGet() == this) clips.push_back(v.clip);
    return clips;
}

float AudioSource::Time() const {
    for (const Voice& v : GetEngine().Get<Audio>().Voices())
        if (v.source.TryGet() == this && !v.oneShot) return static_cast<float>(v.position);
    return 0;
}

void AudioSource::OnStart() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Describe(Fields<AudioSource>& f) {
    f("clip", &AudioSource::clip)("volume", &AudioSource::volume)("pitch", &AudioSource::pitch)(
        "loop", &AudioSource::loop)("playOnAwake", &AudioSource::playOnAwake)("mute", &AudioSource::mute)(
        "spatialBlend", &AudioSource::spatialBlend)("minDistance", &AudioSource::minDistance)(
        "maxDistance", &AudioSource::maxDistance)("mixer", &AudioSource::mixer)("outputGroup",
                                                                                &AudioSource::outputGroup)
        .Property("playing", &AudioSource::PlayingCount)
        .Property("sounds", &AudioSource::PlayingClips)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop);
}

void AudioListener::OnEnable() { GetEngine().Get<Audio>().listeners_.push_back(this); }
void AudioListener::OnDisable() { std::erase(GetEngine().Get<Audio>().listeners_, this); }

// The service

Audio::Audio(Engine& engine) : engine_(engine) {
    // With the drawing: the frame is presented, and the sounds it asked for begin.
    engine.AddHook(Hook::Draw, 1000, [this] { Advance(engine_.GetClock().UnscaledDeltaTime()); });
}

std::uint64_t Audio::Add(AudioSource& source, std::shared_ptr<AudioClip> clip, float scale, bool oneShot) {
    voices_.push_back({++lastId_, Ref<AudioSource>(source), std::move(clip), scale, oneShot, 0});
    return lastId_;
}

void Audio::StopAll(const AudioSource& source, bool oneShotsToo) {
    std::erase_if(voices_, [&](const Voice& v) { return v.source.TryGet() == &source && (oneShotsToo || !v.oneShot); });
}

// Loudness before distance. A muted source gives 0, but its voices still move on in Advance, so
// unmuting picks the sound up further along. Negative volumes count as 0.
float Audio::Gain(const Voice& v) const {
    const AudioSource* s = v.source.TryGet();
    if (!s || s->mute) return 0;
    const float mixer = s->mixer ? s->mixer->GroupGain(s->outputGroup) : 1;
    return std::max(0.0f, s->volume) * std::max(0.0f, v.volumeScale) * mixer;
}

float Audio::HeardGain(const Voice& v) const {
    const AudioSource* s = v.source.TryGet();
    if (!s || s->spatialBlend <= 0) return Gain(v);
    const float distance = Distance(s->Object().transform.Position(), ListenerPosition());
    // spatialBlend mixes between no distance effect and the full one: at 0.5, a distance gain of
    // 0.375 becomes 0.6875.
    return Gain(v) * Lerp(1.0f, DistanceGain(distance, s->minDistance, s->maxDistance), s->spatialBlend);
}

// The longest-enabled listener wins, then the main camera, then a default position.
// ListenerRotation keeps the same order, so that both describe the same object.
Vector3 Audio::ListenerPosition() const {
    if (!listeners_.empty()) return listeners_.front()->Object().transform.Position();
    if (const Graphics* g = engine_.Find<Graphics>())
        if (const Camera* c = g->MainCamera()) return c->Object().transform.Position();
    return {};
}

Quaternion Audio::ListenerRotation() const {
    if (!listeners_.empty()) return listeners_.front()->Object().transform.Rotation();
    if (const Graphics* g = engine_.Find<Graphics>())
        if (const Camera* c = g->MainCamera()) return c->Object().transform.Rotation();
    return {};
}

namespace {

/// Takes its object away once its source has fallen silent.
class TemporarySound final : public Component {
    void OnLateFrame() override {
        if (const AudioSource* s = GetComponent<AudioSource>(); !s || !s->IsPlaying()) GetEngine().Destroy(Object());
    }
};

}  // namespace

AudioSource* Audio::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vector3 position, float volume) {
    if (!clip) return nullptr;
    // The clip's own name, without its folder: a '/' would make the object's name a path.
    const std::string shortName = clip->name.substr(clip->name.rfind('/') + 1);
    SceneObject& o = engine_.CreateObject("TempAudio - " + shortName);
    o.transform.SetPosition(position);
    auto& source = o.AddComponent<AudioSource>();
    source.clip = clip;
    source.volume = volume;
    source.spatialBlend = 1;
    source.Play();
    // Added after Play, so that the voice is already listed when the first check runs. The
    // returned source lasts only until that check destroys the object.
    o.AddComponent<TemporarySound>();
    return &source;
}

void Audio::Advance(float seconds) {
    std::erase_if(voices_, [&](Voice& v) {
        const AudioSource* s = v.source.TryGet();
        if (!s || !v.clip) return true;
        // The elapsed time passed before the voice began, so its first pass only clears the mark.
        if (v.fresh) {
            v.fresh = false;
            return false;
        }
        // A negative pitch counts as 0 and holds the voice in place.
        v.position += static_cast<double>(seconds) * std::max(0.0f, s->pitch);
        const double length = v.clip->Length();
        if (v.position < length) return false;
        // One-shots end even on a looping source. A clip of zero length ends too, because fmod by
        // 0 gives NaN.
        if (!v.oneShot && s->loop && length > 0) {
            // Keeps the overshoot: position 2.25 in a 2-second clip goes on at 0.25, so the loop
            // does not drift.
            v.position = std::fmod(v.position, length);
            return false;
        }
        return true;
    });
}

// The playlist

void PlaylistController::OnCreate() {
    source_ = GetComponent<AudioSource>();
    if (!source_) source_ = &Object().AddComponent<AudioSource>();
    // The stored music level is taken before anything else, once the first run has written it.
    PreferenceStore& prefs = GetEngine().Get<PreferenceStore>();
    // Only a FirstLoad of 99 makes the stored level count; otherwise 0.5 replaces whatever the
    // field held.
    if (prefs.GetInt("FirstLoad") == 99) {
        playlistVolume = prefs.GetFloat("MusicFloat");
        prefs.SetInt("FirstLoad", 99);
    } else {
        playlistVolume = 0.5f;
    }
    ApplyMasterVolume();
}

void PlaylistController::OnStart() {
    if (playOnStart && !playlist.empty()) PlaySong(0);
}

void PlaylistController::PlaySong(int index) {
    if (playlist.empty() || !source_) return;
    song_ = index % static_cast<int>(playlist.size());
    source_->clip = playlist[static_cast<std::size_t>(song_)];
    // A lone song loops within its own voice, so OnFrame need not restart it.
    source_->loop = playlist.size() == 1;
    source_->Play();
    playing_ = true;
}

void PlaylistController::OnFrame() {
    // `playing_` stays false until a first PlaySong, so a list that was not started is left alone.
    // One-shots on the same source delay the next song, as IsPlaying counts them.
    if (playing_ && source_ && !source_->IsPlaying()) PlaySong(song_ + 1);
}

void PlaylistController::ApplyMasterVolume() {
    if (source_) source_->volume = EffectiveVolume();
}

void PlaylistController::FadeToVolume(float target, float seconds) {
    // The running fade must end first, or two routines would write playlistVolume in turn.
    Stop(fade_);
    if (seconds <= 0.1f) {
        playlistVolume = target;
        ApplyMasterVolume();
        return;
    }
    fade_ = Start(Fade(target, seconds));
}

Routine PlaylistController::Fade(float target, float seconds) {
    const float from = playlistVolume;
    for (float t = 0; t < seconds;) {
        co_yield NextFrame{};
        t += GetEngine().GetClock().UnscaledDeltaTime();
        // The clamp lands the last step on the target: with seconds 1 and t 1.02 the factor is 1,
        // and the loop then ends.
        playlistVolume = LerpUnclamped(from, target, Clamp01(t / seconds));
        ApplyMasterVolume();
    }
}

void PlaylistController::Describe(Fields<PlaylistController>& f) {
    f("playlist", &PlaylistController::playlist)("playlistVolume", &PlaylistController::playlistVolume)(
        "masterVolume", &PlaylistController::masterVolume)("playOnStart", &PlaylistController::playOnStart)
        .Operation("ApplyMasterVolume", &PlaylistController::ApplyMasterVolume)
        .Operation("SetPlaylistVolume", &PlaylistController::SetPlaylistVolume);
}

void RegisterAudioLoaders(Resources& resources) {
    resources.RegisterLoader<AudioClip>(
        {{".wav"}, "sounds", [](const std::vector<unsigned char>& bytes, const std::string&) {
             // The typed result is repacked into the common one, its error text travelling along.
             DecodedClip d = DecodeWav(bytes);
             return Decoded{d.clip, d.error};
         }});
    resources.RegisterLoader<AudioMixer>(
        {{".json"}, "mixers", [](const std::vector<unsigned char>& bytes, const std::string&) {
             DecodedMixer d = DecodeMixer(bytes);
             return Decoded{d.mixer, d.error};
         }});
}

void RegisterAudioComponents(ComponentTypes& types) {
    types.Add<AudioSource>("AudioSource");
    types.Add<AudioListener>("AudioListener");
    types.Add<PlaylistController>("PlaylistController");
}

}  // namespace engine
