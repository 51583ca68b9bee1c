#include "shell/shell.hpp"

#include "shell/app_controls.hpp"
#include "shell/ar_helpers.hpp"
#include "shell/scene_gates.hpp"

namespace shell {

void RegisterShellComponents(engine::ComponentTypes& types) {
    RegisterSceneGates(types);
    RegisterAppControls(types);
    RegisterARHelpers(types);
}

}  // namespace shell
