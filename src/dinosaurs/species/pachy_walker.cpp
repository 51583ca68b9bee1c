// The Pachy walker: a head-butting walker with no jumps, whose attack is a number, whose A and D side-step, and
// which brakes twice as it settles into its stance. It bends like the two-stance walkers and snaps to the ground.

#include "dinosaurs/species/pachy_walker.hpp"

namespace dinosaurs {
namespace {

// Builds the whole description once, while kPachy is being initialised. Fields not named here keep
// the defaults of Species.
Species Pachy() {
    Species s;
    s.prefix = "Pachy";
    // Running is 2 here, not 3 or 4 as for other walkers, and the side-steps are 4 and -4. These
    // numbers are a contract with this creature's own animation states, so they cannot be copied
    // from another species.
    s.controls = {
        .state = {{kShift | kW, 2}, {kW, 1}, {kS, -1}, {kA, 4}, {kD, -4}},
        .button = ButtonParameter::AttackInt,
        .idle = {{k1, 1}, {k2, 2}, {k3, 3}, {kE, 3}, {k4, 4}, {k5, 5}, {k6, 6}, {k7, -1}},
        .lookBlocked = {"EatC", "Die", "SleepLoop", "StandC"},
    };
    // Applied before the rows, which still run: in its stance the body is slowed and moved twice a step.
    s.before = {{.when = {Either("StandA")}, .velZ = 0, .rateZ = 0.5f}};
    // Shared by the walk, run and side-step clips. The growl and attack entries repeat these two
    // steps by hand after their extra sound, so a change of rhythm has to be made there too.
    const std::vector<Cue> steps{{"Step", 6}, {"Step", 13}};
    // In each moving row with several sound entries, the entry without a condition comes last and
    // covers the plain clips. RunAttack keeps the run speed only before 0.6. The last row has no
    // condition, sets the speed to zero at the same 0.5 rate as the stance entry above, and so
    // must stay at the end. Strafe+ has direction -1.
    s.rows = {
        {.when = {Either("Walk"), Current("WalkGrowl")},
         .velZ = 0.2f,
         .turn = 1,
         .sounds = {{{Current("WalkGrowl")}, {{"Growl", 1}, {"Step", 6}, {"Step", 13}}}, {{}, steps}}},
        {.when = {Either("Walk-"), Current("WalkGrowl-")},
         .velZ = -0.175f,
         .turn = -1,
         .sounds = {{{Current("WalkGrowl-")}, {{"Growl", 1}, {"Step", 6}, {"Step", 13}}}, {{}, steps}}},
        {.when = {Either("Run"), Current("RunGrowl"), Current("RunAttack").Before(0.6)},
         .velZ = 0.45f,
         .rateZ = 0.5f,
         .turn = 1,
         .sounds = {{{Current("RunGrowl")}, {{"Growl", 1}, {"Step", 6}, {"Step", 13}}},
                    {{Current("RunAttack")}, {{"Atk", 3}, {"Step", 6}, {"Step", 13}}},
                    {{}, steps}}},
        {.when = {Either("Strafe+")},
         .velZ = 0.001f,
         .turn = 1,
         .axis = Axis::Side,
         .direction = -1,
         .sounds = {{{}, steps}}},
        {.when = {Either("Strafe-")}, .velZ = 0.001f, .turn = 1, .axis = Axis::Side, .sounds = {{{}, steps}}},
        {.velZ = 0,
         .rateZ = 0.5f,
         .sounds = {{{Current("EatA")}, {{"Chew", 10}}},
                    {{Current("EatB")}, {{"Chew", 1}, {"Chew", 4}, {"Chew", 8}, {"Chew", 12}}},
                    {{Current("SleepLoop")}, {{"Sleep", 2}}},
                    {{Current("StandB"), Current("StandD")}, {{"Growl", 2}}},
                    {{Current("StandC")}, {{"Sniff", 1}}},
                    {{Current("StandAttack")}, {{"Atk", 2}, {"Step", 3}}},
                    {.when = {Current("Die")}, .cues = {{"Atk", 1}, {"Die", 12}}, .whileAlive = true},
                    {.when = {Current("Rise")}, .cues = {{"Growl", 3}}, .revives = true}}},
    };
    // Step and Die share their clips, but only Die has kills set. The Die clip asks for Atk at 1
    // as its cry and for this Die sound at 12.
    s.sounds = {
        {.name = "Step", .clips = {"Medstep"}, .waterClip = "Medsplash", .volume = 0.3f, .volumeMax = 0.6f},
        {.name = "Growl", .clips = {"Pachy1", "Pachy3"}},
        {.name = "Atk", .clips = {"Pachy2", "Pachy4"}},
        {.name = "Chew", .clips = {"Chew"}, .volume = 0.1f},
        {.name = "Sniff", .clips = {"Sniff2"}, .volume = 0.5f},
        {.name = "Sleep", .clips = {"Idleherb"}, .volume = 0.25f},
        {.name = "Die", .clips = {"Medstep"}, .waterClip = "Medsplash", .kills = true},
    };
    const std::string neck = "root/spine0/spine1/spine2/spine3/neck0";
    // The weights build up towards the head: spine0 has only p, the next two bones add y and b,
    // and the neck and head add r. The signs of b are the reverse of the other walkers here, -1 in
    // front and 1 in the tail. The tail hangs from root, not the pelvis, and its chain starts at
    // tail1, so tail0 is left out.
    s.posture = {
        .yawMin = -25,
        .yawMax = 25,
        .pitchMin = -12,
        .pitchMax = 12,
        .balanceFactor = 8,
        .rollBeforeClamp = true,
        .bends = {{.bones = {"root/spine0"}, .x = {.p = -1}},
                  {.bones = {"root/spine0/spine1", "root/spine0/spine1/spine2"},
                   .x = {.p = -1},
                   .z = {.y = -1, .b = -1}},
                  {.bones = Join({Chain(neck, "neck", 1, 2), {neck + "/neck1/neck2/head"}}),
                   .x = {.p = -1},
                   .y = {.r = 1},
                   .z = {.y = -1, .b = -1}},
                  {.bones = Chain("root/tail0/tail1", "tail", 2, 6), .z = {.b = 1}}},
        .rest = {"StandToSleep", "SleepLoop", "StandToSleep-", "Die", "Rise"},
        .massFactor = 12,
    };
    return s;
}

}  // namespace

// Defined after the function that builds it and declared extern in the header, which lets pachy_cs
// refer to this one object from any file.
const Species kPachy = Pachy();

}  // namespace dinosaurs
