// The flyers on the shipped graphs: flight, the input lock, the height limit and the water bounce.

#include <cmath>

#include "dinosaur_fixture.hpp"
#include "dinosaurs/species/flyers.hpp"

namespace dinosaurs::testing {
namespace {

using K = KeyCode;

/// A component that only runs routines, as the flyer's companions do.
class Host final : public engine::Component {};

// Gives typed access to the Ptera, whose water level and pitch the shared fixture does not expose.
// Tests of the other flyers call Spawn themselves and fetch their own component.
class Flyers : public DinosaurTest {
public:
    ptera_cs& Ptera() { return *dino_->GetComponent<ptera_cs>(); }
    /// A Ptera on dry land: above its water surface, which lies at height 0 unless set.
    void SpawnPtera(Vector3 at = {}) {
        Spawn<ptera_cs>(at);
        Ptera().waterOffset = -10;
    }
};

TEST_F(Flyers, ShiftWithSpaceButNoWDives) {
    SpawnPtera();
    // W decides between the first two rows: Shift and Space alone give -3, and adding W gives 2,
    // the same as without Shift. Shift and W without Space give 3.
    const struct {
        std::vector<KeyCode> keys;
        int state, idle;
    } cases[] = {{{K::LeftShift, K::Space}, -3, 0},
                 {{K::LeftShift, K::Space, K::W}, 2, 0},
                 {{K::Space, K::W}, 2, 0},
                 {{K::LeftShift, K::W}, 3, 0},
                 {{K::E}, 0, 3},
                 {{K::Alpha7}, 0, -1}};
    // One dinosaur serves all the rows without a reset, so each row also shows that nothing of the
    // previous keys lingers after a single frame.
    for (const auto& c : cases) {
        Hold(c.keys);
        Frames(1);
        EXPECT_EQ(Parameter("State"), c.state);
        EXPECT_EQ(Parameter("Idle"), c.idle);
    }
}

TEST_F(Flyers, ItTakesOffHoversAndLandsOnTheGround) {
    SpawnPtera();
    Hold({K::Space});
    ASSERT_TRUE(Until("Takeoff"));
    Hold({});
    ASSERT_TRUE(Until("Stationary"));
    // Shows that it has really climbed, and not only changed its animation.
    EXPECT_GT(Body().Position().y, 0.3f);
    EXPECT_FALSE(Anim().GetBool("Onground"));
    // W alone carries the player's hover into flight, as the how-to says; S slows it to a hover again.
    Hold({K::W});
    // The limits are in frames: 30 allow 0.6 s, so the change must come soon after the key and not
    // at some later time.
    ASSERT_TRUE(Until("Flight", 30));
    Hold({K::S});
    ASSERT_TRUE(Until("Stationary", 60));
    // Shift stays held through the descent, the landing and the return to standing.
    Hold({K::LeftShift});
    ASSERT_TRUE(Until("Landing", 300));
    ASSERT_TRUE(Until("StandA", 200));
    // 0.4 s for the body to settle on the ground, whose top is at 0.
    Frames(20);
    EXPECT_NEAR(Body().Position().y, 0, 0.05f);
}

// The hover's own rule, on a flyer whose graph keeps its hover under W.
TEST_F(Flyers, InAHoverWDriftsForwardAtTheHoverSpeed) {
    Spawn<quet_cs>();
    Hold({K::Space});
    ASSERT_TRUE(Until("Stationary", 300));
    Hold({K::W});
    // Each step keeps 0.891 of the distance to the final speed, so after 300 steps no trace of the
    // starting speed is left.
    Frames(300);
    // If W had carried it out of the hover, the speed below would belong to another state's rule.
    ASSERT_EQ(Anim().StateName(), "Quet|Stationary");
    // A step goes a tenth of the way to 0.2 and then loses a hundredth: v = 0.99 * (0.9 v + 0.02),
    // so 0.109 v = 0.0198 and v is about 0.182.
    EXPECT_NEAR(Controller().VelZ(), 0.0198f / 0.109f, 1e-3f) << "towards 0.2, then back towards 0, each step";
}

TEST_F(Flyers, ALongDiveEndsUpDriftingBackwards) {
    // High enough for 16 s of diving to settle its speeds without meeting the ground.
    SpawnPtera({0, 2000, 0});
    Hold({K::Space});
    ASSERT_TRUE(Until("Stationary", 300));
    // The dive is reached from flight: W with Shift first brings the hover into flight, and
    // letting go of W then tips it down.
    Hold({K::LeftShift, K::W});
    ASSERT_TRUE(Until("Flight"));
    Hold({K::LeftShift});
    ASSERT_TRUE(Until("Dive"));
    Frames(800);
    EXPECT_NEAR(Ptera().FlyPitch(), 90, 0.1f);
    EXPECT_NEAR(Controller().VelY(), -2, 0.01f);
    EXPECT_NEAR(Controller().VelZ(), -0.5f, 0.01f);
}

TEST_F(Flyers, ALockTakesTheKeysAndTheFirstToEndGivesThemBack) {
    Spawn<quet_cs>();
    auto& flyer = *dino_->GetComponent<quet_cs>();
    Hold({K::D});
    // Started on the flyer itself. The lock and its "State" of 1 take hold inside Start, before a
    // frame has run.
    flyer.Start(flyer.DisableInputTemporarely(3));
    EXPECT_TRUE(flyer.InputDisabled());
    EXPECT_EQ(Parameter("State"), 1) << "at once";
    Frames(50);
    // Begins at 1 s and would end at 4 s, while the first ends at 3 s.
    flyer.Start(flyer.DisableInputTemporarely(3));
    // 140 frames, 2.8 s: both locks are still running.
    Frames(90);
    EXPECT_TRUE(flyer.InputDisabled());
    EXPECT_EQ(Parameter("State"), 1) << "the keys are not read";
    // 160 frames, 3.2 s: the first lock has ended, and its end frees the keys although the second
    // still has 0.8 s to go.
    Frames(20);
    EXPECT_FALSE(flyer.InputDisabled()) << "three seconds after the first lock, one before the second ends";
    // D has been held all along, so its -10 appears as soon as the keys are read again.
    EXPECT_EQ(Parameter("State"), -10);
}

// A lock that ran on a component whose object was switched off used to keep the keys for good.
TEST_F(Flyers, ALockDroppedWithItsObjectGivesTheKeysBack) {
    Spawn<dimo_cs>();
    auto& flyer = *dino_->GetComponent<dimo_cs>();
    engine::SceneObject& helper = env_->engine->CreateObject("Helper");
    // The routine belongs to the helper while the lock it sets is on the flyer. Switching the
    // helper off drops the routine before its three seconds are up, so the release cannot depend
    // on it running to its end.
    helper.AddComponent<Host>().Start(flyer.DisableInputTemporarely(3));
    Frames(5);
    ASSERT_TRUE(flyer.InputDisabled());
    helper.SetActive(false);
    Frames(1);
    EXPECT_FALSE(flyer.InputDisabled());
}

TEST_F(Flyers, TheHeightLimitSinksTheFlyerAndLocksItsKeysForASecond) {
    SpawnPtera();
    Hold({K::W});
    // Called while standing on the ground: the method sinks the flyer at any height, and judging
    // the height is left to its caller.
    Ptera().HeightLimit();
    EXPECT_EQ(Parameter("State"), -3);
    EXPECT_TRUE(Ptera().InputDisabled());
    // 0.9 s, just short of the lock's second; the 10 frames further down bring it to 1.1 s, just
    // past it.
    Frames(45);
    EXPECT_TRUE(Ptera().InputDisabled());
    EXPECT_EQ(Parameter("State"), -3);
    Frames(10);
    EXPECT_FALSE(Ptera().InputDisabled());
    // W is still held, so the keys being read again replace -3 with 1.
    EXPECT_EQ(Parameter("State"), 1);
}

TEST_F(Flyers, WaterBouncesThePlayersFlyerUpwards) {
    SpawnPtera({0, 5, 0});
    Ptera().smooth = 5;
    // The box reaches 20 above the origin, so the flyer at height 5 is inside it and meets the
    // water as a trigger.
    Water();
    Frames(2);
    EXPECT_EQ(Parameter("State"), 2);
    EXPECT_TRUE(Ptera().InputDisabled());
    EXPECT_TRUE(Controller().OnWater());
    EXPECT_EQ(Anim().speed, 0.75f);

    Reset();
    Spawn<ptera_cs>({0, 5, 0});
    Ptera().smooth = 5;
    // Now there is no trigger at all: the surface at 10 lies above the flyer at 5, and that alone
    // must cause the bounce.
    Ptera().waterOffset = 10;
    Anim().SetInteger("Idle", 0);
    // Just one step, since the height below is worked out for a single one: 5.06 * 0.9 = 4.554.
    env_->engine->RunFrame(kStep);
    EXPECT_EQ(Parameter("State"), 2);
    // A tenth of the way to 0.6 above itself, then a tenth of the way down to the ground.
    EXPECT_NEAR(Body().Position().y, (5 + 0.06f) * 0.9f, 1e-4f);
}

TEST_F(Flyers, KeysReachEveryStateOfTheGraphAndNoneTraps) {
    SpawnPtera();
    // The order matters, as each entry starts from the state the one before left. Presses of 10
    // frames are shorter than a state's cycle of 50, and the 80 empty frames after many of them
    // leave time for the action to finish. The script goes from the ground through run, flight and
    // dive to a landing, then takes off again from standing.
    const auto seen = Play({
        {{K::W}, 40},
        {{}, 20},
        {{K::S}, 40},
        {{}, 20},
        {{K::A}, 40},
        {{}, 20},
        {{K::D}, 40},
        {{}, 20},
        {{K::Mouse0}, 10},
        {{}, 80},
        {{K::Alpha1}, 10},
        {{}, 80},
        {{K::Alpha2}, 10},
        {{}, 80},
        {{K::Alpha4}, 10},
        {{}, 80},
        {{K::Alpha3}, 150},
        {{}, 100},
        {{K::Alpha5}, 150},
        {{}, 100},
        {{K::Alpha7}, 100},
        {{}, 100},
        {{K::W}, 30},
        {{K::W, K::Alpha7}, 10},
        {{}, 100},
        {{K::LeftShift, K::W}, 60},
        {{K::LeftShift, K::Space, K::W}, 250},
        {{K::W}, 20},
        {{K::W, K::Alpha1}, 10},
        {{K::W}, 80},
        {{}, 60},
        {{K::Alpha1}, 10},
        {{}, 80},
        {{K::LeftShift}, 600},
        {{}, 100},
        {{K::Space}, 10},
        {{}, 60},
        {{K::Space}, 60},
        {{}, 20},
        {{K::Alpha1}, 10},
        {{}, 60},
        {{K::Mouse0}, 10},
        {{}, 60},
        {{K::Alpha7}, 200},
        {{}, 100},
        {{K::Alpha6}, 10},
        {{}, 60},
        {{K::LeftShift}, 300},
        {{}, 60},
    });
    // Holds the states seen at the end of some frame; one entered and left within a single frame
    // would be missed.
    ExpectSeen(seen, {"StandA",      "StandB",  "StandC",       "StandGrowl",   "EatA",
                      "EatB",        "EatC",    "StandToSleep", "SleepToStand", "SleepLoop",
                      "Die1",        "Die2",    "Rise",         "Walk",         "Walk-",
                      "Strafe+",     "Strafe-", "Run",          "Atk",          "AtkTakeoff",
                      "RunToFlight", "Takeoff", "Stationary",   "StationaryUp", "StationaryGrowl",
                      "AttackFly",   "Flight",  "FlightGrowl",  "Glide",        "GlideGrowl",
                      "Dive",        "Fall",    "FlightToRun",  "Landing"});
    // Back to standing after the whole script, so no state on the way kept the flyer for good.
    EXPECT_EQ(State(), "Ptera|StandA");
}

}  // namespace
}  // namespace dinosaurs::testing
