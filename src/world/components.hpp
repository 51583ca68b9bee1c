#pragma once
// The component types of the streamed world, for the program to register once at start.

namespace engine {
class ComponentTypes;
class Resources;
}  // namespace engine

namespace world {

void RegisterWorldComponents(engine::ComponentTypes& types);
/// World grids ("grids/"), naming conventions ("naming/") and terrain tiles ("terrains/"), read from the content.
void RegisterWorldAssets(engine::Resources& resources);

}  // namespace world
