#include "desktop/speaker.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/scene/engine.hpp"

namespace desktop {

namespace {

/// Our space is left-handed; OpenAL's is right-handed with the same x and y.
void Put(ALuint source, ALenum what, engine::Vector3 v) { alSource3f(source, what, v.x, v.y, -v.z); }

}  // namespace

struct Speaker::Impl {
    engine::Engine& engine;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    LPALCGETINTEGER64VSOFT clock = nullptr;
    float gainLimit = 1;
    struct Buffer {
        ALuint id = 0;
        std::weak_ptr<engine::AudioClip> clip;
    };
    struct Playing {
        ALuint id = 0;
        std::shared_ptr<engine::AudioClip> clip;  // keeps its buffer while the source plays it
    };
    /// A source whose voice has gone, silenced and kept until the device has mixed its fade.
    struct Fading {
        Playing source;
        ALCint64SOFT since = 0;  // the device's clock when it was silenced
        int updates = 0;
    };
    std::unordered_map<std::uint64_t, Buffer> buffers;
    std::unordered_map<std::uint64_t, Playing> sources;  // by voice id
    std::vector<Fading> fading;

    explicit Impl(engine::Engine& e) : engine(e) {}
    ~Impl() {
        if (context) {
            for (auto& [voice, p] : sources) alDeleteSources(1, &p.id);
            for (Fading& f : fading) alDeleteSources(1, &f.source.id);
            for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.id);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    /// Opens a context on `device` with `attributes` (pairs, without the closing 0) and the output limiter.
    bool Start(std::vector<ALCint> attributes, std::string& error) {
        // The mix never passes full scale, however many loud sounds meet: a device would clip it.
        if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter"))
            attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE});
        attributes.push_back(0);
        context = alcCreateContext(device, attributes.data());
        if (!context || !alcMakeContextCurrent(context)) {
            error = "the sound device refused a context";
            return false;
        }
        // The engine works out the fall-off with distance; the device only pans.
        alDistanceModel(AL_NONE);
        if (alIsExtensionPresent("AL_SOFT_gain_clamp_ex")) gainLimit = alGetFloat(AL_GAIN_LIMIT_SOFT);
        gainLimit = std::max(gainLimit, 1.0f);
        if (alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
            clock = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
        return true;
    }

    ALuint BufferOf(const std::shared_ptr<engine::AudioClip>& clip) {
        Buffer& b = buffers[clip->serial];
        if (!b.id) {
            std::vector<std::int16_t> pcm(clip->samples.size());
            for (std::size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(clip->samples[i], -1.0f, 1.0f) * 32767.0f));
            alGenBuffers(1, &b.id);
            alBufferData(b.id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                         static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sampleRate);
            b.clip = clip;
        }
        return b.id;
    }

    /// Nanoseconds of sound the device has mixed, or nothing without the device clock.
    ALCint64SOFT Clock() const {
        ALCint64SOFT now = 0;
        if (clock) clock(device, ALC_DEVICE_CLOCK_SOFT, 1, &now);
        return now;
    }

    /// Lowers a source to silence instead of cutting it off mid-wave: the device eases a change of gain in over
    /// the next block that it mixes.
    void FadeOut(Playing source) {
        alSourcef(source.id, AL_GAIN, 0);
        alSourcei(source.id, AL_LOOPING, AL_FALSE);
        fading.push_back({std::move(source), Clock(), 0});
    }

    /// Frees the faded sources once the device has mixed well past their fade, or once they have ended.
    void EndFades() {
        constexpr ALCint64SOFT kFadeMixed = 50'000'000;  // nanoseconds: two blocks of a device's mix and more
        const ALCint64SOFT now = Clock();
        std::erase_if(fading, [&](Fading& f) {
            ALint state = AL_STOPPED;
            alGetSourcei(f.source.id, AL_SOURCE_STATE, &state);
            const bool mixed = clock ? now - f.since >= kFadeMixed : ++f.updates > 3;
            if (state == AL_PLAYING && !mixed) return false;
            alSourceStop(f.source.id);
            alDeleteSources(1, &f.source.id);
            return true;
        });
    }
};

