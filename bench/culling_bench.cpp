// What culling saves: the frame cost of a herd of stand-in dinosaurs out of view over the same herd in view,
// drawing left out (the skinning matrices that drawing reads are counted for those in view). Prints:
//   culled_vs_visible   the herd's frame out of view over its frame in view
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/program.hpp"
#include "engine/animation/animation_controller.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/graphics/skinned_mesh_renderer.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"

namespace {

constexpr int kHerd = 40;

/// Seconds a frame, over `frames` frames, with the skinning matrices of what is seen read as drawing would.
double FrameCost(engine::Engine& e, int frames) {
    std::size_t joints = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        e.RunFrame(1.0f / 60);
        for (auto* r : e.FindObjectsOfType<engine::SkinnedMeshRenderer>())
            if (r->IsVisible()) joints += r->SkinningMatrices().size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (std::getenv("VELMORA_BENCH_LOG")) {
        int animated = 0;
        for (auto* a : e.FindObjectsOfType<engine::AnimationController>()) animated += a->Enabled() ? 1 : 0;
        std::fprintf(stderr, "joints skinned a frame: %zu, animated: %d\n", joints / frames, animated);
    }
    return seconds / frames;
}

}  // namespace

int main() {
    // A herd of rexes behind a camera that turns towards them and away, each culled by its visibility checker.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora-culling-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "scenes");
    {
        std::ofstream scene(folder / "scenes" / "Herd.json");
        scene << R"({"objects": [{"name": "Ground", "layer": 8, "position": [0, -0.5, 0],
            "components": [{"type": "BoxCollider", "size": [2000, 1, 2000]}]},
            {"name": "Camera", "position": [0, 20, -60], "euler": [10, 0, 0], "components": [{"type": "Camera"}]})";
        for (int i = 0; i < kHerd; ++i)
            scene << R"(, {"name": "Rex )" << i << R"(", "model": "dinosaurs/models/Rex", "position": [)"
                  << (i % 8) * 8 - 28 << ", 0, " << (i / 8) * 8 << R"(], "components": [
                {"type": "AnimationController", "controller": "Rex"}, {"type": "AudioSource"},
                {"type": "RigidBody", "useGravity": false}, {"type": "rex_cs"}, {"type": "DinoVisibilityChecker"}]})";
        scene << "]}";
    }
    engine::EngineOptions options;
    options.contentRoots = {folder.string(), VELMORA_CONTENT_DIR, VELMORA_GENERATED_DIR};
    options.fixedTimeline = true;
    engine::Engine e(options);
    e.GetLog().echo = std::getenv("VELMORA_BENCH_LOG") != nullptr;
    app::RegisterComponents(e);
    e.Scenes().LoadNow("Herd");
    engine::Transform& camera = e.Find("Camera")->transform;

    FrameCost(e, 30);
    const double visible = FrameCost(e, 300);
    camera.SetEulerAngles({10, 180, 0});
    FrameCost(e, 30);
    const double culled = FrameCost(e, 300);
    std::printf("culled_vs_visible %.3f\n", culled / visible);
    std::filesystem::remove_all(folder);
    return 0;
}
