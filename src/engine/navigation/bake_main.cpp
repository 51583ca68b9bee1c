// The build's baker of navigation meshes: velmora_navbake CONTENT OUT SCENE...
//
// Loads each scene with the engine's own shape types, bakes the walkable surface of its solid boxes and writes it
// to OUT/navmesh/SCENE.navmesh, where a `NavMeshSurface` of that scene finds it.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/navigation/nav_bake.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"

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
        options.contentRoots = {argv[1]};
        engine::Engine engine(options);
        // The scene's own behaviour is not needed, only its shapes: the other types are unknown here, quietly.
        engine.GetLog().echo = false;
        engine::RegisterPhysicsComponents(engine.Types());
        if (!engine.Scenes().LoadNow(argv[i])) {
            std::fprintf(stderr, "velmora_navbake: there is no scene '%s'\n", argv[i]);
            ++failures;
            continue;
        }
        const engine::BakedNavMesh baked = engine::BakeNavMesh(engine::CollectSolidBoxes(engine));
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
