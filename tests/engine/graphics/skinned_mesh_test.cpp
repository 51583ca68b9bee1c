#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/graphics.hpp"
#include "engine/graphics/skinned_mesh_renderer.hpp"
#include "engine/scene/scene_manager.hpp"
#include "support/puppet.hpp"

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

/// A file with a bone "Top/bone" and a node "Skin" whose triangle (1,0,1) (2,0,1) (1,1,1), drawn twice, is skinned
/// by the skin's two joints; the second vertex names joint `lastJoint`, with weights 2 and 2.
std::vector<unsigned char> SkinnedTriangle(std::uint16_t lastJoint = 1) {
    std::vector<unsigned char> buffer;
    auto put = [&](const void* p, std::size_t n) {
        buffer.insert(buffer.end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + n);
    };
    const float positions[9] = {1, 0, 1, 2, 0, 1, 1, 1, 1};
    const std::uint16_t joints[12] = {0, 0, 0, 0, 0, lastJoint, 0, 0, 1, 0, 0, 0};
    const float weights[12] = {1, 0, 0, 0, 2, 2, 0, 0, 1, 0, 0, 0};
    const std::uint32_t indices[3] = {0, 1, 2};
    put(positions, 36);
    put(joints, 24);
    put(weights, 48);
    put(indices, 12);
    const std::string json =
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,2]}],)"
        R"("nodes":[{"name":"Top","children":[1]},{"name":"bone"},)"
        R"({"name":"Skin","mesh":0,"skin":0,"translation":[5,0,0]}],"skins":[{"joints":[0,1]}],)"
        // Two parts on the same vertices, as a body and its eyes are.
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2},"indices":3},)"
        R"({"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2},"indices":3}]}],)"
        R"("buffers":[{"byteLength":120,"uri":"data:application/octet-stream;base64,)" +
        Base64(buffer) +
        R"("}],"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":24},)"
        R"({"buffer":0,"byteOffset":60,"byteLength":48},{"buffer":0,"byteOffset":108,"byteLength":12}],"accessors":[)"
        R"({"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
        R"({"bufferView":1,"componentType":5123,"count":3,"type":"VEC4"},)"
        R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},)"
        R"({"bufferView":3,"componentType":5125,"count":3,"type":"SCALAR"}]})";
    return {json.begin(), json.end()};
}

// A skinned node stands in bind space, mirrored on x as its skeleton is (its own transform moves nothing), and
// keeps the skin's joint numbers, with weights that add up to 1.
TEST(SkinnedGltf, ANodesMeshKeepsItsJointsInTheSkeletonsSpace) {
    const engine::DecodedMesh d = engine::DecodeGltf(SkinnedTriangle(), "models/Puppet#Skin");
    ASSERT_TRUE(d.mesh) << d.error;
    const engine::Mesh& m = *d.mesh;
    ASSERT_EQ(m.positions.size(), 3u) << "the two parts share their vertices";
    ASSERT_EQ(m.subMeshes.size(), 2u);
    EXPECT_EQ(m.indices[3], m.indices[0]);
    EXPECT_EQ(m.positions[1], (Vector3{-2, 0, 1}));
    EXPECT_EQ(m.jointCount, 2u);
    ASSERT_EQ(m.joints.size(), 3u);
    EXPECT_EQ(m.joints[1][1], 1);
    EXPECT_EQ(m.weights[1][0], 0.5f);
    EXPECT_EQ(m.weights[1][1], 0.5f);
    // Joint 0 moves all three corners; joint 1 only the second and third.
    ASSERT_EQ(m.jointBounds.size(), 2u);
    EXPECT_EQ(m.jointBounds[1].bounds.center, (Vector3{-1.5f, 0.5f, 1}));
    EXPECT_EQ(m.jointBounds[1].bounds.extents, (Vector3{0.5f, 0.5f, 0}));
}

TEST(SkinnedGltf, JointsPastTheSkinAndMissingNodesAreRefused) {
    const struct {
        std::uint16_t lastJoint;
        const char* name;
        const char* reason;
    } cases[] = {{2, "models/Puppet#Skin", "joint 2 lies past the skin's 2 joints"},
                 {1, "models/Puppet#Nobody", "has no node 'Nobody'"},
                 {1, "models/Puppet#Top", "node 'Top' has no mesh"}};
    for (const auto& c : cases) {
        const engine::DecodedMesh d = engine::DecodeGltf(SkinnedTriangle(c.lastJoint), c.name);
        EXPECT_FALSE(d.mesh) << c.name;
        EXPECT_EQ(d.error, c.reason) << c.name;
    }
}

// Culling goes by where the bones carry the mesh: the camera sees only the space above the puppet's arm, where the
// bar is only once turned; the bar's own bounds at its object lie below that view either way.
TEST(SkinnedMeshRenderer, IsCulledWhereItsBonesCarryIt) {
    testing_support::TestEngine env;
    testing_support::Puppet::WriteContent(env.content);
    engine::Engine& e = env.Make();
    engine::SceneObject& cam = e.CreateObject("Camera");
    cam.transform.SetPosition({0, 1.5f, -10});
    cam.AddComponent<engine::Camera>().fieldOfView = 10;
    testing_support::Puppet puppet = testing_support::Puppet::Make(e, {}, {1, 1, 1, 1});
    env.Frames(1);
    EXPECT_FALSE(puppet.bar->IsVisible());
    puppet.anim->SetBool("Turn", true);
    env.Frames(1);
    ASSERT_EQ(puppet.anim->StateName(), "Turned");
    EXPECT_TRUE(puppet.bar->IsVisible());
    const engine::Bounds b = puppet.bar->WorldBounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5f);
    EXPECT_NEAR(b.center.y, 0.5f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
}

