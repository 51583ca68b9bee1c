// The first-person character motor on a small course of boxes, and as the mover of an active grid's player.

#include <cmath>

#include "../support/frame_runner.hpp"
#include "activegrid/character_motor.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/scene_reader.hpp"
#include "grid_fixture.hpp"

namespace activegrid {
namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kStep = 0.02f;  // frames of one physics step each

/// Turns its object about the vertical axis at a steady rate, once a physics step.
struct Turntable final : engine::Component {
    float degreesPerSecond = 90;
    void OnPhysicsStep() override { Object().transform.Rotate(Vector3::Up(), degreesPerSecond * kStep); }
};

/// Moves its object at a steady velocity, once a physics step.
struct Conveyor final : engine::Component {
    Vector3 velocity{2, 0, 0};
    void OnPhysicsStep() override { Object().transform.SetPosition(Object().transform.Position() + velocity * kStep); }
};

/// Counts the motor's messages to its object.
struct MessageLog final : engine::Component {
    int falls = 0, lands = 0, jumps = 0, pushes = 0;
    void OnFall() { ++falls; }
    void OnLand() { ++lands; }
    void OnJump() { ++jumps; }
    void OnExternalVelocity() { ++pushes; }
    static void Describe(engine::Fields<MessageLog>& f) {
        f.Operation("OnFall", &MessageLog::OnFall)
            .Operation("OnLand", &MessageLog::OnLand)
            .Operation("OnJump", &MessageLog::OnJump)
            .Operation("OnExternalVelocity", &MessageLog::OnExternalVelocity);
    }
};

/// A player of the default size: a capsule 2 m high around its object's origin, feet 1 m below it.
struct Player {
    engine::SceneObject* object = nullptr;
    engine::CharacterController* controller = nullptr;
    PlayerMoverCharacterMotor* motor = nullptr;

    static Player On(engine::SceneObject& o) {
        Player p{&o};
        p.controller = &o.AddComponent<engine::CharacterController>();
        p.motor = &o.AddComponent<PlayerMoverCharacterMotor>();
        o.AddComponent<PlayerMoverFPSInputController>();
        return p;
    }
    Vector3 Feet() const { return object->transform.Position() - Vector3{0, 1, 0}; }
};

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

class Course : public ::testing::Test, public testing_support::FrameRunner {
protected:
    engine::Engine engine;
    engine::Input& input = engine.Get<engine::Input>();

    engine::SceneObject& Box(const char* name, Vector3 centre, Vector3 size, Quaternion turn = {}) {
        engine::SceneObject& o = engine.CreateObject(name);
        o.transform.SetPositionAndRotation(centre, turn);
        o.AddComponent<engine::BoxCollider>().size = size;
        return o;
    }
    /// A floor 200 x 200 m whose top lies at y = 0; cases run side by side in lanes 20 m apart along x.
    void Floor() { Box("Floor", {0, -0.5f, 0}, {200, 1, 200}); }
    /// A ramp 4 m wide and 20 m long in the lane at `x` that leaves the floor at z = 2, rising along +z.
    void Ramp(float x, float degrees) {
        const Quaternion turn = Quaternion::AngleAxis(-degrees, Vector3::Right());
        const Vector3 top = Vector3{x, 0, 2} + turn * Vector3::Forward() * 10.0f;
        Box("Ramp", top - turn * Vector3::Up() * 0.5f, {4, 1, 20}, turn);
    }
    /// Stands a player with its feet at `feet`, facing +z.
    Player Stand(Vector3 feet) {
        engine::SceneObject& o = engine.CreateObject("Player");
        o.transform.SetPosition(feet + Vector3{0, 1.01f, 0});
        return Player::On(o);
    }
    engine::Engine& RunnerEngine() override { return engine; }
    float FrameStep() const override { return kStep; }
    /// The highest the feet get within `frames` frames.
    float Peak(const Player& p, int frames) {
        float best = p.Feet().y;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            best = std::max(best, p.Feet().y);
        }
        return best;
    }
};

