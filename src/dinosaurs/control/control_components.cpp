#include "dinosaurs/control/control_components.hpp"

#include "dinosaurs/control/culling.hpp"
#include "dinosaurs/control/patrol.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/scene/component_types.hpp"

namespace dinosaurs {

void RegisterControlComponents(engine::ComponentTypes& types) {
    engine::RegisterNavigationComponents(types);
    types.Add<Waypoint>("Waypoint");
    types.Add<NPCPatrol>("NPCPatrol");
    types.Add<NPCMovement>("NPCMovement");
    types.Add<HideAnimation>("HideAnimation");
    types.Add<DinoVisibilityChecker>("DinoVisibilityChecker");
}

}  // namespace dinosaurs