// A stand-in dinosaur named by its model in a scene: the file's node tree becomes its children, bones where the
// animation looks for them, one skinned renderer per level, and the group that picks among them.
TEST(ModelFile, AModelInASceneBringsItsBonesRenderersAndLevels) {
    testing_support::TestEngine env;
    env.content.Write("scenes/Herd.json",
                      R"({"objects": [{"name": "Camera", "components": [{"type": "Camera"}]},
                                      {"name": "Velociraptor", "model": "dinosaurs/models/Rap", "position": [0, 0, 20],
                          "components": [{"type": "AnimationController", "controller": "Rap"}]}]})");
    engine::Engine& e = env.Make({.contentRoots = {VELMORA_CONTENT_DIR, VELMORA_GENERATED_DIR}});
    engine::RegisterGraphicsLoaders(e.GetResources());
    engine::RegisterGraphicsComponents(e.Types());
    engine::RegisterAnimationComponents(e.Types());
    engine::RegisterSkinnedMeshComponents(e.Types());
    ASSERT_TRUE(e.Scenes().LoadNow("Herd"));
    env.Frames(2);
    EXPECT_EQ(env.log, "");
    engine::SceneObject* dino = e.Find("Velociraptor");
    ASSERT_NE(dino, nullptr);
    EXPECT_NE(dino->transform.Find("Rap/root/spine0/spine1/spine2/spine3/spine4/spine5/neck0/neck1/neck2/neck3/head"),
              nullptr);
    engine::LodGroup* lods = dino->GetComponent<engine::LodGroup>();
    ASSERT_NE(lods, nullptr);
    ASSERT_EQ(lods->levels.size(), 3u);
    std::size_t previous = SIZE_MAX;
    for (int level = 0; level < 3; ++level) {
        ASSERT_EQ(lods->levels[level].renderers.size(), 1u);
        auto* r = dynamic_cast<engine::SkinnedMeshRenderer*>(lods->levels[level].renderers[0].TryGet());
        ASSERT_NE(r, nullptr) << level;
        EXPECT_EQ(r->Object().name, "Rap_LOD" + std::to_string(level));
        ASSERT_TRUE(r->Deforms()) << level;
        EXPECT_LT(r->sharedMesh->IndexCount(), previous) << "each level is coarser";
        previous = r->sharedMesh->IndexCount();
    }
    // Seen from the origin, 20 metres off, the finest level shows, standing on the ground.
    EXPECT_EQ(lods->CurrentLevel(), 0);
    auto* finest = lods->levels[0].renderers[0].TryGet();
    EXPECT_TRUE(finest->IsVisible());
    const engine::Bounds b = finest->WorldBounds();
    EXPECT_NEAR(b.center.z, 20, 8);
    EXPECT_NEAR(b.Min().y, 0, 0.5f);
}

// Meshes below a top node, as an artist's export has them: the levels are found by their paths, and a mesh node
// without a name is drawn under the name the tree gives it.
TEST(ModelFile, NestedLevelsAndUnnamedMeshNodesAreDrawn) {
    const float positions[9] = {0, 0, 1, 1, 0, 1, 0, 1, 1};
    std::vector<unsigned char> buffer(36);
    std::memcpy(buffer.data(), positions, 36);
    testing_support::TestEngine env;
    env.content.Write("models/Nest.gltf",
                      R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
                      R"("nodes":[{"name":"Top","children":[1,2,3]},{"name":"Nest_LOD0","mesh":0},)"
                      R"({"name":"Nest_LOD1","mesh":0},{"mesh":0}],)"
                      R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
                      R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)" +
                          Base64(buffer) +
                          R"("}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
                          R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}]})");
    env.content.Write("scenes/Nest.json", R"({"objects": [{"name": "Nest", "model": "models/Nest"}]})");
    engine::Engine& e = env.Make();
    engine::RegisterGraphicsLoaders(e.GetResources());
    engine::RegisterGraphicsComponents(e.Types());
    ASSERT_TRUE(e.Scenes().LoadNow("Nest"));
    env.Frames(1);
    EXPECT_EQ(env.log, "");
    engine::SceneObject* nest = e.Find("Nest");
    ASSERT_NE(nest, nullptr);
    engine::LodGroup* lods = nest->GetComponent<engine::LodGroup>();
    ASSERT_NE(lods, nullptr);
    ASSERT_EQ(lods->levels.size(), 2u);
    ASSERT_EQ(lods->levels[1].renderers.size(), 1u);
    EXPECT_EQ(lods->levels[1].renderers[0]->Object().name, "Nest_LOD1");
    engine::Transform* unnamed = nest->transform.Find("Top/node3");
    ASSERT_NE(unnamed, nullptr);
    auto* r = unnamed->Object().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->mesh);
    EXPECT_EQ(r->mesh->IndexCount(), 3u);
}

}  // namespace
