#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/frame_runner.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_reader.hpp"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 50;  // one physics step a frame

/// Writes down the contacts its object hears of, by the other object's name.
class ContactLog final : public Component {
public:
    std::vector<std::string> heard;

private:
    void OnTriggerEnter(Component& other) override { heard.push_back("enter " + other.Object().name); }
    void OnTriggerStay(Component& other) override { heard.push_back("stay " + other.Object().name); }
    void OnTriggerExit(Component& other) override { heard.push_back("exit " + other.Object().name); }
};

/// Writes down what its object's character controller ran into.
class HitLog final : public Component {
public:
    std::vector<std::string> heard;

private:
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        heard.push_back(hit.collider->Object().name);
    }
};

class PhysicsTest : public ::testing::Test, public testing_support::FrameRunner {
protected:
    Engine engine;
    Physics& physics = engine.Get<Physics>();

    SceneObject& Object(const char* name, Vector3 position, int layer = 0) {
        SceneObject& o = engine.CreateObject(name);
        o.transform.SetPosition(position);
        o.layer = layer;
        return o;
    }
    /// A 20 x 20 m slab whose top lies at y = 0.
    SceneObject& Ground(int layer = 8) {
        SceneObject& o = Object("Ground", {0, -0.5f, 0}, layer);
        o.AddComponent<BoxCollider>().size = {20, 1, 20};
        return o;
    }
    SceneObject& Ball(const char* name, Vector3 position, bool body) {
        SceneObject& o = Object(name, position);
        if (body) o.AddComponent<RigidBody>();
        o.AddComponent<SphereCollider>().radius = 0.5f;
        return o;
    }
    Engine& RunnerEngine() override { return engine; }
    float FrameStep() const override { return kFrame; }
};

TEST_F(PhysicsTest, RaysKeepToTheirLayersAndSkipTriggersUnlessAsked) {
    Ground(8);
    SceneObject& mist = Object("Mist", {0, 3, 0});
    auto& box = mist.AddComponent<BoxCollider>();
    box.size = {2, 2, 2};
    box.isTrigger = true;
    const struct {
        std::uint32_t mask;
        QueryTriggers triggers;
        const char* hit;  // null: nothing
        float distance;
    } cases[] = {
        {1u << 8, QueryTriggers::Ignore, "Ground", 10},  {kAllLayers, QueryTriggers::Ignore, "Ground", 10},
        {kAllLayers, QueryTriggers::Collide, "Mist", 6},  // the trigger's top face lies at y = 4
        {1u << 3, QueryTriggers::Collide, nullptr, 0},   {1u << 0, QueryTriggers::Ignore, nullptr, 0},
    };
    for (const auto& c : cases) {
        const auto hit = physics.Raycast({0, 10, 0}, Vector3::Down(), kUnlimited, c.mask, c.triggers);
        ASSERT_EQ(hit.has_value(), c.hit != nullptr) << c.mask;
        if (!hit) continue;
        EXPECT_EQ(hit->collider->Object().name, c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
    }
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, Vector3::Down(), 9.9f)) << "a ray stops at its length";
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, Vector3::Zero())) << "a zero direction meets nothing";
}

TEST_F(PhysicsTest, UnlimitedTiltedRaysAreClippedAndStillHit) {
    Ground();
    // From far outside the ground's bounds, aimed at its middle.
    const Vector3 from{-3000, 4000, 0};
    const auto hit = physics.Raycast(from, Vector3{0, 0, 0} - from);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, 0, 1e-2f);
    EXPECT_NEAR(hit->point.y, 0, 1e-2f);
    EXPECT_NEAR(hit->distance, 5000, 0.5f);
    EXPECT_FALSE(physics.Raycast(from, Vector3::Up())) << "a ray that leaves the bounds hits nothing";
}

