/*
 * Enables and disables an animation controller according to whether renderers are visible. One
 * component reacts to notices from a single renderer; the other runs a routine that polls a list
 * and raises events on a change. Both look their references up at each use, so a controller that
 * is gone is skipped.
 */
#include "dinosaurs/control/culling.hpp"

#include "engine/animation/animation_controller.hpp"
#include "engine/graphics/graphics.hpp"

namespace dinosaurs {

// Animation starts switched off, and the check after subscribing turns it on for a renderer
// already in view. Without a renderer on this object it stays off.
void HideAnimation::OnStart() {
    animator = GetComponent<engine::AnimationController>();
    if (!animator) return;
    animator->SetEnabled(false);
    if (engine::Renderer* renderer = GetComponent<engine::Renderer>()) {
        renderer->becameVisible.Subscribe(engine::Ref<engine::EngineObject>(this), [this] { Show(true); });
        renderer->becameInvisible.Subscribe(engine::Ref<engine::EngineObject>(this), [this] { Show(false); });
        if (renderer->IsVisible()) Show(true);
    }
}

void HideAnimation::Show(bool shown) {
    if (engine::AnimationController* a = animator.TryGet()) a->SetEnabled(shown);
}

void DinoVisibilityChecker::OnEnable() {
    if (!dinoAnimator) dinoAnimator = GetComponent<engine::AnimationController>();
    Start(UpdateVisibility());
}

// The list is built once and kept through later enables, so renderers added afterwards are not
// polled. Those that are gone still count in the length.
void DinoVisibilityChecker::Collect() {
    if (!collected_) {
        collected_ = true;
        std::vector<engine::Renderer*> found;
        Object().GetComponentsInChildren<engine::Renderer>(found);
        dinoRenderers.assign(found.begin(), found.end());
    }
    dinoRenderersLength = static_cast<int>(dinoRenderers.size());
}

void DinoVisibilityChecker::OnDisable() { StopAllRoutines(); }

// Handlers run before the flag changes, so one that asks `IsVisible()` still gets the old value.
void DinoVisibilityChecker::SetIsVisible(bool visible) {
    if (visible == isVisible) return;
    (visible ? onVisible : onInvisible).Raise();
    isVisible = visible;
}

engine::Routine DinoVisibilityChecker::UpdateVisibility() {
    for (bool first = true;; first = false) {
        co_yield engine::Seconds{kInterval};
        // Collected at the first check, not within the enable: an object that wakes up tells its own components
        // before its children count as active.
        if (first) Collect();
        bool seen = false;
        for (const auto& r : dinoRenderers)
            if (const engine::Renderer* renderer = r.TryGet(); renderer && renderer->IsVisible()) {
                seen = true;
                break;
            }
        // With no renderers the state stays as it was, which is hidden from the beginning.
        if (seen)
            SetIsVisible(true);
        else if (dinoRenderersLength > 0)
            SetIsVisible(false);
        // Set at each check, not just on a change, so a controller switched elsewhere is brought
        // back in line within one interval.
        if (engine::AnimationController* a = dinoAnimator.TryGet()) a->SetEnabled(isVisible);
    }
}

}  // namespace dinosaurs
