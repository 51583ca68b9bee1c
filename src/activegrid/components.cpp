#include "activegrid/components.hpp"

#include "activegrid/boundary_monitor.hpp"
#include "engine/scene/component_types.hpp"

namespace activegrid {

void RegisterActiveGridComponents(engine::ComponentTypes& types) { types.Add<BoundaryMonitor>("BoundaryMonitor"); }

}  // namespace activegrid