TEST_F(PhysicsTest, CollidersFollowTheirObjectWithinTheFrame) {
    SceneObject& ground = Ground();
    ASSERT_TRUE(physics.Raycast({0, 10, 0}, Vector3::Down()));
    // A shift moves the ground away between frames, with no physics step in between.
    ground.transform.SetPosition({500, -0.5f, 0});
    engine.RunFrame(0.001f);
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, Vector3::Down())) << "the ground was hit where it had been";
    const auto hit = physics.Raycast({500, 10, 0}, Vector3::Down());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0, 1e-3f);
    // Moved again after this frame's poses were read: the next query meets it where it now is.
    ground.transform.SetPosition({-500, -0.5f, 0});
    EXPECT_FALSE(physics.Raycast({500, 10, 0}, Vector3::Down())) << "met where it was at the frame's first query";
    EXPECT_TRUE(physics.Raycast({-500, 10, 0}, Vector3::Down()));
    // A scaled ground is thicker: its top rises to y = 1.
    ground.transform.SetLocalScale({1, 3, 1});
    EXPECT_NEAR(physics.Raycast({-500, 10, 0}, Vector3::Down()).value().point.y, 1, 1e-3f);
}

TEST_F(PhysicsTest, TerrainRaysMeetTheHeightsBetweenGridPoints) {
    SceneObject& land = Object("Land", {100, 0, 200}, 8);
    auto& terrain = land.AddComponent<TerrainCollider>();
    // 3 x 3 points over 10 x 10 m: a ridge along x = 5 of height 4, flat at 0 on both sides.
    terrain.SetHeights(3, 3, {0, 4, 0, 0, 4, 0, 0, 4, 0}, {10, 10});
    physics.SyncTransforms();
    const struct {
        float x, z, height;
    } cases[] = {{5, 5, 4}, {2.5f, 5, 2}, {7.5f, 2, 2}, {0.5f, 9.5f, 0.4f}, {9, 1, 0.8f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(terrain.HeightAt(c.x, c.z).value_or(-1), c.height, 1e-4f) << c.x << "," << c.z;
        const auto hit = physics.Raycast({100 + c.x, 50, 200 + c.z}, Vector3::Down(), kUnlimited, 1u << 8);
        ASSERT_TRUE(hit) << c.x << "," << c.z;
        EXPECT_NEAR(hit->point.y, c.height, 1e-3f) << c.x << "," << c.z;
    }
    EXPECT_FALSE(physics.Raycast({100 - 1, 50, 205}, Vector3::Down())) << "beside the grid there is no ground";
    EXPECT_FALSE(terrain.HeightAt(-1, 5));
}

TEST_F(PhysicsTest, SphereAndCapsuleCastsStopAtTheirSurface) {
    Ground();
    const auto sphere = physics.SphereCast({0, 5, 0}, 0.5f, Vector3::Down());
    ASSERT_TRUE(sphere);
    EXPECT_NEAR(sphere->distance, 4.5f, 1e-2f);
    EXPECT_NEAR(sphere->point.y, 0, 1e-2f);
    // A lying capsule 2 m long moving down meets the ground with its side.
    const auto lying = physics.CapsuleCast({-1, 5, 0}, {1, 5, 0}, 0.25f, Vector3::Down());
    ASSERT_TRUE(lying);
    EXPECT_NEAR(lying->distance, 4.75f, 1e-2f);
    // Standing, its lower cap leads.
    const auto standing = physics.CapsuleCast({0, 5, 0}, {0, 7, 0}, 0.25f, Vector3::Down());
    ASSERT_TRUE(standing);
    EXPECT_NEAR(standing->distance, 4.75f, 1e-2f);
}

TEST_F(PhysicsTest, TriggersReportBeginStayAndEndToBothSides) {
    SceneObject& water = Object("Water", {0, 0, 0});
    auto& pool = water.AddComponent<BoxCollider>();
    pool.size = {2, 2, 2};
    pool.isTrigger = true;
    auto& waterLog = water.AddComponent<ContactLog>();
    SceneObject& dino = Ball("Dino", {-5, 0, 0}, true);
    dino.GetComponent<RigidBody>()->useGravity = false;
    auto& dinoLog = dino.AddComponent<ContactLog>();
    Frames(1);
    EXPECT_TRUE(dinoLog.heard.empty());

    dino.transform.SetPosition({0, 0, 0});
    Frames(3);
    dino.transform.SetPosition({5, 0, 0});
    Frames(2);
    const std::vector<std::string> expected{"enter Water", "stay Water", "stay Water", "exit Water"};
    EXPECT_EQ(dinoLog.heard, expected);
    EXPECT_EQ(waterLog.heard, (std::vector<std::string>{"enter Dino", "stay Dino", "stay Dino", "exit Dino"}));
    EXPECT_EQ(physics.ContactCount(), 0u);
}

TEST_F(PhysicsTest, TwoSceneryCollidersNeverTouch) {
    SceneObject& water = Object("Water", {0, 0, 0});
    auto& pool = water.AddComponent<BoxCollider>();
    pool.isTrigger = true;
    Ball("Rock", {0, 0, 0}, false).AddComponent<ContactLog>();
    Frames(2);
    EXPECT_EQ(physics.ContactCount(), 0u);
}

TEST_F(PhysicsTest, AContactEndsWhenEitherSideGoes) {
    // The end is heard by the side that remains, whether the other was destroyed or deactivated.
    for (const bool destroyTrigger : {true, false}) {
        for (const bool deactivate : {true, false}) {
            Engine e;
            SceneObject& water = e.CreateObject("Water");
            auto& pool = water.AddComponent<BoxCollider>();
            pool.isTrigger = true;
            auto& waterLog = water.AddComponent<ContactLog>();
            SceneObject& dino = e.CreateObject("Dino");
            dino.AddComponent<RigidBody>().useGravity = false;
            dino.AddComponent<SphereCollider>();
            auto& dinoLog = dino.AddComponent<ContactLog>();
            e.RunFrame(kFrame);
            ASSERT_EQ(dinoLog.heard.size(), 1u);

            SceneObject& going = destroyTrigger ? water : dino;
            ContactLog& stays = destroyTrigger ? dinoLog : waterLog;
            if (deactivate)
                going.SetActive(false);
            else
                e.Destroy(going);
            e.RunFrame(kFrame);
            const char* otherName = destroyTrigger ? "Water" : "Dino";
            ASSERT_FALSE(stays.heard.empty());
            EXPECT_EQ(stays.heard.back(), std::string("exit ") + otherName)
                << "trigger gone " << destroyTrigger << ", deactivated " << deactivate;
            EXPECT_EQ(e.Get<Physics>().ContactCount(), 0u);
        }
    }
}

/// Sends whatever enters away at once, as a kill zone does.
class Bouncer final : public Component {
    void OnTriggerEnter(Component& other) override { other.Object().SetActive(false); }
};

TEST_F(PhysicsTest, AContactIsToldWholeBeforeItsEndEvenWhenACallbackEndsIt) {
    SceneObject& gate = Object("Gate", {0, 0, 0});
    gate.AddComponent<BoxCollider>().isTrigger = true;
    gate.AddComponent<Bouncer>();
    auto& gateLog = gate.AddComponent<ContactLog>();
    Ball("Visitor", {0, 0, 0}, true).GetComponent<RigidBody>()->useGravity = false;
    Frames(2);
    // The log, after the bouncer, must hear the beginning before the end.
    EXPECT_EQ(gateLog.heard, (std::vector<std::string>{"enter Visitor", "exit Visitor"}));
}

TEST_F(PhysicsTest, ABodyFallsAndRestsOnTheGround) {
    Ground();
    SceneObject& ball = Ball("Ball", {0, 3, 0}, true);
    Frames(150);
    EXPECT_NEAR(ball.transform.Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball.GetComponent<RigidBody>()->velocity.y, 0, 0.25f);
}

TEST_F(PhysicsTest, ABodyRestsOnASlopeWithoutCreepingDownIt) {
    SceneObject& slope = Object("Slope", {0, 0, 0}, 8);
    slope.AddComponent<BoxCollider>().size = {20, 1, 20};
    slope.transform.SetEulerAngles({30, 0, 0});
    // Just above the slope's top face, over its middle.
    SceneObject& ball = Ball("Ball", {0, 1.2f, 0}, true);
    Frames(25);
    const Vector3 settled = ball.transform.Position();
    Frames(100);
    EXPECT_NEAR(ball.transform.Position().z, settled.z, 0.01f);
    EXPECT_NEAR(ball.transform.Position().y, settled.y, 0.01f);
}

TEST_F(PhysicsTest, AKinematicBodyStaysWhereItIsPut) {
    Ground();
    SceneObject& ball = Ball("Ball", {0, 3, 0}, true);
    ball.GetComponent<RigidBody>()->isKinematic = true;
    Frames(20);
    EXPECT_EQ(ball.transform.Position().y, 3);
}

/// Dives by a fixed depth every physics step, as a flyer's script does.
class Diver final : public Component {
public:
    float metresPerStep = 0;

private:
    void OnPhysicsStep() override { Object().transform.Translate({0, -metresPerStep, 0}); }
};

TEST_F(PhysicsTest, ADiveOnASlowFrameCannotBuryTheGroundRay) {
    // Terrain and a thin slab both: the body must end above ground after a capped frame of twelve steps.
    for (const bool terrain : {true, false}) {
        Engine e;
        Physics& p = e.Get<Physics>();
        SceneObject& land = e.CreateObject("Land");
        land.layer = 8;
        if (terrain) {
            land.AddComponent<TerrainCollider>().SetHeights(2, 2, {0, 0, 0, 0}, {40, 40});
            land.transform.SetPosition({-20, 0, -20});
        } else {
            land.AddComponent<BoxCollider>().size = {40, 0.1f, 40};
            land.transform.SetPosition({0, -0.05f, 0});
        }
        SceneObject& flyer = e.CreateObject("Flyer");
        flyer.transform.SetPosition({0, 2, 0});
        flyer.AddComponent<RigidBody>().useGravity = false;
        auto& body = flyer.AddComponent<CapsuleCollider>();
        body.radius = 0.3f;
        body.height = 1;
        body.center = {0, 0.5f, 0};
        flyer.AddComponent<Diver>().metresPerStep = 0.9f;
        e.RunFrame(0.25f);
        EXPECT_GE(flyer.transform.Position().y, -0.01f) << (terrain ? "terrain" : "slab");
        const auto ground = p.Raycast(flyer.transform.Position() + Vector3::Up(), Vector3::Down(), kUnlimited, 1u << 8);
        ASSERT_TRUE(ground) << (terrain ? "terrain" : "slab");
        EXPECT_NEAR(ground->point.y, 0, 1e-3f);
    }
}

TEST_F(PhysicsTest, ABodySunkDeepIntoTheGroundIsNeverPushedFurtherDown) {
    // More than half of it below a terrain's surface, where its nearest way out is downwards: ground has no
    // underside, so it stays for whoever follows the ground to lift it.
    SceneObject& land = Object("Land", {-20, 0, -20}, 8);
    land.AddComponent<TerrainCollider>().SetHeights(2, 2, {0, 0, 0, 0}, {40, 40});
    SceneObject& dino = Object("Dino", {0, -0.45f, 0});
    dino.AddComponent<RigidBody>().useGravity = false;
    auto& body = dino.AddComponent<CapsuleCollider>();
    body.radius = 0.125f;
    body.height = 0.5f;
    body.center = {0, 0.25f, 0};
    Frames(30);
    EXPECT_GE(dino.transform.Position().y, -0.45f);
}

TEST_F(PhysicsTest, ABodyPlacedFarAwayIsNotSweptBack) {
    Ground();
    Object("Wall", {0, 1, 10}).AddComponent<BoxCollider>().size = {20, 2, 1};
    SceneObject& ball = Ball("Ball", {0, 0.5f, 0}, true);
    Frames(2);
    // A world shift carries it past the wall in one step: it was placed there, not moved through.
    ball.transform.SetPosition({0, 0.5f, 200});
    Frames(1);
    EXPECT_NEAR(ball.transform.Position().z, 200, 1e-3f);
    // A step's walk through the wall is stopped at it.
    ball.transform.SetPosition({0, 0.5f, 5});
    Frames(1);
    ball.transform.SetPosition({0, 0.5f, 15});
    Frames(1);
    EXPECT_LT(ball.transform.Position().z, 10);
}

TEST_F(PhysicsTest, PrintShowsTheBodysMass) {
    RegisterPhysicsComponents(engine.Types());
    SceneObject& dino = engine.CreateObject("Dino");
    dino.AddComponent("RigidBody");
    dino.GetComponent<RigidBody>()->SetMass(2);
    const std::string line = SceneReader::Describe(dino);
    EXPECT_NE(line.find("\"RigidBody\":{"), std::string::npos) << line;
    EXPECT_NE(line.find("\"mass\":2.0"), std::string::npos) << line;
}

TEST_F(PhysicsTest, ACharacterControllerStopsASkinShortSlidesAlongWallsAndTellsWhatItMet) {
    Ground();
    Object("Wall", {0, 2, 3}).AddComponent<BoxCollider>().size = {20, 4, 1};      // its face at z = 2.5
    Object("Roof", {0, 4.5f, 0}).AddComponent<BoxCollider>().size = {20, 1, 20};  // its underside at y = 4
    auto& mist = Object("Mist", {0, 1, 1.5f}).AddComponent<BoxCollider>();
    mist.isTrigger = true;
    SceneObject& o = Object("Walker", {0, 1.5f, 0});
    auto& c = o.AddComponent<CharacterController>();
    o.AddComponent<HitLog>();
    SceneObject& hat = Object("Hat", {0, 2.2f, 0});
    hat.transform.SetParent(&o.transform);
    hat.AddComponent<BoxCollider>();
    engine.RunFrame(kFrame);  // starts the log
    auto& log = *o.GetComponent<HitLog>();

    // The capsule is 2 m high around its object: it comes down to 1 m and a skin above the ground.
    const struct {
        Vector3 motion;
        Vector3 end;
        CollisionFlags flags;
        const char* met;  // null: nothing
    } moves[] = {
        {{0, -1, 0}, {0, 1.01f, 0}, CollisionFlags::Below, "Ground"},
        {{0, 0, 3}, {0, 1.01f, 1.99f}, CollisionFlags::Sides, "Wall"},  // through the mist, up to the wall
        {{2, 0, 1}, {2, 1.01f, 1.99f}, CollisionFlags::Sides, "Wall"},  // along it
        {{0, 5, 0}, {2, 2.99f, 1.99f}, CollisionFlags::Above, "Roof"},  // its top a skin under the roof
        {{-1, 0, -1}, {1, 2.99f, 0.99f}, CollisionFlags::None, nullptr},
    };
    for (const auto& m : moves) {
        log.heard.clear();
        EXPECT_EQ(c.Move(m.motion), m.flags) << m.motion.x << "," << m.motion.y << "," << m.motion.z;
        const Vector3 at = o.transform.Position();
        // Sweeps stop within a few millimetres of the true contact, inside the skin.
        EXPECT_NEAR(at.x, m.end.x, 8e-3f);
        EXPECT_NEAR(at.y, m.end.y, 8e-3f);
        EXPECT_NEAR(at.z, m.end.z, 8e-3f);
        EXPECT_EQ(log.heard, m.met ? std::vector<std::string>{m.met} : std::vector<std::string>{});
    }
    EXPECT_FALSE(c.IsGrounded());
}

}  // namespace
// Rays are clipped to the bounds of what exists; a flat floor alone has bounds a few centimetres deep, and a
// segment that starts inside the floor's collision margin went through it.
TEST_F(PhysicsTest, ARayFindsAThinFloorThatIsAllThereIs) {
    SceneObject& floor = Object("Floor", {0, 2, 0}, 8);
    auto& box = floor.AddComponent<BoxCollider>();
    box.center = {100, 0, 100};
    box.size = {200, 0.1f, 200};
    const auto hit = physics.Raycast({100, 10, 100}, Vector3::Down(), kUnlimited, 1u << 8);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2.05f, 1e-3f);
}

