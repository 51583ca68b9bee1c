/*
 * Keeps the stored music setting and plays interface sounds. The switch holds no state of its own:
 * each toggle reads the preference store and writes the opposite value back. A sound gets a
 * temporary object with its own audio source, which a routine removes once the clip's length has
 * passed.
 */
#include "shell/ui_animation.hpp"

#include "engine/device/preferences.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "shell/audio_levels.hpp"

namespace shell {

// Any stored value other than 1 reads as off.
bool MusicSwitchOn(engine::Engine& engine) {
    auto& store = engine.Get<engine::PreferenceStore>();
    return !store.HasKey("musicState") || store.GetInt("musicState") == 1;
}

void MusicSwitch::Toggle() {
    // On a first run the missing key reads as on, so the first toggle stores 0.
    GetEngine().Get<engine::PreferenceStore>().SetInt("musicState", MusicSwitchOn(GetEngine()) ? 0 : 1);
}

void InterfaceSound::Play() {
    if (!clip) return;
    // Full volume stays in force when the object or its controller is not found.
    float level = 1;
    if (engine::SceneObject* main = GetEngine().Find("MainAudio"))
        if (auto* controller = main->GetComponent<MainAudioController>()) level = controller->menuVol;
    engine::SceneObject& temporary = GetEngine().CreateObject("TempAudio - " + clip->name);
    temporary.transform.SetPosition(Object().transform.Position());
    auto& source = temporary.AddComponent<engine::AudioSource>();
    source.volume = level;
    source.PlayOneShot(clip);
    GetEngine().GetLog().Info("Clip Play");
    Start(RemoveLater(engine::Ref<engine::SceneObject>(temporary), clip->Length()));
}

engine::Routine InterfaceSound::RemoveLater(engine::Ref<engine::SceneObject> temporary, float seconds) {
    co_yield engine::RealSeconds{seconds};
    // The object may already have been destroyed during the wait, so the reference is tested
    // first.
    if (temporary) GetEngine().Destroy(*temporary);
}

void RegisterUiAnimation(engine::ComponentTypes& types) {
    types.Add<MusicSwitch>("MusicSwitch");
    types.Add<InterfaceSound>("InterfaceSound");
}

}  // namespace shell
