#pragma once
// The park's follow camera: chases the first of its dinosaurs from behind, orbits it under the middle button, or
// stays put and looks at it. The view's height and distance come from the species' framing, scaled by the
// dinosaur's size and moved by the zoom slider (which the mouse wheel moves too); a check against the object named
// "Ground" keeps the camera at least 0.5 above it by raising the pitch.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {
class TouchControls;
}

namespace dinosaurs {

enum class CameraMode { Chase, Free, Locked };

class CameraController final : public engine::Component {
public:
    float CameraSpeedSet = 6;  ///< degrees of free orbit per unit of mouse axis
    float MaxHeight = 60;      ///< limits of the pitch `y`, degrees
    float MinHeight = -20;
    float smooth = 0;           ///< rate of the free orbit's smoothing, per second; 0 never turns the camera
    float Zoom = -5;            ///< added to the framing distance
    float ZoomSensitivity = 5;  ///< zoom per wheel step
    engine::Ref<engine::Slider> zoomSlider;
    CameraMode Mode = CameraMode::Chase;
    /// The dinosaurs; only the first is followed. Empty: every object tagged "Dino", found at start.
    std::vector<engine::Ref<engine::SceneObject>> Targets;

    engine::Vector3 DistanceVector() const { return distanceVector; }
    float Yaw() const { return x; }
    float Pitch() const { return y; }

    static void Describe(engine::Fields<CameraController>& f) {
        f("CameraSpeedSet", &CameraController::CameraSpeedSet)("MaxHeight", &CameraController::MaxHeight)(
            "MinHeight", &CameraController::MinHeight)("smooth", &CameraController::smooth)(
            "Zoom", &CameraController::Zoom)("ZoomSensitivity", &CameraController::ZoomSensitivity)(
            "zoomSlider", &CameraController::zoomSlider)("Mode", &CameraController::Mode)("Targets",
                                                                                          &CameraController::Targets);
    }

private:
    void OnStart() override;
    void OnFrame() override;
    void CheckCurrentDino(const engine::SceneObject& dino);
    /// The lowest height allowed at `p`, or 0 when no object named "Ground" lies below it.
    float FloorHeight(engine::Vector3 p) const;
    engine::Quaternion Rotation(const engine::SceneObject& dino) const;

    engine::TouchControls* keys_ = nullptr;
    float distance = 0;
    engine::Vector3 distanceVector;
    float yadd = 0;
    float x = 0, y = 0;
    bool toldGone_ = false;
};

}  // namespace dinosaurs

namespace engine {
template <>
struct EnumNames<dinosaurs::CameraMode> {
    static constexpr std::string_view names[] = {"Chase", "Free", "Locked"};
};
}  // namespace engine
