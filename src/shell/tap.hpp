#pragma once
// Presses on scene objects: single and double taps, and the dinosaur that growls when pressed.

#include "engine/core/event.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {
class ComponentTypes;
}

namespace shell {

/// Whether a press began this frame: one of the mouse buttons in `buttons` (a mask of bits 0 to 4; 0 for any), or
/// a first touch. Presses that the interface took do not count.
bool PressedThisFrame(engine::Engine& engine, int buttons);
/// Whether the main camera's ray through the pointer first meets a collider of `object`.
bool PointerHits(engine::Engine& engine, const engine::SceneObject& object);

class ClickableObject final : public engine::Component {
public:
    enum class MouseButton { Any = 0, Left = 1, Right = 2, Middle = 4, Forward = 8, Backward = 16 };

    /// Which buttons count, as a combination of `MouseButton` flags.
    int ClickButton = 0;
    engine::Event<> OnSingleClick;
    engine::Event<> OnDoubleClick;
    float singleClickDelay = 1;     ///< seconds presses are ignored after a single tap
    float doubleClickDelay = 4;     ///< seconds presses are ignored after a double tap
    float secondClickDelay = 0.1f;  ///< seconds in which a second press makes a double tap
    static void Describe(engine::Fields<ClickableObject>& f);

private:
    void OnFrame() override;
    engine::Routine Tap();
    engine::Routine Enable(bool afterDouble);
    bool inputDisabled = false;
};

/// Logs "Clicked on Dino" when its collider is pressed.
class ARDinoGrowl final : public engine::Component {
    void OnFrame() override;
};

void RegisterTap(engine::ComponentTypes& types);

}  // namespace shell
