// The Dime walker: a sail-backed walker in two stances, with attacks from standing, stepping and walking, and
// a look twice as quick as the others'. Its neck bends before its spine, the spine carries only the sway, and
// the neck's roll is mirrored.

#include "dinosaurs/species/dime_walker.hpp"

namespace dinosaurs {
namespace {

// Builds the record once for kDime. Many states exist in two stances, marked 1 and 2 in their
// names, and a change to one stance usually has a twin entry to match.
Species Dime() {
    Species s;
    s.prefix = "Dime";
    // Pairs such as Shift with W stand above W alone, so read from the top they give 3 before 1
    // can be reached. Stand2ToSleep blocks the look, but its reverse is absent from this list
    // although both are in rest below.
    s.controls = {
        .state = {{kSpace | kW, 2}, {kShift | kW, 3}, {kW, 1}, {kSpace | kS, -2}, {kS, -1}, {kA, 10}, {kD, -10}},
        .turnTarget = 1.5f,
        .returnRate = 0.1f,
        .idle = {{k1, 1}, {kE, 1}, {k2, 2}, {k3, 3}, {k4, 4}, {k5, 5}, {k6, 6}, {k7, -1}},
        .lookBlocked = {"EatA", "EatB", "EatC", "Die1", "Die2", "Stand2C", "Stand2ToSleep", "SleepLoop"},
        .lookGain = 2,
    };
    // Used for the walk, the run and the side steps. The growling sets list 6 and 13 again because
    // they hold the growl too.
    const std::vector<Cue> steps{{"Step", 6}, {"Step", 13}};
    // Attacks take the speed of the row they sit in: StepAttack1 moves at 0.1 with the walk,
    // WalkAttack at 0.3 with the run. The backward row also holds moves without a minus in their
    // name, such as Step1ToSleep and Step2ToEatA, so those back up at -0.1. Side steps pair across
    // the stances, Strafe1- with Strafe2+. The last row has no condition and stands still.
    s.rows = {
        {.when = {Either("Stand1A"), Either("Stand2A")}, .velZ = 0, .rateZ = 0.2f},
        {.when = {Next("Walk"), Current("Walk"), Current("WalkGrowl"), Either("Step1"), Either("Step2"),
                  Either("Stand2ToWalk"), Either("Step2ToStand1C"), Either("StepAttack1"), Either("StepAttack2")},
         .velZ = 0.1f,
         .rateZ = 0.2f,
         .turn = 1,
         .sounds = {{{Current("WalkGrowl")}, {{"Growl", 2}, {"Step", 6}, {"Step", 13}}},
                    {{Current("Walk")}, steps},
                    {{Current("StepAttack1"), Current("StepAttack2")}, {{"Atk", 2}, {"Bite", 4}}},
                    {{}, {{"Step", 8}}}}},
        {.when = {Either("Step1-"), Either("Step2-"), Either("Step1ToSleep"), Either("Step1ToStand2C"),
                  Either("Step2ToEatA"), Either("Step2ToEatC")},
         .velZ = -0.1f,
         .turn = -1,
         .sounds = {{{}, {{"Step", 8}}}}},
        {.when = {Either("Strafe1-"), Either("Strafe2+")},
         .velZ = 0.001f,
         .turn = 0.5f,
         .axis = Axis::Side,
         .sounds = {{{}, steps}}},
        {.when = {Either("Strafe1+"), Either("Strafe2-")},
         .velZ = 0.001f,
         .turn = 0.5f,
         .axis = Axis::Side,
         .direction = -1,
         .sounds = {{{}, steps}}},
        {.when = {Either("Run"), Either("WalkAttack"), Either("Step2ToRun"), Current("RunGrowl")},
         .velZ = 0.3f,
         .turn = 1,
         .sounds = {{{Current("RunGrowl")}, {{"Growl", 2}, {"Step", 6}, {"Step", 13}}},
                    {{Current("Run")}, steps},
                    {{Current("WalkAttack")}, {{"Atk", 2}, {"Bite", 4}}},
                    {{}, {{"Step", 8}}}}},
        {.velZ = 0,
         .rateZ = 0.2f,
         .sounds = {{{Current("EatA")}, {{"Eat", 4}}},
                    {{Current("SleepLoop")}, {{"Sleep", 2}}},
                    {{Current("Stand1B")}, {{"Growl", 1}}},
                    {{Current("Stand1C")}, {{"Sniff", 4}, {"Sniff", 7}, {"Sniff", 10}}},
                    {{Current("Stand2B")}, {{"Bite", 4}, {"Bite", 6}, {"Bite", 8}}},
                    {{Current("Stand2C")}, {{"Sniff", 1}}},
                    {{Current("Stand1Attack"), Current("Stand2Attack")}, {{"Step", 6}, {"Bite", 8}, {"Step", 13}}},
                    {.when = {Current("Rise1"), Current("Rise2")}, .cues = {{"Growl", 3}}, .revives = true},
                    {.when = {Current("Die1"), Current("Die2")},
                     .cues = {{"Atk", 1}, {"Die", 12}},
                     .whileAlive = true}}},
    };
    // Atk keeps Dime2 to itself and Growl draws on the other three clips, so an attack never
    // sounds like a growl. Die carries kills; both dying states cue it at 12.
    s.sounds = {
        {.name = "Step", .clips = {"Medstep"}, .waterClip = "Medsplash", .volume = 0.3f, .volumeMax = 0.6f},
        {.name = "Bite", .clips = {"Bite"}, .pitchMin = 0.75f, .pitchMax = 1, .volume = 0.5f},
        {.name = "Atk", .clips = {"Dime2"}},
        {.name = "Growl", .clips = {"Dime1", "Dime3", "Dime4"}},
        {.name = "Eat", .clips = {"Swallow"}, .volume = 0.1f},
        {.name = "Sniff", .clips = {"Sniff2"}, .volume = 0.5f},
        {.name = "Sleep", .clips = {"Idlecarn"}, .volume = 0.25f},
        {.name = "Die", .clips = {"Largestep"}, .waterClip = "Largesplash", .kills = true},
    };
    const std::string neck = "root/spine0/spine1/spine2/spine3/spine4/neck0";
    // The look reaches further up the positive side than the negative, 20 against -15, but 30 to
    // either side. The bends take in neck0 to neck2 with the head, then spine0 to spine3, then
    // tail0 to tail8; spine4 appears only as a parent in the neck's path. Spine and tail take
    // opposite factors.
    s.posture = {
        .yawMin = -30,
        .yawMax = 30,
        .pitchMin = -15,
        .pitchMax = 20,
        .rollDivisor = 32,
        .bends = {{.bones = Join({Chain(neck, "neck", 1, 2), {neck + "/neck1/neck2/head"}}),
                   .x = {.p = 1},
                   .y = {.r = -1},
                   .z = {.y = -1, .b = 1}},
                  {.bones = Chain("root/spine0", "spine", 1, 3), .z = {.b = 1}},
                  {.bones = Chain("root/pelvis/tail0", "tail", 1, 8), .z = {.b = -1}}},
        .rest = {"Die1", "Die2", "Rise1", "Rise2", "Stand2ToSleep", "Stand2ToSleep-", "SleepLoop"},
        .massFactor = 6,
    };
    return s;
}

}  // namespace

// Declared extern in the header, which lets the alias there use this object as a template argument
// from other source files.
const Species kDime = Dime();

}  // namespace dinosaurs