TEST_F(Course, StandingStillStaysOnTheGroundAndWalkingReachesTheForwardSpeed) {
    Floor();
    Player p = Stand({0, 0, 0});
    Frames(50);
    EXPECT_TRUE(p.motor->IsGrounded());
    EXPECT_NEAR(p.Feet().y, 0, 0.03f);
    EXPECT_EQ(p.motor->movement.velocity, Vector3::Zero());

    // Full deflection ahead: 30 m/s² of ground acceleration reach 10 m/s within a third of a second.
    input.SetAxis("Vertical", 1);
    Frames(25);
    const float z = p.object->transform.Position().z;
    Frames(50);
    EXPECT_NEAR(p.object->transform.Position().z - z, 10, 0.05f);
    EXPECT_NEAR(p.motor->movement.velocity.z, 10, 1e-3f);
    EXPECT_TRUE(p.motor->IsGrounded());
    EXPECT_NEAR(p.Feet().y, 0, 0.03f);
}

TEST_F(Course, WalksUpASlopeUnderTheLimitAndNotOneOver) {
    Floor();
    // Under the limit of 45 degrees the way up is walked at the slope curve's share of 10 m/s: the default
    // curve gives 1 - (3s² - 2s³) with s = angle / 90, 0.7407 at 30 degrees, so the feet rise 3.70 m/s.
    const struct {
        float degrees;
        float risePerSecond;  // 0: it stays at the foot of the slope
    } cases[] = {{20, 10 * (1 - (3 * 0.0494f - 2 * 0.01097f)) * 0.34202f}, {30, 10 * 0.74074f * 0.5f}, {60, 0}};
    std::vector<Player> players;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Ramp(20.0f * static_cast<float>(i), cases[i].degrees);
        players.push_back(Stand({20.0f * static_cast<float>(i), 0, 0}));
    }
    input.SetAxis("Vertical", 1);
    Frames(50);
    std::vector<float> heights;
    heights.reserve(players.size());
    for (const Player& p : players) heights.push_back(p.Feet().y);
    Frames(50);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Player& p = players[i];
        if (cases[i].risePerSecond > 0) {
            EXPECT_NEAR(p.Feet().y - heights[i], cases[i].risePerSecond, 0.05f) << cases[i].degrees;
            EXPECT_TRUE(p.motor->IsGrounded()) << cases[i].degrees;
        } else {
            EXPECT_LT(p.Feet().y, 0.1f) << cases[i].degrees;
            EXPECT_LT(p.object->transform.Position().z, 2) << cases[i].degrees;
        }
    }
}

TEST_F(Course, ClimbsAStepUnderTheStepOffsetAndNotAHigherOne) {
    Floor();
    // The controller's step offset is 0.3 m.
    const float steps[] = {0.1f, 0.28f, 0.35f, 0.6f};
    std::vector<Player> players;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const float x = 20.0f * static_cast<float>(i);
        Box("Step", {x, steps[i] * 0.5f, 12}, {4, steps[i], 20});  // from z = 2 on
        players.push_back(Stand({x, 0, 0}));
    }
    input.SetAxis("Vertical", 1);
    Frames(100);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Player& p = players[i];
        if (steps[i] < 0.3f) {
            EXPECT_NEAR(p.Feet().y, steps[i], 0.03f) << steps[i];
            EXPECT_GT(p.object->transform.Position().z, 10) << steps[i];
        } else {
            EXPECT_NEAR(p.Feet().y, 0, 0.03f) << steps[i];
            EXPECT_LT(p.object->transform.Position().z, 2) << steps[i];
        }
        EXPECT_TRUE(p.motor->IsGrounded()) << steps[i];
    }
}

