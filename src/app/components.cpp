#include "app/program.hpp"
#include "engine/device/tracker.hpp"
#include "engine/scene/engine.hpp"
#include "shell/shell.hpp"

namespace app {

void RegisterComponents(engine::Engine& engine) {
    engine::RegisterDeviceComponents(engine.Types());
    shell::RegisterShellComponents(engine.Types());
}

}  // namespace app
