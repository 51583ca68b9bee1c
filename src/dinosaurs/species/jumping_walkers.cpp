// The jumping walkers: Rap, Troo, Ovi and Dilo. One rig, one key map and one motion table; they differ in the
// calls they make, a bite while falling, an extra idle, and how they count their meshes.

#include "dinosaurs/species/jumping_walkers.hpp"

namespace dinosaurs {
namespace {

/// The calls that differ between the members, by where the table asks for them.
struct Voices {
    // These three are whole cues because a member may move the call within the clip: the run growl
    // comes at 1 for Rap and Troo and at 2 for Ovi and Dilo.
    Cue walkGrowl, runGrowl, jumpUp;
    // Names only; the table fixes when each is played. They are views, so they have to point at
    // text that outlives them, as the string literals below do.
    std::string_view runAttackB, runAttack, fallAttack, growl, standJump, jumpAttack, attack, death, rise;
    // Complete cue lists, since the members differ in how many sounds they make here. A member
    // that leaves fall out gets an empty list and so adds no cue to the plain fall; only Ovi fills
    // it.
    std::vector<Cue> standD, fall;
    // Turns on the StandB call, which asks for GrowlB. Only Dilo sets it, and only Dilo has a
    // sound of that name, so another member that sets it needs a GrowlB entry too.
    bool standB = false;
};

// Base of the neck and arm paths. It is read while the four species are being built, so it has to
// be defined above them.
const std::string kSpine5 = "root/spine0/spine1/spine2/spine3/spine4/spine5";

// Builds one member from the shared tables. The voices decide which sound a cue asks for, and the
// sounds list says what that name plays, so every name in v needs an entry in sounds. The table
// itself also asks for Step, Bite, Eat, Sleep and Die by name, and each member has to supply those
// as well.
Species JumpingWalker(std::string_view prefix, const Voices& v, std::vector<Sound> sounds, bool countsWithFirst) {
    Species s;
    s.prefix = prefix;
    // Ctrl alone gives -4 and W alone gives 1, but both keys are also down in the Ctrl and W
    // chord, which gives 3; the chord is therefore listed ahead of either key.
    s.controls = {
        .state = {{kSpace, 2}, {kShift | kW, 4}, {kCtrl | kW, 3}, {kW, 1}, {kS, -1}, {kA, 10}, {kD, -10}, {kCtrl, -4}},
        .turnTarget = 2,
        .idle = {{k1, 1}, {k2, 2}, {kE, 2}, {k3, 3}, {k4, 4}, {k5, 5}, {k6, 6}, {k7, 7}, {k8, -1}},
        .keepsIdle100 = true,
        .lookBlocked = {"SleepLoop", "Die", "StandE", "EatA", "EatB", "StandEat", "GroundAttack"},
    };
    // The plain two-step rhythm, shared by Walk and both side-steps. WalkGrowl spells the same
    // steps out again because it puts a growl in front of them.
    const std::vector<Cue> steps{{"Step", 6}, {"Step", 14}};
    // Steps+ moves the body only before 0.15 and from 0.45 to 0.65, about 0.35 of its cycle, and
    // Steps- for 0.25 of it; their step sounds are listed in the last row. In the run row the
    // sound entry without a condition comes after the named clips and is left for RunAttackA and
    // JumpAttack. JumpAttack runs only from 0.5 to 0.7, and its own call at 1 is in the last row.
    // That row has no condition and stops the body, so new rows go above it.
    s.rows = {
        {.when = {Next("Walk"), Current("Walk"), Current("WalkGrowl"), Current("StandToWalk"),
                  Current("WalkToStand").Before(0.5), Current("Steps+").Before(0.15),
                  Current("Steps+").Between(0.45, 0.65), Current("StepsGrowl+").Before(0.15),
                  Current("StepsGrowl+").Between(0.45, 0.65)},
         .velZ = 0.2f,
         .turn = 1,
         .sounds = {{{Current("Walk")}, steps},
                    {{Current("WalkGrowl")}, {v.walkGrowl, {"Step", 6}, {"Step", 14}}},
                    {{Current("StandToWalk")}, {{"Step", 10}}}}},
        {.when = {Current("Steps-").Between(0.25, 0.4), Current("Steps-").Between(0.75, 0.85),
                  Current("StepsGrowl-").Between(0.25, 0.4), Current("StepsGrowl-").Between(0.75, 0.85)},
         .velZ = -0.2f,
         .turn = -1},
        {.when = {Next("Run"), Current("Run"), Current("RunGrowl"), Current("RunAttackB"), Current("RunJumpDown"),
                  Current("RunAttackA").Before(0.7), Current("RunJumpUp").Before(0.4),
                  Current("JumpAttack").Between(0.5, 0.7)},
         .velZ = 0.8f,
         .rateZ = 0.15f,
         .turn = 1,
         .sounds = {{{Current("Run"), Next("Run")}, {{"Step", 4}, {"Step", 12}}},
                    {{Current("RunGrowl")}, {v.runGrowl, {"Step", 4}, {"Step", 12}}},
                    {{Current("RunJumpDown")}, {{"Step", 2}, {"Step", 3}, {"Step", 12}}},
                    {{Current("RunJumpUp")}, {v.jumpUp}},
                    {{Current("RunAttackB")}, {{v.runAttackB, 2}, {"Step", 4}, {"Bite", 9}, {"Step", 12}}},
                    {{}, {{v.runAttack, 2}, {"Step", 4}, {"Bite", 9}, {"Step", 12}}}}},
        SideStep("Strafe-", steps),
        SideStep("Strafe+", steps, -1),
        JumpRise(),
        JumpFall(Either("JumpLoopAttack"), 0.025f, {{{}, {{v.fallAttack, 2}, {"Bite", 9}}}}),
        JumpFall(Current("JumpLoop"), 0.05f, {{{}, v.fall}}),
        {.velZ = 0,
         .vertical = VerticalSpeed::Set,
         .velY = 0,
         .sounds = {{{Current("WalkToStand"), Current("RunToStand")}, {{"Step", 10}}},
                    {{Current("Steps+")}, {{"Step", 3}, {"Step", 10}}},
                    {{Current("Steps-")}, {{"Step", 7}, {"Step", 13}}},
                    {{Current("StepsGrowl+")}, {{"Step", 3}, {v.growl, 2}, {"Step", 10}}},
                    {{Current("StepsGrowl-")}, {{"Step", 7}, {v.growl, 2}, {"Step", 13}}},
                    {{Current("StandJumpUp")}, {{v.standJump, 0}}},
                    {{Current("StandJumpDown")}, {{"Step", 1}, {"Step", 2}}},
                    {{Current("JumpAttack")}, {{v.jumpAttack, 1}}},
                    {{Current("GroundAttack")}, {{v.attack, 2}, {"Bite", 4}}},
                    {{Current("AttackA"), Current("AttackB")}, {{v.attack, 2}, {"Bite", 9}}},
                    {{Current("EatA")}, {{"Eat", 2}}},
                    {{Current(v.standB ? "StandB" : "")}, {{"GrowlB", 1}}},
                    {{Current("StandC")}, {{v.growl, 2}}},
                    {{Current("StandD")}, v.standD},
                    {{Current("StandE")}, {{"Bite", 4}, {"Bite", 7}, {"Bite", 9}}},
                    {{Current("SleepLoop")}, {{"Sleep", 14}}},
                    {.when = {Current("Die")}, .cues = {{v.death, 1}, {"Die", 12}}, .whileAlive = true},
                    {.when = {Current("Rise")}, .cues = {{v.rise, 1}}, .revives = true}}},
    };
    // The list was taken by value, so it can be moved out here; sounds must not be read after this
    // line.
    s.sounds = std::move(sounds);
    const std::string neck = kSpine5 + "/neck0";
    // One weight serves eleven bones: spine0 to spine5, neck0 to neck3 and the head. The tail has
    // b at -1 where they have 1. The two arms take the same p of 8 but on different axes, x for
    // the left and y for the right, so one entry cannot cover both. The last two flags are set
    // from one parameter and are always opposites.
    s.posture = {
        .bends = {{.bones = Join({Chain("root/spine0", "spine", 1, 5),
                                  Chain(neck, "neck", 1, 3),
                                  {neck + "/neck1/neck2/neck3/head"}}),
                   .x = {.p = -1},
                   .y = {.r = 1},
                   .z = {.y = -1, .b = 1}},
                  {.bones = Chain("root/pelvis/tail0", "tail", 1, 11), .z = {.b = -1}},
                  {.bones = {kSpine5 + "/left arm0"}, .x = {.p = 8}},
                  {.bones = {kSpine5 + "/right arm0"}, .y = {.p = 8}}},
        .rest = {"SleepLoop", "Sleep+", "Sleep-", "Die"},
        .testsIdle100 = true,
        .airborne = {"StandJumpUp", "RunJumpUp", "JumpLoop", "JumpLoopAttack"},
        .heightRate = 0.1f,
        .writesOnground = true,
        .slopeRate = 0.1f,
        .massFactor = 8,
        .eyesOnFirstRenderer = !countsWithFirst,
        .countsFirstRenderer = countsWithFirst,
    };
    return s;
}

Sound Step() { return {"Step", {"Smallstep"}, "Smallsplash", 1, 1.25f, 0.3f, 0.6f}; }
// Uses the same clips as Step but at a lower pitch, 0.8 to 1, and with kills set. It has to keep
// its own name so that ordinary footsteps do not carry that flag.
Sound Die() {
    return {.name = "Die",
            .clips = {"Smallstep"},
            .waterClip = "Smallsplash",
            .pitchMin = 0.8f,
            .pitchMax = 1,
            .kills = true};
}
Sound Bite() { return {.name = "Bite", .clips = {"Bite"}, .volume = 0.5f}; }
Sound Eat() { return {.name = "Eat", .clips = {"Swallow"}, .pitchMin = 3, .pitchMax = 3.5f, .volume = 0.025f}; }
// The volume is a parameter because the members differ: 0.05 for Rap and Troo, 0.025 for Ovi and
// Dilo.
Sound Sleep(float volume) {
    return {.name = "Sleep", .clips = {"Idlecarn"}, .pitchMin = 3, .pitchMax = 3.5f, .volume = volume};
}

// Shared by Rap and Troo, so both need sounds named Growl, AtkA, AtkB and Call, each with clips of
// its own. It must stay above the two species, which read it during initialisation.
const Voices kRaptorVoices{
    .walkGrowl = {"Growl", 2},
    .runGrowl = {"Growl", 1},
    .jumpUp = {"AtkB", 2},
    .runAttackB = "AtkB",
    .runAttack = "AtkA",
    .fallAttack = "AtkB",
    .growl = "Growl",
    .standJump = "AtkB",
    .jumpAttack = "AtkA",
    .attack = "AtkB",
    .death = "AtkB",
    .rise = "AtkA",
    .standD = {{"Call", 1}, {"Call", 4}, {"Call", 8}},
};

}  // namespace

// Growl and AtkB both draw on Rap6, so that clip can be heard as a growl and as an attack. The
// false at the end puts the eyes on the first renderer and leaves that renderer out of the count.
const Species kRap = JumpingWalker("Rap", kRaptorVoices,
                                   {Step(),
                                    Die(),
                                    {.name = "Growl", .clips = {"Rap5", "Rap6"}},
                                    {.name = "AtkA", .clips = {"Rap2", "Rap3"}},
                                    {.name = "AtkB", .clips = {"Rap1", "Rap6", "Rap4"}},
                                    {.name = "Call", .clips = {"Rap4"}, .pitchMin = 0.9f, .pitchMax = 1.1f},
                                    Bite(),
                                    Eat(),
                                    Sleep(0.05f)},
                                   false);

// Troo differs from Rap only in its prefix, its clips and the final flag. True here counts the
// first renderer and takes the eyes off it.
const Species kTroo = JumpingWalker("Troo", kRaptorVoices,
                                    {Step(),
                                     Die(),
                                     {.name = "Growl", .clips = {"Troo5", "Troo6"}},
                                     {.name = "AtkA", .clips = {"Troo3", "Troo6"}},
                                     {.name = "AtkB", .clips = {"Troo1", "Troo2", "Troo4"}},
                                     {.name = "Call", .clips = {"Troo4"}, .pitchMin = 0.9f, .pitchMax = 1.1f},
                                     Bite(),
                                     Eat(),
                                     Sleep(0.05f)},
                                    true);

// A single Atk sound stands in every attack slot, so the choice between the table's attack names
// has no effect here. The fall list adds three bites, at 2, 6 and 10, to the plain JumpLoop.
const Species kOvi = JumpingWalker("Ovi",
                                   {.walkGrowl = {"Growl", 2},
                                    .runGrowl = {"Growl", 2},
                                    .jumpUp = {"Atk", 2},
                                    .runAttackB = "Atk",
                                    .runAttack = "Atk",
                                    .fallAttack = "Atk",
                                    .growl = "Growl",
                                    .standJump = "Atk",
                                    .jumpAttack = "Atk",
                                    .attack = "Atk",
                                    .death = "Atk",
                                    .rise = "Growl",
                                    .standD = {{"Call", 1}, {"Call", 4}, {"Call", 8}},
                                    .fall = {{"Bite", 2}, {"Bite", 6}, {"Bite", 10}}},
                                   {Step(),
                                    Die(),
                                    {.name = "Growl", .clips = {"Ovi2", "Ovi5", "Ovi6"}},
                                    {.name = "Atk", .clips = {"Ovi1", "Ovi3"}},
                                    {.name = "Call", .clips = {"Ovi4"}},
                                    Bite(),
                                    Eat(),
                                    Sleep(0.025f)},
                                   true);

// The growl slots are not interchangeable: walking uses GrowlC, running GrowlB, and the steps and
// StandC use GrowlA. StandD is a single growl here, where the other members call three times.
const Species kDilo = JumpingWalker("Dilo",
                                    {.walkGrowl = {"GrowlC", 2},
                                     .runGrowl = {"GrowlB", 2},
                                     .jumpUp = {"GrowlB", 2},
                                     .runAttackB = "GrowlC",
                                     .runAttack = "GrowlC",
                                     .fallAttack = "GrowlC",
                                     .growl = "GrowlA",
                                     .standJump = "GrowlB",
                                     .jumpAttack = "GrowlA",
                                     .attack = "GrowlC",
                                     .death = "GrowlC",
                                     .rise = "GrowlB",
                                     .standD = {{"GrowlA", 1}},
                                     .standB = true},
                                    {Step(),
                                     Die(),
                                     {.name = "GrowlA", .clips = {"Dilo1", "Dilo2"}},
                                     {.name = "GrowlB", .clips = {"Dilo3", "Dilo6"}},
                                     {.name = "GrowlC", .clips = {"Dilo4", "Dilo5"}},
                                     Bite(),
                                     Eat(),
                                     Sleep(0.025f)},
                                    false);

}  // namespace dinosaurs
