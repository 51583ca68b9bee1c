#pragma once
// The component types of the active grid, for the program to register once at start.

namespace engine {
class ComponentTypes;
}  // namespace engine

namespace activegrid {

void RegisterActiveGridComponents(engine::ComponentTypes& types);

}  // namespace activegrid
