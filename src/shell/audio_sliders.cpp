/*
 * Connects settings sliders to the levels they control. SoundSliders works on the first store: it
 * shows the stored levels at start and writes moves back to the store, the mixer or the playlist.
 * The voice components instead take their position from the shared AudioData instance, so they do
 * nothing useful until one has started. The music components drive the playlist directly, either
 * from a slider position or from the music switch.
 */
#include "shell/audio_sliders.hpp"

#include "engine/device/preferences.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "shell/ui_animation.hpp"

namespace shell {

namespace {

// Looks the playlist up by name on each call and returns null when the object or its component is
// missing, so callers must test the result.
engine::PlaylistController* Music(engine::Engine& engine) {
    engine::SceneObject* o = engine.Find("PlaylistController");
    return o ? o->GetComponent<engine::PlaylistController>() : nullptr;
}

// Silence for the playlist: anything at or below 0 is silent.
constexpr float kMusicOff = -90;

}  // namespace

// Relies on the first-run levels being in the store already; MainAudioController writes them in
// OnCreate.
void SoundSliders::OnStart() {
    auto& store = GetEngine().Get<engine::PreferenceStore>();
    if (voiceSlider) voiceSlider->SetValue(store.GetFloat("VoiceFloat"));
    if (musicSlider) musicSlider->SetValue(store.GetFloat("MusicFloat"));
    if (sfxSlider) sfxSlider->SetValue(store.GetFloat("SFXFloat"));
    if (menuSlider) menuSlider->SetValue(store.GetFloat("MenuFloat"));
}

void SoundSliders::Apply(engine::Ref<engine::Slider>& slider, float& copy, const char* key, const char* parameter) {
    engine::SceneObject* main = GetEngine().Find("MainAudio");
    mac = main ? main->GetComponent<MainAudioController>() : nullptr;
    if (!slider) return;
    copy = slider->Value();
    // The store must be written before UpdateVolumes, which reads the level back from it; the
    // other way round, the old level would be put on the mixer again. The direct mixer write below
    // also covers a scene where no "MainAudio" object is found.
    GetEngine().Get<engine::PreferenceStore>().SetFloat(key, copy);
    if (parameter && masterMixer) masterMixer->SetFloat(parameter, copy);  // decibels as they stand
    if (mac) mac->UpdateVolumes();
}

void SoundSliders::SetVoiceVolume() { Apply(voiceSlider, voiceVol, "VoiceFloat", "Facts"); }
void SoundSliders::SetSFX() { Apply(sfxSlider, sfxVol, "SFXFloat", "SoundFX"); }
// No mixer parameter belongs to this level, hence the null: the value goes to the store and,
// through UpdateVolumes, to the controller's menuVol.
void SoundSliders::SetMenuVolume() { Apply(menuSlider, menuVol, "MenuFloat", nullptr); }

// Does not use Apply, because the music level goes to the playlist instead of a mixer parameter.
// The level is stored even when no playlist is found.
void SoundSliders::SetMusic() {
    if (!musicSlider) return;
    musicVol = musicSlider->Value();
    GetEngine().Get<engine::PreferenceStore>().SetFloat("MusicFloat", musicVol);
    if (engine::PlaylistController* music = Music(GetEngine())) {
        music->SetPlaylistVolume(musicVol);
        music->ApplyMasterVolume();
    }
}

void SoundSliders::Describe(engine::Fields<SoundSliders>& f) {
    f("masterMixer", &SoundSliders::masterMixer)("sfxSlider", &SoundSliders::sfxSlider);
    f("musicSlider", &SoundSliders::musicSlider)("menuSlider", &SoundSliders::menuSlider);
    f("voiceSlider", &SoundSliders::voiceSlider);
    f.Operation("SetMenuVolume", &SoundSliders::SetMenuVolume).Operation("SetSFX", &SoundSliders::SetSFX);
    f.Operation("SetVoiceVolume", &SoundSliders::SetVoiceVolume).Operation("SetMusic", &SoundSliders::SetMusic);
}

void LoadVoiceVolume::OnStart() {
    VolumeSlider = GetEngine().Find("VolumeSlider");
    _setVolumeVoice = VolumeSlider ? VolumeSlider->GetComponent<SetVolumeVoice>() : nullptr;
    _slider = GetComponent<engine::Slider>();
    auto instance = GetEngine().Get<SharedAudio>().instance;
    // Without a shared AudioData there is no position to show, and the slider's moves are not
    // forwarded either.
    if (!_slider || !instance) return;
    _slider->SetValue(instance->voulume_voice);
    // Added after the value is set, so that the start does not reach the mixer.
    _slider->onValueChanged.Subscribe(engine::Ref<engine::EngineObject>(this), [this](float) {
        if (_setVolumeVoice && _slider) _setVolumeVoice->SetLevel(_slider->Value());
    });
}

void PlanetAudioSource::OnStart() {
    engine::SceneObject* o = GetEngine().Find("VoiceOver_AudioSource");
    _audioSource = o ? o->GetComponent<engine::AudioSource>() : nullptr;
    auto instance = GetEngine().Get<SharedAudio>().instance;
    // Uses the position as a linear volume, with no conversion to decibels. It is read once, so
    // later slider moves do not reach this source from here.
    if (_audioSource && instance) _audioSource->volume = instance->voulume_voice;
}

void SetVolume::OnStart() { _playlistController = Music(GetEngine()); }
void SetVolume::SetLevel(float sliderValue) {
    // The position is passed on unconverted, and the fade time of 0 makes the change immediate.
    if (_playlistController) _playlistController->FadeToVolume(sliderValue, 0);
}

void MusicToggler::OnCreate() {
    playlistController = GetComponent<engine::PlaylistController>();
    // Taken once at creation. Later changes to the playlist's volume or to "MusicFloat" do not
    // alter the level that the toggler returns to.
    if (playlistController) initialMusicVolume = playlistController->playlistVolume;
}

void MusicToggler::UpdateMusicState() {
    if (!playlistController) return;
    // For a playlist that stood at 0.4 at creation, switching on goes to 0.4 and switching off to
    // -90, which the playlist treats as silence.
    playlistController->FadeToVolume(MusicSwitchOn(GetEngine()) ? initialMusicVolume : kMusicOff, musicFadeTime);
}

bool MusicToggler::MusicOn() const { return MusicSwitchOn(GetEngine()); }
float MusicToggler::StoredMusicLevel() const {
    return GetEngine().Get<engine::PreferenceStore>().GetFloat("MusicFloat");
}

// The load, save and voice templates are registered through their final subclasses, each of which
// fixes the position or level it works on.
void RegisterAudioSliders(engine::ComponentTypes& types) {
    types.Add<SoundSliders>("SoundSliders");
    types.Add<LoadMusicVolume>("LoadMusicVolume");
    types.Add<LoadSoundFxVolume>("LoadSoundFxVolume");
    types.Add<LoadVoiceVolume>("LoadVoiceVolume");
    types.Add<SaveMusicSlider>("SaveMusicSlider");
    types.Add<SaveSoundFXVolume>("SaveSoundFXVolume");
    types.Add<SaveVoice>("SaveVoice");
    types.Add<PlanetAudioSource>("PlanetAudioSource");
    types.Add<SetVolumeVoice>("SetVolumeVoice");
    types.Add<Mixer>("Mixer");
    types.Add<SetVolume>("SetVolume");
    types.Add<MusicToggler>("MusicToggler");
    types.Add<BackButton>("BackButton");
}

}  // namespace shell
