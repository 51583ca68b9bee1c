// The long-necked walkers on the shipped graphs.

#include <cmath>

#include "dinosaur_fixture.hpp"
#include "dinosaurs/species/long_necked_walkers.hpp"

namespace dinosaurs::testing {
namespace {

using K = KeyCode;

class LongNeckedWalkers : public DinosaurTest {};

// Space and 4 lead to the same Idle of 4, and running is State 3 where the jumping walkers have 4.
// The left button must change neither value, and the graph has no Attack parameter at all.
TEST_F(LongNeckedWalkers, SpaceSelectsAnIdleAndTheLeftButtonDoesNothing) {
    Spawn<arge_cs>();
    const struct {
        std::vector<KeyCode> keys;
        int state, idle;
    } cases[] = {{{K::Space}, 0, 4},   {{K::Alpha4}, 0, 4},          {{K::Mouse0}, 0, 0},
                 {{K::Alpha6}, 0, -1}, {{K::LeftShift, K::W}, 3, 0}, {{K::A}, 10, 0}};
    for (const auto& c : cases) {
        Hold(c.keys);
        Frames(1);
        EXPECT_EQ(Parameter("State"), c.state);
        EXPECT_EQ(Parameter("Idle"), c.idle);
    }
    EXPECT_FALSE(Anim().HasParameter("Attack"));
}

TEST_F(LongNeckedWalkers, ArgeSpreadsItsLookOverTheNeckAsARamp) {
    Spawn<arge_cs>();
    env_->engine->Get<engine::Input>().SetAxis("Mouse X", 12);
    Hold({K::Mouse1});
    Frames(1);
    ASSERT_EQ(Controller().SpineYaw(), 12);
    const std::string neck = "root/spine0/spine1/spine2/spine3/spine4/neck0";
    std::string path = neck;
    std::vector<float> turns;
    // The path grows by one bone a round, from neck0 to neck16, so turns[i] belongs to neck i and
    // the head follows as entry 17.
    for (int i = 0; i <= 16; ++i) {
        if (i > 0) path += "/neck" + std::to_string(i);
        // Euler angles may come back as 358.5 where -1.5 is meant; DeltaAngle from 0 brings them
        // into the signed range that the checks use.
        turns.push_back(engine::DeltaAngle(0, Bone(path).LocalEulerAngles().z));
    }
    turns.push_back(engine::DeltaAngle(0, Bone(path + "/head").LocalEulerAngles().z));
    // Of a yaw of 12, neck0 takes an eighth, neck6 half, and each bone from neck7 to the head the
    // full angle, with the sign turned.
    EXPECT_NEAR(turns[0], -1.5f, 1e-3f);
    EXPECT_NEAR(turns[6], -6, 1e-3f);
    for (std::size_t i = 7; i < turns.size(); ++i) EXPECT_NEAR(turns[i], -12, 1e-3f) << i;
}

TEST_F(LongNeckedWalkers, ALoopingStateWithOneSoundMakesItOnceButWalkingStepsEveryCycle) {
    Spawn<brach_cs>();
    Hold({K::Alpha5});
    ASSERT_TRUE(Until("Sleep", 400));
    TakePlayed();
    // 150 frames are three seconds. The 5 key stays down, so the sleep goes on looping, and a
    // sound made in every cycle would be counted three times.
    Frames(150);
    int snores = 0;
    for (const std::string& clip : TakePlayed()) snores += clip == "Idleherb";
    EXPECT_EQ(snores, 1) << "three cycles of sleep";

    Reset();
    Spawn<brach_cs>();
    Hold({K::W});
    ASSERT_TRUE(Until("Walk"));
    // Ten frames lead into the walk and their sounds are dropped, so the 100 that follow hold two
    // whole cycles with two steps each.
    Frames(10);
    TakePlayed();
    Frames(100);
    int steps = 0;
    for (const std::string& clip : TakePlayed()) steps += clip == "Largestep";
    EXPECT_EQ(steps, 4) << "two cycles of walking";
}

TEST_F(LongNeckedWalkers, KeysReachEveryStateOfTheGraphAndNoneTraps) {
    Spawn<arge_cs>();
    // Each press starts where the one before ended, so the rows cannot be reordered freely; the
    // long ones leave time for moves that pass through several states.
    const auto seen = Play({
        {{K::W}, 60},
        {{K::W, K::Alpha1}, 10},
        {{K::W}, 80},
        {{K::LeftShift, K::W}, 60},
        {{K::LeftShift, K::W, K::Alpha1}, 10},
        {{K::LeftShift, K::W}, 80},
        {{}, 20},
        {{K::S}, 60},
        {{K::S, K::Alpha1}, 10},
        {{K::S}, 80},
        {{}, 20},
        {{K::A}, 40},
        {{}, 20},
        {{K::D}, 40},
        {{}, 20},
        {{K::Alpha1}, 10},
        {{}, 80},
        {{K::Alpha2}, 150},
        {{}, 30},
        {{K::Alpha3}, 200},
        {{}, 150},
        {{K::Alpha5}, 250},
        {{}, 150},
        {{K::Space}, 150},
        {{}, 150},
        {{K::Alpha6}, 100},
        {{}, 100},
    });
    ExpectSeen(seen, {"StandA", "StandB",   "Walk",  "WalkGrowl", "Walk-", "WalkGrowl-", "Strafe+", "Strafe-",
                      "Run",    "RunGrowl", "EatA",  "EatB",      "Sleep", "SitA",       "SitB",    "Sitting",
                      "Rising", "Rise",     "Rise-", "RiseGrowl", "Die",   "Die-"});
    EXPECT_EQ(State(), "Arge|StandA");
}

}  // namespace
}  // namespace dinosaurs::testing