TEST_F(Course, JumpsToTheBaseHeightAndToTheExtraHeightWhileHeld) {
    Floor();
    Player p = Stand({0, 0, 0});
    Frames(10);
    const float ground = p.Feet().y;
    // Take-off at √(2 · 1 · 10) = 4.4721 m/s. A tap: the rise is Euler steps of 0.02 s, 23 of them climbing:
    // 0.02 · (23 · 4.4721 − 0.2 · 253) = 1.0452 m, the 1 m of the base height and half a step's rise.
    input.SetKey(engine::KeyCode::Space, true);
    Frames(1);
    input.SetKey(engine::KeyCode::Space, false);
    EXPECT_NEAR(Peak(p, 60) - ground, 1.0452f, 0.01f);
    EXPECT_TRUE(p.motor->IsGrounded());
    EXPECT_FALSE(p.motor->IsJumping());

    // Held: gravity is cancelled for 4.1 / 4.4721 = 0.9168 s, 46 steps at take-off speed including the jump's
    // own (4.1144 m), then 22 climbing steps of free flight (0.9557 m): 5.0701 m, against 1 + 4.1 by the formula.
    input.SetKey(engine::KeyCode::Space, true);
    EXPECT_NEAR(Peak(p, 150) - ground, 5.0701f, 0.01f);
    EXPECT_TRUE(p.motor->IsGrounded());
}

TEST_F(Course, ATurningPlatformCarriesThePlayerAndItsModeDecidesWhatAJumpKeeps) {
    // Platforms turning at 90 degrees a second, each with a player 3 m from its axis: 4.712 m/s across.
    const struct {
        MovementTransferOnJump mode;
        float drift;   // metres from the take-off point 0.4 s after it
        float radius;  // metres from the axis then
    } cases[] = {
        {MovementTransferOnJump::None, 0, 3},
        // The velocity is given at take-off and then lost to 20 m/s² of air control: 4.712² / 40.
        {MovementTransferOnJump::InitTransfer, 0.555f, 3.051f},
        // Kept: 0.4 s along the tangent.
        {MovementTransferOnJump::PermaTransfer, 1.885f, 3.543f},
        // Still carried: the chord of 36 degrees.
        {MovementTransferOnJump::PermaLocked, 1.854f, 3},
    };
    std::vector<Player> players;
    std::vector<Vector3> axes;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Vector3 axis{30.0f * static_cast<float>(i), 0, 0};
        Box("Platform", axis - Vector3{0, 0.5f, 0}, {10, 1, 10}).AddComponent<Turntable>();
        Player p = Stand(axis + Vector3{3, 0, 0});
        p.motor->movingPlatform.movementTransfer = cases[i].mode;
        players.push_back(p);
        axes.push_back(axis);
    }
    Frames(50);  // a quarter turn
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Player& p = players[i];
        const Vector3 from = p.Feet() - axes[i];
        EXPECT_NEAR(Flat(from).Length(), 3, 0.05f) << i;
        EXPECT_NEAR(std::fabs(from.z), 3, 0.1f) << i << ": carried a quarter round";
        // Carried from its first move onto the platform: 49 of the 50 steps of 1.8 degrees.
        EXPECT_NEAR(p.object->transform.EulerAngles().y, 88.2f, 0.1f) << i << ": turned with it";
    }

    input.SetKey(engine::KeyCode::Space, true);
    Frames(1);
    input.SetKey(engine::KeyCode::Space, false);
    Frames(1);  // the take-off
    std::vector<Vector3> takeOff;
    takeOff.reserve(players.size());
    for (const Player& p : players) takeOff.push_back(p.Feet());
    Frames(20);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Player& p = players[i];
        ASSERT_FALSE(p.motor->IsGrounded()) << i;
        EXPECT_NEAR(Flat(p.Feet() - takeOff[i]).Length(), cases[i].drift, 0.06f) << i;
        EXPECT_NEAR(Flat(p.Feet() - axes[i]).Length(), cases[i].radius, 0.06f) << i;
    }
}

