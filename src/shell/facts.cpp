/*
 * Shows one fact at a time with its voice clip and dips the music meanwhile. Show locks the
 * buttons and starts Lower; the "end" event from the text then starts FadeOut, which unlocks the
 * buttons, and Restore, which raises the music. ResetPrompt and OnDisable cut this short. The
 * buttons' interactable flags serve as the lock, and while lowered_ is true mscFloat holds the
 * level to return to.
 */
#include "shell/facts.hpp"

#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "shell/audio_levels.hpp"
#include "shell/ui_animation.hpp"

namespace shell {

namespace {

// How long the music takes to come back when a panel is left during a dip: about as long as the dip took.
constexpr float kReturnSeconds = 0.4f;

}  // namespace

void Facts::OnCreate() {
    if (textAnimatorPlayer)
        textAnimatorPlayer->onEvent.Subscribe(engine::Ref<engine::EngineObject>(this),
                                              [this](const std::string& m) { OnEvent(m); });
    // Taken before any fade, since FadeOut changes the alpha of the live colour. Show and
    // ResetPrompt put this colour back.
    if (displayText) initialTextColor = displayText->color;
}

void Facts::OnStart() {
    engine::SceneObject* music = GetEngine().Find("PlaylistController");
    mV = music ? music->GetComponent<engine::PlaylistController>() : nullptr;
    if (displayText) displayText->text.clear();
    const engine::Ref<engine::EngineObject> owner(this);
    if (btn_observation && GetEngine().Scenes().Active().Name() == "ObservationModeNew")
        btn_observation->onClick.Subscribe(owner, [this] { ResetPrompt(); });
    if (btn_info) btn_info->onClick.Subscribe(owner, [this] { ResetPrompt(); });
    audioSource = GetEngine().Get<SharedAudio>().voiceOver;
}

void Facts::OnEnable() {
    engine::SceneObject* holder = GetEngine().Find("Buttons");
    lists = holder ? holder->GetComponent<FactButtonHolder>() : nullptr;
    // Without a holder there is no lock: Showing reports false and SetButtons does nothing, so a
    // press can replace the fact on display.
    if (!lists) return;
    // The holder's list may contain buttons of other panels too, so locking through it blocks
    // those as well. Unset buttons are added as empty entries, which the loops skip.
    lists->factButtons.push_back(btn_fact);
    lists->factButtons.push_back(btn_RandomFact);
}

// A missing playlist counts as silent, so Show then starts no dip.
float Facts::Volume() const { return mV ? mV->playlistVolume : 0; }

void Facts::SetVolume(float volume) {
    if (!mV) return;
    mV->SetPlaylistVolume(volume);
    mV->ApplyMasterVolume();
}

void Facts::SetButtons(bool interactable) {
    if (!lists) return;
    for (auto& b : lists->factButtons)
        if (b) b->interactable = interactable;
}

// No separate flag is kept: a single locked button in the list means that a fact is on display.
bool Facts::Showing() const {
    if (!lists) return false;
    for (const auto& b : lists->factButtons)
        if (b && !b->interactable) return true;
    return false;
}

void Facts::DisplayFact() {
    if (_facts.empty() || Showing()) return;
    Show(index);
    // Steps through the facts in order and wraps: with three facts the index runs 0, 1, 2, 0.
    index = index + 1 == static_cast<int>(_facts.size()) ? 0 : index + 1;
}

void Facts::DisplayRandomFact() {
    const int count = static_cast<int>(_facts.size());
    if (count == 0 || Showing()) return;
    int pick = 0;
    // Draws again until the pick differs from the last one. A single fact is handled apart,
    // because the loop could never end once that fact was the last pick.
    if (count > 1) {
        do pick = GetEngine().GetRandom().Range(0, count);
        while (pick == lastRandomNumber);
        lastRandomNumber = pick;
    }
    Show(pick);
}

// Expects a valid index; both callers return early when there are no facts.
void Facts::Show(int fact) {
    if (Volume() > 0) {
        // Both routines are stopped first, since a Restore still running would raise the volume
        // while Lower takes it down.
        Stop(restoring_);
        Stop(lowering_);
        lowering_ = Start(Lower());
    }
    // While a dip is under way the level to return to stays the one from before it.
    if (!lowered_) mscFloat = Volume();
    // With a level of 0.4 and a volChange of 0.3 the dip aims at 0.1. If another fact starts when
    // the volume is down to 0.2, mscFloat is still 0.4 and the target still 0.1, so repeated facts
    // do not ratchet the music down.
    mscFloatMin = mscFloat - volChange;
    lowered_ = true;
    const FactData& data = _facts[static_cast<std::size_t>(fact)];
    // The appended tag makes the text player raise "end" when it gets there, which is what sets
    // off OnEvent.
    if (displayText) displayText->text = data._phrase + "<?end>";
    // Read again for each fact, because AudioSourceRef may have published another source since
    // OnStart.
    audioSource = GetEngine().Get<SharedAudio>().voiceOver;
    if (audioSource && data._audioClip) audioSource->PlayOneShot(data._audioClip);
    SetButtons(false);
    if (displayText) displayText->color = initialTextColor;
}

engine::Routine Facts::Lower() {
    // This wait comes before the first look at mscFloatMin, which Show sets only after starting
    // the routine.
    co_yield engine::Seconds{0.01f};
    while (Volume() > mscFloatMin) {
        // One step per frame, so the length of the dip depends on the frame rate. The last step
        // may pass the target: from 0.4 towards 0.1 in steps of 0.2, the volume ends at 0.
        SetVolume(Volume() - volFadeSpeed);
        co_yield engine::NextFrame{};
    }
}

void Facts::OnEvent(const std::string& message) {
    if (message != "end") return;
    Start(FadeOut());
    Stop(restoring_);
    restoring_ = Start(Restore());
    GetEngine().GetLog().Info("text ended");
}

engine::Routine Facts::FadeOut() {
    co_yield engine::Seconds{timeToWaitBeforeFade};
    if (!displayText) co_return;
    displayText->color.a = 1;
    while (displayText && displayText->color.a > 0) {
        displayText->color.a -= fadeSpeed;
        // Leaves in the same frame in which the text becomes invisible, so the buttons unlock
        // without a further wait. Until then they stay locked, which keeps a new fact from
        // starting during the fade.
        if (displayText->color.a <= 0) break;
        co_yield engine::NextFrame{};
    }
    SetButtons(true);
}

engine::Routine Facts::Restore() {
    co_yield engine::Seconds{2};
    // A long dip may still be running after the two seconds and would pull against the climb.
    Stop(lowering_);
    // Switching the music off ends the climb at its current volume. During the climb lowered_
    // stays true, so a fact shown then keeps the original level to return to.
    while (Volume() < mscFloat && MusicSwitchOn(GetEngine())) {
        SetVolume(Volume() + volFadeSpeed);
        co_yield engine::NextFrame{};
    }
    lowered_ = false;
}

void Facts::ResetPrompt() {
    audioSource = GetEngine().Get<SharedAudio>().voiceOver;
    if (audioSource) audioSource->Stop();
    if (displayText) {
        // A fade may have left the text partly transparent, so the full colour is restored along
        // with clearing it.
        displayText->color = initialTextColor;
        displayText->text.clear();
    }
    SetButtons(true);
    // No "end" will come for a cancelled fact: bring the music back from here.
    if (lowered_) {
        Stop(restoring_);
        Stop(lowering_);
        restoring_ = Start(Restore());
    }
}

void Facts::OnDisable() {
    if (!lowered_) return;
    // Cleared so that the next fact records the playlist's level afresh instead of reusing the one
    // from this dip.
    lowered_ = false;
    // The music lives on across scenes; its own fade outlasts this panel. Switched off meanwhile, it stays off.
    if (mV && MusicSwitchOn(GetEngine()) && Volume() < mscFloat) mV->FadeToVolume(mscFloat, kReturnSeconds);
}

void Facts::Describe(engine::Fields<Facts>& f) {
    f("_facts", &Facts::_facts)("volChange", &Facts::volChange)("displayText", &Facts::displayText);
    f("fadeSpeed", &Facts::fadeSpeed)("textAnimatorPlayer", &Facts::textAnimatorPlayer);
    f("timeToWaitBeforeFade", &Facts::timeToWaitBeforeFade)("btn_fact", &Facts::btn_fact);
    f("btn_RandomFact", &Facts::btn_RandomFact)("btn_observation", &Facts::btn_observation)("btn_info",
                                                                                            &Facts::btn_info);
    f.Operation("DisplayFact", &Facts::DisplayFact).Operation("DisplayRandomFact", &Facts::DisplayRandomFact);
    f.Operation("ResetPrompt", &Facts::ResetPrompt);
}

void RegisterFacts(engine::ComponentTypes& types) {
    types.Add<Facts>("Facts");
    types.Add<FactButtonHolder>("FactButtonHolder");
}

}  // namespace shell
