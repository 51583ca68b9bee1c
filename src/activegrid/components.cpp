/*
 * Adds the component types of the active grid to the table passed in, each under a string equal to
 * its class name, so a new component type needs both its include and its own Add line here.
 */
#include "activegrid/components.hpp"

#include "activegrid/active_grid.hpp"
#include "activegrid/boundary_monitor.hpp"
#include "activegrid/character_motor.hpp"
#include "activegrid/component_manager.hpp"
#include "activegrid/distance_sub_controller.hpp"
#include "activegrid/persistent_data.hpp"
#include "engine/scene/component_types.hpp"

namespace activegrid {

void RegisterActiveGridComponents(engine::ComponentTypes& types) {
    // The strings are not tied to the classes by the compiler: renaming a class leaves its
    // registered name as it was.
    types.Add<BoundaryMonitor>("BoundaryMonitor");
    types.Add<ActiveGrid>("ActiveGrid");
    types.Add<ActiveGridResetter>("ActiveGridResetter");
    types.Add<ComponentManager>("ComponentManager");
    types.Add<ComponentManagerInitializer>("ComponentManagerInitializer");
    types.Add<DistanceBasedPrimaryCellObjectSubController>("DistanceBasedPrimaryCellObjectSubController");
    types.Add<PreferenceStorePersistentDataController>("PreferenceStorePersistentDataController");
    types.Add<PlayerMoverCharacterMotor>("PlayerMoverCharacterMotor");
    types.Add<PlayerMoverFPSInputController>("PlayerMoverFPSInputController");
}

}  // namespace activegrid
