// The Comp walker: a small quick hunter with standing and running jumps, attacks from the air and the ground,
// and arms that follow the look. Its turns build up slowly, it walks backwards on a forward speed, and every
// step sounds at full volume.

#include "dinosaurs/species/comp_walker.hpp"

namespace dinosaurs {
namespace {

// Full path with each parent named, shared by the neck and both arms. It has to stay above kComp,
// because objects in one source file are initialised from top to bottom and Comp() reads it.
const std::string kSpine5 = "root/spine0/spine1/spine2/spine3/spine4/spine5";

// Builds the record once for kComp. The shared row helpers supply the side steps and the jumps,
// and the rows written out here supply the rest.
Species Comp() {
    Species s;
    s.prefix = "Comp";
    // Space stands first, so read from the top it gives 2 even with W held. Keys 3 and E share
    // idle 3.
    s.controls = {
        .state = {{kSpace, 2}, {kShift | kW, 3}, {kW, 1}, {kS, -1}, {kA, 10}, {kD, -10}},
        .turnTarget = 4,
        .turnRate = 0.025f,
        .idle = {{k1, 1}, {k2, 2}, {k3, 3}, {kE, 3}, {k4, 4}, {k5, 5}, {k6, 6}, {k7, 7}, {k8, -1}},
        .lookBlocked = {"SleepLoop", "Die", "StandE", "EatA", "EatB", "StandEat", "GroundAttack"},
    };
    const std::vector<Cue> steps{{"Step", 8}, {"Step", 7}};
    // Some states belong to the run row for only part of their clip: JumpAttack from 0.5 to 0.9,
    // RunAttackA before 0.9, RunJumpUp before 0.4. That is why the Atk cue of JumpAttack at 0 sits
    // in the last row, which has no condition and takes what is left. The two falling rows differ
    // in their number, 0.01 with the attack and 0.05 without, and only the attacking one has cues.
    s.rows = {
        {.when = {Either("StandA")}, .velZ = 0, .rateZ = 0.5f},
        {.when = {Either("Walk")}, .velZ = 0.2f, .rateZ = 0.025f, .turn = 1, .sounds = {{{}, steps}}},
        // Backwards on a forward speed: the translation turns it round.
        {.when = {Either("Walk-")},
         .velZ = 0.2f,
         .rateZ = 0.025f,
         .turn = -1,
         .direction = -1,
         .sounds = {{{}, steps}}},
        {.when = {Either("Run"), Current("RunGrowl"), Current("RunAttackB"), Current("RunJumpDown"),
                  Current("RunAttackA").Before(0.9), Current("RunJumpUp").Before(0.4),
                  Current("JumpAttack").Between(0.5, 0.9)},
         .velZ = 0.3f,
         .turn = 1,
         .sounds = {{{Current("Run")}, {{"Step", 4}, {"Step", 12}}},
                    {{Current("RunGrowl")}, {{"Growl", 2}, {"Step", 4}, {"Step", 12}}},
                    {{Current("RunJumpDown")}, {{"Step", 2}, {"Step", 3}, {"Step", 12}}},
                    {{Current("RunJumpUp")}, {{"Atk", 2}}},
                    {{}, {{"Atk", 2}, {"Step", 4}, {"Bite", 9}, {"Step", 12}}}}},
        SideStep("Strafe-", steps),
        SideStep("Strafe+", steps, -1),
        JumpRise(),
        JumpFall(Either("JumpLoopAttack"), 0.01f, {{{}, {{"Atk", 2}, {"Bite", 9}}}}),
        JumpFall(Current("JumpLoop"), 0.05f),
        {.velZ = 0,
         .rateZ = 0.5f,
         .vertical = VerticalSpeed::Set,
         .velY = 0,
         .lift = true,
         .sounds = {{{Current("StandJumpUp")}, {{"Atk", 0}}},
                    {{Current("StandJumpDown")}, {{"Step", 1}, {"Step", 2}}},
                    {{Current("JumpAttack")}, {{"Atk", 0}}},
                    {{Current("GroundAttack")}, {{"Atk", 2}, {"Bite", 4}}},
                    {{Current("AttackA"), Current("AttackB")}, {{"Atk", 2}, {"Bite", 9}}},
                    {{Current("EatA")}, {{"Bite", 2}}},
                    {{Current("StandB"), Current("StandC"), Current("StandD")}, {{"Growl", 1}}},
                    {{Current("StandE")}, {{"Call", 1}, {"Call", 4}, {"Call", 8}}},
                    {.when = {Current("Die")}, .cues = {{"Atk", 1}, {"Die", 12}}, .whileAlive = true},
                    {.when = {Current("Rise")}, .cues = {{"Growl", 1}}, .revives = true}}},
    };
    // Each name here answers to the cues in the rows. Die carries kills and is cued at 12 in a set
    // marked whileAlive, while the Rise set is marked revives. Call has one fixed clip, Comp4,
    // which Growl may also pick among its five.
    s.sounds = {
        {.name = "Step", .clips = {"Smallstep"}, .waterClip = "Smallsplash"},
        {.name = "Bite", .clips = {"Bite"}, .volume = 0.5f},
        {.name = "Die",
         .clips = {"Smallstep"},
         .waterClip = "Smallsplash",
         .pitchMin = 0.8f,
         .pitchMax = 1,
         .kills = true},
        {.name = "Call", .clips = {"Comp4"}},
        {.name = "Atk", .clips = {"Comp2", "Comp3", "Comp5"}, .pitchMax = 1.75f},
        {.name = "Growl", .clips = {"Comp1", "Comp2", "Comp3", "Comp4", "Comp5"}, .pitchMax = 1.5f},
    };
    const std::string neck = kSpine5 + "/neck0";
    // One bend covers eleven bones: spine0 to spine5, neck0 to neck3 and the head. The arms share
    // the factor 8 but put it in different slots, x on the left and y on the right, so they can't
    // be merged into one entry. The four airborne states are listed by name, so a new jump state
    // has to be added here as well as to a row.
    s.posture = {
        .bends = {{.bones = Join({Chain("root/spine0", "spine", 1, 5),
                                  Chain(neck, "neck", 1, 3),
                                  {neck + "/neck1/neck2/neck3/head"}}),
                   .x = {.p = -1},
                   .y = {.r = 1},
                   .z = {.y = -1, .b = 1}},
                  {.bones = Chain("root/pelvis/tail0", "tail", 1, 8), .z = {.b = -1}},
                  {.bones = {kSpine5 + "/left arm0"}, .x = {.p = 8}},
                  {.bones = {kSpine5 + "/right arm0"}, .y = {.p = 8}}},
        .rest = {"SleepLoop", "Sleep+", "Sleep-", "Die"},
        .testsIdle100 = true,
        .airborne = {"StandJumpUp", "RunJumpUp", "JumpLoop", "JumpLoopAttack"},
        .heightRate = 0.25f,
        .writesOnground = true,
        .slopeRate = 0.1f,
        .massFactor = 8,
    };
    return s;
}

}  // namespace

// Must follow kSpine5. Objects at namespace scope in other source files can't count on this one
// being initialised before them.
const Species kComp = Comp();

}  // namespace dinosaurs
