#pragma once
// The facts panel: a fact's sentence revealed while its voice-over plays and the music dips; the fact buttons of
// every panel stay locked until the text has faded.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {
class ComponentTypes;
}

namespace shell {

/// Collects the fact buttons of every panel of its scene, on the object "Buttons".
class FactButtonHolder final : public engine::Component {
public:
    std::vector<engine::Ref<engine::Button>> factButtons;
};

class Facts final : public engine::Component {
public:
    struct FactData {
        std::shared_ptr<engine::AudioClip> _audioClip;
        std::string _phrase;
        static void Describe(engine::Fields<FactData>& f) {
            f("_audioClip", &FactData::_audioClip)("_phrase", &FactData::_phrase);
        }
    };

    std::vector<FactData> _facts;
    float volChange = 0.2f;  ///< how far the music dips, in playlist volume
    engine::Ref<engine::Text> displayText;
    float fadeSpeed = 0.01f;  ///< alpha lost per frame
    engine::Ref<engine::TextAnimator> textAnimatorPlayer;
    float timeToWaitBeforeFade = 0;  ///< seconds
    engine::Ref<engine::Button> btn_fact, btn_RandomFact, btn_observation, btn_info;

    /// Shows the facts in turn, wrapping after the last; nothing while a fact holds the buttons locked, however it is
    /// asked for, so that one voice-over plays at a time.
    void DisplayFact();
    /// Shows a fact other than the last random one; likewise nothing while a fact is showing.
    void DisplayRandomFact();
    /// Stops the fact at once and brings the music back.
    void ResetPrompt();
    /// The text animator's events; "end" is the end of the sentence.
    void OnEvent(const std::string& message);
    static void Describe(engine::Fields<Facts>& f);

private:
    void OnCreate() override;
    void OnStart() override;
    void OnEnable() override;
    /// A scene left in the middle of a dip ends its routines: the kept music is faded back by itself.
    void OnDisable() override;
    bool Showing() const;
    void Show(int fact);
    void SetButtons(bool interactable);
    engine::Routine Lower();
    engine::Routine FadeOut();
    engine::Routine Restore();
    float Volume() const;
    void SetVolume(float volume);

    static constexpr float volFadeSpeed = 0.01f;  // playlist volume a frame
    int index = 0;
    float mscFloat = 0, mscFloatMin = 0;
    bool lowered_ = false;  // the music is down, or going down, for a fact
    engine::RoutineHandle lowering_, restoring_;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::PlaylistController> mV;
    engine::Ref<FactButtonHolder> lists;
    engine::Color initialTextColor;
    int lastRandomNumber = 0;
};

void RegisterFacts(engine::ComponentTypes& types);

}  // namespace shell
