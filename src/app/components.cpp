#include "app/program.hpp"
#include "engine/animation/animation_components.hpp"
#include "engine/device/tracker.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/engine.hpp"
#include "shell/shell.hpp"

namespace app {

void RegisterComponents(engine::Engine& engine) {
    engine::RegisterDeviceComponents(engine.Types());
    engine::RegisterPhysicsComponents(engine.Types());
    engine::RegisterAnimationComponents(engine.Types());
    shell::RegisterShellComponents(engine.Types());
}

}  // namespace app
