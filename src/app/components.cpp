#include "app/program.hpp"
#include "engine/audio/audio.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/widgets.hpp"

namespace app {

void RegisterComponents(engine::Engine& engine) {
    engine::ComponentTypes& types = engine.Types();
    engine::RegisterGraphicsComponents(types);
    engine::RegisterUiComponents(types);
    engine::RegisterAudioComponents(types);
    engine::Resources& resources = engine.GetResources();
    engine::RegisterGraphicsLoaders(resources);
    engine::RegisterFontLoader(resources);
    engine::RegisterAudioLoaders(resources);
}

}  // namespace app
