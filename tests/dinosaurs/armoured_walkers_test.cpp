// The armoured walkers on the shipped graphs.

#include <functional>

#include "dinosaur_fixture.hpp"
#include "dinosaurs/species/armoured_walkers.hpp"

namespace dinosaurs::testing {
namespace {

using K = KeyCode;

// Plays the armoured walkers by held keys, frame by frame, and checks what comes out: animator
// parameters, ground covered, turning and the states passed through. Each test spawns a dinosaur
// first, because the held keys, the frames and the readings that follow all concern that one. Keys
// set by `Hold` stay down over the following `Frames` until the next `Hold`, so a test's steps
// build on each other and their order matters. Three of the tests use kent_cs alone; the speed
// test goes through the three species.
class ArmouredWalkers : public DinosaurTest {};

// The rows share one dinosaur and run in order, so each also shows that nothing lingers from the
// row before. Space with W must give 2, not the 100 of Space alone.
TEST_F(ArmouredWalkers, KeysGiveStateAndIdleCombinationsBeforeSpaceAlone) {
    Spawn<kent_cs>();
    const struct {
        std::vector<KeyCode> keys;
        int state, idle;
    } cases[] = {
        {{K::Space, K::W}, 2, 0},
        {{K::LeftShift, K::W}, 3, 0},
        {{K::W}, 1, 0},
        {{K::Space, K::S}, -2, 0},
        {{K::S}, -1, 0},
        {{K::A}, 10, 0},
        {{K::D}, -10, 0},
        {{K::Space}, 100, 0},
        {{K::LeftControl}, -100, 0},
        {{K::E, K::Alpha3}, 0, 1},
        {{K::Alpha7}, 0, -1},
        {{K::Alpha8}, 0, 0},
    };
    for (const auto& c : cases) {
        // Replaces the held keys rather than adding to them: W alone must read 1 straight after
        // LeftShift with W read 3.
        Hold(c.keys);
        Frames(1);
        EXPECT_EQ(Parameter("State"), c.state) << c.state;
        EXPECT_EQ(Parameter("Idle"), c.idle) << c.idle;
    }
}

TEST_F(ArmouredWalkers, EachMemberWalksAndRunsAtItsOwnSpeed) {
    const struct {
        // The species is a template argument of `Spawn`, so the table holds a callable for each
        // instead of a value.
        std::function<void(ArmouredWalkers&)> spawn;
        float walk, run;
    } cases[] = {
        {[](ArmouredWalkers& t) { t.Spawn<kent_cs>(); }, 0.05f, 0.2f},
        {[](ArmouredWalkers& t) { t.Spawn<steg_cs>(); }, 0.06f, 0.2f},
        {[](ArmouredWalkers& t) { t.Spawn<anky_cs>(); }, 0.085f, 0.25f},
    };
    for (const auto& c : cases) {
        Reset();
        c.spawn(*this);
        // Running is entered from the walk, with no reset between the two.
        for (const auto& [keys, state, speed] : {std::tuple{std::vector<KeyCode>{K::W}, "Walk", c.walk},
                                                 std::tuple{std::vector<KeyCode>{K::LeftShift, K::W}, "Run", c.run}}) {
            Hold(keys);
            // Stops the test if the state is never reached, since the speed measured below would
            // belong to another one.
            ASSERT_TRUE(Until(state)) << state;
            Frames(100);
            const float z = Body().Position().z;
            Frames(1);
            // The table's speeds are scaled by 0.25 to give the distance of one frame: a walk of
            // 0.05 moves the body 0.0125 along z.
            EXPECT_NEAR(Body().Position().z - z, speed * 0.25f, 1e-4f) << state << " " << speed;
        }
    }
}

TEST_F(ArmouredWalkers, TheTurningAttackSwingsTheBodyUntilNineTenthsOfItsTime) {
    Spawn<kent_cs>();
    Hold({K::Space});
    ASSERT_TRUE(Until("Stand1ToAttackA"));
    // Space is let go once the attack has begun, so the turn measured next does not depend on the
    // key.
    Hold({});
    Frames(5);
    EXPECT_NEAR(TurnOverOneFrame(), -2.75f, 1e-3f);
    while (Anim().CurrentState().normalizedTime < 0.92f) Frames(1);
    // The wait ends at 0.92, a little past the nine tenths, so this frame lies wholly after the
    // swing.
    EXPECT_NEAR(TurnOverOneFrame(), 0, 1e-4f);
}

TEST_F(ArmouredWalkers, KeysReachEveryStateOfTheGraphAndNoneTraps) {
    Spawn<kent_cs>();
    // Each row holds its keys for that many frames, starting from wherever the row before left the
    // graph. Rows without keys give clips time to play out. The same key recurs, as Alpha6 does
    // four times, to be pressed from different situations, so moving or shortening a row can
    // change what later rows reach.
    const auto seen = Play({
        {{K::W}, 120},
        {{K::W, K::Alpha1}, 10},
        {{K::W}, 80},
        {{K::LeftShift, K::W}, 100},
        {{K::LeftShift, K::W, K::Alpha1}, 10},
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
        {{K::Space, K::S}, 100},
        {{K::Space, K::S, K::Mouse0}, 10},
        {{K::Space, K::S}, 60},
        {{}, 100},
        {{K::Alpha6}, 10},
        {{}, 150},
        {{K::A}, 40},
        {{}, 20},
        {{K::D}, 40},
        {{}, 20},
        {{K::Space}, 10},
        {{}, 200},
        {{K::Alpha1}, 10},
        {{}, 80},
        {{K::Alpha2}, 10},
        {{}, 80},
        {{K::Alpha3}, 150},
        {{}, 60},
        {{K::Alpha4}, 10},
        {{}, 150},
        {{K::Alpha5}, 10},
        {{}, 150},
        {{K::Alpha7}, 100},
        {{}, 150},
        {{K::Alpha6}, 10},
        {{}, 150},
        {{K::S}, 10},
        {{}, 80},
        {{K::Space, K::S}, 100},
        {{}, 60},
        {{K::A}, 40},
        {{}, 20},
        {{K::D}, 40},
        {{}, 20},
        {{K::Space}, 10},
        {{}, 200},
        {{K::Alpha6}, 10},
        {{}, 150},
        {{K::LeftControl}, 100},
        {{}, 120},
        {{K::Alpha6}, 10},
        {{}, 150},
        {{K::Alpha1}, 10},
        {{}, 80},
        {{K::Alpha2}, 10},
        {{}, 80},
        {{K::Alpha5}, 150},
        {{}, 150},
        {{K::Alpha7}, 100},
        {{}, 150},
    });
    ExpectSeen(seen, {"Stand1A",
                      "Stand1B",
                      "Stand1C",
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
                      "Step2ToStand1C",
                      "Step1-",
                      "Step2-",
                      "Step1ToWalk-",
                      "Walk-",
                      "Step2-ToSit",
                      "Step2-ToStand2C",
                      "Strafe1+",
                      "Strafe1-",
                      "Strafe2+",
                      "Strafe2-",
                      "Run",
                      "RunGrowl",
                      "Step2ToRun",
                      "Stand1ToAttackA",
                      "Stand1ToAttackB",
                      "AttackC",
                      "AttackLoopGrowl",
                      "Stand2ToAttack",
                      "AttackToStand2",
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
    // After the last 150 frames without keys the dinosaur must be back in its first stand; a state
    // it could not leave would show here. `State` gives the name with its "Kent|" prefix, unlike
    // the list above.
    EXPECT_EQ(State(), "Kent|Stand1A");
}

}  // namespace
}  // namespace dinosaurs::testing
