#pragma once
// The player's dinosaur: its skin key and its smooth turn, the turn at the park's limit walls, and the marker of
// water that walkers can dive into.

#include "dinosaurs/flying_controller.hpp"
#include "engine/core/math.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace dinosaurs {

/// Cycles the body skin of every skin-carrying component of its object with one key, and turns the dinosaur
/// smoothly to an orientation on request.
class DinoController : public engine::Component {
public:
    engine::KeyCode ChangeBodyKey = engine::KeyCode::K;
    /// The skin last given to the species components: 0, 1 and 2 are in use.
    int SelectedBody = 0;

    bool IsRotating() const { return isRotating_; }

    /// 0, 1, 2, 0... (any value of 2 or more gives 0), given to the species controller and the limited controls of
    /// this object, not its children; the new skin shows at their next late frame.
    void ChangeSkin();
    /// Turns the body to `target` over about a second, then ignores further requests for one more second; a
    /// request while a turn runs or holds is ignored.
    virtual void RotateDinosaurToQuaternion(engine::Quaternion target);

    static void Describe(engine::Fields<DinoController>& f) {
        f("ChangeBodyKey", &DinoController::ChangeBodyKey)("SelectedBody", &DinoController::SelectedBody)
            .Property("IsRotating", &DinoController::IsRotating)
            .Operation("ChangeSkin", &DinoController::ChangeSkin);
    }

protected:
    void OnFrame() override;
    engine::Routine LerpDinosaurToQuaternion(engine::Quaternion target);

private:
    struct TurnEnd;
    bool isRotating_ = false;
};

/// The player's flyer: above `flyHeight` it is handed to its species' forced descent, and every forced turn first
/// locks its keys for `disabledInputSeconds`, also when the turn itself is refused.
class FlyingDinoController final : public DinoController {
public:
    /// Seconds the player can't control the dinosaur after hitting the ceiling.
    int disabledInputSeconds = 3;
    float flyHeight = 60;  ///< world height, 0 to 245, above which the descent takes over

    void RotateDinosaurToQuaternion(engine::Quaternion target) override;

    static void Describe(engine::Fields<FlyingDinoController>& f) {
        f.Include<DinoController>()("disabledInputSeconds", &FlyingDinoController::disabledInputSeconds)(
            "flyHeight", &FlyingDinoController::flyHeight);
    }

private:
    void OnCreate() override;
    void OnPhysicsStep() override;
    IControlInput* InputController() const;

    engine::Ref<engine::Component> inputController;  // the object's IControlInput
    engine::Ref<PlayerFlyer> pteraCS;
};

/// Turns its dinosaur towards a fixed point when it touches an object tagged "LimitWall", through the object's
/// `FlyingDinoController` when it has one, else its `DinoController`.
class TerrainLimit final : public engine::Component {
public:
    /// The point that the walls turn dinosaurs towards.
    static constexpr engine::Vector3 kTowards{0, -6.5f, 0};

private:
    void OnCreate() override;
    void OnTriggerEnter(engine::Component& other) override;
    engine::Ref<DinoController> dinoController;
};

/// Marks water that a dinosaur may go under; it has no behaviour.
class UnderWater final : public engine::Component {};

}  // namespace dinosaurs

namespace engine {
/// Key codes by their names: "K", "Space", "LeftShift".
template <>
struct Codec<KeyCode, void> {
    static const FieldCodec& Get();
};
}  // namespace engine
