// How fast the window draws lit triangles at 1280x720 on whatever OpenGL ES it finds (the software rasteriser
// on a machine without a GPU): the park aims at 30 frames a second with about 150 000 of them.

#include <chrono>
#include <cmath>
#include <cstdio>

#include "desktop/window.hpp"
#include "engine/graphics/graphics.hpp"

namespace {

/// A sphere of `rings` x `segments` quads, two triangles each.
std::shared_ptr<engine::Mesh> Sphere(int rings, int segments) {
    auto mesh = std::make_shared<engine::Mesh>();
    // Both loops include their upper bound, so Sphere(25, 30) gets 26 x 31 = 806 vertices. The
    // last column lies where the first does but has u = 1 instead of 0; sharing one column would
    // run the texture backwards across the closing quads.
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const float a = engine::kPi * static_cast<float>(r) / static_cast<float>(rings);
            const float b = 2 * engine::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const engine::Vector3 p{std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b)};
            // p has length 1, so it serves unscaled as the normal, while the halved position gives
            // a sphere of diameter 1.
            mesh->positions.push_back(p * 0.5f);
            mesh->normals.push_back(p);
            mesh->uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                                 static_cast<float>(r) / static_cast<float>(rings)});
        }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // With 30 segments a row is 31 vertices: r = 1, s = 2 gives i = 33 and the triangles
            // 33, 34, 64 and 34, 65, 64, which share an edge and wind the same way.
            const std::uint32_t i = r * row + s;
            mesh->indices.insert(mesh->indices.end(), {i, i + 1, i + row, i + 1, i + row + 1, i + row});
        }
    mesh->Finish();
    return mesh;
}

}  // namespace

int main() {
    engine::Engine engine;
    engine.GetLog().echo = false;
    engine::SceneObject& cam = engine.CreateObject("Camera");
    cam.tag = "MainCamera";
    cam.transform.SetPosition({0, 6, -14});
    cam.transform.SetLocalEulerAngles({22, 0, 0});
    cam.AddComponent<engine::Camera>();
    engine.CreateObject("Sun").AddComponent<engine::Light>().Object().transform.SetLocalEulerAngles({45, 30, 0});
    engine.CreateObject("Sky").AddComponent<engine::Environment>();
    // 10 x 10 spheres of 1 500 triangles each: 150 000 triangles, all in view.
    const auto mesh = Sphere(25, 30);
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z) {
            engine::SceneObject& o = engine.CreateObject("Ball");
            // x runs from -7.2 to 7.2, centred on the camera, and z from 0 to 14.4; the 1.6
            // spacing leaves 0.6 between neighbours.
            o.transform.SetPosition({static_cast<float>(x) * 1.6f - 7.2f, 0.5f, static_cast<float>(z) * 1.6f});
            o.AddComponent<engine::MeshRenderer>().mesh = mesh;
        }
    std::string error;
    auto window = desktop::Window::Open(engine, {1280, 720, false, true, "Velmora bench"}, error);
    if (!window) {
        std::fprintf(stderr, "velmora_bench_draw: %s\n", error.c_str());
        return 1;
    }
    // Waiting for the display would cap the figure at its refresh rate.
    engine.Get<engine::Graphics>().vSyncCount = 0;
    // Ten untimed frames keep first-use work out of the measurement.
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(1.0f / 60);
        window->Present();
    }
    constexpr int frames = 60;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        engine.RunFrame(1.0f / 60);
        window->Present();
    }
    // Presenting is timed too: 60 frames in 2 seconds print 30.0.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("draw_150k_lit_triangles_720p_fps %.1f\n", frames / seconds);
    return 0;
}
