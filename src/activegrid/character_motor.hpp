#pragma once
// The first-person player mover: a character motor over the engine's character controller, and the input
// controller that steers it.
//
// The motor turns the desired direction into a velocity with limited acceleration, pulls the character down,
// jumps higher while the button is held, slides down ground steeper than the controller's slope limit, and rides
// what it stands on, carrying that platform's velocity into a jump or a fall as `movementTransfer` says. It
// measures the velocity the controller really achieved. It moves once a physics step, or once a frame when
// `useFixedUpdate` is cleared; a time step of zero moves nothing.
//
// As the grid's `PlayerMover` it puts the player at once and then keeps still until the next physics step, so the
// jump shows up neither as velocity nor as a ride on the ground it arrives on: the platform it stood on is forgotten.
//
// It tells the other components of its object "OnFall", "OnLand" and "OnJump", and "OnExternalVelocity" after
// `SetVelocity`, which some component there must receive (a line is logged otherwise).

#include <cstdint>
#include <limits>
#include <string_view>

#include "activegrid/player_mover.hpp"
#include "engine/animation/curve.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/scene/fields.hpp"

namespace activegrid {

/// What the platform's velocity does when the character leaves it, and whether it is carried while airborne.
enum class MovementTransferOnJump : std::int32_t { None = 0, InitTransfer = 1, PermaTransfer = 2, PermaLocked = 3 };

struct CharacterMotorMovement {
    float maxForwardSpeed = 10;  ///< metres per second
    float maxSidewaysSpeed = 10;
    float maxBackwardsSpeed = 10;
    /// Speed factor over the slope of the way, in degrees, positive uphill.
    engine::AnimationCurve slopeSpeedMultiplier{{{-90, 1}, {0, 1}, {90, 0}}};
    float maxGroundAcceleration = 30;  ///< metres per second squared
    float maxAirAcceleration = 20;
    float gravity = 10;  ///< metres per second squared, pulling down
    float maxFallSpeed = 20;

    engine::CollisionFlags collisionFlags = engine::CollisionFlags::None;  ///< of the controller's last move
    engine::Vector3 velocity;                                              ///< measured
    engine::Vector3 frameVelocity;  ///< a platform's, carried over when the character left it
    engine::Vector3 hitPoint;
    engine::Vector3 lastHitPoint{std::numeric_limits<float>::infinity(), 0, 0};

    static void Describe(engine::Fields<CharacterMotorMovement>& f) {
        f("maxForwardSpeed", &CharacterMotorMovement::maxForwardSpeed)(
            "maxSidewaysSpeed", &CharacterMotorMovement::maxSidewaysSpeed)("maxBackwardsSpeed",
                                                                           &CharacterMotorMovement::maxBackwardsSpeed)(
            "slopeSpeedMultiplier", &CharacterMotorMovement::slopeSpeedMultiplier)(
            "maxGroundAcceleration", &CharacterMotorMovement::maxGroundAcceleration)(
            "maxAirAcceleration", &CharacterMotorMovement::maxAirAcceleration)(
            "gravity", &CharacterMotorMovement::gravity)("maxFallSpeed", &CharacterMotorMovement::maxFallSpeed);
    }
};

struct CharacterMotorJumping {
    bool enabled = true;
    float baseHeight = 1;          ///< metres reached by a tap of the button
    float extraHeight = 4.1f;      ///< metres more while it is held
    float perpAmount = 0;          ///< how far a jump leans from up towards the ground's normal
    float steepPerpAmount = 0.5f;  ///< the same on ground too steep to stand on

    bool jumping = false;
    bool holdingJumpButton = false;
    float lastStartTime = 0;          ///< game seconds
    float lastButtonDownTime = -100;  ///< negative: the button is not waiting to start a jump
    engine::Vector3 jumpDir = engine::Vector3::Up();

    static void Describe(engine::Fields<CharacterMotorJumping>& f) {
        f("enabled", &CharacterMotorJumping::enabled)("baseHeight", &CharacterMotorJumping::baseHeight)(
            "extraHeight", &CharacterMotorJumping::extraHeight)("perpAmount", &CharacterMotorJumping::perpAmount)(
            "steepPerpAmount", &CharacterMotorJumping::steepPerpAmount);
    }
};

struct CharacterMotorMovingPlatform {
    bool enabled = true;
    MovementTransferOnJump movementTransfer = MovementTransferOnJump::PermaTransfer;

    engine::Ref<engine::SceneObject> hitPlatform;         ///< stood on during the last move
    engine::Ref<engine::SceneObject> activePlatform;      ///< being ridden
    engine::Vector3 activeLocalPoint, activeGlobalPoint;  ///< the foot point, in the platform's space and the world's
    engine::Quaternion activeLocalRotation, activeGlobalRotation;
    engine::Matrix4 lastMatrix;  ///< the platform's local-to-world at the last physics step
    engine::Vector3 platformVelocity;
    bool newPlatform = false;

