// The Proto walker: a slow walker with a walking attack and two running ones, that sits and sleeps. Its neck
// bends before its spine, and the spine carries more of the sway the nearer it is to the hips.

#include "dinosaurs/species/proto_walker.hpp"

namespace dinosaurs {
namespace {

// Fills in the tables from controls to posture and returns them by value. It uses no other global
// of this file, so only its own text has to be kept consistent.
Species Proto() {
    Species s;
    s.prefix = "Proto";
    // The Shift chord is listed ahead of plain W, which is held in both cases. The idle numbers
    // run to 7, with 2 on both the 2 key and E, and 8 gives -1.
    s.controls = {
        .state = {{kShift | kW, 3}, {kW, 1}, {kS, -1}, {kA, 10}, {kD, -10}},
        .returnRate = 0.1f,
        .idle = {{k1, 1}, {k2, 2}, {kE, 2}, {k3, 3}, {k4, 4}, {k5, 5}, {k6, 6}, {k7, 7}, {k8, -1}},
        .lookBlocked = {"StandB", "EatC", "SleepLoop", "Die"},
    };
    // Used for Walk and the side-steps only. Walking backwards steps at 3 and 9 and running at 6
    // and 10, so those entries carry their own numbers.
    const std::vector<Cue> steps{{"Step", 5}, {"Step", 12}};
    // The first row brakes as soon as a stance or a meal is next. Walk can still be current then,
    // which also meets the second row, so the braking row has to come before it. WalkAttack and
    // RunAttackB are split at 0.5: the first half moves and has its early cues, and the later
    // ones, such as WalkAttack's growl at 8 and step at 9, are in the last row. That row has no
    // condition and must stay last.
    s.rows = {
        {.when = {Next("StandA"), Next("EatA"), Next("EatC")}, .velZ = 0, .rateZ = 0.25f},
        {.when = {Current("Walk"), Current("WalkGrowl"), Current("WalkAttack").Before(0.5)},
         .velZ = 0.05f,
         .turn = 1,
         .sounds = {{{Current("WalkGrowl")}, {{"Growl", 2}, {"Step", 5}, {"Step", 12}}},
                    {{Current("Walk")}, steps},
                    {{Current("WalkAttack")}, {{"Growl", 3}, {"Step", 4}}}}},
        {.when = {Current("Walk-"), Current("WalkGrowl-")},
         .velZ = -0.05f,
         .turn = -1,
         .sounds = {{{Current("WalkGrowl-")}, {{"Growl", 2}, {"Step", 3}, {"Step", 9}}},
                    {{}, {{"Step", 3}, {"Step", 9}}}}},
        {.when = {Either("Strafe+")},
         .velZ = 0.001f,
         .turn = 0.5f,
         .axis = Axis::Side,
         .direction = -1,
         .sounds = {{{}, steps}}},
        {.when = {Either("Strafe-")}, .velZ = 0.001f, .turn = 0.5f, .axis = Axis::Side, .sounds = {{{}, steps}}},
        {.when = {Current("Run"), Current("RunAttackA"), Current("RunGrowl"), Current("RunAttackB").Before(0.5)},
         .velZ = 0.4f,
         .turn = 1,
         .sounds = {{{Current("Run")}, {{"Step", 6}, {"Step", 10}}},
                    {{Current("RunAttackB")}, {{"Growl", 2}, {"Slip", 4}}},
                    {{}, {{"Growl", 2}, {"Step", 6}, {"Step", 10}}}}},
        {.velZ = 0,
         .sounds = {{{Current("EatA")}, {{"Chew", 10}}},
                    {{Current("EatB")}, {{"Chew", 1}, {"Chew", 4}, {"Chew", 8}, {"Chew", 12}}},
                    {{Current("SleepLoop")}, {{"Sleep", 2}}},
                    {{Current("SitGrowl")}, {{"Growl", 2}}},
                    {{Current("WalkAttack")}, {{"Growl", 8}, {"Step", 9}}},
                    {{Current("RunAttackB")}, {{"Slip", 7}}},
                    {{Current("StandB")}, {{"Sniff", 2}, {"Sniff", 5}, {"Sniff", 8}}},
                    {{Current("StandC")}, {{"Growl", 2}, {"Step", 5}, {"Step", 6}, {"Sniff", 9}}},
                    {{Current("StandD")}, {{"Growl", 2}, {"Slip", 3}}},
                    {{Current("StandE")}, {{"Sniff", 1}, {"Growl", 4}, {"Step", 9}, {"Step", 11}}},
                    {.when = {Current("Die")}, .cues = {{"Growl", 2}, {"Die", 11}}, .whileAlive = true},
                    {.when = {Current("Rise")}, .cues = {{"Growl", 3}}, .revives = true}}},
    };
    // Die uses the large step clip raised in pitch to between 1.5 and 1.75, while Step uses the
    // medium one. Slip borrows the same large splash in water. Only Die has kills set, and its cue
    // comes at 11.
    s.sounds = {
        {.name = "Step", .clips = {"Medstep"}, .waterClip = "Medsplash", .volume = 0.3f, .volumeMax = 0.6f},
        {.name = "Growl", .clips = {"Proto1", "Proto2", "Proto3", "Proto4"}},
        {.name = "Chew", .clips = {"Chew"}, .volume = 0.1f},
        {.name = "Sniff", .clips = {"Sniff2"}, .pitchMin = 1.2f, .pitchMax = 1.5f, .volume = 0.25f},
        {.name = "Slip", .clips = {"Slip"}, .waterClip = "Largesplash", .volume = 0.5f},
        {.name = "Sleep", .clips = {"Idleherb"}, .pitchMin = 1.5f, .pitchMax = 1.75f, .volume = 0.5f},
        {.name = "Die",
         .clips = {"Largestep"},
         .waterClip = "Largesplash",
         .pitchMin = 1.5f,
         .pitchMax = 1.75f,
         .kills = true},
    };
    const std::string neck = "root/spine0/spine1/spine2/spine3/spine4/neck0";
    // The three spine bones take b at 2, 1.5 and 1. They are nested, so each one is also carried
    // by those before it, and spine2 ends up with 2 + 1.5 + 1 = 4.5 in total. spine3 and spine4
    // have no entry and simply follow. The neck and head have p at 1, where Pachy has -1.
    s.posture = {
        .yawMin = -20,
        .yawMax = 20,
        .pitchMin = -15,
        .pitchMax = 15,
        .rollDivisor = 16,
        .bends = {{.bones = Join({Chain(neck, "neck", 1, 3), {neck + "/neck1/neck2/neck3/head"}}),
                   .x = {.p = 1},
                   .y = {.r = 1},
                   .z = {.y = -1, .b = 1}},
                  {.bones = {"root/spine0"}, .z = {.b = 2}},
                  {.bones = {"root/spine0/spine1"}, .z = {.b = 1.5f}},
                  {.bones = {"root/spine0/spine1/spine2"}, .z = {.b = 1}},
                  {.bones = Chain("root/pelvis/tail0", "tail", 1, 8), .z = {.b = -1}}},
        .rest = {"Die", "Rise", "Sitting+", "Sitting-", "SitLoop", "SitGrowl", "SleepLoop"},
        .massFactor = 10,
    };
    return s;
}

}  // namespace

// Built before main starts, so code that runs during the initialisation of globals in another
// source file cannot rely on it being filled in yet.
const Species kProto = Proto();

}  // namespace dinosaurs
