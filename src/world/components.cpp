/*
 * Enters the world's component types, and the engine's terrain component, in the engine's type
 * table under fixed names.
 */
#include "world/components.hpp"

#include "engine/scene/component_types.hpp"
#include "engine/scene/resources.hpp"
#include "engine/terrain/terrain_file.hpp"
#include "world/scene_loaders.hpp"
#include "world/sub_controllers.hpp"
#include "world/terrain_authoring.hpp"
#include "world/world.hpp"

namespace world {

// Each string repeats the class name without its namespace. The strings do not follow a renamed
// class, and a new component type stays unknown to the table until it gets a line here.
void RegisterWorldComponents(engine::ComponentTypes& types) {
    types.Add<World>("World");
    types.Add<NonPoolingPrimaryCellObjectSubController>("NonPoolingPrimaryCellObjectSubController");
    types.Add<PoolingPrimaryCellObjectSubController>("PoolingPrimaryCellObjectSubController");
    types.Add<SimpleCellObjectDestroyer>("SimpleCellObjectDestroyer");
    types.Add<PrefabInstantiator>("PrefabInstantiator");
    types.Add<PrefabInstantiatorAsync>("PrefabInstantiatorAsync");
    types.Add<SceneLoader>("SceneLoader");
    types.Add<AsyncSceneLoader>("AsyncSceneLoader");
    types.Add<AssetBundleLoader>("AssetBundleLoader");
    types.Add<TileableTerrainMaker>("TileableTerrainMaker");
    types.Add<DrawDetailMap>("DrawDetailMap");
    types.Add<engine::Terrain>("Terrain");
}

}  // namespace world
