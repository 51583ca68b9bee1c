// The character motor's movement: acceleration towards the input, gravity and the jump, sliding, riding platforms
// and the velocity measured from what the controller achieved.

#include <algorithm>
#include <cmath>

#include "activegrid/character_motor.hpp"
#include "engine/scene/engine.hpp"

namespace activegrid {
namespace {

using engine::Vector3;

/// The horizontal velocity `h` turned into the ground's plane, keeping its speed.
Vector3 AdjustGroundVelocityToNormal(Vector3 h, Vector3 n) {
    return engine::Normalize(engine::Cross(engine::Cross(Vector3::Up(), h), n)) * h.Length();
}

}  // namespace

bool PlayerMoverCharacterMotor::MoveWithPlatform() const {
    return movingPlatform.enabled &&
           (grounded || movingPlatform.movementTransfer == MovementTransferOnJump::PermaLocked) &&
           movingPlatform.activePlatform;
}

bool PlayerMoverCharacterMotor::TransfersPlatformVelocity() const {
    return movingPlatform.enabled && (movingPlatform.movementTransfer == MovementTransferOnJump::InitTransfer ||
                                      movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer);
}

void PlayerMoverCharacterMotor::UpdateFunction(float dt) {
    if (freezePlayer) return;
    engine::CharacterController* c = controller_.TryGet();
    // No time, no movement: a velocity cannot be measured over a time step of zero.
    if (!c || !(dt > 0)) return;
    engine::Transform& tr = Object().transform;
    CharacterMotorMovingPlatform& p = movingPlatform;

    Vector3 velocity = movement.velocity;
    velocity = ApplyInputVelocityChange(velocity, dt);
    velocity = ApplyGravityAndJumping(velocity, dt);

    if (MoveWithPlatform()) {
        const engine::Transform& platform = p.activePlatform->transform;
        const Vector3 carried = platform.TransformPoint(p.activeLocalPoint) - p.activeGlobalPoint;
        if (carried != Vector3::Zero()) c->Move(carried);
        const engine::Quaternion turned = platform.Rotation() * p.activeLocalRotation;
        const float yaw = (turned * p.activeGlobalRotation.Inverse()).EulerAngles().y;
        if (yaw != 0) tr.Rotate(Vector3::Up(), yaw);
    }

    const Vector3 lastPosition = tr.Position();
    Vector3 offset = velocity * dt;
    // Down by at least a step a move, so that the character keeps to the ground going down steps and slopes.
    const float pushDown = std::max(c->stepOffset, Vector3{offset.x, 0, offset.z}.Length());
    if (grounded) offset -= Vector3::Up() * pushDown;

    p.hitPlatform.Reset();
    groundNormal = Vector3::Zero();
    movement.collisionFlags = c->Move(offset);
    movement.lastHitPoint = movement.hitPoint;
    lastGroundNormal = groundNormal;

    if (p.enabled && p.hitPlatform && p.activePlatform.TryGet() != p.hitPlatform.TryGet()) {
        p.activePlatform = p.hitPlatform;
        p.lastMatrix = p.hitPlatform->transform.LocalToWorld();
        p.newPlatform = true;
    }

    // What the obstacles took: the measured horizontal velocity never exceeds the computed one nor turns from it.
    const Vector3 oldHorizontal{velocity.x, 0, velocity.z};
    movement.velocity = (tr.Position() - lastPosition) / dt;
    const Vector3 newHorizontal{movement.velocity.x, 0, movement.velocity.z};
    if (oldHorizontal == Vector3::Zero()) {
        movement.velocity = {0, movement.velocity.y, 0};
    } else {
        const float share = engine::Dot(newHorizontal, oldHorizontal) / oldHorizontal.SquaredLength();
        movement.velocity = oldHorizontal * engine::Clamp01(share) + Vector3::Up() * movement.velocity.y;
    }

    if (static_cast<double>(movement.velocity.y) < static_cast<double>(velocity.y) - 0.001) {
        if (movement.velocity.y < 0)
            movement.velocity.y = velocity.y;  // went down further than computed: a step or slope down
        else
            jumping.holdingJumpButton = false;  // a rise cut short ends the extra height
    }

    if (grounded && !(static_cast<double>(groundNormal.y) > 0.01)) {
        grounded = false;
        if (TransfersPlatformVelocity()) {
            movement.frameVelocity = p.platformVelocity;
            movement.velocity += p.platformVelocity;
        }
        Tell("OnFall");
        tr.SetPosition(tr.Position() + Vector3::Up() * pushDown);
    } else if (!grounded && static_cast<double>(groundNormal.y) > 0.01) {
        grounded = true;
        jumping.jumping = false;
        Start(SubtractNewPlatformVelocity(engine::Ref<PlayerMoverCharacterMotor>(this)));
        Tell("OnLand");
    }

    if (MoveWithPlatform()) {
        const engine::Transform& platform = p.activePlatform->transform;
        p.activeGlobalPoint = tr.Position() + Vector3::Up() * (c->center.y - c->height * 0.5f + c->radius);
        p.activeLocalPoint = platform.InverseTransformPoint(p.activeGlobalPoint);
        p.activeGlobalRotation = tr.Rotation();
        p.activeLocalRotation = platform.Rotation().Inverse() * p.activeGlobalRotation;
    }
}

Vector3 PlayerMoverCharacterMotor::ApplyInputVelocityChange(Vector3 velocity, float dt) {
    if (!canControl) inputMoveDirection = Vector3::Zero();
    Vector3 desired;
    if (grounded && TooSteep()) {
        const Vector3 downhill = engine::Normalize(Vector3{groundNormal.x, 0, groundNormal.z});
        const Vector3 along = engine::Project(inputMoveDirection, downhill);
        desired = (downhill + along * sliding.speedControl + (inputMoveDirection - along) * sliding.sidewaysControl) *
                  sliding.slidingSpeed;
    } else {
        desired = GetDesiredHorizontalVelocity();
    }
    if (movingPlatform.enabled && movingPlatform.movementTransfer == MovementTransferOnJump::PermaTransfer) {
        desired += movement.frameVelocity;
        desired.y = 0;
    }
    if (grounded)
        desired = AdjustGroundVelocityToNormal(desired, groundNormal);
    else
        velocity.y = 0;  // gravity and the jump see to it

    const float maxChange = GetMaxAcceleration(grounded) * dt;
    Vector3 change = desired - velocity;
    if (change.SquaredLength() > maxChange * maxChange) change = engine::Normalize(change) * maxChange;
    // An airborne character out of control keeps its velocity.
    if (grounded || canControl) velocity += change;
    if (grounded) velocity.y = std::min(velocity.y, 0.0f);
    return velocity;
}

Vector3 PlayerMoverCharacterMotor::ApplyGravityAndJumping(Vector3 velocity, float dt) {
    const float now = GetEngine().GetClock().Time();
    CharacterMotorJumping& j = jumping;
    if (!inputJump || !canControl) {
        j.holdingJumpButton = false;
        j.lastButtonDownTime = -100;
    }
    if (inputJump && j.lastButtonDownTime < 0 && canControl) j.lastButtonDownTime = now;

    if (grounded) {
        velocity.y = std::min(0.0f, velocity.y) - movement.gravity * dt;
    } else {
        // From the measured vertical velocity, so that a ceiling or a landing shows.
        velocity.y = movement.velocity.y - movement.gravity * dt;
        // Holding the button cancels gravity along the jump for as long as rising at take-off speed takes to
        // cover the extra height.
        if (j.jumping && j.holdingJumpButton &&
            now < j.lastStartTime + j.extraHeight / CalculateJumpVerticalSpeed(j.baseHeight))
            velocity += j.jumpDir * movement.gravity * dt;
        velocity.y = std::max(velocity.y, -movement.maxFallSpeed);
    }

    if (!grounded) return velocity;
    // A press up to 0.2 s before landing still jumps.
    if (j.enabled && canControl && static_cast<double>(now - j.lastButtonDownTime) < 0.2) {
        grounded = false;
        j.jumping = true;
        j.lastStartTime = now;
        j.lastButtonDownTime = -100;
        j.holdingJumpButton = true;
        j.jumpDir = engine::Slerp(Vector3::Up(), groundNormal, TooSteep() ? j.steepPerpAmount : j.perpAmount);
        velocity.y = 0;
        velocity += j.jumpDir * CalculateJumpVerticalSpeed(j.baseHeight);
        if (TransfersPlatformVelocity()) {
            movement.frameVelocity = movingPlatform.platformVelocity;
            velocity += movingPlatform.platformVelocity;
        }
        Tell("OnJump");
    } else {
        j.holdingJumpButton = false;
    }
    return velocity;
}

Vector3 PlayerMoverCharacterMotor::GetDesiredHorizontalVelocity() const {
    const engine::Transform& tr = Object().transform;
    const Vector3 local = tr.InverseTransformDirection(inputMoveDirection);
    float speed = MaxSpeedInDirection(local);
    if (grounded) {
        // Degrees, positive uphill.
        const float rise = engine::Clamp(engine::Normalize(movement.velocity).y, -1.0f, 1.0f);
        speed *= movement.slopeSpeedMultiplier.Evaluate(std::asin(rise) * 57.29578f);
    }
    return tr.TransformDirection(local * speed);
}

void PlayerMoverCharacterMotor::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    // Ground met while moving down, flatter than any found so far in this move.
    if (!(hit.normal.y > 0 && hit.normal.y > groundNormal.y && hit.moveDirection.y < 0)) return;
    // Touched again at nearly the same point, as on an edge: the previous move's normal holds.
    const bool moved = static_cast<double>((hit.point - movement.lastHitPoint).SquaredLength()) > 0.001;
    groundNormal = moved || lastGroundNormal == Vector3::Zero() ? hit.normal : lastGroundNormal;
    movingPlatform.hitPlatform =
        hit.collider ? engine::Ref<engine::SceneObject>(&hit.collider->Object()) : engine::Ref<engine::SceneObject>();
    movement.hitPoint = hit.point;
    movement.frameVelocity = Vector3::Zero();
}

engine::Routine PlayerMoverCharacterMotor::SubtractNewPlatformVelocity(engine::Ref<PlayerMoverCharacterMotor> motor) {
    if (!motor || !motor->TransfersPlatformVelocity()) co_return;
    if (motor->movingPlatform.newPlatform) {
        // By the second physics step the new platform's velocity has been measured.
        const engine::Ref<engine::SceneObject> platform = motor->movingPlatform.activePlatform;
        co_yield engine::NextPhysicsStep{};
        if (!motor) co_return;
        co_yield engine::NextPhysicsStep{};
        if (!motor) co_return;
        if (motor->grounded && platform == motor->movingPlatform.activePlatform) co_yield engine::NextFrame{};
        if (!motor) co_return;
    }
    motor->movement.velocity -= motor->movingPlatform.platformVelocity;
}

}  // namespace activegrid
