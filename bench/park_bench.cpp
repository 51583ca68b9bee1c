// The park's ground at 1280x720 on whatever OpenGL ES the window finds: a block of 5 x 5 cells of the stand-in
// park, laid out and linked as a terrain world links them, seen in fog from 80 m up and from a walker's eyes.
// Prints:
//   park_tile_build_ms        one tile's drawing, paint and collider rebuilt with its four neighbours linked
//   park_5x5_from_80m_fps     frames a second over the block from 80 m up
//   park_5x5_on_ground_fps    frames a second from 3 m above the ground
//   park_5x5_drawn_triangles  triangles that the cameras' culling leaves to draw, from 80 m up
//   park_5x5_herd_from_80m_fps, park_5x5_herd_on_ground_fps
//                             the same with one dinosaur of each of the 26 species standing in view
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/program.hpp"
#include "desktop/window.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/terrain/terrain.hpp"

namespace {

double Fps(engine::Engine& e, desktop::Window& window, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        e.RunFrame(1.0f / 60);
        window.Present();
    }
    return frames / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr const char* kSpecies[] = {"Rap",   "Troo",  "Ovi",   "Dilo", "Bary", "Carn",  "Rex",  "Spino", "Anky",
                                    "Kent",  "Steg",  "Styra", "Tric", "Igua", "Oura",  "Para", "Arge",  "Brach",
                                    "Galli", "Pachy", "Proto", "Comp", "Dime", "Ptera", "Quet", "Dimo"};

/// A scene of the 26 species in rows in front of both cameras, their feet placed later.
std::filesystem::path WriteHerd() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora-park-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "scenes");
    std::ofstream scene(folder / "scenes" / "Herd.json");
    scene << R"({"objects": [)";
    for (int i = 0; i < 26; ++i) {
        std::string lower = kSpecies[i];
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        scene << (i ? "," : "") << R"({"name": "Herd )" << kSpecies[i] << R"(", "model": "dinosaurs/models/)"
              << kSpecies[i] << R"(", "position": [)" << 70 + (i % 9) * 9 << ", 0, " << 215 + (i / 9) * 12
              << R"(], "components": [{"type": "AnimationController", "controller": ")" << kSpecies[i]
              << R"("}, {"type": "AudioSource"}, {"type": "RigidBody", "useGravity": false}, {"type": ")" << lower
              << R"(_cs"}]})";
    }
    scene << "]}";
    return folder;
}

}  // namespace

int main() {
    const std::filesystem::path herd = WriteHerd();
    engine::EngineOptions options;
    options.contentRoots = {herd.string(), VELMORA_CONTENT_DIR, VELMORA_GENERATED_DIR};
    options.fixedTimeline = true;
    engine::Engine e(options);
    e.GetLog().echo = std::getenv("VELMORA_BENCH_LOG") != nullptr;
    app::RegisterComponents(e);

    // Cells -2 to 2 along both axes; cell (0, 0) is the park's first.
    constexpr int kSide = 5;
    engine::Terrain* tiles[kSide][kSide] = {};
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const std::string name = "Park_" + std::to_string((r + 2) % 4 + 1) + "_" + std::to_string((c + 2) % 4 + 1);
            e.Scenes().LoadNow(name, engine::LoadMode::Additive);
            engine::SceneObject* root = nullptr;
            for (engine::SceneObject* o : e.FindAllWithTag("CellObject"))
                if (o->name == name) root = o;
            if (!root) {
                std::fprintf(stderr, "velmora_bench_park: no cell %s\n", name.c_str());
                return 1;
            }
            root->tag = "Untagged";
            root->transform.SetPosition({200.0f * static_cast<float>(c - 2), 0, 200.0f * static_cast<float>(r - 2)});
            engine::Transform& content = *root->transform.Find("Content");
            content.Object().SetActive(true);  // shown once in place, as the cell's loader shows it
            tiles[r][c] = content.Find("Ground")->Object().GetComponent<engine::Terrain>();
        }
    engine::SceneObject& cam = e.CreateObject("Camera");
    cam.tag = "MainCamera";
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.farClipPlane = 900;
    e.CreateObject("Sun").AddComponent<engine::Light>().Object().transform.SetLocalEulerAngles({35, 120, 0});
    auto& sky = e.CreateObject("Sky").AddComponent<engine::Environment>();
    sky.fogStart = 150;
    sky.fogEnd = 380;
    sky.ground = sky.skyHorizon = sky.fogColor;

    std::string error;
    auto window = desktop::Window::Open(e, {1280, 720, false, true, "Velmora bench"}, error);
    if (!window) {
        std::fprintf(stderr, "velmora_bench_park: %s\n", error.c_str());
        return 1;
    }
    e.Get<engine::Graphics>().vSyncCount = 0;
    e.RunFrame(1.0f / 60);

    const auto at = [&](int r, int c) { return r >= 0 && r < kSide && c >= 0 && c < kSide ? tiles[r][c] : nullptr; };
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            tiles[r][c]->SetNeighbors(at(r, c - 1), at(r + 1, c), at(r, c + 1), at(r - 1, c));
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) tiles[r][c]->Flush();
    const double build = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("park_tile_build_ms %.1f\n", build / (kSide * kSide));

    cam.transform.SetPosition({100, 80, 10});
    cam.transform.SetLocalEulerAngles({20, 35, 0});
    Fps(e, *window, 10);
    const double high = Fps(e, *window, 60);
    std::size_t triangles = 0;
    for (const engine::Renderer* r : e.Get<engine::Graphics>().Renderers())
        if (r->IsVisible() && r->DrawnMesh()) triangles += r->DrawnMesh()->IndexCount() / 3;
    std::printf("park_5x5_from_80m_fps %.1f\n", high);
    cam.transform.SetPosition({100, tiles[2][2]->SampleHeight({100, 0, 185}).value_or(5) + 3, 185});
    cam.transform.SetLocalEulerAngles({4, 0, 0});
    Fps(e, *window, 10);
    std::printf("park_5x5_on_ground_fps %.1f\n", Fps(e, *window, 60));
    std::printf("park_5x5_drawn_triangles %zu\n", triangles);

    e.Scenes().LoadNow("Herd", engine::LoadMode::Additive);
    for (const char* name : kSpecies) {
        engine::Transform& t = e.Find(std::string("Herd ") + name)->transform;
        const engine::Vector3 p = t.Position();
        if (const auto hit =
                e.Get<engine::Physics>().Raycast({p.x, 200, p.z}, engine::Vector3::Down(), engine::kUnlimited, 1u << 8))
            t.SetPosition(hit->point);
    }
    Fps(e, *window, 10);
    std::printf("park_5x5_herd_on_ground_fps %.1f\n", Fps(e, *window, 60));
    cam.transform.SetPosition({100, 80, 10});
    cam.transform.SetLocalEulerAngles({20, 35, 0});
    Fps(e, *window, 10);
    std::printf("park_5x5_herd_from_80m_fps %.1f\n", Fps(e, *window, 60));
    std::filesystem::remove_all(herd);
    return 0;
}
