#pragma once
// Bindings on an object's own life: how a scene starts an operation when it opens, or shows one object as another
// hides.

#include "engine/core/event.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {

class ComponentTypes;

/// Raises `onStart` once, when it starts, and `onDisable` each time its object becomes inactive, but not as it is
/// destroyed.
class ObjectEvents final : public Component {
public:
    Event<> onStart, onDisable;

    static void Describe(Fields<ObjectEvents>& f) {
        f("onStart", &ObjectEvents::onStart)("onDisable", &ObjectEvents::onDisable);
    }

private:
    void OnStart() override { onStart.Raise(); }
    void OnDisable() override {
        if (!IsBeingDestroyed()) onDisable.Raise();
    }
};

/// Registers "ObjectEvents".
void RegisterSceneComponents(ComponentTypes& types);

}  // namespace engine
