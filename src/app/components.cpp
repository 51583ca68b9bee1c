#include "app/program.hpp"
#include "engine/scene/engine.hpp"
#include "shell/shell.hpp"

namespace app {

void RegisterComponents(engine::Engine& engine) { shell::RegisterShellComponents(engine.Types()); }

}  // namespace app
