#pragma once
// Switching a dinosaur's animation off while nothing of it is seen, so that a herd out of view neither samples its
// clips nor, being undrawn, skins its meshes.

#include <vector>

#include "engine/animation/animation_controller.hpp"
#include "engine/core/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {
class Renderer;
}  // namespace engine

namespace dinosaurs {

/// Follows the visibility notices of the renderer on its own object: the animation runs only while it is seen.
class HideAnimation final : public engine::Component {
public:
    engine::Ref<engine::AnimationController> animator;

private:
    void OnStart() override;
    void Show(bool shown);
};

/// Polls every renderer of a dinosaur ten times a second; the animation runs only while one of them is seen, and
/// `onVisible` and `onInvisible` are raised as that changes (before the animation is switched).
class DinoVisibilityChecker final : public engine::Component {
public:
    static constexpr float kInterval = 0.1f;  ///< seconds between checks

    /// The controller to switch; the object's own when not set.
    engine::Ref<engine::AnimationController> dinoAnimator;
    engine::Event<> onVisible;
    engine::Event<> onInvisible;

    engine::Event<>& OnVisible() { return onVisible; }
    engine::Event<>& OnInvisible() { return onInvisible; }
    bool IsVisible() const { return isVisible; }

    static void Describe(engine::Fields<DinoVisibilityChecker>& f) {
        f("dinoAnimator", &DinoVisibilityChecker::dinoAnimator)("onVisible", &DinoVisibilityChecker::onVisible)(
            "onInvisible", &DinoVisibilityChecker::onInvisible)
            .Property("IsVisible", &DinoVisibilityChecker::IsVisible);
    }

private:
    void OnEnable() override;
    void OnDisable() override;
    void SetIsVisible(bool visible);
    void Collect();
    engine::Routine UpdateVisibility();

    std::vector<engine::Ref<engine::Renderer>> dinoRenderers;
    bool collected_ = false;
    int dinoRenderersLength = 0;
    bool isVisible = false;
};

}  // namespace dinosaurs
