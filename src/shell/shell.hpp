#pragma once
// The shell's component types, for the program to register.

namespace engine {
class ComponentTypes;
}

namespace shell {

void RegisterShellComponents(engine::ComponentTypes& types);

}  // namespace shell