TEST_F(Course, ATeleportForgetsThePlatformItLeft) {
    Floor();
    engine::SceneObject& belt = Box("Belt", {0, 0.25f, 0}, {4, 0.5f, 4});
    belt.AddComponent<Conveyor>();
    Player p = Stand({0, 0.5f, 0});
    Frames(25);
    ASSERT_NEAR(p.object->transform.Position().x, 1, 0.05f) << "carried at 2 m/s";

    p.motor->Start(p.motor->MovePlayerToPosition(*p.object, {-30, 1.01f, -30}));
    EXPECT_TRUE(p.motor->freezePlayer);
    Frames(1);
    EXPECT_FALSE(p.motor->freezePlayer);
    Frames(50);
    EXPECT_NEAR(p.object->transform.Position().x, -30, 1e-3f) << "the belt, a metre further on, carried it from afar";
    EXPECT_NEAR(p.object->transform.Position().z, -30, 1e-3f);
    EXPECT_TRUE(p.motor->IsGrounded());
    EXPECT_EQ(Flat(p.motor->movement.velocity), Vector3::Zero());

    // Another object is put where it is sent, and the motor keeps still all the same.
    engine::SceneObject& crate = engine.CreateObject("Crate");
    p.motor->Start(p.motor->MovePlayerByAmount(crate, {0, 0, 5}));
    EXPECT_EQ(crate.transform.Position(), (Vector3{0, 0, 5}));
    EXPECT_TRUE(p.motor->freezePlayer);
}

TEST_F(Course, NoTimeOrNoSpeedLimitGivesNoMovementNotNaN) {
    Floor();
    // A motor that moves once a frame, with the clock stopped.
    Player paused = Stand({0, 0, 0});
    paused.motor->useFixedUpdate = false;
    Frames(10);
    const Vector3 at = paused.object->transform.Position();
    engine.GetClock().timeScale = 0;
    input.SetAxis("Vertical", 1);
    Frames(10);
    EXPECT_EQ(paused.object->transform.Position(), at);
    EXPECT_FALSE(std::isnan(paused.motor->movement.velocity.y));
    engine.GetClock().timeScale = 1;
    input.SetAxis("Vertical", 0);

    // Limits of zero: no speed along them, full speed straight along the other axis.
    const struct {
        float forward, sideways;
        Vector3 input;  // Horizontal, Vertical
        float speed;
    } cases[] = {{0, 10, {0, 1, 0}, 0},  {0, 10, {1, 0, 0}, 10}, {10, 0, {1, 0, 0}, 0},
                 {10, 0, {0, 1, 0}, 10}, {10, 0, {1, 1, 0}, 0},  {0, 0, {0, 1, 0}, 0}};
    for (const auto& c : cases) {
        PlayerMoverCharacterMotor& m = *paused.motor;
        m.movement.maxForwardSpeed = c.forward;
        m.movement.maxSidewaysSpeed = c.sideways;
        const float speed = m.MaxSpeedInDirection({c.input.x, 0, c.input.y});
        EXPECT_FALSE(std::isnan(speed)) << c.forward << " " << c.sideways;
        EXPECT_EQ(speed, c.speed) << c.forward << " " << c.sideways << " " << c.input.x << "," << c.input.y;
    }
}

TEST_F(Course, TheInputControllerEasesAndCapsTheAxesInThePlayersFacing) {
    Floor();
    Player p = Stand({0, 0, 0});
    p.object->transform.SetRotation(Quaternion::Euler(0, 90, 0));  // facing +x
    const struct {
        float horizontal, vertical;
        Vector3 direction;
    } cases[] = {
        {0, 1, {1, 0, 0}}, {0.5f, 0, {0, 0, -0.25f}}, {1, 1, {0.70711f, 0, -0.70711f}}, {0, -0.3f, {-0.09f, 0, 0}}};
    for (const auto& c : cases) {
        input.SetAxis("Horizontal", c.horizontal);
        input.SetAxis("Vertical", c.vertical);
        Frames(1);
        const Vector3 d = p.motor->GetDirection();
        EXPECT_NEAR(d.x, c.direction.x, 1e-5f) << c.horizontal << "," << c.vertical;
        EXPECT_NEAR(d.z, c.direction.z, 1e-5f) << c.horizontal << "," << c.vertical;
    }
}

