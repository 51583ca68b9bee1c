#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/graphics/graphics.hpp"
#include "engine/scene/drawn_motion.hpp"
#include "engine/scene/resources.hpp"

namespace {

using engine::Vector3;

std::string Base64(const std::vector<unsigned char>& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned v = (bytes[i] << 16) | ((i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[v & 63] : '=';
    }
    return out;
}

/// A glTF with one triangle (0,0,1) (1,0,1) (0,1,1) and indices 0 1 2; the numbers are the liar's knobs, and
/// `nodes` the node list, whose first node is the scene's root.
std::vector<unsigned char> Triangle(int positionCount = 3, int indexValue = 2, int viewLength = 36,
                                    const std::string& nodes = R"([{"mesh":0}])") {
    std::vector<unsigned char> buffer(36 + 12);
    const float p[9] = {0, 0, 1, 1, 0, 1, 0, 1, 1};
    std::memcpy(buffer.data(), p, 36);
    const std::uint32_t idx[3] = {0, 1, static_cast<std::uint32_t>(indexValue)};
    std::memcpy(buffer.data() + 36, idx, 12);
    const std::string json = R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":)" + nodes +
                             R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],)"
                             R"("buffers":[{"byteLength":48,"uri":"data:application/octet-stream;base64,)" +
                             Base64(buffer) + R"("}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" +
                             std::to_string(viewLength) +
                             R"(},{"buffer":0,"byteOffset":36,"byteLength":12}],"accessors":[)"
                             R"({"bufferView":0,"componentType":5126,"count":)" +
                             std::to_string(positionCount) +
                             R"(,"type":"VEC3"},{"bufferView":1,"componentType":5125,"count":3,"type":"SCALAR"}]})";
    return {json.begin(), json.end()};
}

std::vector<unsigned char> Cut(std::vector<unsigned char> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// A model is mirrored into our left-handed space: z flips, and the front stays the front, now clockwise.
TEST(Gltf, TriangleIsMirroredIntoOurSpace) {
    const engine::DecodedMesh d = engine::DecodeGltf(Triangle(), "models/Test");
    ASSERT_TRUE(d.mesh) << d.error;
    ASSERT_EQ(d.mesh->positions.size(), 3u);
    EXPECT_EQ(d.mesh->positions[1], (Vector3{1, 0, -1}));
    EXPECT_EQ(d.mesh->indices, (std::vector<std::uint32_t>{0, 2, 1}));
    EXPECT_EQ(d.mesh->IndexCount() / 3, 1u);
    // Seen from the front, z = -inf here, its normal points back at the viewer.
    EXPECT_NEAR(d.mesh->normals[0].z, -1, 1e-6);
}

// tinygltf accepts accessors that overrun their views and indices that overrun the vertices; we must not read them.
TEST(Gltf, LyingFilesAreRefusedWithTheirReason) {
    const struct {
        std::vector<unsigned char> bytes;
        const char* reason;
    } cases[] = {
        {Triangle(30), "runs past the end of its buffer view"},
        {Triangle(3, 5), "index 5 points past the 3 vertices"},
        {Triangle(3, 2, 400), "runs past the end of its buffer"},
        {Cut(Triangle(), 120), ""},
    };
    for (const auto& c : cases) {
        const engine::DecodedMesh d = engine::DecodeGltf(c.bytes, "models/Test");
        EXPECT_FALSE(d.mesh);
        EXPECT_NE(d.error.find(c.reason), std::string::npos) << d.error;
        EXPECT_FALSE(d.error.empty());
    }
}

// A node listed twice would be walked once for every path to it: 2^40 times for these 41 nodes.
TEST(Gltf, ANodeReachedTwiceIsRefusedRatherThanWalkedOnEveryPath) {
    std::string nodes = "[";
    for (int i = 1; i <= 40; ++i) nodes += R"({"children":[)" + std::to_string(i) + "," + std::to_string(i) + "]},";
    nodes += R"({"mesh":0}])";
    const std::vector<unsigned char> bytes = Triangle(3, 2, 36, nodes);
    const engine::DecodedMesh whole = engine::DecodeGltf(bytes, "models/Test");
    EXPECT_FALSE(whole.mesh);
    EXPECT_EQ(whole.error, "node 40 is reached twice");
    const engine::Decoded tree = engine::DecodeModelFile(bytes, "models/Test");
    EXPECT_FALSE(tree.asset);
    EXPECT_EQ(tree.error, "node 40 is reached twice");
}

TEST(Gltf, TexturePathsStayInsideTheContent) {
    auto withImage = [](const std::string& uri) {
        std::vector<unsigned char> t = Triangle();
        std::string json(t.begin(), t.end());
        json.insert(json.size() - 1, R"(,"materials":[{"pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],)"
                                     R"("textures":[{"source":0}],"images":[{"uri":")" +
                                         uri + R"("}])");
        return std::vector<unsigned char>(json.begin(), json.end());
    };
    engine::DecodedMesh ok = engine::DecodeGltf(withImage("../textures/Bark.png"), "models/trees/Oak");
    ASSERT_TRUE(ok.mesh) << ok.error;
    EXPECT_EQ(ok.mesh->materials[0].textureName, "models/textures/Bark");
    for (const char* bad : {"../../../etc/passwd.png", "/etc/x.png", "file:///etc/x.png"}) {
        const engine::DecodedMesh d = engine::DecodeGltf(withImage(bad), "models/trees/Oak");
        EXPECT_FALSE(d.mesh) << bad;
    }
}

