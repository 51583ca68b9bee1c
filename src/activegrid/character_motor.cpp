// The character motor as the grid's player mover, its engine callbacks and queries, and the input controller.

#include "activegrid/character_motor.hpp"

#include <cmath>

#include "engine/input/input.hpp"
#include "engine/scene/engine.hpp"

namespace activegrid {

// Without a controller the component stays in place, and UpdateFunction returns early each time.
void PlayerMoverCharacterMotor::OnCreate() {
    controller_ = GetComponent<engine::CharacterController>();
    if (!controller_)
        GetEngine().GetLog().Error(
            "The character motor of '{}' needs a CharacterController on its object: it will not move.", Object().name);
}

void PlayerMoverCharacterMotor::OnFrame() {
    if (!useFixedUpdate) UpdateFunction(GetEngine().GetClock().DeltaTime());
}

// Measures the platform before moving the character, because a jump or fall inside UpdateFunction
// hands on platformVelocity. The measurement is made even when the movement itself runs once a
// frame.
void PlayerMoverCharacterMotor::OnPhysicsStep() {
    const float dt = GetEngine().GetClock().DeltaTime();
    CharacterMotorMovingPlatform& p = movingPlatform;
    if (p.enabled) {
        if (const engine::SceneObject* platform = p.activePlatform.TryGet()) {
            const engine::Matrix4& now = platform->transform.LocalToWorld();
            // Follows the foot point rather than the platform's origin, so a turning platform
            // counts too: a point carried 0.1 m in 0.02 s gives 5 m/s. A platform just adopted is
            // skipped once, since its matrix was stored during a move and not at the last physics
            // step.
            if (!p.newPlatform)
                p.platformVelocity =
                    (now.MultiplyPoint(p.activeLocalPoint) - p.lastMatrix.MultiplyPoint(p.activeLocalPoint)) / dt;
            p.lastMatrix = now;
            p.newPlatform = false;
        } else {
            p.platformVelocity = engine::Vector3::Zero();
        }
    }
    if (useFixedUpdate) UpdateFunction(dt);
}

engine::Routine PlayerMoverCharacterMotor::MovePlayerByAmount(engine::Ref<engine::SceneObject> player,
                                                              engine::Vector3 amountToMovePlayer) {
    return Teleport(engine::Ref<PlayerMoverCharacterMotor>(this), player, amountToMovePlayer, true);
}

engine::Routine PlayerMoverCharacterMotor::MovePlayerToPosition(engine::Ref<engine::SceneObject> player,
                                                                engine::Vector3 position) {
    return Teleport(engine::Ref<PlayerMoverCharacterMotor>(this), player, position, false);
}

// Static and given a reference by value, so the suspended routine can outlive the motor without
// holding a bare pointer to it.
engine::Routine PlayerMoverCharacterMotor::Teleport(engine::Ref<PlayerMoverCharacterMotor> motor,
                                                    engine::Ref<engine::SceneObject> player, engine::Vector3 to,
                                                    bool byAmount) {
    if (!motor) co_return;
    engine::Transform& t = player->transform;
    t.SetPosition(byAmount ? t.Position() + to : to);
    // What the player stood on has been left behind, or moved with it by a world shift: riding it on would carry
    // the player a second time.
    motor->ForgetPlatform();
    // While this is set UpdateFunction returns before measuring, so the distance jumped never
    // becomes velocity and the velocity held before is kept.
    motor->freezePlayer = true;
    // However the wait ends, the routine dropped included, the motor moves again.
    struct Thaw {
        engine::Ref<PlayerMoverCharacterMotor> motor;
        ~Thaw() {
            if (PlayerMoverCharacterMotor* m = motor.TryGet()) m->freezePlayer = false;
        }
    } thaw{motor};
    co_yield engine::NextPhysicsStep{};
}

// With no active platform left, the next ground the controller hits is adopted as a new one. The
// zero velocity keeps a jump or fall before then from inheriting the old platform's motion.
void PlayerMoverCharacterMotor::ForgetPlatform() {
    movingPlatform.activePlatform.Reset();
    movingPlatform.hitPlatform.Reset();
    movingPlatform.platformVelocity = engine::Vector3::Zero();
    movingPlatform.newPlatform = false;
}

bool PlayerMoverCharacterMotor::TooSteep() const {
    const engine::CharacterController* c = controller_.TryGet();
    // The normal's y is the cosine of the slope: with a limit of 45 degrees the bound is about
    // 0.707, so a normal with y of 0.6, about 53 degrees, is too steep. A zero normal, meaning no
    // ground was found, also passes under such a limit, which is why IsSliding asks for grounded
    // first.
    return c && groundNormal.y <= std::cos(c->slopeLimit * 0.017453292f);
}

void PlayerMoverCharacterMotor::SetVelocity(engine::Vector3 velocity) {
    // Must be cleared, since the grounded path caps the vertical velocity at zero and would
    // swallow an upward throw.
    grounded = false;
    movement.velocity = velocity;
    // Otherwise PermaTransfer would keep adding an old platform's velocity to the desired one.
    movement.frameVelocity = engine::Vector3::Zero();
    if (!Object().SendMessage("OnExternalVelocity"))
        GetEngine().GetLog().Error("'{}' was given a velocity, but no component there receives OnExternalVelocity.",
                                   Object().name);
}

float PlayerMoverCharacterMotor::CalculateJumpVerticalSpeed(float targetJumpHeight) const {
    // From v² = 2gh: a height of 1 under gravity 10 needs about 4.47 m/s. ApplyGravityAndJumping
    // also divides by this speed to time the extra height.
    return std::sqrt(2 * targetJumpHeight * movement.gravity);
}

float PlayerMoverCharacterMotor::MaxSpeedInDirection(engine::Vector3 d) const {
    if (d == engine::Vector3::Zero()) return 0;
    const float along = d.z > 0 ? movement.maxForwardSpeed : movement.maxBackwardsSpeed;
    const float across = movement.maxSidewaysSpeed;
    if (!(along > 0) || !(across > 0)) {
        // The ellipse lies flat on the other axis: only straight along that axis is there any speed.
        if (across > 0 && d.z == 0 && d.x != 0) return across;
        if (along > 0 && d.x == 0 && d.z != 0) return along;
        return 0;
    }
    // Shrinks the ellipse to a circle, normalizes there and stretches back. With 10 forward, 5
    // sideways and direction (1, 0, 1), the stretch is 2, the unit vector (0.894, 0, 0.447)
    // becomes (0.894, 0, 0.894), and the limit is about 6.32. The length of the direction does not
    // matter.
    const float stretch = along / across;
    const engine::Vector3 t = engine::Normalize(engine::Vector3{d.x, 0, d.z / stretch});
    return engine::Vector3{t.x, 0, t.z * stretch}.Length() * across;
}

void PlayerMoverCharacterMotor::Tell(std::string_view message) { Object().SendMessage(message); }

void PlayerMoverFPSInputController::OnCreate() {
    motor = GetComponent<PlayerMoverCharacterMotor>();
    if (!motor)
        GetEngine().GetLog().Error("The input controller of '{}' needs a PlayerMoverCharacterMotor on its object.",
                                   Object().name);
}

void PlayerMoverFPSInputController::OnFrame() {
    PlayerMoverCharacterMotor* m = motor.TryGet();
    if (!m) return;
    const engine::Input& input = GetEngine().Get<engine::Input>();
    engine::Vector3 direction{input.GetAxis("Horizontal"), 0, input.GetAxis("Vertical")};
    // Skipping zero input avoids a division by a length of zero.
    if (direction != engine::Vector3::Zero()) {
        // Eased below full deflection, and no longer than 1 on a diagonal.
        const float length = direction.Length();
        direction = direction / length;
        // Half deflection on one axis gives 0.25, while both axes at 1 have length 1.414 and end
        // at length 1.
        const float strength = std::min(1.0f, length);
        direction = direction * (strength * strength);
    }
    m->inputMoveDirection = Object().transform.Rotation() * direction;
    // Passes on whether the button is held; the motor works out the moment of the press itself,
    // through lastButtonDownTime.
    m->inputJump = input.GetButton("Jump");
}

}  // namespace activegrid