TEST_F(Course, ALedgeSendsAFallAndALandingAndGravityStopsAtTheFallSpeed) {
    engine.Types().Add<MessageLog>("MessageLog");
    Box("Ledge", {0, 99.5f, 0}, {4, 1, 4});  // its top at y = 100, its edge at z = 2
    Floor();
    Player p = Stand({0, 100, 0});
    auto& log = *static_cast<MessageLog*>(p.object->AddComponent("MessageLog"));
    input.SetAxis("Vertical", 1);
    for (int i = 0; i < 100 && p.motor->IsGrounded(); ++i) Frames(1);
    input.SetAxis("Vertical", 0);
    EXPECT_EQ(log.falls, 1);
    // The push down of 0.3 m of the move that found no ground is given back: the feet are no lower than the
    // capsule's round bottom let them roll over the rim.
    EXPECT_GT(p.Feet().y, 99.6f);
    Frames(150);  // 10 m/s² reach the 20 m/s of the fall speed in 2 s
    EXPECT_NEAR(p.motor->movement.velocity.y, -20, 1e-3f);
    for (int i = 0; i < 200 && !p.motor->IsGrounded(); ++i) Frames(1);
    EXPECT_EQ(log.lands, 1);
    EXPECT_NEAR(p.Feet().y, 0, 0.03f);

    p.motor->SetVelocity({0, 3, 0});
    EXPECT_FALSE(p.motor->IsGrounded()) << "off the ground at once";
    EXPECT_EQ(p.motor->movement.velocity, (Vector3{0, 3, 0}));
    EXPECT_EQ(log.pushes, 1);
    Frames(100);
    EXPECT_EQ(log.lands, 2);
    EXPECT_EQ(log.jumps, 0);
}

TEST_F(Course, APressJustBeforeLandingJumpsAndLosingControlStopsIt) {
    Floor();
    // Dropped from 5 m: the landing comes 1 s later. The press, held, comes `early` seconds before it.
    const struct {
        float early;
        bool jumps;
    } cases[] = {{0.14f, true}, {0.26f, false}};
    engine.Types().Add<MessageLog>("MessageLog");
    for (const auto& c : cases) {
        Player p = Stand({0, 5, 0});
        auto& log = *static_cast<MessageLog*>(p.object->AddComponent("MessageLog"));
        p.motor->grounded = false;
        Frames(static_cast<int>(std::lround((1.0f - c.early) / kStep)));
        ASSERT_FALSE(p.motor->IsGrounded()) << c.early;
        input.SetKey(engine::KeyCode::Space, true);
        Frames(40);
        EXPECT_EQ(log.lands, 1) << c.early;
        EXPECT_EQ(log.jumps, c.jumps ? 1 : 0) << c.early;
        input.SetKey(engine::KeyCode::Space, false);
        engine.Destroy(*p.object);
        Frames(1);
    }

    // Out of control: the input is dropped and a held button starts nothing.
    Player p = Stand({20, 0, 0});
    Frames(5);
    p.motor->SetControllable(false);
    input.SetAxis("Vertical", 1);
    input.SetKey(engine::KeyCode::Space, true);
    Frames(30);
    EXPECT_NEAR(p.object->transform.Position().z, 0, 1e-4f);
    EXPECT_NEAR(p.Feet().y, 0, 0.03f);
}

TEST_F(Course, GroundTooSteepSlidesDownAndARoofEndsTheExtraHeight) {
    Floor();
    Ramp(0, 60);
    // On the ramp 8 m from its foot: down it at the sliding speed of 15 m/s, 7.5 m/s of it across, reached
    // at 30 m/s² of ground acceleration within half a second.
    Player slider = Stand({0, 8 * std::sqrt(3.0f), 10});
    Frames(30);
    ASSERT_TRUE(slider.motor->IsSliding());
    EXPECT_NEAR(slider.motor->movement.velocity.z, -7.5f, 0.3f);

    Box("Roof", {20, 3.5f, 0}, {4, 1, 4});  // its underside 3 m up: 1 m over the head
    Player jumper = Stand({20, 0, 0});
    Frames(5);
    input.SetKey(engine::KeyCode::Space, true);
    float peak = 0;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        peak = std::max(peak, jumper.Feet().y);
    }
    EXPECT_NEAR(peak, 1, 0.03f) << "stopped a skin under the roof";
    EXPECT_TRUE(jumper.motor->IsGrounded()) << "and back down, the held button no longer lifting it";
    EXPECT_FALSE(jumper.motor->jumping.holdingJumpButton);
}

