// The walkers with rigs of their own, on the shipped graphs: Galli, Pachy, Proto, Comp and Dime.

#include "dinosaur_fixture.hpp"
#include "dinosaurs/species/comp_walker.hpp"
#include "dinosaurs/species/dime_walker.hpp"
#include "dinosaurs/species/galli_walker.hpp"
#include "dinosaurs/species/pachy_walker.hpp"
#include "dinosaurs/species/proto_walker.hpp"

namespace dinosaurs::testing {
namespace {

using K = KeyCode;

// Each key test spawns one species, steps it through a small table of keys and checks the State
// and Idle parameters. It then plays a long script and compares the animation states that came up
// with a list. The short tests pin a single species' braking, backward walk or look speed.
class SingleRigWalkers : public DinosaurTest {
public:
    // Keys held down together, and the State and Idle values expected after one frame of holding
    // them.
    struct KeyCase {
        std::vector<KeyCode> keys;
        int state, idle;
    };
    // Needs a dinosaur spawned first. The rows run in order on that same dinosaur, and Hold
    // replaces the previous keys: after a row with Alpha7, the closing empty row must bring Idle
    // back from -1 to 0. One frame per row is enough because the parameters follow the keys at
    // once, however long the animation takes to catch up.
    void ExpectKeys(const std::vector<KeyCase>& cases) {
        for (const auto& c : cases) {
            Hold(c.keys);
            Frames(1);
            EXPECT_EQ(Parameter("State"), c.state) << c.state;
            EXPECT_EQ(Parameter("Idle"), c.idle) << c.idle;
        }
    }
};

TEST_F(SingleRigWalkers, GalliKeysAndGraph) {
    Spawn<galli_cs>();
    // W picks its gait from the modifier: 2 with Space, 3 with LeftControl, 4 with LeftShift.
    // LeftControl without W must leave State at 0. The empty last row releases Alpha7 before the
    // script starts.
    ExpectKeys({{{K::Space, K::W}, 2, 0},
                {{K::LeftShift, K::W}, 4, 0},
                {{K::LeftControl, K::W}, 3, 0},
                {{K::LeftControl}, 0, 0},
                {{K::E}, 0, 2},
                {{K::Alpha7}, 0, -1},
                {{}, 0, 0}});
    // Each row holds its keys for the given number of frames. An action key is usually down for 10
    // frames and then released for a longer stretch, so the action can start and play out before
    // the next one. The order matters, since a row starts from wherever the one before left the
    // dinosaur; shortening a pause can make a later key land in another state.
    const auto seen = Play({
        {{}, 150},
        {{K::W}, 100},
        {{K::W, K::Alpha1}, 10},
        {{K::W}, 80},
        {{K::LeftShift, K::W}, 80},
        {{K::LeftShift, K::W, K::Alpha1}, 10},
        {{K::LeftShift, K::W}, 80},
        {{K::LeftShift, K::W, K::Space}, 10},
        {{K::LeftShift, K::W}, 250},
        {{}, 80},
        {{K::W}, 80},
        {{}, 80},
        {{K::S}, 60},
        {{}, 60},
        {{K::A}, 40},
        {{}, 20},
        {{K::D}, 40},
        {{}, 20},
        {{K::Space}, 10},
        {{}, 250},
        {{K::Alpha1}, 10},
        {{}, 80},
        {{K::Alpha2}, 150},
        {{}, 100},
        {{K::Alpha3}, 10},
        {{}, 80},
        {{K::Alpha4}, 100},
        {{}, 100},
        {{K::Alpha5}, 150},
        {{}, 150},
        {{K::Alpha6}, 150},
        {{}, 150},
        {{K::Alpha7}, 100},
        {{}, 100},
    });
    // The names leave out the "Galli|" prefix that State() carries. Signs at the end of a name
    // belong to it, so "Sitting+" and "Sitting-" are two states and both must turn up.
    ExpectSeen(seen,
               {"Walk",        "WalkGrowl", "StandToWalk", "WalkToStand", "Walk-",   "Run",         "RunGrowl",
                "RunJumpDown", "RunJumpUp", "RunToStand",  "Strafe-",     "Strafe+", "StandJumpUp", "StandJumpDown",
                "JumpLoop",    "StandC",    "StandD",      "EatA",        "EatB",    "EatC",        "SitGrowl",
                "SitLoop",     "Sitting+",  "Sitting-",    "SleepLoop",   "Die",     "Rise"});
    // After the last release the dinosaur has to be back in its resting stance, which shows that
    // no state on the script's path held it for good.
    EXPECT_EQ(State(), "Galli|StandA");
}

TEST_F(SingleRigWalkers, PachyKeysAndGraph) {
    Spawn<pachy_cs>();
    // Sideways keys differ only in sign here, 4 for A and -4 for D. Space without W must not move
    // State.
    ExpectKeys({{{K::LeftShift, K::W}, 2, 0},
                {{K::A}, 4, 0},
                {{K::D}, -4, 0},
                {{K::Space}, 0, 0},
                {{K::E}, 0, 3},
                {{K::Alpha7}, 0, -1},
                {{}, 0, 0}});
    // The attack button has a parameter of its own, so it is checked apart from the State and Idle
    // table.
    Hold({K::Mouse0});
    Frames(1);
    EXPECT_EQ(Parameter("Attack"), 1);
    // Alpha1 and Mouse0 are pressed while W or S stays down as well as on their own, because
    // growling or attacking on the move has other states than doing so at rest, such as WalkGrowl
    // and RunAttack.
    const auto seen = Play({
        {{}, 150},
        {{K::W}, 60},
        {{K::W, K::Alpha1}, 10},
        {{K::W}, 80},
        {{K::LeftShift, K::W}, 60},
        {{K::LeftShift, K::W, K::Alpha1}, 10},
        {{K::LeftShift, K::W}, 80},
        {{K::LeftShift, K::W, K::Mouse0}, 10},
        {{K::LeftShift, K::W}, 80},
        {{}, 30},
        {{K::S}, 60},
        {{K::S, K::Alpha1}, 10},
        {{K::S}, 80},
        {{}, 30},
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
        {{}, 100},
        {{K::Alpha4}, 10},
        {{}, 80},
        {{K::Alpha5}, 150},
        {{}, 100},
        {{K::Alpha7}, 100},
        {{}, 100},
    });
    ExpectSeen(seen, {"StandA",    "StandB",        "StandC",     "StandD", "StandAttack", "Walk",
                      "WalkGrowl", "Walk-",         "WalkGrowl-", "Run",    "RunGrowl",    "RunAttack",
                      "Strafe+",   "Strafe-",       "EatA",       "EatB",   "EatC",        "StandToSleep",
                      "SleepLoop", "StandToSleep-", "Die",        "Rise"});
    EXPECT_EQ(State(), "Pachy|StandA");
}

// Two brakes act in the same frame and multiply: 0.5 x 0.5 leaves a quarter. A forward speed of
// 0.08 must therefore drop to 0.02 in one frame; with one brake alone it would be 0.04.
TEST_F(SingleRigWalkers, PachyBrakesTwiceInItsStance) {
    Spawn<pachy_cs>();
    Hold({K::W});
    ASSERT_TRUE(Until("Walk"));
    // Lets the walk build up speed, so that there is still something left to brake once the stance
    // is reached.
    Frames(50);
    Hold({});
    ASSERT_TRUE(Until("StandA"));
    // The measured frame must belong to the stance alone and not to a fade into it.
    ASSERT_FALSE(Anim().IsInTransition());
    const float before = Controller().VelZ();
    // Without this floor the check below would prove nothing: from a speed of 0, a quarter of it
    // is 0 as well.
    ASSERT_GT(before, 0.01f);
    Frames(1);
    EXPECT_NEAR(Controller().VelZ(), before * 0.25f, 1e-6f) << "halved by the stance, then by the default row";
}

TEST_F(SingleRigWalkers, ProtoKeysAndGraph) {
    Spawn<proto_cs>();
    // Shift with W gives 3 here, where the Pachy gives 2, so the numbers cannot be carried over
    // from one species to another. Alpha7 is an ordinary idle of 7 and Alpha8 gives the -1.
    ExpectKeys(
        {{{K::LeftShift, K::W}, 3, 0}, {{K::Space}, 0, 0}, {{K::Alpha7}, 0, 7}, {{K::Alpha8}, 0, -1}, {{}, 0, 0}});
    // The run is attacked twice, once with Mouse0 alone and once with Mouse0 and Alpha1 together,
    // and the list below wants both RunAttackA and RunAttackB. Alpha6 stays down over three rows
    // with Mouse0 pressed in the middle one, so that press meets the state Alpha6 has led to and
    // not the plain stance.
    const auto seen = Play({
        {{}, 150},
        {{K::W}, 60},
        {{K::W, K::Alpha1}, 10},
        {{K::W}, 80},
        {{K::W, K::Mouse0}, 10},
        {{K::W}, 80},
        {{K::LeftShift, K::W}, 60},
        {{K::LeftShift, K::W, K::Alpha1}, 10},
        {{K::LeftShift, K::W}, 80},
        {{K::LeftShift, K::W, K::Mouse0}, 10},
        {{K::LeftShift, K::W}, 80},
        {{K::LeftShift, K::W, K::Mouse0, K::Alpha1}, 10},
        {{K::LeftShift, K::W}, 80},
        {{}, 30},
        {{K::S}, 60},
        {{K::S, K::Alpha1}, 10},
        {{K::S}, 80},
        {{}, 30},
        {{K::A}, 40},
        {{}, 20},
        {{K::D}, 40},
        {{}, 20},
        {{K::Alpha1}, 10},
        {{}, 80},
        {{K::Alpha2}, 150},
        {{}, 100},
        {{K::Alpha3}, 10},
        {{}, 80},
        {{K::Alpha4}, 10},
        {{}, 80},
        {{K::Alpha5}, 10},
        {{}, 80},
        {{K::Alpha6}, 100},
        {{K::Alpha6, K::Mouse0}, 10},
        {{K::Alpha6}, 80},
        {{}, 100},
        {{K::Alpha7}, 150},
        {{}, 150},
        {{K::Alpha8}, 100},
        {{}, 100},
    });
    ExpectSeen(seen, {"StandA",     "StandB",     "StandC",     "StandD",  "StandE",  "Walk",     "WalkGrowl",
                      "WalkAttack", "Walk-",      "WalkGrowl-", "Strafe+", "Strafe-", "Run",      "RunGrowl",
                      "RunAttackA", "RunAttackB", "EatA",       "EatB",    "EatC",    "SitGrowl", "SitLoop",
                      "Sitting+",   "Sitting-",   "SleepLoop",  "Die",     "Rise"});
    EXPECT_EQ(State(), "Proto|StandA");
}

TEST_F(SingleRigWalkers, CompKeysAndGraph) {
    Spawn<comp_cs>();
    ExpectKeys(
        {{{K::Space, K::W}, 2, 0}, {{K::LeftShift, K::W}, 3, 0}, {{K::E}, 0, 3}, {{K::Alpha8}, 0, -1}, {{}, 0, 0}});
    // The first standing jump gets 250 free frames. The second gets only 60 before Mouse0 goes
    // down for 200, so the attack comes much sooner after the leap; the list asks for JumpAttack
    // and JumpLoopAttack besides the attacks on the ground.
    const auto seen = Play({
        {{}, 150},
        {{K::W}, 60},
        {{}, 20},
        {{K::S}, 60},
        {{}, 20},
        {{K::LeftShift, K::W}, 60},
        {{K::LeftShift, K::W, K::Alpha1}, 10},
        {{K::LeftShift, K::W}, 80},
        {{K::LeftShift, K::W, K::Mouse0}, 10},
        {{K::LeftShift, K::W}, 80},
        {{K::LeftShift, K::W, K::Mouse0, K::Alpha1}, 10},
        {{K::LeftShift, K::W}, 80},
        {{K::LeftShift, K::W, K::Space}, 10},
        {{K::LeftShift, K::W}, 250},
        {{}, 60},
        {{K::A}, 40},
        {{}, 20},
        {{K::D}, 40},
        {{}, 20},
        {{K::Space}, 10},
        {{}, 250},
        {{K::Space}, 10},
        {{}, 60},
        {{K::Mouse0}, 200},
        {{}, 80},
        {{K::Mouse0}, 10},
        {{}, 80},
        {{K::Mouse0, K::Alpha1}, 10},
        {{}, 80},
        {{K::Alpha1}, 10},
        {{}, 80},
        {{K::Alpha2}, 10},
        {{}, 80},
        {{K::Alpha3}, 150},
        {{}, 100},
        {{K::Alpha4}, 10},
        {{}, 80},
        {{K::Alpha5}, 10},
        {{}, 80},
        {{K::Alpha6}, 150},
        {{}, 100},
        {{K::Alpha7}, 10},
        {{}, 80},
        {{K::Alpha8}, 100},
        {{}, 100},
    });
    ExpectSeen(seen,
               {"StandA",     "StandB",  "StandC",       "StandD",      "StandE",        "StandEat",  "Walk",
                "Walk-",      "Run",     "RunGrowl",     "RunAttackA",  "RunAttackB",    "RunJumpUp", "RunJumpDown",
                "JumpAttack", "Strafe-", "Strafe+",      "StandJumpUp", "StandJumpDown", "JumpLoop",  "JumpLoopAttack",
                "AttackA",    "AttackB", "GroundAttack", "EatA",        "EatB",          "SleepLoop", "Sleep+",
                "Sleep-",     "Die",     "Rise"});
    EXPECT_EQ(State(), "Comp|StandA");
}

// The controller's forward speed stays positive while the body moves towards negative z, so the
// sign is turned when the move is applied. At a speed of 0.2 one frame moves the body by -0.05.
TEST_F(SingleRigWalkers, CompWalksBackwardsOnAForwardSpeed) {
    Spawn<comp_cs>();
    Hold({K::S});
    ASSERT_TRUE(Until("Walk-"));
    // Gives the speed time to settle, so the move of a single frame can be compared with the speed
    // read after it.
    Frames(200);
    const float z = Body().Position().z;
    Frames(1);
    EXPECT_GT(Controller().VelZ(), 0.19f);
    EXPECT_NEAR(Body().Position().z - z, -Controller().VelZ() * 0.25f, 1e-5f);
}

// A Mouse X of 1, with Mouse1 held, must turn the spine by exactly 2. A single frame is run so
// that the yaw is one step's worth.
TEST_F(SingleRigWalkers, DimeLooksTwiceAsFast) {
    Spawn<dime_cs>();
    env_->engine->Get<engine::Input>().SetAxis("Mouse X", 1);
    Hold({K::Mouse1});
    Frames(1);
    EXPECT_EQ(Controller().SpineYaw(), 2);
}

TEST_F(SingleRigWalkers, DimeKeysAndGraph) {
    Spawn<dime_cs>();
    // Space counts only together with a direction: 2 with W, -2 with S, and 0 alone.
    ExpectKeys({{{K::Space, K::W}, 2, 0},
                {{K::Space, K::S}, -2, 0},
                {{K::Space}, 0, 0},
                {{K::E}, 0, 1},
                {{K::Alpha7}, 0, -1},
                {{}, 0, 0}});
    // After the first Alpha6 the script repeats most of the standing keys, because many states
    // come in pairs, such as Strafe1+ and Strafe2+ or Die1 and Die2, and the same key leads to one
    // or the other depending on the stance. Removing a row that changes the stance can therefore
    // change what the later rows reach.
    const auto seen = Play({
        {{}, 150},
        {{K::W}, 120},
        {{K::W, K::Alpha1}, 10},
        {{K::W}, 80},
        {{K::W, K::Mouse0}, 10},
        {{K::W}, 80},
        {{K::LeftShift, K::W}, 60},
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
        {{K::Space, K::S}, 10},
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
        {{}, 100},
        {{K::Alpha4}, 10},
        {{}, 150},
        {{K::Alpha5}, 150},
        {{}, 100},
        {{K::Alpha7}, 100},
        {{}, 100},
        {{K::Alpha6}, 10},
        {{}, 150},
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
        {{K::Alpha7}, 100},
        {{}, 100},
        {{K::Alpha5}, 150},
        {{}, 100},
        {{K::Alpha6}, 10},
        {{}, 150},
        {{K::Alpha3}, 10},
        {{}, 150},
    });
    ExpectSeen(seen,
               {"Stand1A",        "Stand1B",      "Stand1C",      "Stand1Attack",  "Stand2A",        "Stand2B",
                "Stand2C",        "Stand2Attack", "Stand2ToWalk", "Stand2ToSleep", "Stand2ToSleep-", "Walk",
                "WalkGrowl",      "WalkAttack",   "Run",          "RunGrowl",      "Step1",          "Step2",
                "Step1-",         "Step2-",       "StepAttack1",  "StepAttack2",   "Step1ToSleep",   "Step1ToStand2C",
                "Step2ToStand1C", "Step2ToEatA",  "Step2ToEatC",  "Step2ToRun",    "Strafe1+",       "Strafe1-",
                "Strafe2+",       "Strafe2-",     "EatA",         "EatB",          "EatC",           "SleepLoop",
                "Die1",           "Die2",         "Rise1",        "Rise2"});
    // This script has to come to rest in Stand2A, the second of the two stances, not in Stand1A.
    EXPECT_EQ(State(), "Dime|Stand2A");
}

}  // namespace
}  // namespace dinosaurs::testing
