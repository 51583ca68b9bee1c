#pragma once
// The dinosaur component types that content may name.

namespace engine {
class ComponentTypes;
}

namespace dinosaurs {

/// Registers the 26 species controllers, "rap_cs" to "dimo_cs".
void RegisterDinosaurComponents(engine::ComponentTypes& types);

}  // namespace dinosaurs