/// A world of 10 x 10 cells of 100 m, each a floor whose top lies at y = 0, that shifts its origin 1000 m out; a
/// grid on it whose player walks with the motor.
class OnFoot : public testing::GridTest {
protected:
    ActiveGrid* grid = nullptr;
    Player player;

    void Build(bool shiftInOneFrame) {
        MakeWorld2D(world::WorldType::Two_Dimensional_On_XZ_Axes, true);
        engine::RegisterPhysicsComponents(engine->Types());
        for (int r = 1; r <= 10; ++r)
            for (int c = 1; c <= 10; ++c) {
                const std::string name = fmt::format("Slice_{}_{}", r, c);
                Write("templates/" + name + ".json",
                      fmt::format(R"({{"name":"{}","components":[{{"type":"BoxCollider","center":[0,-0.5,0],)"
                                  R"("size":[100,1,100]}}]}})",
                                  name));
            }
        w->performShiftActivationInSingleFrame = shiftInOneFrame;
        w->Initialize(&manager);
        grid = &MakeGrid(Vector3{980, 1.01f, 150});
        player = Player::On(*grid->player);
        player.object->transform.SetRotation(Quaternion::Euler(0, 90, 0));  // facing east
        grid->playerMover = *player.motor;
        // Still until its floor is there.
        player.motor->SetEnabled(false);
        grid->Initialize(&manager);
        grid->TryLoadCellObjects();
        ASSERT_TRUE(Settle(*w));
        player.motor->SetEnabled(true);
    }
};

TEST_F(OnFoot, AWorldShiftInMidStrideMovesThePlayerExactlyOnce) {
    for (const bool oneFrame : {true, false}) {
        Build(oneFrame);
        engine->Get<engine::Input>().SetAxis("Vertical", 1);
        Frames(30);  // up to speed
        ASSERT_NEAR(player.motor->movement.velocity.x, 10, 1e-3f) << oneFrame;
        // Across the boundary at x = 1000 the origin moves ten cells east: the player goes back 1000 m.
        int jumps = 0;
        float x = player.object->transform.Position().x;
        for (int i = 0; i < 240; ++i) {
            Frames(1);
            const float now = player.object->transform.Position().x;
            const float stride = now - x;
            x = now;
            if (std::fabs(stride) > 100) {
                ++jumps;
                EXPECT_NEAR(stride, -1000 + 0.2f, 0.21f) << oneFrame << ": the shift and at most a step";
            } else {
                EXPECT_GE(stride, 0) << oneFrame << " frame " << i;
                EXPECT_LE(stride, 0.21f) << oneFrame << " frame " << i;
            }
        }
        EXPECT_EQ(jumps, 1) << oneFrame;
        EXPECT_NEAR(player.motor->movement.velocity.x, 10, 1e-3f) << oneFrame << ": walking, not the jump";
        EXPECT_LT(x, 100) << oneFrame;
        EXPECT_TRUE(player.motor->IsGrounded()) << oneFrame;
        EXPECT_NEAR(player.Feet().y, 0, 0.03f) << oneFrame;
        EXPECT_FALSE(grid->IsBusy()) << oneFrame;
        engine.reset();
    }
}

