#include "desktop/speaker.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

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
    float gainLimit = 1;
    struct Buffer {
        ALuint id = 0;
        std::weak_ptr<engine::AudioClip> clip;
    };
    std::unordered_map<std::uint64_t, Buffer> buffers;
    std::unordered_map<std::uint64_t, ALuint> sources;  // voice id -> source

    explicit Impl(engine::Engine& e) : engine(e) {}
    ~Impl() {
        if (context) {
            for (auto& [id, s] : sources) alDeleteSources(1, &s);
            for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.id);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    bool Start(const ALCint* attributes, std::string& error) {
        context = alcCreateContext(device, attributes);
        if (!context || !alcMakeContextCurrent(context)) {
            error = "the sound device refused a context";
            return false;
        }
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        if (alIsExtensionPresent("AL_SOFT_gain_clamp_ex")) gainLimit = alGetFloat(AL_GAIN_LIMIT_SOFT);
        gainLimit = std::max(gainLimit, 1.0f);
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
    if (!impl->Start(nullptr, error)) return nullptr;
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
    const ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate, 0};
    if (!impl->render || !impl->Start(attributes, error)) return nullptr;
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

    std::unordered_map<std::uint64_t, ALuint> kept;
    for (const engine::Voice& v : audio.Voices()) {
        const engine::AudioSource* src = v.source.TryGet();
        if (!src || !v.clip || v.clip->samples.empty()) continue;
        ALuint id = 0;
        if (auto it = s.sources.find(v.id); it != s.sources.end()) {
            id = it->second;
            s.sources.erase(it);
        } else {
            alGenSources(1, &id);
            alSourcei(id, AL_BUFFER, static_cast<ALint>(s.BufferOf(v.clip)));
            alSourcef(id, AL_MAX_GAIN, s.gainLimit);
            alSourcef(id, AL_SEC_OFFSET, static_cast<float>(v.position));
            alSourcePlay(id);
        }
        alSourcei(id, AL_LOOPING, !v.oneShot && src->loop ? AL_TRUE : AL_FALSE);
        alSourcef(id, AL_GAIN, std::min(audio.Gain(v), s.gainLimit));
        alSourcef(id, AL_PITCH, std::clamp(src->pitch, 0.01f, 4.0f));
        const bool spatial = src->spatialBlend >= 0.5f;
        alSourcei(id, AL_SOURCE_RELATIVE, spatial ? AL_FALSE : AL_TRUE);
        if (spatial) {
            Put(id, AL_POSITION, src->Object().transform.Position());
            alSourcef(id, AL_REFERENCE_DISTANCE, std::max(0.01f, src->minDistance));
            alSourcef(id, AL_MAX_DISTANCE, std::max(src->minDistance, src->maxDistance));
        } else {
            alSource3f(id, AL_POSITION, 0, 0, 0);
        }
        kept[v.id] = id;
    }
    for (auto& [voice, id] : s.sources) {
        alSourceStop(id);
        alDeleteSources(1, &id);
    }
    s.sources = std::move(kept);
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
