// Baked meshes, paths and agents on a square of ground with a wall across its middle.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/navigation/nav_agent.hpp"
#include "engine/navigation/nav_bake.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/component_types.hpp"
#include "support/temp_content.hpp"

namespace {

using engine::Vector3;

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine& e = test.Make();
        engine::RegisterPhysicsComponents(e.Types());
        engine::RegisterNavigationComponents(e.Types());
        Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        Box("Wall", {0, 1.5f, 0}, {20, 3, 1});
        Box("Island", {30, -0.5f, -10}, {6, 1, 6});
        // Baked as the build bakes it, then read back from the content like any scene's mesh.
        const engine::BakedNavMesh baked = engine::BakeNavMesh(engine::CollectSolidBoxes(e));
        ASSERT_TRUE(baked.error.empty()) << baked.error;
        const auto file = engine::EncodeNavMeshFile(baked.data);
        test.content.Write("navmesh/Test.navmesh", std::string(file.begin(), file.end()));
        e.Content().AddRoot(test.content.Path());
        engine::SceneObject& nav = e.CreateObject("Navigation");
        nav.SetActive(false);
        nav.AddComponent<engine::NavMeshSurface>().navMesh = "navmesh/Test";
        nav.SetActive(true);
        ASSERT_TRUE(Nav().HasMesh()) << test.log;
    }
    void Box(const char* name, Vector3 at, Vector3 size) {
        engine::SceneObject& o = test.engine->CreateObject(name);
        o.transform.SetPosition(at);
        o.AddComponent<engine::BoxCollider>().size = size;
    }
    engine::NavMeshAgent& Agent(Vector3 at, float yaw = 0) {
        engine::SceneObject& o = test.engine->CreateObject("Walker");
        o.transform.SetPosition(at);
        o.transform.SetEulerAngles({0, yaw, 0});
        return o.AddComponent<engine::NavMeshAgent>();
    }
    engine::Navigation& Nav() { return test.engine->Get<engine::Navigation>(); }
    testing_support::TestEngine test;
};

TEST_F(NavigationTest, AWalkerGoesRoundTheWallAndNeverThroughIt) {
    engine::NavMeshAgent& agent = Agent({0, 0, -10});
    ASSERT_TRUE(agent.SetDestination({0, 0, 10}));
    engine::Transform& body = agent.Object().transform;
    float widest = 0;
    for (int i = 0; i < 60 * 30 && agent.HasPath(); ++i) {
        test.Frames(1);
        const Vector3 p = body.Position();
        widest = std::max(widest, std::abs(p.x));
        ASSERT_FALSE(std::abs(p.x) < 10 && std::abs(p.z) < 0.5f) << "inside the wall at " << p.x << ", " << p.z;
    }
    EXPECT_FALSE(agent.HasPath()) << "still walking after 30 s";
    EXPECT_NEAR(body.Position().x, 0, 0.2f);
    EXPECT_NEAR(body.Position().z, 10, 0.2f);
    EXPECT_GT(widest, 10);
}

TEST_F(NavigationTest, ADestinationOffTheMeshGivesTheNearestReachablePoint) {
    engine::NavMeshAgent& agent = Agent({0, 0, -10});
    // The ground ends at x = 20, and walkers keep 0.6 from its edge, to within a cell of the bake.
    const Vector3 targets[] = {{100, 0, -10}, {30, 0, -10}};  // off every mesh; on an island out of reach
    for (Vector3 target : targets) {
        ASSERT_TRUE(agent.SetDestination(target));
        EXPECT_NEAR(agent.Destination().x, 19.2f, 0.5f) << target.x;
        EXPECT_NEAR(agent.Destination().z, -10, 0.5f) << target.x;
        EXPECT_FALSE(Nav().FindPath({0, 0, -10}, target)->complete) << target.x;
    }
    EXPECT_TRUE(Nav().FindPath({0, 0, -10}, {5, 0, 10})->complete);
}

TEST_F(NavigationTest, AWalkerCarriedAsideGoesOnFromWhereItIs) {
    engine::NavMeshAgent& agent = Agent({-15, 0, -15});
    ASSERT_TRUE(agent.SetDestination({-15, 0, 15}));
    test.Frames(60);
    engine::Transform& body = agent.Object().transform;
    // Another mover (the species' own stride) takes it far to the side.
    body.SetPosition({15, 0, -5});
    for (int i = 0; i < 60 * 40 && agent.HasPath(); ++i) test.Frames(1);
    EXPECT_NEAR(body.Position().x, -15, 0.2f);
    EXPECT_NEAR(body.Position().z, 15, 0.2f);
}

TEST_F(NavigationTest, AWalkerTurnsOnTheSpotAtItsAngularSpeedInsteadOfSliding) {
    engine::NavMeshAgent& agent = Agent({-15, 0, -15}, 170);
    agent.angularSpeed = 90;
    ASSERT_TRUE(agent.SetDestination({-15, 0, -5}));
    test.Frames(1, 0.1f);
    engine::Transform& body = agent.Object().transform;
    // Facing away: 9 degrees of turn the short way in a tenth of a second, and not a step taken.
    EXPECT_NEAR(body.EulerAngles().y, 161, 0.01f);
    EXPECT_NEAR(body.Position().x, -15, 1e-3f);
    EXPECT_NEAR(body.Position().z, -15, 1e-3f);
}

TEST_F(NavigationTest, TheHeightIsTheGroundFollowersNotTheMeshs) {
    engine::NavMeshAgent& agent = Agent({-15, 0.3f, -15});
    ASSERT_TRUE(agent.SetDestination({-15, 0, -5}));
    test.Frames(30);
    EXPECT_EQ(agent.Object().transform.Position().y, 0.3f);
    EXPECT_GT(agent.Object().transform.Position().z, -15);
}

TEST(NavMeshFile, BadFilesAreRefusedWithAReason) {
    const std::vector<std::uint8_t> good = engine::EncodeNavMeshFile(std::vector<std::uint8_t>(8, 0));
    std::vector<std::uint8_t> wrongMagic = good, shortened = good, otherVersion = good;
    wrongMagic[0] = 'X';
    shortened.pop_back();
    otherVersion[4] = 9;
    const struct {
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {{{}, "not a baked"},
                 {wrongMagic, "not a baked"},
                 {shortened, "cut short"},
                 {otherVersion, "another version"},
                 {good, "too short for its header"}};
    for (const auto& c : cases) {
        const engine::DecodedNavMesh d = engine::DecodeNavMeshFile(c.bytes);
        EXPECT_FALSE(d.data);
        EXPECT_NE(d.error.find(c.reason), std::string::npos) << d.error;
    }
}

}  // namespace