// A ray for the ground among bodies walks the scenery alone: it must meet what the walk of everything meets, a body
// that stands on the ground's layer, and ground moved between two queries of one frame.
TEST_F(PhysicsTest, AGroundRayAmongBodiesMeetsWhatAWalkOfEverythingMeets) {
    SceneObject& ground = Ground(8);
    for (int i = 0; i < 40; ++i) {
        const int row = i / 8, column = i % 8;
        Ball(("Ball " + std::to_string(i)).c_str(), {column * 2.0f, 1, row * 2.0f}, true);
    }
    SceneObject& far = Ball("Far", {-9, 1, -9}, true);
    far.layer = 3;
    Frames(1);
    const Vector3 from{2, 5, 2};
    const auto alone = physics.Raycast(from, Vector3::Down(), kUnlimited, 1u << 8);
    const auto everything = physics.Raycast(from, Vector3::Down(), kUnlimited, (1u << 8) | (1u << 3));
    ASSERT_TRUE(alone && everything);
    EXPECT_EQ(alone->collider, ground.GetComponent<Collider>());
    EXPECT_EQ(alone->point, everything->point);
    EXPECT_EQ(alone->normal, everything->normal);
    EXPECT_EQ(alone->distance, everything->distance);

    SceneObject& onGround = *engine.Find("Ball 9");
    onGround.layer = 8;
    Frames(1);
    const auto body = physics.Raycast({2, 5, 2}, Vector3::Down(), kUnlimited, 1u << 8);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->collider, onGround.GetComponent<Collider>()) << "a body on the ground's layer";

    ground.transform.SetPosition({0, -3.5f, 0});
    const auto moved = physics.Raycast({-5, 5, -5}, Vector3::Down(), kUnlimited, 1u << 8);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->point.y, -3, 1e-3f) << "the ground where it now lies";
}

