// A raptor with `AI` set walking its patrol points on a baked mesh, on the real species controller: on a square of
// flat ground, and on a streamed cell's terrain.

#include <fmt/format.h>

#include <optional>

#include "dinosaurs/control/patrol.hpp"
#include "dinosaurs/dinosaur_fixture.hpp"
#include "dinosaurs/species/jumping_walkers.hpp"
#include "dinosaurs/species_type.hpp"
#include "engine/navigation/nav_agent.hpp"
#include "engine/navigation/nav_bake.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "support/hill_cell.hpp"

namespace dinosaurs::testing {
namespace {

/// Deactivates its object in the physics step in which its patrol comes within reach of a point, once.
class ReleaseOnArrival final : public engine::Component {
public:
    NPCPatrol* patrol = nullptr;

private:
    void OnPhysicsStep() override {
        if (done_ || patrol->distance > NPCPatrol::kArrivalDistance) return;
        done_ = true;
        Object().SetActive(false);
    }
    bool done_ = false;
};

class PatrolTest : public DinosaurTest {
protected:
    /// A raptor at `at` facing +z with an agent, and a patrol over points at `points`, started; on the square, or
    /// on the hill's cell once `hill_` is set.
    NPCPatrol& Patrol(const std::vector<Vector3>& points, bool forward, bool runner, bool withAgent = true,
                      Vector3 at = {}) {
        engine::SceneObject& dino = Spawn<rap_cs>(at);
        if (hill_)
            BakeHill(*hill_);
        else
            BakeGround();
        Controller().AI = true;
        dino.SetActive(false);
        if (withAgent) dino.AddComponent<engine::NavMeshAgent>().speed = 3;
        auto& patrol = dino.AddComponent<NPCPatrol>();
        for (std::size_t i = 0; i < points.size(); ++i) {
            engine::SceneObject& p = env_->engine->CreateObject(fmt::format("Point{}", i));
            p.transform.SetPosition(points[i]);
            patrol._patrolPoints.push_back(&p.AddComponent<Waypoint>());
        }
        patrol._patrolForward = forward;
        patrol.runner = runner;
        patrol.walker = !runner;
        dino.SetActive(true);
        return patrol;
    }
    /// A flat square of 200 about the origin, baked into the content as the build would bake it.
    void BakeGround() {
        engine::NavGeometry g;
        g.vertices = {{-100, 0, -100}, {-100, 0, 100}, {100, 0, 100}, {100, 0, -100}};
        g.indexes = {0, 1, 2, 0, 2, 3};
        const engine::BakedNavMesh baked = engine::BakeNavMesh(g, {.cellSize = 0.5f});
        ASSERT_TRUE(baked.error.empty()) << baked.error;
        const auto file = engine::EncodeNavMeshFile(baked.data);
        env_->content.Write("navmesh/Square.navmesh", std::string(file.begin(), file.end()));
        env_->engine->Content().AddRoot(env_->content.Path());
        engine::SceneObject& nav = env_->engine->CreateObject("Navigation");
        nav.SetActive(false);
        nav.AddComponent<engine::NavMeshSurface>().navMesh = "navmesh/Square";
        nav.SetActive(true);
    }
    /// The hill's cell with its corner at `corner`, baked in its own space as a park cell is, its surface on its root.
    void BakeHill(Vector3 corner) {
        engine::Engine& e = *env_->engine;
        engine::SceneObject& cell = testing_support::HillCell::Build(e, corner);
        // Only the cell's own ground, as when its scene is baked alone.
        engine::SceneObject& floor = *e.Find("Ground");
        floor.SetActive(false);
        const engine::BakedNavMesh baked = engine::BakeNavMesh(engine::CollectNavGeometry(e, &cell.transform));
        floor.SetActive(true);
        ASSERT_TRUE(baked.error.empty()) << baked.error;
        const auto file = engine::EncodeNavMeshFile(baked.data);
        env_->content.Write("navmesh/Cell.navmesh", std::string(file.begin(), file.end()));
        e.Content().AddRoot(env_->content.Path());
        cell.SetActive(false);
        cell.AddComponent<engine::NavMeshSurface>().navMesh = "navmesh/Cell";
        cell.SetActive(true);
    }
    /// The points approached, in order, over `frames` frames.
    std::vector<int> Visits(NPCPatrol& patrol, int frames) {
        std::vector<int> visits{patrol._currentPatrolIndex};
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            if (patrol._currentPatrolIndex != visits.back()) visits.push_back(patrol._currentPatrolIndex);
        }
        return visits;
    }
    const std::vector<Vector3> square{{0, 0, 30}, {30, 0, 30}, {30, 0, 0}, {0, 0, 0}};
    std::optional<Vector3> hill_;
};

TEST_F(PatrolTest, TheCircuitGoesDownFromTheFirstPointByDefaultAndUpWhenForward) {
    const struct {
        bool forward;
        std::vector<int> order;
    } cases[] = {{false, {0, 3, 2, 1, 0, 3, 2, 1, 0}}, {true, {0, 1, 2, 3, 0, 1, 2, 3, 0}}};
    for (const auto& c : cases) {
        Reset();
        NPCPatrol& patrol = Patrol(square, c.forward, false);
        std::vector<int> visits = Visits(patrol, 60 * 120);
        visits.resize(std::min(visits.size(), c.order.size()));
        EXPECT_EQ(visits, c.order) << "forward " << c.forward;
    }
}

TEST_F(PatrolTest, AWalkerStaysOnTheGroundAndFacesWhereItGoes) {
    NPCPatrol& patrol = Patrol({{0, 0, 40}, {0, 0, -40}}, true, false);
    Frames(200);
    EXPECT_EQ(Parameter("State"), 1);
    EXPECT_EQ(Parameter("Idle"), 0);
    EXPECT_NEAR(Body().Position().y, 0, 0.1f);
    // Heading along +z to the first point: the body faces that way and has not strayed sideways.
    EXPECT_LT(std::abs(engine::DeltaAngle(Body().EulerAngles().y, 0)), 5);
    EXPECT_LT(std::abs(Body().Position().x), 0.5f);
    EXPECT_EQ(patrol._currentPatrolIndex, 0);
}

TEST_F(PatrolTest, ARunnerWalksAtHalfSpeedNearItsPointsAndRunsBetweenThem) {
    NPCPatrol& patrol = Patrol({{0, 0, 60}, {0, 0, -60}}, true, true);
    auto& agent = *Body().Object().GetComponent<engine::NavMeshAgent>();
    Frames(20);
    EXPECT_EQ(Parameter("State"), 4) << "far from both points";
    EXPECT_EQ(agent.speed, 3);
    EXPECT_EQ(agent.angularSpeed, 100);
    for (int i = 0; i < 60 * 60 && patrol.distance > 14; ++i) Frames(1);
    Frames(1);
    EXPECT_EQ(Parameter("State"), 1) << "within 15 of the point it approaches";
    EXPECT_EQ(agent.speed, 1.5f);
}

TEST_F(PatrolTest, OnePointLeavesTheDinosaurStanding) {
    Patrol({{0, 0, 30}}, true, false);
    Frames(1);
    EXPECT_NE(env_->log.find("Not enough patrol point."), std::string::npos);
    Frames(60);
    EXPECT_EQ(Parameter("State"), 0);
    EXPECT_EQ(Parameter("Idle"), 1);
    EXPECT_NEAR(Body().Position().z, 0, 1e-3f);
}

TEST_F(PatrolTest, OnTerrainAWalkerGoesRoundAHillTooSteepToClimb) {
    using testing_support::HillCell;
    const Vector3 corner{300, 0, -500};
    hill_ = corner;
    // The straight way between the two points runs over the top of the hill.
    const Vector3 near = corner + Vector3{40, HillCell::kGround, 24}, far = corner + Vector3{40, HillCell::kGround, 56};
    NPCPatrol& patrol = Patrol({far, near}, true, false, true, near);
    const Vector3 hill = corner + HillCell::kHill;
    std::vector<int> visits{patrol._currentPatrolIndex};
    float closest = HillCell::kSize, highest = 0;
    for (int i = 0; i < 60 * 120 && visits.size() < 3; ++i) {
        Frames(1);
        if (patrol._currentPatrolIndex != visits.back()) visits.push_back(patrol._currentPatrolIndex);
        const Vector3 p = Body().Position();
        closest = std::min(closest, std::hypot(p.x - hill.x, p.z - hill.z));
        highest = std::max(highest, p.y);
    }
    EXPECT_EQ(visits, (std::vector<int>{0, 1, 0})) << "there and back again";
    EXPECT_GT(closest, HillCell::kHillRadius);
    EXPECT_NEAR(highest, HillCell::kGround, 0.2f) << "it climbed the hill";
}

TEST_F(PatrolTest, APatrolThatLostItsWayGoesOnOnceTheGroundIsThere) {
    // Its cell released and loaded again, or the ground's mesh gone for a while: either way the agent forgets its
    // path, and the patrol must give it the point again at once rather than let it walk on along its heading.
    const char* lost[] = {"Dino", "Navigation"};
    for (const char* away : lost) {
        Reset();
        NPCPatrol& patrol = Patrol(square, true, false);
        const auto& agent = *Body().Object().GetComponent<engine::NavMeshAgent>();
        Frames(60);
        engine::SceneObject& gone = *env_->engine->Find(away);
        gone.SetActive(false);
        Frames(60);
        gone.SetActive(true);
        const int before = patrol._currentPatrolIndex;
        Frames(3);
        EXPECT_TRUE(agent.HasPath()) << away;
        EXPECT_EQ(patrol._currentPatrolIndex, before) << away << ": found its way only by reaching the point";
        EXPECT_GE(Visits(patrol, 60 * 30).size(), 3u) << away;
    }
    // Released in the very step that it reached a point, while the next one was being chosen.
    Reset();
    NPCPatrol& patrol = Patrol(square, true, false);
    Body().Object().AddComponent<ReleaseOnArrival>().patrol = &patrol;
    for (int i = 0; i < 60 * 30 && Body().Object().ActiveSelf(); ++i) Frames(1);
    ASSERT_FALSE(Body().Object().ActiveSelf());
    Frames(2);
    Body().Object().SetActive(true);
    EXPECT_GE(Visits(patrol, 60 * 30).size(), 3u) << "held for good by a change of point cut short";
}

TEST_F(PatrolTest, WithoutAnAgentThePatrolSaysSoAndWritesNothing) {
    Patrol(square, true, false, false);
    Frames(30);
    EXPECT_NE(env_->log.find("NavMesh not connected to Dino"), std::string::npos);
    EXPECT_EQ(Parameter("Idle"), 0);
}

TEST_F(PatrolTest, ABadIndexOrAGonePointIsToldOnceAndThePatrolGoesOn) {
    NPCPatrol& patrol = Patrol(square, true, false);
    patrol._currentPatrolIndex = 7;
    Frames(5);
    EXPECT_EQ(patrol._currentPatrolIndex, 0);
    env_->engine->Destroy(patrol._patrolPoints[1]->Object());
    const std::vector<int> visits = Visits(patrol, 60 * 60);
    ASSERT_GE(visits.size(), 4u);
    EXPECT_EQ((std::vector<int>{visits.begin(), visits.begin() + 4}), (std::vector<int>{0, 1, 2, 3}));
    int lines = 0;
    for (std::size_t at = env_->log.find("Patrol point"); at != std::string::npos;
         at = env_->log.find("Patrol point", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1) << env_->log;
}

TEST_F(PatrolTest, AMoverGoesToItsOneDestinationAndSaysWhenItCannot) {
    const struct {
        bool agent, destination;
        const char* told;
    } cases[] = {{true, true, "(20.00, 0.00, 10.00)"},
                 {true, false, "Destination is not found"},
                 {false, true, "Navmesh agent component not attached to Dino"}};
    for (const auto& c : cases) {
        Reset();
        engine::SceneObject& dino = Spawn<rap_cs>();
        BakeGround();
        Controller().AI = true;
        engine::SceneObject& goal = env_->engine->CreateObject("Goal");
        goal.transform.SetPosition({20, 0, 10});
        dino.SetActive(false);
        if (c.agent) dino.AddComponent<engine::NavMeshAgent>().speed = 3;
        auto& mover = dino.AddComponent<NPCMovement>();
        if (c.destination) mover._destination = &goal;
        dino.SetActive(true);
        Frames(60 * 10);
        EXPECT_NE(env_->log.find(c.told), std::string::npos) << c.told << "\n" << env_->log;
        const Vector3 at = Body().Position();
        if (c.agent && c.destination)
            EXPECT_LT(engine::Distance(at, {20, at.y, 10}), 2) << "it went there";
        else
            EXPECT_LT(engine::Distance(at, {0, at.y, 0}), 0.01f) << c.told << ": it stays";
    }
}

}  // namespace
}  // namespace dinosaurs::testing
