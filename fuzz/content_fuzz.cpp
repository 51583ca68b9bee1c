// Any bytes as a content file beyond scenes: the first byte picks a template, an animation graph, a world grid or a
// terrain tile, the rest is the file. It is read, used the way a scene uses it for a few frames, or refused with
// one log line, without crashing.
#include <unistd.h>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_engine.hpp"
#include "world/world.hpp"

namespace {

struct Kind {
    const char* file;   ///< where the bytes go, below the content folder
    const char* scene;  ///< the scene that uses it
};

constexpr Kind kKinds[] = {
    {"templates/Fuzz.json", R"({"objects": [{"template": "Fuzz"}, {"name": "Again", "template": "Fuzz"}]})"},
    {"animation/Fuzz.json",
     R"({"objects": [{"name": "Crate", "model": "models/Crate", "components": [{"type": "AnimationController",
         "controller": "Fuzz"}]}]})"},
    {"grids/Fuzz.json",
     R"({"objects": [{"name": "World", "components": [
         {"type": "PrefabInstantiator", "timeToYieldBetweenInstantiates": 0},
         {"type": "NonPoolingPrimaryCellObjectSubController", "cellObjectLoader": "/World",
          "memoryFreeingStrategy": "Manual"},
         {"type": "World", "worldGrid": "Fuzz", "primaryCellObjectSubController": "/World", "loadCushion": 0}]}]})"},
    {"terrains/Fuzz.json",
     R"({"objects": [{"name": "Ground", "components": [{"type": "Terrain", "terrainData": "Fuzz"},
         {"type": "TerrainCollider"}]}, {"name": "Ball", "position": [10, 50, 10],
         "components": [{"type": "SphereCollider"}, {"type": "RigidBody"}]}]})"},
};

/// A world on the grid streams a few cells, or refuses the grid with an exception.
void Stream(engine::Engine& engine) {
    world::World* w = engine.FindObjectOfType<world::World>();
    if (!w || !w->WorldGrid()) return;
    try {
        w->Initialize(nullptr);
        w->AddCellUsers({world::Cell(1, 1), world::Cell(2, 3), world::Cell(-1, 0)});
        (void)w->FindEndlessGridCellPositionIsIn(engine::Vector3{120, 0, 80});
        (void)w->FindWorldGridCellPositionIsIn(engine::Vector3{-40, 0, 510});
    } catch (const std::exception&) {
        // WorldGridNotSetException for a grid that cannot be walked, out_of_range for a position off it.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path content = [] {
        auto f = std::filesystem::temp_directory_path() / ("velmora-fuzz-content-" + std::to_string(::getpid()));
        for (const char* folder : {"scenes", "templates", "animation", "grids", "terrains", "models"})
            std::filesystem::create_directories(f / folder);
        // A stand-in model for graphs to name.
        std::filesystem::copy_file(std::filesystem::path(VELMORA_GENERATED_DIR) / "models" / "Crate.glb",
                                   f / "models" / "Crate.glb", std::filesystem::copy_options::overwrite_existing);
        return f;
    }();
    if (size == 0) return 0;
    const Kind& kind = kKinds[data[0] % std::size(kKinds)];
    for (const Kind& k : kKinds) std::filesystem::remove(content / k.file);
    std::ofstream(content / kind.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    std::ofstream(content / "scenes" / "Fuzz.json") << kind.scene;

    const auto e = fuzz::MakeEngine(content);
    engine::Engine& engine = *e;
    if (!engine.Scenes().LoadNow("Fuzz")) return 0;
    if (&kind == &kKinds[2]) Stream(engine);
    for (int i = 0; i < 5; ++i) engine.RunFrame(1.0f / 60.0f);
    return 0;
}
