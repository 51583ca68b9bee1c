/*
 * Makes the control, patrol, culling and camera components known to the engine, by passing each
 * class with a name to the type table the caller owns. It keeps no state of its own.
 */
#include "dinosaurs/control/control_components.hpp"

#include "dinosaurs/cameras/camera_controller.hpp"
#include "dinosaurs/cameras/showcase_camera.hpp"
#include "dinosaurs/cameras/small_cameras.hpp"
#include "dinosaurs/control/culling.hpp"
#include "dinosaurs/control/limited_controls.hpp"
#include "dinosaurs/control/patrol.hpp"
#include "dinosaurs/control/player_control.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/scene/component_types.hpp"

namespace dinosaurs {

// The name is a string apart from the C++ class, so renaming a class leaves its registered name
// unchanged until the string is edited too.
void RegisterControlComponents(engine::ComponentTypes& types) {
    engine::RegisterNavigationComponents(types);
    types.Add<Waypoint>("Waypoint");
    types.Add<NPCPatrol>("NPCPatrol");
    types.Add<NPCMovement>("NPCMovement");
    types.Add<HideAnimation>("HideAnimation");
    types.Add<DinoVisibilityChecker>("DinoVisibilityChecker");
    types.Add<DinoController>("DinoController");
    types.Add<FlyingDinoController>("FlyingDinoController");
    types.Add<TerrainLimit>("TerrainLimit");
    types.Add<UnderWater>("UnderWater");
    // Only the two concrete kinds are listed: their base `LimitedControls` has a protected
    // constructor and cannot be created by itself.
    types.Add<DinoControlsLimited>("DinoControlsLimited");
    types.Add<DinoControlsLimitedSkin>("DinoControlsLimitedSkin");
    types.Add<CameraController>("CameraController");
    types.Add<camera_cs>("camera_cs");
    types.Add<MouseLookImproved>("MouseLookImproved");
    types.Add<FollowXZ>("FollowXZ");
    types.Add<CameraFly>("CameraFly");
    types.Add<StopCamera>("StopCamera");
}

}  // namespace dinosaurs
