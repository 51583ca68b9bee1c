/*
 * Adds the component type to the registry under the string "ObjectEvents".
 */
#include "engine/scene/object_events.hpp"

#include "engine/scene/component_types.hpp"

namespace engine {

void RegisterSceneComponents(ComponentTypes& types) { types.Add<ObjectEvents>("ObjectEvents"); }

}  // namespace engine
