#include "shell/shell.hpp"

#include "shell/app_controls.hpp"
#include "shell/scene_gates.hpp"

namespace shell {

void RegisterShellComponents(engine::ComponentTypes& types) {
    RegisterSceneGates(types);
    RegisterAppControls(types);
}

}  // namespace shell
