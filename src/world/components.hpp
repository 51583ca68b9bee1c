#pragma once
// The component types of the streamed world, for the program to register once at start.

namespace engine {
class ComponentTypes;
class Resources;
}  // namespace engine

namespace world {

void RegisterWorldComponents(engine::ComponentTypes& types);
/// World grids ("grids/") and naming conventions ("naming/"), read from the content.
void RegisterWorldAssets(engine::Resources& resources);

}  // namespace world
