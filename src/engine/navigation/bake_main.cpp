// The build's baker of navigation meshes: velmora_navbake CONTENT OUT SCENE...
//
// Loads each scene with the engine's own shape and terrain types, bakes the walkable surface of its solid boxes and
// terrain colliders, in the space of the object that carries the scene's `NavMeshSurface` (the world's without one)
// and with that object's children shown, and writes it to OUT/navmesh/SCENE.navmesh, where that surface finds it.
// Terrain tiles are read from CONTENT, then OUT.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/navigation/nav_bake.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/resources.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/terrain/terrain.hpp"
#include "engine/terrain/terrain_file.hpp"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: velmora_navbake CONTENT OUT SCENE...\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::path(argv[2]) / "navmesh";
    std::filesystem::create_directories(out);
    int failures = 0;
    for (int i = 3; i < argc; ++i) {
        engine::EngineOptions options;
        options.contentRoots = {argv[1], argv[2]};
        engine::Engine engine(options);
        // The scene's own behaviour is not needed, only its shapes: the other types are unknown here, quietly.
        engine.GetLog().echo = false;
        engine::RegisterPhysicsComponents(engine.Types());
        engine::RegisterNavigationComponents(engine.Types());
        engine.Types().Add<engine::Terrain>("Terrain");
        engine::RegisterTerrainAssets(engine.GetResources());
        if (!engine.Scenes().LoadNow(argv[i])) {
            std::fprintf(stderr, "velmora_navbake: there is no scene '%s'\n", argv[i]);
            ++failures;
            continue;
        }
        const auto* surface = engine.FindObjectOfType<engine::NavMeshSurface>();
        // A streamed cell keeps its content under an inactive child until the cell is in place: baked as it is shown.
        if (surface)
            for (int c = 0; c < surface->Object().transform.ChildCount(); ++c)
                surface->Object().transform.GetChild(c).Object().SetActive(true);
        const engine::BakedNavMesh baked =
            engine::BakeNavMesh(engine::CollectNavGeometry(engine, surface ? &surface->Object().transform : nullptr));
        if (baked.data.empty()) {
            std::fprintf(stderr, "velmora_navbake: %s: %s\n", argv[i], baked.error.c_str());
            ++failures;
            continue;
        }
        const std::vector<std::uint8_t> file = engine::EncodeNavMeshFile(baked.data);
        const std::filesystem::path path = out / (std::string(argv[i]) + ".navmesh");
        std::ofstream stream(path, std::ios::binary);
        stream.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!stream) {
            std::fprintf(stderr, "velmora_navbake: cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
