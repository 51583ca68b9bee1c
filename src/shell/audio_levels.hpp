#pragma once
// The two stores of audio levels and the voice-over source.
//
// `MainAudioController` keeps "VoiceFloat" and "SFXFloat" (decibels, for the mixer's "Facts" and "SoundFX"),
// "MusicFloat" (the playlist's volume) and "MenuFloat" (interface sounds), and writes their first-run values once.
// `AudioData` keeps slider positions under "musicVolume", "voiceVolume" and "soundFxVolume"; in the main menu it
// wires the voice-over slider to the mixer's "voice" at 20 log10 of the position. What the store's components share
// for the life of the program (the one `AudioData`, its sliders, the voice-over source) lives in `SharedAudio`.

#include <memory>
#include <string>

#include "engine/audio/audio.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/fields.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {
class ComponentTypes;
}

namespace shell {

class AudioData;

/// What the audio components share for the life of the program.
struct SharedAudio final : engine::Service {
    explicit SharedAudio(engine::Engine&) {}
    engine::Ref<AudioData> instance;  ///< the first `AudioData` to start; never cleared
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> voiceOverSlider;
    engine::Ref<engine::Slider> soundFxSlider;
    engine::Ref<engine::AudioSource> voiceOver;  ///< published by `AudioSourceRef`
    float setVolumeVoiceLevel = 0;               ///< the last decibels `SetVolumeVoice` set
    float mixerLevel = 0;                        ///< the last decibels `Mixer` set
};

SharedAudio& SharedOf(const engine::Component& c);

/// The first store: four levels in the preference store, two of them applied to the mixer. Its object outlives
/// scene loads; copies are not checked for.
class MainAudioController final : public engine::Component {
public:
    std::shared_ptr<engine::AudioMixer> masterMixer;
    engine::Ref<engine::PlaylistController> mV;
    float sfxVol = 0, voiceVol = 0, musicVol = 0, menuVol = 0;

    /// Reads the four levels again and sets "SoundFX" and "Facts".
    void UpdateVolumes();
    static void Describe(engine::Fields<MainAudioController>& f);

private:
    void OnCreate() override;
};

/// The second store: slider positions, one instance a run.
class AudioData final : public engine::Component {
public:
    float voulume_music = 0;
    float voulume_voice = 0;
    float voulume_soundfx = 0;
    std::string sceneName;
    bool optionsOpen = false;
    std::shared_ptr<engine::AudioMixer> masterMixer;

    void OptionToggle() { optionsOpen = !optionsOpen; }
    /// Wires the voice-over slider of the main menu, once per visit.
    void Init();
    /// Sets the voice-over slider from the store; a position never stored leaves the slider as the scene made it.
    void LoadAudio();
    void SaveMusicVolume();
    void SaveVoiceOverVolume();
    void SaveSoundFxVolume();
    /// Sets a mixer parameter to 20 log10 of a slider position: 0 is minus infinity decibels.
    void SetLevel(float sliderValue, const std::string& mixerName);
    static void Describe(engine::Fields<AudioData>& f);

private:
    void OnStart() override;
    void OnFrame() override;
    void Save(engine::Ref<engine::Slider> slider, const char* key, float AudioData::* position);
};

/// Publishes the audio source that plays voice-overs.
class AudioSourceRef final : public engine::Component {
public:
    engine::Ref<engine::AudioSource> _AudioSource;  // NOLINT(bugprone-reserved-identifier): its published name

private:
    void OnCreate() override;
    void OnFrame() override;
    engine::AudioSource* Find() const;
};

void RegisterAudioLevels(engine::ComponentTypes& types);

}  // namespace shell
