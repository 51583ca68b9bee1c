#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/window.hpp"
#include "engine/terrain/terrain.hpp"
#include "support/puppet.hpp"

namespace {

using engine::Vector3;

// The bar is drawn where its bone carries it, which only the vertex shader knows: a quarter turn of the bone must
// move the red pixels from the right of the joint to above it.
TEST(Renderer, ASkinnedMeshIsDrawnWhereItsBonesCarryIt) {
    setenv("LP_NUM_THREADS", "2", 0);
    testing_support::TestEngine env;
    testing_support::Puppet::WriteContent(env.content);
    engine::Engine& e = env.Make();
    engine::RegisterGraphicsLoaders(e.GetResources());
    engine::SceneObject& cam = e.CreateObject("Camera");
    cam.transform.SetPosition({0, 0, -10});
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.fieldOfView = 30;
    camera.clearFlags = engine::CameraClear::SolidColor;
    camera.backgroundColor = {0, 0, 1, 1};
    testing_support::Puppet puppet = testing_support::Puppet::Make(e, {}, {1, 0, 0, 1});

    std::string error;
    auto window = desktop::Window::Open(e, {320, 240, false, true, "Velmora test"}, error);
    ASSERT_TRUE(window) << error;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("velmora_skin_" + std::to_string(getpid()) + ".png")).string();
    // Red where the bar is, the background's blue elsewhere.
    auto redAt = [&](Vector3 world) {
        const Vector3 pixel = camera.WorldToScreenPoint(world);
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
        EXPECT_NE(pixels, nullptr);
        if (!pixels) return false;
        const unsigned char* p = pixels + (static_cast<int>(pixel.y) * w + static_cast<int>(pixel.x)) * 4;
        const bool red = p[0] > 60 && p[2] < 60;
        stbi_image_free(pixels);
        return red;
    };

    e.RunFrame(1.0f / 60);
    ASSERT_TRUE(window->Screenshot(file, error)) << error;
    EXPECT_TRUE(redAt({1.5f, 0, 0}));
    EXPECT_TRUE(redAt({1.9f, 0, 0}));
    EXPECT_FALSE(redAt({1.05f, 0.5f, 0}));

    puppet.anim->SetBool("Turn", true);
    e.RunFrame(1.0f / 60);
    ASSERT_EQ(puppet.anim->StateName(), "Turned");
    ASSERT_TRUE(window->Screenshot(file, error)) << error;
    EXPECT_TRUE(redAt({1, 0.5f, 0}));
    EXPECT_TRUE(redAt({1, 0.9f, 0}));
    EXPECT_FALSE(redAt({1.5f, 0, 0}));
    EXPECT_FALSE(redAt({1, -0.5f, 0}));  // a turn the wrong way round would hang it down
    std::filesystem::remove(file);
}

// A hill cut into two tiles, seen from above under a sun low in the west: the light changes quickly with the slope
// along x, so two normals that differ at the seam show as a line. Linked, the seam must be no brighter or darker
// step than the light's own change from pixel to pixel.
TEST(Renderer, LinkedTerrainTilesShowNoSeamUnderALowSun) {
    setenv("LP_NUM_THREADS", "2", 0);
    engine::Engine e;
    e.GetLog().echo = false;
    engine::SceneObject& cam = e.CreateObject("Camera");
    cam.transform.SetPosition({100, 120, 50});
    cam.transform.SetLocalEulerAngles({90, 0, 0});
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.fieldOfView = 40;
    camera.clearFlags = engine::CameraClear::SolidColor;
    e.CreateObject("Sun").AddComponent<engine::Light>().Object().transform.SetLocalEulerAngles({12, 90, 0});
    auto& sky = e.CreateObject("Sky").AddComponent<engine::Environment>();
    sky.fog = false;
    sky.ambient = {0.1f, 0.1f, 0.1f, 1};  // the sun's light alone shapes the hill
    engine::Terrain* tiles[2];
    for (int c = 0; c < 2; ++c) {
        engine::SceneObject& o = e.CreateObject("Tile");
        o.transform.SetPosition({100.0f * static_cast<float>(c), 0, 0});
        auto data = std::make_shared<engine::TerrainData>(33, Vector3{100, 30, 100}, 2, 1);
        data->layers = {{{1, 1, 1, 1}, "", 10}};
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x) {
                const float wx = 100.0f * static_cast<float>(c) + 3.125f * static_cast<float>(x);
                data->SetHeight(
                    x, z, (12 + 9 * std::sin(wx * 0.035f) * std::cos(3.125f * static_cast<float>(z) * 0.02f)) / 30);
            }
        tiles[c] = &o.AddComponent<engine::Terrain>();
        tiles[c]->terrainData = data;
        tiles[c]->meshResolution = 9;
    }

    std::string error;
    auto window = desktop::Window::Open(e, {320, 240, false, true, "Velmora test"}, error);
    ASSERT_TRUE(window) << error;
    const std::string file =
        (std::filesystem::temp_directory_path() / ("velmora_seam_" + std::to_string(getpid()) + ".png")).string();
    // The step in brightness across the seam, and the largest step elsewhere along the same row.
    const auto steps = [&] {
        EXPECT_TRUE(window->Screenshot(file, error)) << error;
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
        EXPECT_NE(pixels, nullptr);
        if (!pixels) return std::pair{0, 0};
        const Vector3 seam = camera.WorldToScreenPoint({100, 12, 50});
        const int sx = static_cast<int>(seam.x), sy = static_cast<int>(seam.y);
        const auto at = [&](int x) { return static_cast<int>(pixels[(sy * w + x) * 4 + 1]); };
        int across = std::abs(at(sx + 2) - at(sx - 2)), elsewhere = 0;
        for (int x = sx - 60; x <= sx + 60; ++x)
            if (std::abs(x - sx) > 4) elsewhere = std::max(elsewhere, std::abs(at(x + 2) - at(x - 2)));
        stbi_image_free(pixels);
        return std::pair{across, elsewhere};
    };

    e.RunFrame(1.0f / 60);
    const auto [openSeam, openElsewhere] = steps();
    EXPECT_GT(openSeam, openElsewhere) << "unlinked, the tiles should show their seam";
    tiles[0]->SetNeighbors(nullptr, nullptr, tiles[1], nullptr);
    tiles[0]->Flush();
    tiles[1]->SetNeighbors(tiles[0], nullptr, nullptr, nullptr);
    tiles[1]->Flush();
    e.RunFrame(1.0f / 60);
    const auto [linkedSeam, linkedElsewhere] = steps();
    EXPECT_LE(linkedSeam, linkedElsewhere) << "a seam of light between linked tiles";
    std::filesystem::remove(file);
}

}  // namespace
