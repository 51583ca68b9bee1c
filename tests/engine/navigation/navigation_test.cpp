// Baked meshes, paths and agents on a square of ground with a wall across its middle, on copies of it placed
// elsewhere, and on a cell of terrain.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>

#include "engine/navigation/nav_agent.hpp"
#include "engine/navigation/nav_bake.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/component_types.hpp"
#include "support/hill_cell.hpp"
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
        Bake("Test", engine::CollectNavGeometry(e));
        e.Content().AddRoot(test.content.Path());
        Surface("navmesh/Test", {});
        ASSERT_TRUE(Nav().HasMesh()) << test.log;
    }
    /// Baked as the build bakes it, then read back from the content like any scene's mesh.
    void Bake(const char* name, const engine::NavGeometry& geometry) {
        const engine::BakedNavMesh baked = engine::BakeNavMesh(geometry);
        ASSERT_TRUE(baked.error.empty()) << baked.error;
        const auto file = engine::EncodeNavMeshFile(baked.data);
        test.content.Write(fmt::format("navmesh/{}.navmesh", name), std::string(file.begin(), file.end()));
    }
    /// An object at `at` that carries a surface of the mesh `navMesh`.
    engine::SceneObject& Surface(const char* navMesh, Vector3 at, engine::SceneObject* on = nullptr) {
        engine::SceneObject& o = on ? *on : test.engine->CreateObject(navigation_ ? "Surface" : "Navigation");
        navigation_ = navigation_ ? navigation_ : &o;
        o.transform.SetPosition(at);
        o.SetActive(false);
        o.AddComponent<engine::NavMeshSurface>().navMesh = navMesh;
        o.SetActive(true);
        return o;
    }
    /// Walks `agent` to the end of its path, or for at most `seconds`; false if it ever stood inside the wall of
    /// the square whose middle is `square`.
    bool WalkClearOfTheWall(engine::NavMeshAgent& agent, Vector3 square, float seconds = 30) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && agent.HasPath(); ++i) {
            test.Frames(1);
            const Vector3 p = agent.Object().transform.Position() - square;
            if (std::abs(p.x) < 10 && std::abs(p.z) < 0.5f) return false;
        }
        return true;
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
    engine::SceneObject* navigation_ = nullptr;  // the first surface's object, at the origin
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
        EXPECT_FALSE(Nav().FindPath({0, 0, -10}, target).value().complete) << target.x;
    }
    EXPECT_TRUE(Nav().FindPath({0, 0, -10}, {5, 0, 10}).value().complete);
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

TEST_F(NavigationTest, SurfacesSideBySideLieWhereTheirObjectsAreAndEachFindsItsOwnWay) {
    // The square's mesh twice more, east of the first: three surfaces are loaded at once.
    Surface("navmesh/Test", {100, 0, 0});
    Surface("navmesh/Test", {150, 0, 0});
    for (float x : {0.0f, 100.0f, 150.0f}) {
        engine::NavMeshAgent& agent = Agent({x, 0, -10});
        ASSERT_TRUE(agent.SetDestination({x, 0, 10})) << x;
        EXPECT_NEAR(agent.RemainingDistance(), 20, 0.1f) << x;
        EXPECT_TRUE(WalkClearOfTheWall(agent, {x, 0, 0})) << "through the wall of the square at " << x;
        EXPECT_FALSE(agent.HasPath()) << x;
        EXPECT_NEAR(agent.Object().transform.Position().x, x, 0.2f);
        EXPECT_NEAR(agent.Object().transform.Position().z, 10, 0.2f);
        test.engine->Destroy(agent.Object());
    }
    // A path keeps to the surface under its start: from the middle square towards the last, to its own east edge.
    const auto across = Nav().FindPath({100, 0, -10}, {150, 0, -10});
    ASSERT_TRUE(across);
    EXPECT_FALSE(across->complete);
    EXPECT_NEAR(across->end.x, 119.2f, 0.5f);
}

