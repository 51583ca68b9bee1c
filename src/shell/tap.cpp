/*
 * Turns presses on scene objects into single or double tap events. Each frame a clickable object
 * looks for a new press, casts a ray through the pointer, and on a hit starts a routine that waits
 * for a second press before raising one of its two events. A second routine then holds further
 * taps off for a delay that depends on which event was raised. The flag inputDisabled links the
 * three steps: the first routine sets it, the second clears it, and the frame check reads it.
 */
#include "shell/tap.hpp"

#include "engine/graphics/graphics.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"

namespace shell {

namespace {
// Every layer but the one that ignores rays.
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
}  // namespace

// A mask of 5 has bits 0 and 2 set, so it accepts the left and middle buttons.
bool PressedThisFrame(engine::Engine& engine, int buttons) {
    const auto& input = engine.Get<engine::Input>();
    for (int b = 0; b < engine::Input::kMouseButtons; ++b)
        if ((buttons == 0 || (buttons & (1 << b))) && input.GetMouseButtonDown(b)) return true;
    // Touches bypass the button mask, and only the first in the list is looked at: a second finger
    // landing while the first is held does not count.
    const auto& touches = input.Touches();
    return !touches.empty() && touches.front().phase == engine::TouchPhase::Began;
}

// Only the nearest collider counts, so anything in front of the object blocks the press. Without a
// main camera nothing can be hit.
bool PointerHits(engine::Engine& engine, const engine::SceneObject& object) {
    const engine::Camera* camera = engine.Get<engine::Graphics>().MainCamera();
    if (!camera) return false;
    const engine::Ray ray = camera->ScreenPointToRay(engine.Get<engine::Input>().MousePosition());
    auto hit =
        engine.Get<engine::Physics>().Raycast(ray.origin, ray.direction, engine::kUnlimited, kDefaultRaycastLayers);
    return hit && hit->collider && &hit->collider->Object() == &object;
}

void ClickableObject::OnFrame() {
    // With no subscribers the press test and the ray cast are skipped.
    if (OnSingleClick.Count() == 0 && OnDoubleClick.Count() == 0) return;
    if (!PressedThisFrame(GetEngine(), ClickButton)) return;
    if (PointerHits(GetEngine(), Object()) && !inputDisabled) Start(Tap());
}

engine::Routine ClickableObject::Tap() {
    // Lets the frame of the first press pass; the loop below would otherwise read that same press
    // as the second one.
    co_yield engine::Seconds{0.01f};
    const auto& clock = GetEngine().GetClock();
    inputDisabled = true;
    bool second = false;
    const float end = clock.Time() + secondClickDelay;
    float running = clock.Time();
    // Adds up frame times until the window closes. With secondClickDelay 0.1 and frames of 0.04 s,
    // the sum grows by 0.04, 0.08, 0.12, so three frames are checked. The second press may land
    // anywhere, as no ray is cast for it.
    while (running < end) {
        if (PressedThisFrame(GetEngine(), ClickButton)) second = true;
        running += clock.DeltaTime();
        if (running >= end) break;
        co_yield engine::NextFrame{};
    }
    // Raised only once the window has closed, so a single tap is reported late by that much, and a
    // double tap never raises the single event as well.
    if (second)
        OnDoubleClick.Raise();
    else
        OnSingleClick.Raise();
    Start(Enable(second));
}

// Presses have been ignored since Tap set the flag, so this delay comes on top of the double-tap
// window.
engine::Routine ClickableObject::Enable(bool afterDouble) {
    co_yield engine::Seconds{afterDouble ? doubleClickDelay : singleClickDelay};
    inputDisabled = false;
}

void ClickableObject::Describe(engine::Fields<ClickableObject>& f) {
    f("ClickButton", &ClickableObject::ClickButton)("OnSingleClick", &ClickableObject::OnSingleClick);
    f("OnDoubleClick", &ClickableObject::OnDoubleClick)("singleClickDelay", &ClickableObject::singleClickDelay);
    f("doubleClickDelay", &ClickableObject::doubleClickDelay)("secondClickDelay", &ClickableObject::secondClickDelay);
}

void ARDinoGrowl::OnFrame() {
    if (GetEngine().Get<engine::Input>().GetMouseButtonDown(0) && PointerHits(GetEngine(), Object()))
        GetEngine().GetLog().Info("Clicked on Dino");
}

void RegisterTap(engine::ComponentTypes& types) {
    types.Add<ClickableObject>("ClickableObject");
    types.Add<ARDinoGrowl>("ARDinoGrowl");
}

}  // namespace shell
