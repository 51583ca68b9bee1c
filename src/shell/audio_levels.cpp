/*
 * Moves volume levels between the preference store, the mixer and the settings sliders.
 * MainAudioController fills in first-run values, then copies the store into its fields and the
 * mixer. AudioData polls for the main menu's slider while the options are open and subscribes
 * handlers that save each move and pass it to the mixer. AudioSourceRef puts the voice-over source
 * into SharedAudio, where other components pick it up.
 */
#include "shell/audio_levels.hpp"

#include <cmath>

#include "engine/device/preferences.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/scene_manager.hpp"

namespace shell {

namespace {

engine::PreferenceStore& Store(const engine::Component& c) { return c.GetEngine().Get<engine::PreferenceStore>(); }

// First-run levels: decibels for the voice and effects, fractions for the music and interface sounds.
constexpr float kFirstVoice = 5, kFirstEffects = -5, kFirstMusic = 0.4f, kFirstMenu = 0.25f;
constexpr int kFirstLoadMarker = 99;

}  // namespace

SharedAudio& SharedOf(const engine::Component& c) { return c.GetEngine().Get<SharedAudio>(); }

void MainAudioController::OnCreate() {
    auto& store = Store(*this);
    // A stored value other than the marker counts as a first run. The marker is written after the
    // levels, so finding it means they have been written before.
    if (store.GetInt("FirstLoad") != kFirstLoadMarker) {
        if (engine::SceneObject* o = GetEngine().Find("PlaylistController"))
            mV = o->GetComponent<engine::PlaylistController>();
        if (mV) {
            mV->SetPlaylistVolume(0.5f);
            mV->ApplyMasterVolume();
        }
        store.SetFloat("VoiceFloat", kFirstVoice);
        store.SetFloat("SFXFloat", kFirstEffects);
        store.SetFloat("MusicFloat", kFirstMusic);
        store.SetFloat("MenuFloat", kFirstMenu);
        store.SetInt("FirstLoad", kFirstLoadMarker);
    }
    GetEngine().DontDestroyOnLoad(Object());
    // Runs on every creation, after any first-run values are in the store, because it reads the
    // levels from there.
    UpdateVolumes();
}

// The store is the source of truth: callers write a new level there first and then call this. Only
// the effects and voice levels go to the mixer; the music and menu levels are just kept in the
// fields.
void MainAudioController::UpdateVolumes() {
    auto& store = Store(*this);
    voiceVol = store.GetFloat("VoiceFloat");
    sfxVol = store.GetFloat("SFXFloat");
    musicVol = store.GetFloat("MusicFloat");
    menuVol = store.GetFloat("MenuFloat");
    if (masterMixer) {
        masterMixer->SetFloat("SoundFX", sfxVol);
        masterMixer->SetFloat("Facts", voiceVol);
    }
}

void MainAudioController::Describe(engine::Fields<MainAudioController>& f) {
    f("masterMixer", &MainAudioController::masterMixer)("mV", &MainAudioController::mV);
    f("sfxVol", &MainAudioController::sfxVol)("voiceVol", &MainAudioController::voiceVol);
    f("musicVol", &MainAudioController::musicVol)("menuVol", &MainAudioController::menuVol);
    f.Operation("UpdateVolumes", &MainAudioController::UpdateVolumes);
}

void AudioData::OnStart() {
    SharedAudio& shared = SharedOf(*this);
    // The first component to start claims the shared slot and keeps its object across scenes. A
    // later one finds the slot taken by another and destroys its own object, so slider positions
    // stay in one place.
    if (!shared.instance) {
        GetEngine().DontDestroyOnLoad(Object());
        shared.instance = this;
    } else if (shared.instance.TryGet() != this) {
        GetEngine().Destroy(Object());
    }
}

void AudioData::OnFrame() {
    // Refreshed before Init, which tests this name. Polling each frame lets Init find the slider
    // even if it appears after the options were opened.
    sceneName = GetEngine().Scenes().Active().Name();
    if (optionsOpen) Init();
}

void AudioData::Init() {
    if (sceneName != "MainMenu") return;
    SharedAudio& shared = SharedOf(*this);
    // A slider already held has its handlers. Without this test, each frame with the options open
    // would subscribe them again, and one move would save many times.
    if (shared.voiceOverSlider) return;
    engine::SceneObject* o = GetEngine().Find("Voice_Slider");
    engine::Slider* slider = o ? o->GetComponent<engine::Slider>() : nullptr;
    if (!slider) return;
    // Shared before anything else happens, because both handlers' work and LoadAudio reach the
    // slider through SharedAudio rather than through this local.
    shared.voiceOverSlider = slider;
    const engine::Ref<engine::EngineObject> owner(this);
    slider->onValueChanged.Subscribe(owner, [this](float) { SaveVoiceOverVolume(); });
    slider->onValueChanged.Subscribe(owner, [this](float) {
        if (auto s = SharedOf(*this).voiceOverSlider) SetLevel(s->Value(), "voice");
    });
    // Comes after the subscriptions, so a change event raised by setting the stored position finds
    // both handlers in place and reaches the mixer too.
    LoadAudio();
}

void AudioData::LoadAudio() {
    auto& store = Store(*this);
    // Never stored: a 0 here would mute the voice-over and then be stored.
    if (!store.HasKey("voiceVolume")) return;
    if (auto s = SharedOf(*this).voiceOverSlider) s->SetValue(store.GetFloat("voiceVolume"));
}

// Writes the position to the store and then to the field chosen by the member pointer. The field
// is that of the shared instance, not of this object, because the load components read from there.
// An unset slider leaves everything as it was.
void AudioData::Save(engine::Ref<engine::Slider> slider, const char* key, float AudioData::* position) {
    if (!slider) return;
    const float value = slider->Value();
    auto& store = Store(*this);
    store.SetFloat(key, value);
    store.Save();
    if (auto instance = SharedOf(*this).instance) instance.Get()->*position = value;
}

void AudioData::SaveMusicVolume() { Save(SharedOf(*this).musicSlider, "musicVolume", &AudioData::voulume_music); }
void AudioData::SaveVoiceOverVolume() {
    Save(SharedOf(*this).voiceOverSlider, "voiceVolume", &AudioData::voulume_voice);
}
void AudioData::SaveSoundFxVolume() {
    Save(SharedOf(*this).soundFxSlider, "soundFxVolume", &AudioData::voulume_soundfx);
}

// Turns a linear position into decibels: 1 gives 0, 0.5 gives about -6 and 0.1 gives -20.
// Positions must not be negative, as the logarithm is then not a number.
void AudioData::SetLevel(float sliderValue, const std::string& mixerName) {
    if (masterMixer) masterMixer->SetFloat(mixerName, 20.0f * std::log10(sliderValue));
}

void AudioData::Describe(engine::Fields<AudioData>& f) {
    f("voulume_music", &AudioData::voulume_music)("voulume_voice", &AudioData::voulume_voice);
    f("voulume_soundfx", &AudioData::voulume_soundfx)("optionsOpen", &AudioData::optionsOpen);
    f("masterMixer", &AudioData::masterMixer);
    f.Operation("OptionToggle", &AudioData::OptionToggle).Operation("Init", &AudioData::Init);
    f.Operation("LoadAudio", &AudioData::LoadAudio).Operation("SaveMusicVolume", &AudioData::SaveMusicVolume);
    f.Operation("SaveVoiceOverVolume", &AudioData::SaveVoiceOverVolume);
    f.Operation("SaveSoundFxVolume", &AudioData::SaveSoundFxVolume);
}

engine::AudioSource* AudioSourceRef::Find() const { return Object().GetComponentInChildren<engine::AudioSource>(); }

void AudioSourceRef::OnCreate() {
    engine::AudioSource* found = Find();
    // Published at creation so that components reading it in their OnStart, such as Facts, can
    // find it.
    SharedOf(*this).voiceOver = found;
    _AudioSource = found;
    GetEngine().GetLog().Info("Got vo---------------------------------");
}

void AudioSourceRef::OnFrame() {
    SharedAudio& shared = SharedOf(*this);
    // Fills the shared slot again whenever it is empty, for instance after another component's
    // source is gone. If the search finds nothing, it is repeated on the next frame.
    if (shared.voiceOver) return;
    shared.voiceOver = Find();
    GetEngine().GetLog().Info("LOST vo---------------------------------");
}

void RegisterAudioLevels(engine::ComponentTypes& types) {
    types.Add<MainAudioController>("MainAudioController");
    types.Add<AudioData>("AudioData");
    types.Add<AudioSourceRef>("AudioSourceRef");
}

}  // namespace shell
