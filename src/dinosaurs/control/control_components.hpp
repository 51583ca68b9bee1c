#pragma once
// The component types of the player controls, the patrols, the culling and the cameras.

namespace engine {
class ComponentTypes;
}

namespace dinosaurs {

/// Registers them, with the navigation types the patrols need.
void RegisterControlComponents(engine::ComponentTypes& types);

}  // namespace dinosaurs
