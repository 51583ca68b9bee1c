// The rising walkers on the shipped graphs.

#include "dinosaurs/species/rising_walkers.hpp"
#include "dinosaur_fixture.hpp"

namespace dinosaurs::testing {
namespace {

using K = KeyCode;

class RisingWalkers : public DinosaurTest {};

// Rise is a flag beside State, not a value of it: the left button alone keeps State at 0, and with
// D it gives -10 and Rise together. Shift does not change walking backwards, which stays at -1,
// while Space turns it into -2.
TEST_F(RisingWalkers, TheLeftButtonAsksToRiseAndSpaceOnlyModifiesWalking) {
    Spawn<igua_cs>();
    const struct {
        std::vector<KeyCode> keys;
        int state;
        bool rise;
    } cases[] = {{{K::Space}, 0, false}, {{K::Space, K::W}, 2, false},  {{K::LeftShift, K::S}, -1, false},
                 {{K::Mouse0}, 0, true}, {{K::Space, K::S}, -2, false}, {{K::Mouse0, K::D}, -10, true}};
    for (const auto& c : cases) {
        Hold(c.keys);
        Frames(1);
        EXPECT_EQ(Parameter("State"), c.state) << c.state;
        // The row after the first left-button case expects false again, so the flag must be
        // cleared when the button is let go, not only set when it is pressed.
        EXPECT_EQ(Anim().GetBool("Rise"), c.rise) << c.state;
    }
}

TEST_F(RisingWalkers, ARisenStepMovesOnlyInItsFirstEightTenths) {
    Spawn<igua_cs>();
    Hold({K::Mouse0});
    ASSERT_TRUE(Until("Rise1Stand"));
    Hold({K::Mouse0, K::W});
    ASSERT_TRUE(Until("Rise1Step+"));
    // W is let go so that no further step is asked for, while the left button stays down to keep
    // the dinosaur risen.
    Hold({K::Mouse0});
    Frames(20);
    float z = Body().Position().z;
    Frames(1);
    EXPECT_GT(Body().Position().z - z, 0.005f);
    while (Anim().CurrentState().normalizedTime < 0.85f) Frames(1);
    // The clock is past 0.85 here, beyond the 0.8 where the push ends. From then on each frame
    // keeps nine tenths of the speed of the frame before: 0.1 would become 0.09.
    const float speed = Controller().VelZ();
    Frames(1);
    EXPECT_NEAR(Controller().VelZ(), speed * 0.9f, 1e-6f) << "past 0.8 it only slows";
}

TEST_F(RisingWalkers, ParaCallsWhereTheOthersGrowl) {
    for (const bool para : {false, true}) {
        Reset();
        if (para)
            Spawn<para_cs>();
        else
            Spawn<igua_cs>();
        Hold({K::Alpha2});  // Stand1C
        ASSERT_TRUE(Until("Stand1C"));
        // The key has done its work once Stand1C is reached; the next 40 frames, 0.8 seconds, give
        // the state time to make its sound.
        Hold({});
        Frames(40);
        const auto played = TakePlayed();
        ASSERT_FALSE(played.empty());
        // The last clip is taken because earlier entries may stem from the way into Stand1C. For
        // the Igua only the first four letters are compared, so any of its numbered calls will do.
        const std::string& clip = played.back();
        if (para)
            EXPECT_TRUE(clip == "Para3" || clip == "Para4") << clip;
        else
            EXPECT_EQ(clip.substr(0, 4), "Igua") << clip;
    }
}

TEST_F(RisingWalkers, KeysReachEveryStateOfTheGraphAndNoneTraps) {
    Spawn<igua_cs>();
    // These presses are played twice, each time from the state the play before left, because both
    // the Rise1 and the Rise2 states are expected. The left button is held in all rows but the
    // last, which lets the dinosaur come down.
    const std::vector<Press> risen{
        {{K::Mouse0}, 100}, {{K::Mouse0, K::W}, 10},      {{K::Mouse0}, 60}, {{K::Mouse0, K::S}, 10},
        {{K::Mouse0}, 60},  {{K::Mouse0, K::Alpha1}, 10}, {{K::Mouse0}, 60}, {{}, 100}};
    auto seen = Play({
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
        {{K::A}, 40},
        {{}, 20},
        {{K::D}, 40},
        {{}, 20},
        {{K::Alpha1}, 10},
        {{}, 80},
        {{K::Alpha2}, 10},
        {{}, 80},
        {{K::Alpha3}, 150},
        {{}, 100},
        {{K::Alpha4}, 10},
        {{}, 150},
        {{K::Alpha7}, 100},
        {{}, 150},
    });
    // Play runs before its result is merged, so the order of these calls is the order in which the
    // dinosaur lives through them. States met again are simply not added twice.
    seen.merge(Play(risen));
    seen.merge(Play({{{K::Space, K::S}, 100},
                     {{K::Space, K::S, K::Mouse0}, 10},
                     {{K::Space, K::S}, 60},
                     {{}, 100},
                     {{K::S}, 10},
                     {{}, 80},
                     {{K::Space, K::S}, 100},
                     {{}, 60},
                     {{K::A}, 40},
                     {{}, 20},
                     {{K::D}, 40},
                     {{}, 20},
                     {{K::Alpha1}, 10},
                     {{}, 80},
                     {{K::Alpha2}, 10},
                     {{}, 80},
                     {{K::Alpha3}, 10},
                     {{}, 150},
                     {{K::Alpha5}, 150},
                     {{}, 150},
                     {{K::Alpha7}, 100},
                     {{}, 150}}));
    seen.merge(Play(risen));
    ExpectSeen(seen, {"Stand1A",    "Stand1B",     "Stand1C",      "Stand1D",        "Step1",      "Step1-",
                      "Strafe1+",   "Strafe1-",    "Step1ToWalk-", "Step1ToStand1D", "Stand2A",    "Stand2B",
                      "Stand2C",    "Step2",       "Step2-",       "Strafe2+",       "Strafe2-",   "Step2ToWalk",
                      "Step2ToRun", "Step2ToEatA", "Step2ToEatC",  "Step2-ToSit",    "Walk",       "WalkGrowl",
                      "Walk-",      "Run",         "RunGrowl",     "EatA",           "EatB",       "EatC",
                      "Sitting+",   "Sitting-",    "SitLoop",      "SitGrowl",       "SleepLoop",  "Rise1",
                      "Rise2",      "Rise1Stand",  "Rise2Stand",   "Rise1Step+",     "Rise2Step+", "Rise1Step-",
                      "Rise2Step-", "Rise1Growl",  "Rise2Growl",   "Rise1-",         "Rise2-",     "Die1",
                      "Die2",       "Die1-",       "Die2-"});
    // The last row of the second risen play holds no key for 100 frames. A state that could not be
    // left, or a stance that never changed back, would show here as something other than Stand1A.
    EXPECT_EQ(State(), "Igua|Stand1A");
}

}  // namespace
}  // namespace dinosaurs::testing
