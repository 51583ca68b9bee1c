// The armoured walkers: Anky, Kent and Steg. Slow, with gentle turns, an attack that swings the body round, and
// spines that carry only the sway. Anky is quicker, side-steps with half a turn, looks less far to the side, has a
// shorter tail and hits the ground with its club.

#include "dinosaurs/species/armoured_walkers.hpp"

namespace dinosaurs {
namespace {

// Holds what differs between the three animals, while ArmouredWalker holds what they share. The
// species at the end fill it by position, so moving a field shifts the values after it, and two
// neighbouring floats can swap without a compile error.
struct Member {
    std::string_view prefix;
    // Counts tail0 as well, so the chain ends one lower: 9 bends tail0 to tail8, and Anky's 6
    // stops at tail5.
    int tailBones;
    // back carries its own minus sign, -0.05 for Kent, while side is positive and gets its sense
    // from the direction of the row that uses it.
    float walk, back, side, sideTurn, run;
    // sitCall names a sound, cued at 8 in SitGrowl, but sniff names a clip. Anky's sitCall is Hit,
    // which is in the sound list only when hits is true, so those two values belong together.
    std::string_view sitCall, sniff;
    std::vector<std::string_view> growls;
    // yawLimit is one positive number used both ways: 25 gives a range from -25 to 25.
    float growlPitchMax, yawLimit;
    bool hits;
};

// The parts of the record are tied together by name. A cue in a row has to name an entry in the
// sound list, and several states of the rows return in lookBlocked and rest, so a rename has to
// reach all of them.
Species ArmouredWalker(const Member& m) {
    Species s;
    s.prefix = m.prefix;
    // Key pairs stand above the single keys they contain: read from the top, Space with W gives 2
    // before W alone can give 1.
    s.controls = {
        .state = {{kSpace | kW, 2},
                  {kShift | kW, 3},
                  {kW, 1},
                  {kSpace | kS, -2},
                  {kS, -1},
                  {kA, 10},
                  {kD, -10},
                  {kSpace, 100},
                  {kCtrl, -100}},
        .turnTarget = 1,
        .idle = {{k1, 1}, {kE, 1}, {k2, 2}, {k3, 3}, {k4, 4}, {k5, 5}, {k6, 6}, {k7, -1}},
        .lookBlocked = {"Stand2C", "EatC", "SleepLoop", "Die1", "Die2"},
    };
    // The footfalls of a full stride. The growling walk and run write 5 and 12 out again beside
    // their growl, so a change here has to be repeated there.
    const std::vector<Cue> steps{{"Step", 5}, {"Step", 12}};
    // The row without a condition comes last and takes the states the others leave. Sound sets
    // work alike: Walk has its pair of steps, and Step1 falls through to the single Step at 9. The
    // sign in a side step's name flips with the stance, so Strafe1+ shares a row with Strafe2-.
    s.rows = {
        {.when = {Either("Stand1A"), Either("Stand2A")}, .velZ = 0},
        {.when = {Current("Walk"), Current("WalkGrowl"), Current("Step1"), Current("Step2"), Current("Step2ToWalk"),
                  Current("Step2ToEatA"), Current("Step2ToEatC"), Current("Step2ToStand1C")},
         .velZ = m.walk,
         .turn = 1,
         .sounds = {{{Current("WalkGrowl")}, {{"Growl", 1}, {"Step", 5}, {"Step", 12}}},
                    {{Current("Walk")}, steps},
                    {{}, {{"Step", 9}}}}},
        // Backwards the body turns the same way as forwards.
        {.when = {Current("Step1-"), Current("Step2-"), Current("Step1ToWalk-"), Current("Walk-"),
                  Current("Step2-ToSit"), Current("Step2-ToStand2C")},
         .velZ = m.back,
         .turn = 1,
         .sounds = {{{Current("Walk-")}, steps}, {{}, {{"Step", 9}}}}},
        {.when = {Current("Strafe1+"), Current("Strafe2-")},
         .velZ = m.side,
         .turn = m.sideTurn,
         .axis = Axis::Side,
         .direction = -1,
         .sounds = {{{}, steps}}},
        {.when = {Current("Strafe1-"), Current("Strafe2+")},
         .velZ = m.side,
         .turn = m.sideTurn,
         .axis = Axis::Side,
         .sounds = {{{}, steps}}},
        {.when = {Current("Run"), Current("Step2ToRun"), Current("RunGrowl")},
         .velZ = m.run,
         .turn = 1,
         .sounds = {{{Current("RunGrowl")}, {{"Growl", 2}, {"Step", 5}, {"Step", 12}}}, {{}, steps}}},
        {.when = {Either("Stand1ToAttackA"), Either("Stand1ToAttackB")},
         .velZ = 0,
         .fixedTurn = -2.75f,
         .fixedTurnBefore = 0.9f,
         .sounds = {{{}, {{"Growl", 2}, {"Sniff", 4}}}}},
        {.velZ = 0,
         .sounds = {{{Current("EatA")}, {{"Chew", 10}}},
                    {{Current("EatB")}, {{"Chew", 1}, {"Chew", 4}, {"Chew", 8}, {"Chew", 12}}},
                    {{Current("SleepLoop")}, {{"Sleep", 2}}},
                    {{Current("SitGrowl")}, {{"Growl", 2}, {m.sitCall, 8}}},
                    {{Current("AttackC")}, {{"Growl", 2}, {"Sniff", 4}}},
                    {{Current("AttackLoopGrowl")},
                     m.hits ? std::vector<Cue>{{"Growl", 2}, {"Hit", 5}} : std::vector<Cue>{{"Growl", 2}}},
                    {{Current("Stand2ToAttack")}, {{"Step", 5}}},
                    {{Current("AttackToStand2")}, {{"Step", 11}}},
                    {{Current("Stand1B"), Current("Stand1C"), Current("Stand2B")}, {{"Growl", 2}}},
                    {{Current("Stand2C")}, {{"Sniff", 2}}},
                    {.when = {Current("Rise1"), Current("Rise2")}, .cues = {{"Growl", 3}}, .revives = true},
                    {.when = {Current("Die1")}, .cues = {{"Growl", 2}, {"Die", 12}}, .whileAlive = true},
                    {.when = {Current("Die2")}, .cues = {{"Growl", 2}, {"Die", 10}}, .whileAlive = true}}},
    };
    s.sounds = {
        {.name = "Step", .clips = {"Medstep"}, .waterClip = "Medsplash", .volume = 0.3f, .volumeMax = 0.6f},
        {.name = "Die", .clips = {"Largestep"}, .waterClip = "Largesplash", .kills = true},
        {.name = "Sniff", .clips = {m.sniff}, .volume = 0.5f},
        {.name = "Chew", .clips = {"Chew"}, .volume = 0.1f},
        {.name = "Sleep", .clips = {"Idleherb"}, .volume = 0.25f},
        {.name = "Growl", .clips = m.growls, .pitchMax = m.growlPitchMax},
    };
    // Partner of the Hit cue that the same flag adds to AttackLoopGrowl. With hits false both are
    // absent and that loop keeps only its growl.
    if (m.hits) s.sounds.push_back({.name = "Hit", .clips = {"Largestep"}, .waterClip = "Largesplash"});
    const std::string neck = "root/spine0/spine1/spine2/spine3/spine4/neck0";
    // The neck hangs from spine4, but only spine0 to spine2 bend here. Spine and tail take
    // opposite factors, 1 and -1.
    s.posture = {
        .yawMin = -m.yawLimit,
        .yawMax = m.yawLimit,
        .pitchMin = -10,
        .pitchMax = 15,
        .balanceFactor = -8,
        .rollDivisor = 32,
        .bends = {{.bones = Join({Chain(neck, "neck", 1, 3), {neck + "/neck1/neck2/neck3/head"}}),
                   .x = {.p = 1},
                   .y = {.r = -1},
                   .z = {.y = -1, .b = 1}},
                  {.bones = Chain("root/spine0", "spine", 1, 2), .z = {.b = 1}},
                  {.bones = Chain("root/pelvis/tail0", "tail", 1, m.tailBones - 1), .z = {.b = -1}}},
        .rest = {"Die1", "Die2", "Rise1", "Rise2", "Sitting+", "Sitting-", "SitLoop", "SitGrowl", "SleepLoop"},
    };
    return s;
}

}  // namespace

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this file.
const Species kAnky = ArmouredWalker({"Anky",
                                      6,
                                      0.085f,
                                      -0.085f,
                                      0.01f,
                                      0.5f,
                                      0.25f,
                                      "Hit",
                                      "Sniff1",
                                      {"Anky1", "Anky2", "Anky3", "Anky4"},
                                      1.5f,
                                      25,
                                      true});
const Species kKent = ArmouredWalker(
    {"Kent", 9, 0.05f, -0.05f, 0.001f, 1, 0.2f, "Step", "Sniff2", {"Kent1", "Kent2", "Kent3"}, 1.25f, 30, false});
const Species kSteg = ArmouredWalker(
    {"Steg", 9, 0.06f, -0.05f, 0.001f, 1, 0.2f, "Step", "Sniff2", {"Steg1", "Steg2", "Steg3"}, 1.25f, 30, false});

}  // namespace dinosaurs
