/*
 * Builds an engine ready for use: options first, since its constructor takes them, then the
 * component types, before a caller loads any scene.
 */
#include "bench_engine.hpp"

#include "app/program.hpp"

namespace bench {

std::unique_ptr<engine::Engine> EngineOver(const std::filesystem::path& folder) {
    engine::EngineOptions options;
    options.contentRoots = {folder.string(), VELMORA_CONTENT_DIR, VELMORA_GENERATED_DIR};
    options.fixedTimeline = true;
    auto e = std::make_unique<engine::Engine>(options);
    e->GetLog().echo = false;
    app::RegisterComponents(*e);
    return e;
}

}  // namespace bench
