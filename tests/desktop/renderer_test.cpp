#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/window.hpp"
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

}  // namespace