    static void Describe(engine::Fields<CharacterMotorMovingPlatform>& f) {
        f("enabled", &CharacterMotorMovingPlatform::enabled)("movementTransfer",
                                                             &CharacterMotorMovingPlatform::movementTransfer);
    }
};

struct CharacterMotorSliding {
    bool enabled = true;        ///< only `IsSliding` reads it: steep ground slides the character regardless
    float slidingSpeed = 15;    ///< metres per second
    float sidewaysControl = 1;  ///< share of the input across the slope that steers
    float speedControl = 0.4f;  ///< share of the input along the slope that speeds or slows

    static void Describe(engine::Fields<CharacterMotorSliding>& f) {
        f("enabled", &CharacterMotorSliding::enabled)("slidingSpeed", &CharacterMotorSliding::slidingSpeed)(
            "sidewaysControl", &CharacterMotorSliding::sidewaysControl)("speedControl",
                                                                        &CharacterMotorSliding::speedControl);
    }
};

/// Needs a `CharacterController` on its object.
class PlayerMoverCharacterMotor final : public PlayerMover {
public:
    bool canControl = true;
    bool useFixedUpdate = true;
    engine::Vector3 inputMoveDirection;  ///< world space, length 0 to 1
    bool inputJump = false;
    bool freezePlayer = false;  ///< a move of the grid's waits for its physics step
    CharacterMotorMovement movement;
    CharacterMotorJumping jumping;
    CharacterMotorMovingPlatform movingPlatform;
    CharacterMotorSliding sliding;
    bool grounded = true;
    engine::Vector3 groundNormal;
    engine::Vector3 lastGroundNormal;  ///< the previous move's, while a move runs

    bool PlayerMoved() const override { return true; }
    engine::Routine MovePlayerByAmount(engine::Ref<engine::SceneObject> player,
                                       engine::Vector3 amountToMovePlayer) override;
    engine::Routine MovePlayerToPosition(engine::Ref<engine::SceneObject> player, engine::Vector3 position) override;

    bool IsGrounded() const { return grounded; }
    bool IsJumping() const { return jumping.jumping; }
    bool IsSliding() const { return grounded && sliding.enabled && TooSteep(); }
    bool IsTouchingCeiling() const { return engine::Has(movement.collisionFlags, engine::CollisionFlags::Above); }
    /// The ground under the last move is steeper than the controller may climb.
    bool TooSteep() const;
    engine::Vector3 GetDirection() const { return inputMoveDirection; }
    void SetControllable(bool controllable) { canControl = controllable; }
    /// Throws the character off the ground with `velocity`, in metres per second.
    void SetVelocity(engine::Vector3 velocity);
    float GetMaxAcceleration(bool onGround) const {
        return onGround ? movement.maxGroundAcceleration : movement.maxAirAcceleration;
    }
    /// The take-off speed that reaches `targetJumpHeight` under `movement.gravity`.
    float CalculateJumpVerticalSpeed(float targetJumpHeight) const;
    /// The speed limit along `desiredMovementDirection`, in the character's own space: an ellipse of the sideways
    /// speed across and the forward or backwards speed along. A limit of zero allows no speed off its axis.
    float MaxSpeedInDirection(engine::Vector3 desiredMovementDirection) const;

    engine::CharacterController* Controller() const { return controller_.TryGet(); }

    static void Describe(engine::Fields<PlayerMoverCharacterMotor>& f) {
        f("canControl", &PlayerMoverCharacterMotor::canControl)("useFixedUpdate",
                                                                &PlayerMoverCharacterMotor::useFixedUpdate)(
            "movement", &PlayerMoverCharacterMotor::movement)("jumping", &PlayerMoverCharacterMotor::jumping)(
            "movingPlatform", &PlayerMoverCharacterMotor::movingPlatform)("sliding",
                                                                          &PlayerMoverCharacterMotor::sliding)
            .Operation("SetControllable", &PlayerMoverCharacterMotor::SetControllable);
    }

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

    void UpdateFunction(float dt);
    engine::Vector3 ApplyInputVelocityChange(engine::Vector3 velocity, float dt);
    engine::Vector3 ApplyGravityAndJumping(engine::Vector3 velocity, float dt);
    engine::Vector3 GetDesiredHorizontalVelocity() const;
    bool MoveWithPlatform() const;
    bool TransfersPlatformVelocity() const;
    void ForgetPlatform();
    void Tell(std::string_view message);
    static engine::Routine SubtractNewPlatformVelocity(engine::Ref<PlayerMoverCharacterMotor> motor);
    static engine::Routine Teleport(engine::Ref<PlayerMoverCharacterMotor> motor,
                                    engine::Ref<engine::SceneObject> player, engine::Vector3 to, bool byAmount);

    engine::Ref<engine::CharacterController> controller_;
};

/// Steers the motor of its object by the input axes "Horizontal" and "Vertical", in its object's facing, and
/// jumps with the button "Jump".
class PlayerMoverFPSInputController final : public engine::Component {
public:
    engine::Ref<PlayerMoverCharacterMotor> motor;

    static void Describe(engine::Fields<PlayerMoverFPSInputController>&) {}

private:
    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace activegrid

namespace engine {
template <>
struct EnumNames<activegrid::MovementTransferOnJump> {
    static constexpr std::string_view names[] = {"None", "InitTransfer", "PermaTransfer", "PermaLocked"};
};
}  // namespace engine
