#pragma once
// The program: an engine with every component type, the device, the preferences and the first scene.

#include <memory>

#include "app/options.hpp"

namespace engine {
class Engine;
}

namespace app {

/// Registers every component type that content may name.
void RegisterComponents(engine::Engine& engine);

/// Runs the program with parsed options; returns the exit status.
int Run(const Options& options);

}  // namespace app
