// The two-stance walkers on the shipped graphs.

#include <cmath>
#include <functional>

#include "dinosaur_fixture.hpp"
#include "dinosaurs/species/two_stance_walkers.hpp"

namespace dinosaurs::testing {
namespace {

using K = KeyCode;

// Covers what sets two-stance species apart: speeds, side steps, the bite's frame, look limits and
// the sounds of dying. Tests that compare species spawn them one after another in the same test,
// with Reset in between.
class TwoStanceWalkers : public DinosaurTest {
protected:
    /// Frames until the body has settled into `state`, then the body's move over one more frame, in its own frame.
    Vector3 SteadyMove(const std::vector<KeyCode>& keys, const char* state) {
        Hold(keys);
        // This is an EXPECT because the ASSERT macros can only be used in functions that return
        // void. When the state is never reached, the failure is recorded and a move is still
        // measured.
        EXPECT_TRUE(Until(state)) << state;
        Frames(100);
        const Vector3 at = Body().Position();
        Frames(1);
        // Turning the move into the body's own frame makes z forward and x sideways, whichever way
        // the dinosaur faces.
        return Body().InverseTransformDirection(Body().Position() - at);
    }
};

TEST_F(TwoStanceWalkers, KeysGiveStateAndIdleFirstMatchWinning) {
    Spawn<bary_cs>();
    // Conflicting keys show the order of precedence: W beats S (1), A beats D (10) and E beats
    // Alpha5 (1). Space with W and S together still gives 2.
    const struct {
        std::vector<KeyCode> keys;
        int state, idle;
    } cases[] = {
        {{K::Space, K::W, K::S}, 2, 0}, {{K::LeftShift, K::W}, 3, 0},
        {{K::W, K::S}, 1, 0},           {{K::S}, -2, 0},
        {{K::A, K::D}, 10, 0},          {{K::D}, -10, 0},
        {{K::E, K::Alpha5}, 0, 1},      {{K::Alpha8}, 0, -1},
        {{K::LeftControl}, 0, 0},
    };
    for (const auto& c : cases) {
        Hold(c.keys);
        Frames(1);
        EXPECT_EQ(Parameter("State"), c.state) << c.state;
        EXPECT_EQ(Parameter("Idle"), c.idle) << c.idle;
    }
}

TEST_F(TwoStanceWalkers, EachMemberWalksAndRunsAtItsOwnSpeed) {
    // Spawn is a template over the species, so a row cannot hold the type itself; it holds a
    // function that spawns it.
    const struct {
        std::function<void(TwoStanceWalkers&)> spawn;
        float walk, run;
    } cases[] = {
        {[](TwoStanceWalkers& t) { t.Spawn<bary_cs>(); }, 0.3f, 0.5f},
        {[](TwoStanceWalkers& t) { t.Spawn<rex_cs>(); }, 0.35f, 0.6f},
    };
    for (const auto& c : cases) {
        Reset();
        c.spawn(*this);
        // Speeds are scaled by 0.25 per frame. A walk at 0.3 moves 0.075 a frame and a run at 0.5
        // moves 0.125; for the second row the figures are 0.0875 and 0.15.
        EXPECT_NEAR(SteadyMove({K::W}, "Walk").z, c.walk * 0.25f, 1e-4f) << c.walk;
        EXPECT_NEAR(SteadyMove({K::LeftShift, K::W}, "Run").z, c.run * 0.25f, 1e-4f) << c.run;
    }
}

// A must move the body left in either stance, although it plays Strafe1+ in the first and Strafe2-
// in the second. The sign in the state's name therefore says nothing about the direction by
// itself.
TEST_F(TwoStanceWalkers, SideStepsChangeSignWithTheStance) {
    Spawn<bary_cs>();
    EXPECT_LT(SteadyMove({K::A}, "Strafe1+").x, 0) << "stance 1, A: to the left";
    EXPECT_GT(SteadyMove({K::D}, "Strafe1-").x, 0);
    // Alpha4 stays held until the next SteadyMove replaces the keys.
    Hold({K::Alpha4});  // into stance 2
    ASSERT_TRUE(Until("Stand2A", 400));
    EXPECT_LT(SteadyMove({K::A}, "Strafe2-").x, 0) << "stance 2, A: to the left";
    EXPECT_GT(SteadyMove({K::D}, "Strafe2+").x, 0);
}

TEST_F(TwoStanceWalkers, TheBiteOfTheAttackInPlaceFallsOnTheMembersFrame) {
    const struct {
        std::function<void(TwoStanceWalkers&)> spawn;
        int frame;
    } cases[] = {{[](TwoStanceWalkers& t) { t.Spawn<bary_cs>(); }, 8},
                 {[](TwoStanceWalkers& t) { t.Spawn<carn_cs>(); }, 7}};
    for (const auto& c : cases) {
        Reset();
        c.spawn(*this);
        Hold({K::Mouse0});
        ASSERT_TRUE(Until("Stand1Attack"));
        // Released as soon as the attack has begun, so that it is not started again within the 50
        // frames watched below.
        Hold({});
        std::vector<int> bites;
        // The sounds are taken after every single frame, so that each bite is paired with the
        // animation frame the controller was on when it fell.
        for (int i = 0; i < 50; ++i) {
            Frames(1);
            for (const std::string& clip : TakePlayed())
                if (clip == "Bite") bites.push_back(Controller().LastFrame());
        }
        // Comparing whole lists checks the count as well as the frame: no bite, a second bite or a
        // bite one frame off all fail.
        EXPECT_EQ(bites, std::vector<int>{c.frame});
    }
}

// Mouse X at 30 is cut to a yaw of 25 and Mouse Y at -20 to a pitch of -12. Had the roll been
// worked out from the cut values it would be 25 x -12 / 24 = -12.5, not -25.
TEST_F(TwoStanceWalkers, TheRollIsTakenFromTheLookBeforeItIsClamped) {
    Spawn<bary_cs>();
    env_->engine->Get<engine::Input>().SetAxis("Mouse X", 30);
    env_->engine->Get<engine::Input>().SetAxis("Mouse Y", -20);
    Hold({K::Mouse1});
    Frames(1);
    EXPECT_EQ(Controller().SpineRoll(), -25);  // 30 x -20 / 24
    EXPECT_EQ(Controller().SpineYaw(), 25);
    EXPECT_EQ(Controller().SpinePitch(), -12);
}

TEST_F(TwoStanceWalkers, ADeathSoundsOnceUntilTheRise) {
    Spawn<bary_cs>();
    Hold({K::Alpha8});
    ASSERT_TRUE(Until("Die1"));
    // Long enough for a repeated fall to be heard, should the sound be tied to the animation's
    // cycle and not to the death.
    Frames(150);
    std::vector<std::pair<std::string, int>> sounds;
    for (const std::string& clip : TakePlayed()) sounds.emplace_back(clip, 0);
    ASSERT_EQ(sounds.size(), 2u) << "the call, then the fall; then silence for two cycles";
    EXPECT_EQ(sounds[1].first, "Largestep");
    EXPECT_TRUE(Controller().IsDead());
    Hold({});
    ASSERT_TRUE(Until("Rise1"));
    // The dead flag is read two frames into the rise, so the test does not demand that it clears
    // on the very first frame.
    Frames(2);
    EXPECT_FALSE(Controller().IsDead());
}

TEST_F(TwoStanceWalkers, KeysReachEveryStateOfTheGraphAndNoneTraps) {
    Spawn<bary_cs>();
    std::set<std::string> seen;
    // The same walk, strafe, attack and growl keys appear before and after the presses that change
    // the stance, so both halves of pairs such as Step1Attack and Step2Attack get their turn.
    const struct {
        std::vector<KeyCode> keys;
        int frames;
    } script[] = {
        {{K::W}, 100},
        {{K::W, K::Alpha1}, 10},
        {{K::W}, 80},
        {{K::W, K::Mouse0}, 10},
        {{K::W}, 80},
        {{K::W, K::Mouse0, K::Alpha1}, 10},
        {{K::W}, 80},
        {{}, 100},
        {{K::LeftShift, K::W}, 100},
        {{K::LeftShift, K::W, K::Alpha1}, 10},
        {{K::LeftShift, K::W}, 80},
        {{K::LeftShift, K::W, K::Mouse0}, 10},
        {{K::LeftShift, K::W}, 80},
        {{K::LeftShift, K::W, K::Mouse0, K::Alpha1}, 10},
        {{K::LeftShift, K::W}, 80},
        {{}, 100},
        {{K::LeftShift, K::W}, 60},
        {{}, 100},
        {{K::Space}, 10},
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
        {{K::Alpha3}, 10},
        {{}, 80},
        {{K::Alpha8}, 100},
        {{}, 150},
        {{K::Alpha4}, 10},
        {{}, 150},
        {{K::W}, 60},
        {{}, 100},
        {{K::Space}, 10},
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
        {{}, 150},
        {{K::Alpha3}, 10},
        {{}, 80},
        {{K::Alpha4}, 10},
        {{}, 80},
        {{K::Alpha7}, 150},
        {{}, 150},
        {{K::Alpha5}, 150},
        {{}, 150},
        {{K::Alpha8}, 100},
        {{}, 150},
        {{K::Alpha6}, 10},
        {{}, 150},
        {{K::Alpha5}, 150},
        {{}, 150},
        {{K::Alpha6}, 10},
        {{}, 150},
        {{K::Alpha6}, 10},
        {{}, 150},
    };
    for (const auto& s : script) {
        Hold(s.keys);
        // The state is recorded on every frame, not once per row, because passing states such as
        // Stand1ToWalk can come and go within a row.
        for (int i = 0; i < s.frames; ++i) {
            Frames(1);
            seen.insert(State());
        }
    }
    // EXPECT lets the loop go on, so one run names every state that was missed.
    for (const char* state :
         {"Stand1A",       "Stand1B",        "Stand1C",        "Stand2A",        "Stand2B",      "Stand2C",
          "Stand2D",       "Stand1Attack",   "Stand2Attack",   "Step1+",         "Step1-",       "Step2+",
          "Step2-",        "Strafe1+",       "Strafe1-",       "Strafe2+",       "Strafe2-",     "Step1Attack",
          "Step2Attack",   "Stand1ToWalk",   "Stand1ToRun",    "Stand2ToWalk",   "Stand2ToRun",  "RunToStand1",
          "WalkToStand2",  "Step2ToStand1C", "Step1ToStand2B", "Step1ToStand2D", "Step1ToSleep", "Stand2ToSleep",
          "SleepToStand2", "SleepLoop",      "Step2ToEatA",    "Step2ToEatC",    "EatA",         "EatB",
          "EatC",          "Walk",           "WalkGrowl",      "WalkAttackA",    "WalkAttackB",  "Run",
          "RunGrowl",      "RunAttackA",     "RunAttackB",     "Die1",           "Die2",         "Rise1",
          "Rise2"})
        EXPECT_TRUE(seen.contains(std::string("Bary|") + state)) << state;
    EXPECT_EQ(State(), "Bary|Stand2A");
}

}  // namespace
}  // namespace dinosaurs::testing
