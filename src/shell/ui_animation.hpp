#pragma once
// The interface's music switch and its click sounds.
//
// The switch is stored as "musicState": 1 on, 0 off, absent on. Interface sounds play on a temporary object
// "TempAudio - <clip>" at the interface level (`menuVol`) of the `MainAudioController` on "MainAudio".

#include <memory>

#include "engine/audio/audio.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {
class ComponentTypes;
}

namespace shell {

bool MusicSwitchOn(engine::Engine& engine);

/// Flips the music switch; the scene binds what should follow it (the music toggler).
class MusicSwitch final : public engine::Component {
public:
    void Toggle();
    static void Describe(engine::Fields<MusicSwitch>& f) { f.Operation("Toggle", &MusicSwitch::Toggle); }
};

/// Plays its clip as an interface sound.
class InterfaceSound final : public engine::Component {
public:
    std::shared_ptr<engine::AudioClip> clip;
    void Play();
    static void Describe(engine::Fields<InterfaceSound>& f) {
        f("clip", &InterfaceSound::clip).Operation("Play", &InterfaceSound::Play);
    }

private:
    engine::Routine RemoveLater(engine::Ref<engine::SceneObject> temporary, float seconds);
};

void RegisterUiAnimation(engine::ComponentTypes& types);

}  // namespace shell
