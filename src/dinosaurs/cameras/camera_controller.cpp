/*
 * Places the camera each frame from the followed dinosaur's position, its species' framing and the
 * zoom. OnFrame settles the zoom and framing into an offset, updates the yaw x and pitch y, and
 * swings the offset by what Rotation returns; FloorHeight may then raise the pitch for a second
 * pass. Yaw and pitch carry over between frames.
 */
#include "dinosaurs/cameras/camera_controller.hpp"

#include "dinosaurs/cameras/framing.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/drawn_motion.hpp"
#include "engine/scene/engine.hpp"

namespace dinosaurs {

using engine::Quaternion;
using engine::Vector3;

void CameraController::OnStart() {
    keys_ = &GetEngine().Get<engine::TouchControls>();
    if (Targets.empty())
        for (engine::SceneObject* o : GetEngine().FindAllWithTag("Dino")) Targets.emplace_back(o);
    // OnFrame reads Zoom back from the slider, so without this the configured value would be lost.
    if (engine::Slider* slider = zoomSlider.TryGet()) slider->SetValue(Zoom);
}

void CameraController::CheckCurrentDino(const engine::SceneObject& dino) {
    const auto name = FirstChildName(dino);
    if (!name) return;
    // A name without a row keeps the previous framing, which is zero at first.
    if (const SpeciesView* view = FindSpeciesView(*name)) {
        yadd = view->yadd;
        distance = view->distance;
    }
}

Quaternion CameraController::Rotation(const engine::SceneObject& dino) const {
    if (Mode == CameraMode::Chase) return Quaternion::Euler(dino.transform.EulerAngles().z + y, x, 0);
    // The fraction of the remaining turn made this frame: smooth 5 at 0.02 s gives 0.1. Chase
    // skips this and adds the dinosaur's z angle to the pitch.
    const float t = engine::Clamp01(GetEngine().GetClock().DeltaTime() * smooth);
    return engine::Slerp(Object().transform.Rotation(), Quaternion::Euler(y, x, 0), t);
}

void CameraController::OnFrame() {
    if (Targets.empty()) return;
    engine::SceneObject* dino = Targets.front().TryGet();
    if (!dino) {
        if (!toldGone_) GetEngine().GetLog().Warning(Object().name + ": the dinosaur it follows is gone");
        toldGone_ = true;
        return;
    }
    // The wheel moves the slider, so that the zoom it gives stays.
    const float wheel = keys_->GetAxis("Mouse ScrollWheel") * ZoomSensitivity;
    if (engine::Slider* slider = zoomSlider.TryGet()) {
        if (wheel != 0) slider->SetValue(slider->Value() + wheel);
        Zoom = slider->Value();
    } else {
        Zoom = engine::Clamp(Zoom + wheel, -25.0f, 0.0f);
    }
    GetEngine().Get<engine::DrawnMotion>().Follow(
        Object(), dino, Mode == CameraMode::Locked ? engine::FollowKind::Aimed : engine::FollowKind::Carried);
    CheckCurrentDino(*dino);
    const float s = dino->transform.LocalScale().x;
    // Negative z is behind. Rex (20, 35) at scale 0.5 with Zoom -5 gives {0, 10, -20}.
    distanceVector = {0, yadd * s, (Zoom - distance) * s};

    engine::Transform& camera = Object().transform;
    const bool orbiting = keys_->GetMouseButton(2);
    switch (Mode) {
        case CameraMode::Chase:
            if (orbiting) {
                x += keys_->GetAxis("Mouse X") * 8;
                y += keys_->GetAxis("Mouse Y") * -3;
            } else {
                // DeltaAngle takes the short way round: from 350 to 10 is +20, so the yaw moves 1
                // degree this frame.
                x += engine::DeltaAngle(x, dino->transform.EulerAngles().y) * 0.05f;
            }
            break;
        case CameraMode::Free:
            if (orbiting) {
                x += keys_->GetAxis("Mouse X") * CameraSpeedSet;
                y -= keys_->GetAxis("Mouse Y") * CameraSpeedSet;
            }
            break;
        case CameraMode::Locked:
            // Returns early, so the camera keeps its position and the yaw and pitch stay
            // unchanged.
            camera.LookAt(dino->transform.Position());
            return;
    }
    y = engine::Clamp(y, MinHeight, MaxHeight);
    Quaternion r = Rotation(*dino);
    Vector3 p = r * distanceVector + dino->transform.Position();
    // With the camera at 2 and ground at 3, h is 3.5 and the pitch gains 1.5 degrees. When it is
    // high enough, h equals p.y and nothing is added.
    if (const float h = FloorHeight(p); h != 0) {
        // Too low: the missing height, taken as degrees, goes onto the pitch, once a frame.
        y += h - p.y;
        r = Rotation(*dino);
        p = r * distanceVector + dino->transform.Position();
    }
    camera.SetPositionAndRotation(p, r);
}

float CameraController::FloorHeight(Vector3 p) const {
    engine::Physics& physics = GetEngine().Get<engine::Physics>();
    // Starting 5 above lets the ray find ground that the camera has sunk slightly below.
    Vector3 from = p + Vector3{0, 5, 0};
    // Through whatever lies above the ground, in the order the rays meet it.
    for (int i = 0; i < 64; ++i) {
        const auto hit = physics.Raycast(from, Vector3::Down());
        if (!hit) return 0;
        if (const engine::Collider* c = hit->collider.TryGet(); c && c->Object().name == "Ground")
            return std::max(p.y, hit->point.y + 0.5f);
        // Starts just beneath the surface hit, so that the next ray does not meet it again.
        from = hit->point + Vector3::Down() * 0.001f;
    }
    return 0;
}

}  // namespace dinosaurs