TEST_F(OnFoot, AMoveWhoseMotorFailsOrThatIsDroppedFreesTheGridAndTheMotor) {
    Build(true);
    // Dropped while the motor waits for its physics step after the teleport.
    engine::Routine move = grid->TryMovePlayerToLocation({450, 1.01f, 450}, false, false, false, false, 0);
    for (int i = 0; i < 400 && !player.motor->freezePlayer; ++i) {
        ASSERT_TRUE(move.Step());
        Frames(1);
    }
    ASSERT_TRUE(player.motor->freezePlayer);
    EXPECT_TRUE(grid->IsBusy());
    move = engine::Routine();
    EXPECT_FALSE(grid->IsBusy());
    EXPECT_FALSE(player.motor->freezePlayer);
    Frames(10);
    EXPECT_NEAR(player.object->transform.Position().x, 450, 1e-3f);

    // A motor that moves a player other than its own object fails at once when that player is gone.
    engine::SceneObject& walker = engine->CreateObject("Walker");
    walker.transform.SetPosition({450, 1.01f, 450});
    grid->player = walker;
    move = grid->TryMovePlayerToLocation({150, 1.01f, 150}, false, false, false, false, 0);
    ASSERT_TRUE(move.Step());
    engine->Destroy(walker);
    bool failed = false;
    try {
        for (int i = 0; i < 400 && move.Step(); ++i) Frames(1);
    } catch (const std::exception&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(grid->IsBusy());
    EXPECT_FALSE(player.motor->freezePlayer);
}

TEST_F(OnFoot, AWalkerFromContentWalksWithItsSettings) {
    Write(
        "templates/Ground.json",
        R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})");
    Write("templates/Walker.json", R"({"name": "Walker", "position": [0, 1.01, 0], "components": [
        {"type": "CharacterController", "stepOffset": 0.4, "slopeLimit": 30},
        {"type": "PlayerMoverCharacterMotor", "useFixedUpdate": false,
         "movement": {"maxForwardSpeed": 4, "gravity": 20,
                      "slopeSpeedMultiplier": {"keys": [{"time": -90, "value": 1}, {"time": 90, "value": 1}]}},
         "jumping": {"baseHeight": 2}, "movingPlatform": {"movementTransfer": "PermaLocked"},
         "sliding": {"slidingSpeed": 3}},
        {"type": "PlayerMoverFPSInputController"}]})");
    MakeEngine();
    engine::RegisterPhysicsComponents(engine->Types());
    RegisterActiveGridComponents(engine->Types());
    ASSERT_TRUE(engine->InstantiateTemplate("Ground"));
    engine::SceneObject* walker = engine->InstantiateTemplate("Walker");
    ASSERT_TRUE(walker);
    auto* motor = walker->GetComponent<PlayerMoverCharacterMotor>();
    ASSERT_TRUE(motor);
    EXPECT_FALSE(motor->useFixedUpdate);
    EXPECT_EQ(motor->movement.maxSidewaysSpeed, 10) << "unnamed settings keep their defaults";
    EXPECT_EQ(motor->movingPlatform.movementTransfer, MovementTransferOnJump::PermaLocked);
    EXPECT_EQ(motor->movement.slopeSpeedMultiplier.keys.size(), 2u);
    EXPECT_EQ(motor->sliding.slidingSpeed, 3);
    EXPECT_NEAR(motor->CalculateJumpVerticalSpeed(motor->jumping.baseHeight), std::sqrt(80.0f), 1e-5f);
    EXPECT_EQ(walker->GetComponent<engine::CharacterController>()->stepOffset, 0.4f);
    const std::string line = engine::SceneReader::Describe(*walker);
    EXPECT_NE(line.find(R"("movementTransfer":"PermaLocked")"), std::string::npos) << line;

    engine->Get<engine::Input>().SetAxis("Vertical", 1);
    Frames(60);
    const float z = walker->transform.Position().z;
    Frames(60);
    EXPECT_NEAR(walker->transform.Position().z - z, 4, 0.05f);
    EXPECT_TRUE(motor->IsGrounded());
    EXPECT_TRUE(logged.empty()) << logged.front();
}

}  // namespace
}  // namespace activegrid
