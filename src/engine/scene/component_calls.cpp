/*
 * Delivers contact callbacks to one component at a time, behind a check of its state and a catch
 * for whatever it throws, so that one failing callback does not end the caller's loop over the
 * others.
 */
#include "engine/scene/component_calls.hpp"

#include <exception>

#include "engine/scene/engine.hpp"

namespace engine {

void ComponentCalls::Trigger(Component& c, Contact kind, Component& other) {
    // Checked anew at each call, so a component disabled by an earlier callback hears nothing
    // more, not even the exit of a contact it had entered.
    if (!c.HasStarted() || !c.IsActiveAndEnabled() || c.Object().IsHidden()) return;
    static constexpr const char* kNames[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    // The names must keep the order of `Contact`, whose values 0, 1 and 2 `Physics::Report` casts
    // from its event kinds.
    const char* name = kNames[static_cast<int>(kind)];
    try {
        switch (kind) {
            case Contact::Enter:
                c.OnTriggerEnter(other);
                break;
            case Contact::Stay:
                c.OnTriggerStay(other);
                break;
            case Contact::Exit:
                c.OnTriggerExit(other);
                break;
        }
    } catch (const std::exception& e) {
        c.GetEngine().GetLog().Error("exception in {}.{} of '{}': {}", c.TypeName(), name, c.DisplayName(), e.what());
    } catch (...) {
        c.GetEngine().GetLog().Error("exception in {}.{} of '{}'", c.TypeName(), name, c.DisplayName());
    }
}

void ComponentCalls::ControllerHit(Component& c, const ControllerColliderHit& hit) {
    if (!c.HasStarted() || !c.IsActiveAndEnabled() || c.Object().IsHidden()) return;
    try {
        c.OnControllerColliderHit(hit);
    } catch (const std::exception& e) {
        c.GetEngine().GetLog().Error("exception in {}.OnControllerColliderHit of '{}': {}", c.TypeName(),
                                     c.DisplayName(), e.what());
    } catch (...) {
        c.GetEngine().GetLog().Error("exception in {}.OnControllerColliderHit of '{}'", c.TypeName(), c.DisplayName());
    }
}

}  // namespace engine
