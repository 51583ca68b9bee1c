/*
 * Small components that each work alone on their own object: two set its position, one turns it
 * and one logs a contact. Mouse look keeps its own signed pitch between frames, while following
 * and flight compute the new position from the current one.
 */
#include "dinosaurs/cameras/small_cameras.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/drawn_motion.hpp"
#include "engine/scene/engine.hpp"

namespace dinosaurs {

// The pitch is read first, so that the first mouse movement goes on from the orientation the
// object was placed with. Freezing the body's rotation leaves the turning to the mouse.
void MouseLookImproved::OnStart() {
    UpdateYRotationWithCurrentValue();
    if (engine::RigidBody* body = GetComponent<engine::RigidBody>()) body->freezeRotation = true;
}

void MouseLookImproved::UpdateYRotationWithCurrentValue() {
    // Signed: a camera pitched up by 10 reads 350, which is -10, not a pitch of 350 to clamp to the lower limit.
    rotationY = -engine::DeltaAngle(0, Object().transform.LocalEulerAngles().x);
}

void MouseLookImproved::OnFrame() {
    const engine::Input& input = GetEngine().Get<engine::Input>();
    engine::Transform& t = Object().transform;
    switch (axes) {
        case RotationAxes::MouseXAndY: {
            const float yaw = t.LocalEulerAngles().y + input.GetAxis("Mouse X") * sensitivityX;
            // The stored pitch itself is limited: at 55, an input of 1 with sensitivity 15 gives
            // 70, kept as 60, and moving back takes effect at once.
            rotationY = engine::Clamp(rotationY + input.GetAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
            t.SetLocalEulerAngles({-rotationY, yaw, 0});
            break;
        }
        case RotationAxes::MouseX:
            t.Rotate(engine::Vector3::Up(), input.GetAxis("Mouse X") * sensitivityX);
            break;
        case RotationAxes::MouseY:
            rotationY = engine::Clamp(rotationY + input.GetAxis("Mouse Y") * sensitivityY, minimumY, maximumY);
            // Yaw is read back and kept, while roll is set to 0.
            t.SetLocalEulerAngles({-rotationY, t.LocalEulerAngles().y, 0});
            break;
    }
}

// Runs at start and on every frame. With the target gone, the object stays where it was last put.
void FollowXZ::MatchTargetsXZPosition() {
    const engine::SceneObject* t = target.TryGet();
    // Drawn over the target where the target is drawn, which a body moved by physics steps is between them.
    GetEngine().Get<engine::DrawnMotion>().Follow(Object(), t, engine::FollowKind::AlongXZ);
    if (!t) return;
    const engine::Vector3 to = t->transform.Position();
    engine::Transform& self = Object().transform;
    self.SetPosition({to.x, self.Position().y, to.z});
}

void CameraFly::OnFrame() {
    const engine::Input& input = GetEngine().Get<engine::Input>();
    engine::Transform& t = Object().transform;
    const float f = input.GetAxis(forward_backward_axis);
    const float r = input.GetAxis(left_right_axis);
    // Scaled by frame time, so speed does not depend on frame rate: at 30 and full deflection, a
    // frame of 0.02 s moves 0.6.
    t.SetPosition(t.Position() + (t.Forward() * f + t.Right() * r) * speed * GetEngine().GetClock().DeltaTime());
}

void StopCamera::OnTriggerEnter(engine::Component& other) {
    if (other.Object().name == "Ground") GetEngine().GetLog().Info(other.Object().name);
}

}  // namespace dinosaurs
