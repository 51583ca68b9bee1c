#include "app/program.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"

namespace app {

void RegisterComponents(engine::Engine& engine) { (void)engine.Types(); }

}  // namespace app