TEST_F(NavigationTest, AnOriginShiftCarriesAgentsOnTheirPathsWithoutAHitch) {
    engine::SceneObject& east = Surface("navmesh/Test", {100, 0, 0});
    engine::NavMeshAgent& agent = Agent({100, 0, -10});
    ASSERT_TRUE(agent.SetDestination({100, 0, 10}));
    engine::Transform& body = agent.Object().transform;
    test.Frames(120);
    const Vector3 before = body.Position();
    test.Frames(1);
    const Vector3 at = body.Position();
    ASSERT_GT(Distance(before, at), 0.01f) << "not walking yet";
    // The world moves every cell and every animal by the same amount in one frame.
    const Vector3 shift{-100, 0, 37.5f};
    for (engine::Transform* t : {&east.transform, &navigation_->transform, &body})
        t->SetPosition(t->Position() + shift);
    test.Frames(1);
    // One more step of the same length and the same way, from where the shift put it.
    const Vector3 step = body.Position() - (at + shift), last = at - before;
    EXPECT_NEAR(step.Length(), last.Length(), 0.01f);
    EXPECT_GT(Dot(Normalize(step), Normalize(last)), 0.99f);
    EXPECT_NEAR(agent.Destination().x, 0, 0.2f);
    EXPECT_NEAR(agent.Destination().z, 47.5f, 0.2f);
    EXPECT_TRUE(WalkClearOfTheWall(agent, Vector3{100, 0, 0} + shift));
    EXPECT_NEAR(body.Position().x, 0, 0.2f);
    EXPECT_NEAR(body.Position().z, 47.5f, 0.2f);
}

TEST_F(NavigationTest, AnAgentSentOffBeforeItsCellIsLaidOutKeepsToItsCellsSurface) {
    // Two cells loaded at the origin, as a streamed world loads them before it puts each in its place; the agent
    // stands in the second and is sent off at once, before that cell moves east.
    engine::SceneObject& cell = Surface("navmesh/Test", {}, &test.engine->CreateObject("Cell"));
    engine::NavMeshAgent& agent = Agent({-15, 0, -10});
    agent.Object().transform.SetParent(&cell.transform);
    ASSERT_TRUE(agent.SetDestination({-15, 0, 10}));
    test.Frames(1);
    cell.transform.SetPosition({100, 0, 0});
    EXPECT_NEAR(agent.Destination().x, 85, 0.2f);
    EXPECT_NEAR(agent.Destination().z, 10, 0.2f);
    EXPECT_TRUE(WalkClearOfTheWall(agent, {100, 0, 0}));
    EXPECT_NEAR(agent.Object().transform.Position().x, 85, 0.2f);
    EXPECT_NEAR(agent.Object().transform.Position().z, 10, 0.2f);
}

TEST_F(NavigationTest, AnAgentWhoseSurfaceIsUnloadedGoesOnOverTheOneUnderIt) {
    // A twin of the first surface in the same place; the agent plans over the first, which was loaded first.
    engine::SceneObject& twin = Surface("navmesh/Test", {});
    engine::NavMeshAgent& agent = Agent({-15, 0, -10});
    ASSERT_TRUE(agent.SetDestination({-15, 0, 10}));
    test.Frames(30);
    test.engine->Destroy(*navigation_);
    EXPECT_TRUE(WalkClearOfTheWall(agent, {}));
    EXPECT_NEAR(agent.Object().transform.Position().z, 10, 0.2f) << test.log;
    // With the last surface gone too, the agent stops where it is.
    ASSERT_TRUE(agent.SetDestination({-15, 0, -10}));
    test.Frames(30);
    test.engine->Destroy(twin);
    test.Frames(2);  // gone at the end of the first
    EXPECT_FALSE(agent.HasPath());
    const Vector3 stopped = agent.Object().transform.Position();
    test.Frames(30);
    EXPECT_EQ(agent.Object().transform.Position(), stopped);
}

