#pragma once
// An engine over the shipped content and a folder of the bench's own, which is read first: the scenes a bench
// writes there are played with every component type of the program.

#include <filesystem>
#include <memory>

#include "engine/scene/engine.hpp"

namespace bench {

/// On a fixed timeline and with the log quiet.
std::unique_ptr<engine::Engine> EngineOver(const std::filesystem::path& folder);

}  // namespace bench
