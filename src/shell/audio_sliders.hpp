#pragma once
// The components on the settings sliders: they copy a level into their slider when they start, and the slider's
// value into a store, the mixer or the music when it moves or a control calls them.

#include "engine/audio/audio.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "engine/ui/widgets.hpp"
#include "shell/audio_levels.hpp"

namespace engine {
class ComponentTypes;
}

namespace shell {

/// The four sliders of the first store: voice and effects in decibels, music and interface sounds as fractions.
class SoundSliders final : public engine::Component {
public:
    engine::Ref<MainAudioController> mac;
    std::shared_ptr<engine::AudioMixer> masterMixer;
    engine::Ref<engine::Slider> sfxSlider, musicSlider, menuSlider, voiceSlider;
    float sfxVol = 0, musicVol = 0, menuVol = 0, voiceVol = 0;

    void SetMenuVolume();
    void SetSFX();
    void SetVoiceVolume();
    void SetMusic();
    static void Describe(engine::Fields<SoundSliders>& f);

private:
    void OnStart() override;
    /// Stores a slider's value; the mixer parameter too when one is named; then refreshes the first store.
    void Apply(engine::Ref<engine::Slider>& slider, float& copy, const char* key, const char* parameter);
};

/// Shows a position of the second store on the slider of its own object when it starts.
template <float AudioData::* Position>
class LoadPosition : public engine::Component {
protected:
    void OnStart() override {
        _slider = GetComponent<engine::Slider>();
        auto instance = SharedOf(*this).instance;
        if (_slider && instance) _slider->SetValue(instance.Get()->*Position);
    }
    engine::Ref<engine::Slider> _slider;
};

class LoadMusicVolume final : public LoadPosition<&AudioData::voulume_music> {};
class LoadSoundFxVolume final : public LoadPosition<&AudioData::voulume_soundfx> {};

/// Copies its slider's value into a position of the second store, in memory only, when a control calls it.
template <float AudioData::* Position>
class SavePosition : public engine::Component {
public:
    engine::Ref<engine::Slider> _slider;
    void SaveAudioSettings() {
        auto instance = SharedOf(*this).instance;
        if (_slider && instance) instance.Get()->*Position = _slider->Value();
    }
    template <class F>
    static void Describe(F& f) {
        f("_slider", &SavePosition::_slider).Operation("SaveAudioSettings", &SavePosition::SaveAudioSettings);
    }
};

class SaveMusicSlider final : public SavePosition<&AudioData::voulume_music> {};
class SaveSoundFXVolume final : public SavePosition<&AudioData::voulume_soundfx> {};
class SaveVoice final : public SavePosition<&AudioData::voulume_voice> {};

/// Sets "voice" on the mixer that its voice-over source plays into, at 20 log10 of a slider position, and keeps
/// the decibels it set.
template <float SharedAudio::* Level>
class VoiceLevel : public engine::Component {
public:
    engine::Ref<engine::AudioSource> voiceOver_audioSource;
    void SetLevel(float sliderValue) {
        const float decibels = 20.0f * std::log10(sliderValue);
        SharedOf(*this).*Level = decibels;
        if (voiceOver_audioSource && voiceOver_audioSource->mixer)
            voiceOver_audioSource->mixer->SetFloat("voice", decibels);
    }
    float AdjustedVolume() const { return SharedOf(*this).*Level; }
    template <class F>
    static void Describe(F& f) {
        f("voiceOver_audioSource", &VoiceLevel::voiceOver_audioSource).Operation("SetLevel", &VoiceLevel::SetLevel);
    }
};

class SetVolumeVoice final : public VoiceLevel<&SharedAudio::setVolumeVoiceLevel> {};
class Mixer final : public VoiceLevel<&SharedAudio::mixerLevel> {};

/// Shows the voice-over position on its slider and sends the slider's moves to the "VolumeSlider" object's
/// `SetVolumeVoice`.
class LoadVoiceVolume final : public engine::Component {
    void OnStart() override;
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::SceneObject> VolumeSlider;
    engine::Ref<SetVolumeVoice> _setVolumeVoice;
};

/// Sets the voice-over source's volume to the voice-over position when it starts.
class PlanetAudioSource final : public engine::Component {
    void OnStart() override;
    engine::Ref<engine::AudioSource> _audioSource;
};

/// Sets the music's volume at once from a slider.
class SetVolume final : public engine::Component {
public:
    void SetLevel(float sliderValue);
    static void Describe(engine::Fields<SetVolume>& f) { f.Operation("SetLevel", &SetVolume::SetLevel); }

private:
    void OnStart() override;
    engine::Ref<engine::PlaylistController> _playlistController;
};

/// Follows the music switch: the volume the playlist had when the toggler was made, or silence. `print` shows the
/// switch, that volume and the stored music level ("MusicFloat") beside it, so that a script can hold the playlist to
/// them.
class MusicToggler final : public engine::Component {
public:
    void UpdateMusicState();
    bool MusicOn() const;
    float InitialMusicVolume() const { return initialMusicVolume; }
    float StoredMusicLevel() const;
    static void Describe(engine::Fields<MusicToggler>& f) {
        f.Operation("UpdateMusicState", &MusicToggler::UpdateMusicState)
            .Property("musicOn", &MusicToggler::MusicOn)
            .Property("initialMusicVolume", &MusicToggler::InitialMusicVolume)
            .Property("MusicFloat", &MusicToggler::StoredMusicLevel);
    }

private:
    void OnCreate() override;
    engine::Ref<engine::PlaylistController> playlistController;
    float initialMusicVolume = 0;
    float musicFadeTime = 0;  // seconds; nothing sets it
};

/// Marks the settings' back control; it has no behaviour of its own.
class BackButton final : public engine::Component {};

void RegisterAudioSliders(engine::ComponentTypes& types);

}  // namespace shell