std::vector<unsigned char> Png(int w, int h) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h) * 4, 200);
    std::vector<unsigned char> out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<unsigned char*>(data);
            static_cast<std::vector<unsigned char>*>(context)->insert(
                static_cast<std::vector<unsigned char>*>(context)->end(), bytes, bytes + size);
        },
        &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

TEST(Image, AbsurdAndTruncatedImagesAreRefused) {
    const engine::DecodedTexture good = engine::DecodeImage(Png(3, 2));
    ASSERT_TRUE(good.texture);
    EXPECT_EQ(good.texture->width, 3);
    EXPECT_EQ(good.texture->pixels.size(), 24u);

    std::vector<unsigned char> huge = Png(3, 2);
    huge[18] = 0x4E, huge[19] = 0x20;  // the header now claims 20000 x 2 pixels
    const engine::DecodedTexture h = engine::DecodeImage(huge);
    EXPECT_FALSE(h.texture);
    EXPECT_NE(h.error.find("absurd size"), std::string::npos) << h.error;

    std::vector<unsigned char> cut = Png(64, 64);
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(engine::DecodeImage(cut).texture);
    EXPECT_FALSE(engine::DecodeImage({}).texture);
}

// A faulty model in the content costs one log line that names the file, and the scene goes on without it.
TEST(Gltf, AFaultyModelInTheContentIsOneLineNamingTheFile) {
    const auto root = std::filesystem::temp_directory_path() / ("velmora_gltf_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "models");
    const std::vector<unsigned char> bytes = Triangle(30);
    std::ofstream(root / "models/Liar.gltf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    engine::Engine engine({.contentRoots = {root.string()}});
    engine::RegisterGraphicsLoaders(engine.GetResources());
    std::vector<std::string> lines;
    engine.GetLog().echo = false;
    engine.GetLog().SetSink([&](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    EXPECT_FALSE(engine.GetResources().Load<engine::Mesh>("models/Liar"));
    EXPECT_FALSE(engine.GetResources().Load<engine::Mesh>("models/Liar"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Liar.gltf"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("past the end"), std::string::npos) << lines[0];
    std::filesystem::remove_all(root);
}

class Scene : public ::testing::Test {
protected:
    engine::Engine engine;
    engine::Graphics& graphics = engine.Get<engine::Graphics>();
    engine::Camera& camera = engine.CreateObject("Camera").AddComponent<engine::Camera>();

    /// A unit cube at `at`.
    engine::MeshRenderer& Cube(Vector3 at) {
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->positions = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}};
        mesh->indices = {0, 1, 2};
        mesh->Finish();
        engine::SceneObject& o = engine.CreateObject("Cube");
        o.transform.SetPosition(at);
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.mesh = mesh;
        return r;
    }
    void Frame() { engine.RunFrame(1.0f / 60); }
};

/// Moves its object a metre along x every physics step.
class Stepper final : public engine::Component {
public:
    void OnPhysicsStep() override { Object().transform.Translate({1, 0, 0}, engine::Space::World); }
};

// A body eased between physics steps is culled where it is drawn: here the step has taken it past the far plane,
// but it is drawn two thirds of a metre short of it, and must be drawn whole.
TEST_F(Scene, VisibilityIsDecidedWhereABodyIsDrawnNotAtItsLastStep) {
    camera.Object().transform.SetRotation(engine::Quaternion::Euler(0, 90, 0));  // along +x
    camera.farClipPlane = 20.8f;
    engine::MeshRenderer& cube = Cube({0, 0, 0});
    cube.Object().transform.SetLocalScale({0.1f, 0.1f, 0.1f});
    cube.Object().AddComponent<Stepper>();
    engine.Get<engine::DrawnMotion>().Track(cube.Object());
    for (int i = 0; i < 26; ++i) Frame();
    ASSERT_EQ(cube.Object().transform.Position().x, 21);
    EXPECT_TRUE(cube.IsVisible());
}

TEST_F(Scene, VisibilityFollowsTheFrustumAndTellsTheChanges) {
    engine::MeshRenderer& cube = Cube({0, 0, 10});
    int shown = 0, hidden = 0;
    cube.becameVisible.Subscribe([&] { ++shown; });
    cube.becameInvisible.Subscribe([&] { ++hidden; });
    Frame();
    EXPECT_TRUE(cube.IsVisible());
    Frame();
    EXPECT_EQ(shown, 1);
    cube.Object().transform.SetPosition({0, 0, -10});  // behind the camera
    Frame();
    EXPECT_FALSE(cube.IsVisible());
    EXPECT_EQ(hidden, 1);
    cube.Object().transform.SetPosition({0, 0, 2000});  // past the far plane
    Frame();
    EXPECT_FALSE(cube.IsVisible());
    cube.Object().transform.SetPosition({6.2f, 0, 10});  // the frustum is 5.77 wide each side at 10 m, the cube 0.5
    Frame();
    EXPECT_TRUE(cube.IsVisible());
    camera.cullingMask = ~1;  // the cube is on layer 0
    Frame();
    EXPECT_FALSE(cube.IsVisible());
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 2);
}

TEST_F(Scene, LevelOfDetailFollowsTheSizeOnScreen) {
    engine::MeshRenderer& near = Cube({0, 0, 1});
    engine::MeshRenderer& far = Cube({0, 0, 1});
    engine::SceneObject& group = engine.CreateObject("Group");
    auto& lod = group.AddComponent<engine::LodGroup>();
    lod.levels = {{0.5f, {engine::Ref<engine::Renderer>(near)}}, {0.1f, {engine::Ref<engine::Renderer>(far)}}};
    // A 1 m object at d metres fills 1 / (2 tan 30 d) = 0.866 / d of a 60-degree view.
    const struct {
        float distance;
        int level;
    } cases[] = {{1, 0}, {1.7f, 0}, {1.8f, 1}, {8.6f, 1}, {8.7f, 2}};
    for (const auto& c : cases) {
        group.transform.SetPosition({0, 0, c.distance});
        near.Object().transform.SetPosition({0, 0, c.distance});
        far.Object().transform.SetPosition({0, 0, c.distance});
        Frame();
        EXPECT_EQ(lod.CurrentLevel(), c.level) << c.distance;
        EXPECT_EQ(near.IsVisible(), c.level == 0) << c.distance;
        EXPECT_EQ(far.IsVisible(), c.level == 1) << c.distance;
    }
    lod.ForceLevel(0);
    Frame();
    EXPECT_TRUE(near.IsVisible());
    EXPECT_FALSE(far.IsVisible());
}

TEST_F(Scene, ScreenPointsAndRaysMeet) {
    graphics.SetScreenSize(800, 600);
    const Vector3 ahead = camera.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 400, 1e-3);
    EXPECT_NEAR(ahead.y, 300, 1e-3);
    EXPECT_NEAR(ahead.z, 10, 1e-4);
    // Up in the world is up on screen, which is a smaller y from the top.
    EXPECT_LT(camera.WorldToScreenPoint({0, 1, 10}).y, 300);
    EXPECT_GT(camera.WorldToScreenPoint({1, 0, 10}).x, 400);
    const engine::Ray ray = camera.ScreenPointToRay({600, 150});
    const Vector3 p = camera.WorldToScreenPoint(ray.GetPoint(25));
    EXPECT_NEAR(p.x, 600, 1e-2);
    EXPECT_NEAR(p.y, 150, 1e-2);
    graphics.SetScreenSize(0, 0);  // a window resized to nothing
    EXPECT_EQ(graphics.ScreenWidth(), 1);
    EXPECT_TRUE(std::isfinite(camera.WorldToScreenPoint({0, 0, 10}).x));
}

}  // namespace
