#pragma once
// Small scripts for cameras and helper objects: mouse look, following in x and z, free flight, and a report of
// contacts with the ground. Mouse look and flight read the engine's own axes, not the touch controls.

#include <string>

#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace dinosaurs {

enum class RotationAxes { MouseXAndY, MouseX, MouseY };

/// Turns its object with the mouse: yaw from "Mouse X", pitch from "Mouse Y" within limits.
class MouseLookImproved final : public engine::Component {
public:
    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15;  ///< degrees per unit of axis
    float sensitivityY = 15;
    float minimumY = -60;  ///< limits of the pitch, degrees; up is positive
    float maximumY = 60;

    /// Takes the pitch from the object's orientation now, for code that turned it by other means.
    void UpdateYRotationWithCurrentValue();
    float RotationY() const { return rotationY; }

    static void Describe(engine::Fields<MouseLookImproved>& f) {
        f("axes", &MouseLookImproved::axes)("sensitivityX", &MouseLookImproved::sensitivityX)(
            "sensitivityY", &MouseLookImproved::sensitivityY)("minimumY", &MouseLookImproved::minimumY)(
            "maximumY", &MouseLookImproved::maximumY)
            .Operation("UpdateYRotationWithCurrentValue", &MouseLookImproved::UpdateYRotationWithCurrentValue);
    }

private:
    void OnStart() override;
    void OnFrame() override;
    float rotationY = 0;  ///< the local X Euler angle's negative, as a signed angle
};

/// Keeps its object above or below `target`, at its own height.
class FollowXZ final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target;
    static void Describe(engine::Fields<FollowXZ>& f) { f("target", &FollowXZ::target); }

private:
    void OnStart() override { MatchTargetsXZPosition(); }
    void OnFrame() override { MatchTargetsXZPosition(); }
    void MatchTargetsXZPosition();
};

/// Flies its object along its own forward and right directions by two named axes.
class CameraFly final : public engine::Component {
public:
    float speed = 30;  ///< metres per second at full deflection
    std::string forward_backward_axis = "Vertical";
    std::string left_right_axis = "Horizontal";
    static void Describe(engine::Fields<CameraFly>& f) {
        f("speed", &CameraFly::speed)("forward_backward_axis", &CameraFly::forward_backward_axis)(
            "left_right_axis", &CameraFly::left_right_axis);
    }

private:
    void OnFrame() override;
};

/// Logs the name of the object named "Ground" when a contact with it begins, for finding where cameras touch it.
class StopCamera final : public engine::Component {
private:
    void OnTriggerEnter(engine::Component& other) override;
};

}  // namespace dinosaurs

namespace engine {
template <>
struct EnumNames<dinosaurs::RotationAxes> {
    static constexpr std::string_view names[] = {"MouseXAndY", "MouseX", "MouseY"};
};
}  // namespace engine
