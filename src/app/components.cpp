/*
 * Fills the two registries that scene loading draws on: component types go into the engine's
 * ComponentTypes, and asset loaders into its Resources. Each subsystem supplies its own
 * registration function, and the single function here calls them in turn. Run calls it once, right
 * after building the engine and before it configures the device or loads the first scene.
 */
#include "world/components.hpp"
#include "activegrid/components.hpp"
#include "app/program.hpp"
#include "dinosaurs/dinosaur_components.hpp"
#include "engine/animation/animation_components.hpp"
#include "engine/audio/audio.hpp"
#include "engine/device/tracker.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/graphics/skinned_mesh_renderer.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/object_events.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/widgets.hpp"
#include "shell/shell.hpp"

namespace app {

void RegisterComponents(engine::Engine& engine) {
    engine::ComponentTypes& types = engine.Types();
    engine::RegisterSceneComponents(types);
    engine::RegisterDeviceComponents(types);
    engine::RegisterPhysicsComponents(types);
    engine::RegisterAnimationComponents(types);
    engine::RegisterGraphicsComponents(types);
    engine::RegisterSkinnedMeshComponents(types);
    engine::RegisterUiComponents(types);
    engine::RegisterAudioComponents(types);
    shell::RegisterShellComponents(types);
    world::RegisterWorldComponents(types);
    activegrid::RegisterActiveGridComponents(types);
    dinosaurs::RegisterDinosaurComponents(types);
    // Types and loaders are separate registries, so a subsystem with both, such as graphics or
    // audio, appears in each half. A new subsystem needs a call here for each kind it has.
    engine::Resources& resources = engine.GetResources();
    engine::RegisterGraphicsLoaders(resources);
    engine::RegisterFontLoader(resources);
    engine::RegisterAudioLoaders(resources);
    world::RegisterWorldAssets(resources);
}

}  // namespace app
