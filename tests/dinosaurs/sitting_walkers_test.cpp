// The sitting walkers on the shipped graphs.

#include "dinosaurs/species/sitting_walkers.hpp"
#include "dinosaur_fixture.hpp"

namespace dinosaurs::testing {
namespace {

using K = KeyCode;

// Adds nothing to the shared fixture and only gives these tests a suite name of their own.
class SittingWalkers : public DinosaurTest {};

TEST_F(SittingWalkers, SpaceAndControlAloneDoNothing) {
    Spawn<styra_cs>();
    // Space and LeftControl are modifiers: Space turns W into 2 and S into -2, yet either key
    // alone leaves both parameters at 0. S without Space is the slower -1.
    const struct {
        std::vector<KeyCode> keys;
        int state, idle;
    } cases[] = {
        {{K::Space, K::W}, 2, 0}, {{K::LeftShift, K::W}, 3, 0}, {{K::Space, K::S}, -2, 0}, {{K::S}, -1, 0},
        {{K::Space}, 0, 0},       {{K::LeftControl}, 0, 0},     {{K::Alpha7}, 0, 7},       {{K::Alpha8}, 0, -1},
    };
    // The rows share one dinosaur, and a single frame carries the new keys into the parameters.
    for (const auto& c : cases) {
        Hold(c.keys);
        Frames(1);
        EXPECT_EQ(Parameter("State"), c.state) << c.state;
        EXPECT_EQ(Parameter("Idle"), c.idle) << c.idle;
    }
}

// The steering angle settles at 1.5 in both gaits, and only the share of it that turns the body
// differs: 0.75 per frame when walking, 1.5 when running.
TEST_F(SittingWalkers, WalkingTurnsByHalfTheSteeringAndRunningByAllOfIt) {
    Spawn<tric_cs>();
    Hold({K::W, K::D});
    ASSERT_TRUE(Until("Walk"));
    // The steering approaches its limit over time, so the turn is measured only after it has had
    // 400 frames to get there.
    Frames(400);
    EXPECT_NEAR(Controller().Ang(), 1.5f, 1e-3f);
    EXPECT_NEAR(TurnOverOneFrame(), 0.75f, 1e-3f);
    // D stays down through the change of gait, which keeps the steering at its limit. That is why
    // a few frames in the run are enough before measuring again.
    Hold({K::LeftShift, K::W, K::D});
    ASSERT_TRUE(Until("Run"));
    Frames(5);
    EXPECT_NEAR(TurnOverOneFrame(), 1.5f, 1e-3f);
}

TEST_F(SittingWalkers, KeysReachEveryStateOfTheGraphAndNoneTraps) {
    Spawn<styra_cs>();
    // Pressing a key for 10 frames and then releasing it gives a single action time to finish,
    // while keys held for 40 frames or more bring out looping states. Space with S stays down
    // around a short Mouse0 press in one place and a short Alpha1 press in another, so that the
    // attack and the growl happen in the middle of a backward movement. Standing actions are tried
    // more than once, since the stance decides which of two states, such as Stand1Attack or
    // Stand2Attack, they lead to.
    const auto seen = Play({
        {{K::W}, 120},
        {{K::W, K::Alpha1}, 10},
        {{K::W}, 80},
        {{K::LeftShift, K::W}, 100},
        {{K::LeftShift, K::W, K::Alpha1}, 10},
        {{K::LeftShift, K::W}, 80},
        {{K::LeftShift, K::W, K::Mouse0}, 10},
        {{K::LeftShift, K::W}, 80},
        {{K::LeftShift, K::W, K::Mouse0, K::Alpha1}, 10},
        {{K::LeftShift, K::W}, 80},
        {{}, 60},
        {{K::W}, 80},
        {{}, 30},
        {{K::LeftShift, K::W}, 80},
        {{}, 30},
        {{K::Space, K::W}, 10},
        {{}, 80},
        {{K::S}, 10},
        {{}, 80},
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
        {{K::Alpha3}, 150},
        {{}, 60},
        {{K::Alpha4}, 10},
        {{}, 150},
        {{K::Alpha5}, 10},
        {{}, 80},
        {{K::Alpha8}, 100},
        {{}, 150},
        {{K::Space, K::S}, 100},
        {{K::Space, K::S, K::Mouse0}, 10},
        {{K::Space, K::S}, 60},
        {{}, 100},
        {{K::Space, K::W}, 10},
        {{}, 80},
        {{K::S}, 10},
        {{}, 80},
        {{K::Space, K::S}, 100},
        {{K::Space, K::S, K::Alpha1}, 10},
        {{K::Space, K::S}, 60},
        {{}, 60},
        {{K::A}, 40},
        {{}, 20},
        {{K::D}, 40},
        {{}, 20},
        {{K::Mouse0}, 10},
        {{}, 80},
        {{K::Alpha1}, 10},
        {{}, 80},
        {{K::Alpha2}, 10},
        {{}, 150},
        {{K::Alpha3}, 10},
        {{}, 150},
        {{K::Alpha5}, 150},
        {{}, 150},
        {{K::Alpha8}, 100},
        {{}, 150},
        {{K::Alpha6}, 10},
        {{}, 150},
    });
    // Transitional states such as Step1ToWalk- or Step2-ToSit count too. They come up only when a
    // key change meets the right step, so a change to the frame counts above can lose them.
    ExpectSeen(seen, {"Stand1A",
                      "Stand1B",
                      "Stand1C",
                      "Stand1D",
                      "Stand2A",
                      "Stand2B",
                      "Stand2C",
                      "Walk",
                      "WalkGrowl",
                      "Step1",
                      "Step2",
                      "Step2ToWalk",
                      "Step2ToEatA",
                      "Step2ToEatC",
                      "Step1ToStand2C",
                      "Walk-",
                      "WalkGrowl-",
                      "Step1-",
                      "Step2-",
                      "Step1ToWalk-",
                      "Step2-ToSit",
                      "Step1-ToStand1C",
                      "Step1-ToStand1D",
                      "Strafe1+",
                      "Strafe1-",
                      "Strafe2+",
                      "Strafe2-",
                      "Run",
                      "RunGrowl",
                      "Step2ToRun",
                      "RunAttackA",
                      "RunAttackB",
                      "Step1Attack",
                      "Step2Attack",
                      "Stand1Attack",
                      "Stand2Attack",
                      "EatA",
                      "EatB",
                      "EatC",
                      "SitGrowl",
                      "SitLoop",
                      "Sitting+",
                      "Sitting-",
                      "SleepLoop",
                      "Die1",
                      "Die2",
                      "Rise1",
                      "Rise2"});
    // With the keys released for 150 frames the dinosaur must have risen and come back to its
    // resting stance.
    EXPECT_EQ(State(), "Styra|Stand2A");
}

}  // namespace
}  // namespace dinosaurs::testing