Speaker::Speaker(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Speaker::~Speaker() = default;

std::unique_ptr<Speaker> Speaker::Open(engine::Engine& engine, std::string& error) {
    // Without sound hardware the ALSA backend prints a page of complaints of its own; the one notice is ours.
    if (!std::getenv("ALSOFT_DRIVERS") && !std::filesystem::exists("/dev/snd")) setenv("ALSOFT_DRIVERS", "-alsa", 0);
    if (!std::getenv("ALSOFT_LOGLEVEL")) setenv("ALSOFT_LOGLEVEL", "0", 0);
    auto impl = std::make_unique<Impl>(engine);
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        error = "there is no sound device";
        return nullptr;
    }
    if (!impl->Start({}, error)) return nullptr;
    return std::unique_ptr<Speaker>(new Speaker(std::move(impl)));
}

std::unique_ptr<Speaker> Speaker::OpenLoopback(engine::Engine& engine, int sampleRate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "this OpenAL cannot render into memory";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto impl = std::make_unique<Impl>(engine);
    impl->device = open ? open(nullptr) : nullptr;
    if (!impl->device) {
        error = "no loopback device";
        return nullptr;
    }
    impl->render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(impl->device, "alcRenderSamplesSOFT"));
    if (!impl->render || !impl->Start({ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                       ALC_FREQUENCY, sampleRate},
                                      error))
        return nullptr;
    return std::unique_ptr<Speaker>(new Speaker(std::move(impl)));
}

void Speaker::Update() {
    Impl& s = *impl_;
    alcMakeContextCurrent(s.context);
    const engine::Audio& audio = s.engine.Get<engine::Audio>();
    const engine::Vector3 ear = audio.ListenerPosition();
    const engine::Quaternion turn = audio.ListenerRotation();
    alListener3f(AL_POSITION, ear.x, ear.y, -ear.z);
    const engine::Vector3 at = turn * engine::Vector3::Forward(), up = turn * engine::Vector3::Up();
    const ALfloat orientation[] = {at.x, at.y, -at.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);

    std::unordered_map<std::uint64_t, Impl::Playing> kept;
    for (const engine::Voice& v : audio.Voices()) {
        const engine::AudioSource* src = v.source.TryGet();
        if (!src || !v.clip || v.clip->samples.empty()) continue;
        const float gain = std::min(audio.HeardGain(v), s.gainLimit);
        Impl::Playing playing;
        bool starts = false;
        if (auto it = s.sources.find(v.id); it != s.sources.end()) {
            playing = std::move(it->second);
            s.sources.erase(it);
        } else if (gain <= 0) {
            continue;  // out of hearing; it is started where it has got to once it comes within reach
        } else {
            playing.clip = v.clip;
            alGenSources(1, &playing.id);
            alSourcei(playing.id, AL_BUFFER, static_cast<ALint>(s.BufferOf(v.clip)));
            alSourcef(playing.id, AL_MAX_GAIN, s.gainLimit);
            alSourcef(playing.id, AL_SEC_OFFSET, static_cast<float>(v.position));
            starts = true;
        }
        const ALuint id = playing.id;
        alSourcei(id, AL_LOOPING, !v.oneShot && src->loop ? AL_TRUE : AL_FALSE);
        alSourcef(id, AL_GAIN, gain);
        alSourcef(id, AL_PITCH, std::clamp(src->pitch, 0.01f, 4.0f));
        const bool spatial = src->spatialBlend >= 0.5f;
        alSourcei(id, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
        if (spatial)
            Put(id, AL_POSITION, src->Object().transform.Position());
        else
            alSource3f(id, AL_POSITION, 0, 0, 0);
        // Only once it is placed and set, so that no block is mixed at the wrong level or from the wrong side.
        if (starts) alSourcePlay(id);
        kept[v.id] = std::move(playing);
    }
    for (auto& [voice, gone] : s.sources) s.FadeOut(std::move(gone));
    s.sources = std::move(kept);
    s.EndFades();
    std::erase_if(s.buffers, [](auto& e) {
        if (!e.second.clip.expired()) return false;
        alDeleteBuffers(1, &e.second.id);
        return true;
    });
}

std::vector<float> Speaker::Render(int frames) {
    std::vector<float> out(static_cast<std::size_t>(std::max(0, frames)) * 2);
    if (impl_->render && frames > 0) impl_->render(impl_->device, out.data(), frames);
    return out;
}

}  // namespace desktop