TEST(NavTerrain, ACellsTerrainIsBakedInItsOwnSpaceWithoutItsSteepHillItsWaterOrWhatLiesBelowZero) {
    using testing_support::HillCell;
    testing_support::TestEngine test;
    engine::Engine& e = test.Make();
    engine::RegisterPhysicsComponents(e.Types());
    engine::RegisterNavigationComponents(e.Types());
    engine::SceneObject& cell = HillCell::Build(e, {400, 0, -200});
    const engine::BakedNavMesh baked = engine::BakeNavMesh(engine::CollectNavGeometry(e, &cell.transform));
    ASSERT_TRUE(baked.error.empty()) << baked.error;
    const auto file = engine::EncodeNavMeshFile(baked.data);
    test.content.Write("navmesh/Cell.navmesh", std::string(file.begin(), file.end()));
    e.Content().AddRoot(test.content.Path());
    // Loaded elsewhere than it was baked, as a streamed cell is.
    const Vector3 corner{-120, 0, 280};
    cell.transform.SetPosition(corner);
    cell.SetActive(false);
    cell.AddComponent<engine::NavMeshSurface>().navMesh = "navmesh/Cell";
    cell.SetActive(true);
    engine::Navigation& nav = e.Get<engine::Navigation>();
    ASSERT_TRUE(nav.HasMesh()) << test.log;

    const Vector3 flat{20, 0, 20};
    const auto onFlat = nav.Nearest(corner + flat);
    ASSERT_TRUE(onFlat);
    EXPECT_NEAR(onFlat->position.x, corner.x + flat.x, 0.01f);
    EXPECT_NEAR(onFlat->position.z, corner.z + flat.z, 0.01f);
    EXPECT_NEAR(onFlat->position.y, HillCell::kGround, 0.3f);
    // From the middle of each, the nearest walkable ground lies on the flat, beyond the hill's foot, and beyond the
    // pond's and the ditch's edges by some of the 0.6 kept from edges.
    const struct {
        const char* what;
        Vector3 middle;
        float clear;
    } cases[] = {{"hill", HillCell::kHill, HillCell::kHillRadius},
                 {"pond", HillCell::kWater, HillCell::kHalfSide + 0.3f},
                 {"ditch", HillCell::kDitch, HillCell::kHalfSide + 0.3f}};
    for (const auto& c : cases) {
        const auto nearest = nav.Nearest(corner + c.middle);
        ASSERT_TRUE(nearest) << c.what;
        const Vector3 local = nearest->position - corner, off = local - c.middle;
        EXPECT_GT(Vector3(off.x, 0, off.z).Length(), c.clear) << c.what;
        EXPECT_EQ(HillCell::Height(local.x, local.z), HillCell::kGround) << c.what;
    }
}

TEST(NavBakeProgram, ACellSceneIsBakedFromItsTerrainTileInItsRootsSpace) {
    using testing_support::HillCell;
    // The hill as a tile of the content: heights are fractions of 12 m above a corner 1 m below the cell's root.
    testing_support::TempFolder content;
    const int n = static_cast<int>(HillCell::kSize) + 1;
    std::string heights;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            heights += fmt::format("{}{}", heights.empty() ? "" : ",",
                                   (HillCell::Height(static_cast<float>(c), static_cast<float>(r)) + 1) / 12);
    content.Write("terrains/Hill.json",
                  fmt::format(R"({{"resolution": {}, "size": [80, 12, 80], "heights": [{}]}})", n, heights));
    content.Write("scenes/Park_3_7.json", R"({"objects": [{"name": "Park_3_7", "position": [600, 0, 1400],
        "components": [{"type": "NavMeshSurface", "navMesh": "navmesh/Park_3_7"}], "children": [
        {"name": "Ground", "layer": 8, "position": [0, -1, 0],
         "components": [{"type": "Terrain", "terrainData": "terrains/Hill"}, {"type": "TerrainCollider"}]},
        {"name": "Water", "position": [15, 0.75, 65],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 1.5, 10]}]}]}]})");
    const std::string command =
        fmt::format("{} {} {} Park_3_7", VELMORA_NAVBAKE, content.Path().string(), content.Path().string());
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    testing_support::TestEngine test;
    engine::Engine& e = test.Make({.contentRoots = {content.Path().string()}});
    engine::RegisterNavigationComponents(e.Types());
    engine::SceneObject& cell = e.CreateObject("Park_3_7");
    const Vector3 corner{-150, 0, 50};
    cell.transform.SetPosition(corner);
    cell.SetActive(false);
    cell.AddComponent<engine::NavMeshSurface>().navMesh = "navmesh/Park_3_7";
    cell.SetActive(true);
    engine::Navigation& nav = e.Get<engine::Navigation>();
    ASSERT_TRUE(nav.HasMesh()) << test.log;
    const auto path = nav.FindPath(corner + Vector3{40, 1, 24}, corner + Vector3{40, 1, 56});
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->complete);
    for (Vector3 middle : {HillCell::kHill, HillCell::kWater}) {
        const Vector3 local = nav.Nearest(corner + middle).value().position - corner;
        EXPECT_EQ(HillCell::Height(local.x, local.z), HillCell::kGround) << middle.x;
        EXPECT_GT(Distance(Vector3(local.x, 0, local.z), Vector3(middle.x, 0, middle.z)), 5) << middle.x;
    }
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
