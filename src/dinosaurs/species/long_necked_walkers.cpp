// The long-necked walkers: Arge and Brach. One stance and few states; a neck of seventeen bones over which the
// look is spread, and a body that turns and sways slowly. Their clock re-arms only when a state changes, so a
// looping state with one sound makes it once. Arge spreads its look over the neck as a ramp, Brach in four blocks.

#include "dinosaurs/species/long_necked_walkers.hpp"

namespace dinosaurs {
namespace {

// Root of every neck path. Both species read it through Necks while they are being built, so it
// stays above them.
const std::string kNeck0 = "root/spine0/spine1/spine2/spine3/spine4/neck0";

// Returns the full paths of neck bones first to last, both included: Necks(8, 10) gives neck8,
// neck9 and neck10. Chain returns neck0 and the sixteen bones after it, so the indices run from 0
// to 16. Nothing checks the range, so callers must keep 0 <= first <= last <= 16.
std::vector<std::string> Necks(int first, int last) {
    const std::vector<std::string> all = Chain(kNeck0, "neck", 1, 16);
    return {all.begin() + first, all.begin() + last + 1};
}

// Covers neck0 to neck16 and the head, each bone in exactly one entry; a bone listed twice would
// be given two bends.
std::vector<Bend> ArgeNeck() {
    std::vector<Bend> bends;
    // Divisors, so a smaller number means a larger share. They are floats on purpose: with
    // integers, 1 / 16 would be 0. Bone 0 gets p = 1/16 = 0.0625 and y = -1/8 = -0.125, and bone 6
    // gets 0.25 and -0.5.
    const float pitchShare[] = {16, 14, 12, 10, 8, 6, 4, 2};
    const float yawShare[] = {8, 7, 6, 5, 4, 3, 2};
    for (int i = 0; i <= 6; ++i)
        bends.push_back(
            {.bones = Necks(i, i), .x = {.p = 1 / pitchShare[i]}, .y = {.r = 1}, .z = {.y = -1 / yawShare[i]}});
    // The ramp goes on to 0.5 and -1 here and reaches its full 1 and -1 at bone 8. From this bone
    // on b is set as well.
    bends.push_back({.bones = Necks(7, 7), .x = {.p = 0.5f}, .y = {.r = 1}, .z = {.y = -1, .b = 1}});
    bends.push_back({.bones = Necks(8, 10), .x = {.p = 1}, .y = {.r = 1}, .z = {.y = -1, .b = 1}});
    bends.push_back(
        {.bones = Join({Necks(11, 16), {Necks(16, 16)[0] + "/head"}}), .x = {.p = 1}, .z = {.y = -1, .b = 1}});
    return bends;
}

// Also covers every neck bone once and the head on its own, but p is negative here where Arge has
// it positive, so entries cannot be swapped between the two without changing the sign.
std::vector<Bend> BrachNeck() {
    return {{.bones = Necks(0, 3), .x = {.p = -1}, .y = {.r = 1}, .z = {.y = -1, .b = 1}},
            {.bones = Necks(4, 9), .y = {.r = 1}},
            {.bones = Necks(10, 12), .x = {.p = -1}, .z = {.y = -1}},
            {.bones = Necks(13, 16), .z = {.y = -1}},
            {.bones = {Necks(16, 16)[0] + "/head"}, .x = {.p = -1}, .y = {.r = 1}, .z = {.y = -1}}};
}

// What differs between the two. Both members are filled by position, and several neighbouring
// fields are plain numbers, so swapped values would still compile.
struct Member {
    std::string_view prefix;
    std::vector<std::string_view> calls;
    float run;
    int sitCall;
    float roll, balance, yaw, pitchMin, pitchMax;
    std::vector<Bend> neck;
    bool setsUpOnStart;
};

// Takes the member by value so that its neck bends can be moved into the result.
Species LongNeckedWalker(Member m) {
    Species s;
    s.prefix = m.prefix;
    s.resetsEachCycle = false;
    s.setsUpOnStart = m.setsUpOnStart;
    // Space gives idle 4 here, the same as the 4 key, and there is no jump state.
    s.controls = {
        .state = {{kShift | kW, 3}, {kW, 1}, {kS, -1}, {kA, 10}, {kD, -10}},
        .turnTarget = 0.5f,
        .turnRate = 0.025f,
        .returnRate = 0.025f,
        .button = ButtonParameter::None,
        .idle = {{k1, 1}, {kE, 1}, {k2, 2}, {k3, 3}, {k4, 4}, {kSpace, 4}, {k5, 5}, {k6, -1}},
        .lookBlocked = {"EatB", "Sleep", "Die"},
    };
    const std::vector<Cue> steps{{"Step", 5}, {"Step", 12}};
    // Strafe- has the -1 direction here, the reverse of the other walkers in this directory. The
    // revival is on Die-, while Rise only growls. The last row has no condition and sets the speed
    // to zero, so it must remain last.
    s.rows = {
        {.when = {Either("StandA")}, .velZ = 0},
        {.when = {Either("Walk"), Current("WalkGrowl")},
         .velZ = 0.085f,
         .turn = 1,
         .sounds = {{{Current("WalkGrowl")}, {{"Growl", 1}, {"Step", 5}, {"Step", 12}}}, {{}, steps}}},
        {.when = {Either("Walk-"), Current("WalkGrowl-")},
         .velZ = -0.085f,
         .turn = -1,
         .sounds = {{{Current("WalkGrowl-")}, {{"Growl", 4}, {"Step", 5}, {"Step", 12}}}, {{}, steps}}},
        {.when = {Either("Strafe+")}, .velZ = 0.01f, .turn = 1, .axis = Axis::Side, .sounds = {{{}, steps}}},
        {.when = {Either("Strafe-")},
         .velZ = 0.01f,
         .turn = 1,
         .axis = Axis::Side,
         .direction = -1,
         .sounds = {{{}, steps}}},
        {.when = {Either("Run"), Current("RunGrowl")},
         .velZ = m.run,
         .turn = 1,
         .sounds = {{{Current("RunGrowl")}, {{"Growl", 2}, {"Step", 5}, {"Step", 12}}}, {{}, steps}}},
        {.velZ = 0,
         .sounds = {{{Current("EatA")}, {{"Chew", 10}}},
                    {{Current("EatB")}, {{"Chew", 1}, {"Chew", 4}, {"Chew", 8}, {"Chew", 12}}},
                    {{Current("Sleep")}, {{"Sleep", 2}}},
                    {{Current("SitB")}, {{"Growl", m.sitCall}}},
                    {{Current("StandB"), Current("RiseGrowl"), Current("Rise")}, {{"Growl", 2}}},
                    {{Current("Rise-")}, {{"Growl", 1}, {"Hit", 4}}},
                    {.when = {Current("Die-")}, .cues = {{"Growl", 3}}, .revives = true},
                    {.when = {Current("Die")}, .cues = {{"Growl", 3}, {"Die", 12}}, .whileAlive = true}}},
    };
    // Step, Hit and Die play the same clip. Hit is the loud one, at 1.5, used in Rise-, and only
    // Die has kills set.
    s.sounds = {
        {.name = "Step", .clips = {"Largestep"}, .waterClip = "Largesplash", .volume = 0.3f, .volumeMax = 0.6f},
        {.name = "Hit", .clips = {"Largestep"}, .waterClip = "Largesplash", .volume = 1.5f},
        {.name = "Die", .clips = {"Largestep"}, .waterClip = "Largesplash", .kills = true},
        {.name = "Chew", .clips = {"Chew"}, .volume = 0.1f},
        {.name = "Sleep", .clips = {"Idleherb"}, .volume = 0.25f},
        {.name = "Growl", .clips = m.calls},
    };
    // m.neck is empty after this move and must not be used again. The spine chain stops at spine2,
    // so spine3 and spine4, between it and the neck, get no bend of their own.
    std::vector<Bend> bends = std::move(m.neck);
    bends.push_back({.bones = Chain("root/spine0", "spine", 1, 2), .z = {.b = 1}});
    bends.push_back({.bones = Chain("root/pelvis/tail0", "tail", 1, 8), .z = {.b = -1}});
    // The yaw range is symmetric, but the pitch range is not: Arge goes from -10 to 5 and Brach
    // from -5 to 20.
    s.posture = {
        .yawMin = -m.yaw,
        .yawMax = m.yaw,
        .pitchMin = m.pitchMin,
        .pitchMax = m.pitchMax,
        .balanceFactor = m.balance,
        .balanceRate = 0.01f,
        .rollDivisor = m.roll,
        .rollBeforeClamp = true,
        .bends = std::move(bends),
        .rest = {"Sitting", "Rising", "SitA", "SitB", "Sleep", "Die", "Die-"},
    };
    return s;
}

}  // namespace

// In order after the calls: run speed 0.3, sit growl at 2, roll 32, balance -16, yaw 12 either
// way, pitch -10 to 5.
const Species kArge =
    LongNeckedWalker({"Arge", {"Arge1", "Arge2", "Arge3", "Arge4"}, 0.3f, 2, 32, -16, 12, -10, 5, ArgeNeck(), true});
// Slower than Arge at a run, 0.2 against 0.3, with the sit growl at 6 and without the set-up on
// start.
const Species kBrach = LongNeckedWalker(
    {"Brach", {"Brach1", "Brach2", "Brach3", "Brach4"}, 0.2f, 6, 16, -32, 15, -5, 20, BrachNeck(), false});

}  // namespace dinosaurs
