#pragma once
// Lets engine services call a component's contact callbacks, logging what escapes them as the frame loop does.

#include "engine/scene/component.hpp"

namespace engine {

class ComponentCalls {
public:
    enum class Contact { Enter, Stay, Exit };
    /// Calls the callback only on a started component that is enabled on an active object.
    static void Trigger(Component& c, Contact kind, Component& other);
    /// The same for a character controller's hit.
    static void ControllerHit(Component& c, const ControllerColliderHit& hit);
};

}  // namespace engine