// A streamed cell is positioned while inactive and then shown: its colliders have to come back.
TEST_F(PhysicsTest, ACollidersObjectShownAgainIsHitWhereItNowStands) {
    SceneObject& cell = Object("Cell", {0, 0, 0});
    SceneObject& floor = Object("Floor", {0, 2, 0}, 8);
    floor.transform.SetParent(&cell.transform, false);
    floor.AddComponent<BoxCollider>().size = {200, 0.1f, 200};
    Frames(1);
    cell.SetActive(false);
    Frames(1);
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, Vector3::Down(), kUnlimited, 1u << 8)) << "hidden";
    cell.transform.SetPosition({400, 0, 0});
    cell.SetActive(true);
    const auto hit = physics.Raycast({400, 10, 0}, Vector3::Down(), kUnlimited, 1u << 8);
    ASSERT_TRUE(hit) << "shown again";
    EXPECT_NEAR(hit->point.y, 2.05f, 1e-3f);
}

// Poses are read again only for transforms that told of a move: what changes without a move must still be met.
TEST_F(PhysicsTest, SettingsChangedInPlaceAndMovesFromAboveAreMetFromTheNextQuery) {
    SceneObject& crate = Object("Crate", {0, 0, 0});
    auto& box = crate.AddComponent<BoxCollider>();
    Frames(1);
    box.center = {50, 0, 0};
    box.size = {2, 4, 2};
    Frames(1);
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, Vector3::Down())) << "hit where its centre had been";
    ASSERT_TRUE(physics.Raycast({50, 10, 0}, Vector3::Down()));
    EXPECT_NEAR(physics.Raycast({50, 10, 0}, Vector3::Down())->point.y, 2, 1e-3f) << "its old size";
    box.isTrigger = true;
    Frames(1);
    EXPECT_FALSE(physics.Raycast({50, 10, 0}, Vector3::Down())) << "a trigger now";

    // Two colliders on a child: the one left after the other goes still follows its parent's moves.
    SceneObject& cart = Object("Cart", {0, 0, 0});
    SceneObject& load = Object("Load", {0, 0, 100});
    load.transform.SetParent(&cart.transform, true);
    auto& first = load.AddComponent<SphereCollider>();
    load.AddComponent<SphereCollider>();
    Frames(1);
    first.SetEnabled(false);
    Frames(1);
    cart.transform.SetPosition({-100, 0, 0});
    EXPECT_FALSE(physics.Raycast({0, 10, 100}, Vector3::Down())) << "hit where the cart had been";
    EXPECT_TRUE(physics.Raycast({-100, 10, 100}, Vector3::Down()));
}

}  // namespace engine
