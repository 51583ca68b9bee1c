// The Galli walker: a small runner that jumps from a run or from standing, sits, and steps backwards in two
// strides a cycle. Its spine carries only the sway; its neck bends the look in a curve. The left button does
// nothing.

#include "dinosaurs/species/galli_walker.hpp"

namespace dinosaurs {
namespace {

// Path of the last spine bone, from which the neck paths are built. It must stay above kGalli:
// globals in one source file are initialised in the order of their definitions, and Galli() reads
// this string while kGalli is being built.
const std::string kSpine5 = "root/spine0/spine1/spine2/spine3/spine4/spine5";

Species Galli() {
    Species s;
    s.prefix = "Galli";
    // W is also held during the Shift and Ctrl chords, so the chords are listed ahead of plain W.
    // Two keys may give the same idle number, as 2 and E do here.
    s.controls = {
        .state = {{kSpace, 2}, {kShift | kW, 4}, {kCtrl | kW, 3}, {kW, 1}, {kS, -1}, {kA, 10}, {kD, -10}},
        .turnTarget = 2,
        .turnRate = 0.1f,
        .button = ButtonParameter::None,
        .idle = {{k1, 1}, {k2, 2}, {kE, 2}, {k3, 3}, {k4, 4}, {k5, 5}, {k6, 6}, {k7, -1}},
        .keepsIdle100 = true,
        .lookBlocked = {"SleepLoop", "Die", "EatA", "EatB", "EatC"},
    };
    // The last row has no condition and sets the speed to zero, so it has to stay last. A clip can
    // be split between rows: WalkToStand still moves at 0.2 before 0.5, while its Step cue is
    // listed in the last row. Walk- moves only from 0.25 to 0.4 and from 0.75 to 0.85, a quarter
    // of its cycle in all, and its cues are in the last row too. The two strafes share one speed
    // and differ in direction, which is -1 for Strafe+.
    s.rows = {
        {.when = {Next("Walk"), Current("Walk"), Current("WalkGrowl"), Either("StandToWalk"),
                  Current("WalkToStand").Before(0.5)},
         .velZ = 0.2f,
         .turn = 1,
         .sounds = {{{Current("Walk")}, {{"Step", 6}, {"Step", 14}}},
                    {{Current("WalkGrowl")}, {{"GrowlB", 2}, {"Step", 6}, {"Step", 14}}},
                    {{Current("StandToWalk")}, {{"Step", 10}}}}},
        {.when = {Current("Walk-").Between(0.25, 0.4), Current("Walk-").Between(0.75, 0.85)},
         .velZ = -0.2f,
         .turn = -1},
        {.when = {Either("Run"), Current("RunGrowl"), Current("RunJumpDown"), Current("RunJumpUp").Before(0.4)},
         .velZ = 0.8f,
         .rateZ = 0.15f,
         .turn = 1,
         .sounds = {{{Current("Run"), Next("Run")}, {{"Step", 4}, {"Step", 12}}},
                    {{Current("RunGrowl")}, {{"GrowlB", 2}, {"Step", 4}, {"Step", 12}}},
                    {{Current("RunJumpDown")}, {{"Step", 2}, {"Step", 3}, {"Step", 12}}},
                    {{Current("RunJumpUp")}, {{"GrowlA", 2}}}}},
        {.when = {Either("Strafe-")},
         .velZ = 0.001f,
         .turn = 1,
         .axis = Axis::Side,
         .sounds = {{{}, {{"Step", 6}, {"Step", 14}}}}},
        {.when = {Either("Strafe+")},
         .velZ = 0.001f,
         .turn = 1,
         .axis = Axis::Side,
         .direction = -1,
         .sounds = {{{}, {{"Step", 6}, {"Step", 14}}}}},
        JumpRise(),
        JumpFall(Current("JumpLoop"), 0.05f),
        {.velZ = 0,
         .vertical = VerticalSpeed::Set,
         .velY = 0,
         .lift = true,
         .sounds = {{{Current("WalkToStand"), Current("RunToStand")}, {{"Step", 10}}},
                    {{Current("Walk-")}, {{"Step", 7}, {"Step", 13}}},
                    {{Current("StandJumpUp")}, {{"GrowlA", 0}}},
                    {{Current("StandJumpDown")}, {{"Step", 1}, {"Step", 2}}},
                    {{Current("EatA")}, {{"Bite", 3}, {"Bite", 6}, {"Bite", 11}}},
                    {{Current("EatC")}, {{"Eat", 1}}},
                    {{Current("SitGrowl")}, {{"GrowlB", 1}}},
                    {{Current("StandC")}, {{"GrowlB", 1}, {"Bite", 3}, {"Bite", 8}}},
                    {{Current("StandD")}, {{"GrowlA", 1}, {"GrowlA", 4}, {"GrowlA", 8}}},
                    {{Current("SleepLoop")}, {{"Sleep", 14}}},
                    {.when = {Current("Die")}, .cues = {{"GrowlA", 1}, {"Die", 12}}, .whileAlive = true},
                    {.when = {Current("Rise")}, .cues = {{"GrowlB", 1}}, .revives = true}}},
    };
    // The cues above refer to these entries by name, so renaming one means changing its cues as
    // well. Step and Die play the same clip but stay separate entries, because only Die has kills
    // set; it is asked for at 12 in the Die clip.
    s.sounds = {
        {.name = "Step", .clips = {"Smallstep"}, .waterClip = "Smallsplash", .volume = 0.3f, .volumeMax = 0.6f},
        {.name = "Bite", .clips = {"Bite"}, .volume = 0.75f},
        {.name = "GrowlA", .clips = {"Galli1", "Galli2"}},
        {.name = "GrowlB", .clips = {"Galli3", "Galli4"}},
        {.name = "Eat", .clips = {"Swallow"}, .pitchMin = 3, .pitchMax = 3.5f, .volume = 0.025f},
        {.name = "Sleep", .clips = {"Idlecarn"}, .pitchMin = 3, .pitchMax = 3.5f, .volume = 0.025f},
        {.name = "Die",
         .clips = {"Smallstep"},
         .waterClip = "Smallsplash",
         .pitchMin = 0.8f,
         .pitchMax = 1,
         .kills = true},
    };
    const std::string neck = kSpine5 + "/neck0";
    // Chain puts the bone it is given first, so the spine chain is six bones, spine0 to spine5,
    // and the tail chain twelve. The neck is written out bone by bone because its weights change
    // along the way: p goes from -10 to -4, then 2, then 1 at the head.
    s.posture = {
        .pitchMin = -5,
        .pitchMax = 5,
        .bends =
            {{.bones = Chain("root/spine0", "spine", 1, 5), .z = {.b = 1}},
             {.bones = {neck}, .x = {.p = -10}, .y = {.r = 1}, .z = {.y = -2, .b = 1}},
             {.bones = {neck + "/neck1", neck + "/neck1/neck2"}, .x = {.p = -4}, .y = {.r = 1}, .z = {.y = -1, .b = 1}},
             {.bones = {neck + "/neck1/neck2/neck3"}, .x = {.p = 2}, .y = {.r = 1}, .z = {.y = -1, .b = 1}},
             {.bones = {neck + "/neck1/neck2/neck3/head"}, .x = {.p = 1}, .y = {.r = 1}, .z = {.y = -2, .b = 1}},
             {.bones = Chain("root/pelvis/tail0", "tail", 1, 11), .z = {.b = -1}}},
        .rest = {"SleepLoop", "SitGrowl", "SitLoop", "Sitting+", "Sitting-", "Die"},
        .testsIdle100 = true,
        .airborne = {"StandJumpUp", "RunJumpUp", "JumpLoop"},
        .heightRate = 0.1f,
        .writesOnground = true,
        .slopeRate = 0.1f,
        .massFactor = 8,
    };
    return s;
}

}  // namespace

// The extern declaration in the header is what gives this const object external linkage; without
// it the name would be private to this file and galli_cs could not refer to it from elsewhere.
const Species kGalli = Galli();

}  // namespace dinosaurs
