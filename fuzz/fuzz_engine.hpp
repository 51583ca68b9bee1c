#pragma once
// The engine every fuzzer plays its input in: fresh for each input, over one content folder, with every component
// type the program registers, quiet, and on the fixed timeline so that a finding replays the same way.

#include <filesystem>
#include <memory>

#include "app/program.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"

namespace fuzz {

inline std::unique_ptr<engine::Engine> MakeEngine(const std::filesystem::path& content) {
    engine::EngineOptions options;
    options.contentRoots = {content.string()};
    options.fixedTimeline = true;
    auto e = std::make_unique<engine::Engine>(options);
    e->GetLog().echo = false;
    app::RegisterComponents(*e);
    return e;
}

/// Loads the scene "Fuzz" and, when it loads, runs `frames` frames.
inline void PlayScene(engine::Engine& e, int frames) {
    if (!e.Scenes().LoadNow("Fuzz")) return;
    for (int i = 0; i < frames; ++i) e.RunFrame(1.0f / 60.0f);
}

}  // namespace fuzz
