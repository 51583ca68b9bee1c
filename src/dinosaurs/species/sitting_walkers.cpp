// The sitting walkers: Styra and Tric. Heavy horned walkers that sit and sleep; they look with neck and head
// only, turn at half the steering when they walk, and slip on the run. The two differ only in their calls.

#include "dinosaurs/species/sitting_walkers.hpp"

namespace dinosaurs {
namespace {

// Fills one Species from a prefix and a list of calls, and everything else is fixed for both
// animals. The controls give the state and idle numbers, the rows tie animation states to speed,
// turning and cues, and the cues reach their clips through the names in the sound table. The
// posture then lists the bones that bend and the states in which the body rests. Names have to
// agree across these tables, since they are matched as text at set-up.
Species SittingWalker(std::string_view prefix, std::vector<std::string_view> calls) {
    Species s;
    // The prefix leads both bone paths and state names, giving "Tric/root/..." and "Tric|Walk". It
    // is a view, so it has to come from text that lives as long as the Species, as the literals
    // below do.
    s.prefix = prefix;
    // The E key shares idle 1 with the 1 key. Turning out and returning use the same rate, 0.025.
    s.controls = {
        .state = {{kSpace | kW, 2}, {kShift | kW, 3}, {kW, 1}, {kSpace | kS, -2}, {kS, -1}, {kA, 10}, {kD, -10}},
        .turnTarget = 1.5f,
        .turnRate = 0.025f,
        .returnRate = 0.025f,
        .idle = {{k1, 1}, {kE, 1}, {k2, 2}, {k3, 3}, {k4, 4}, {k5, 5}, {k6, 6}, {k7, 7}, {k8, -1}},
        .lookBlocked = {"Stand2C", "EatC", "SleepLoop", "Die1", "Die2"},
    };
    // Walking turns at 0.5, stepping back at -0.5 so that the steering reverses, and running at 1.
    // Attacks belong to the running row for their first part, up to 0.2 for the step attacks and
    // 0.5 for RunAttackB. In a row's sounds the set without states stands last, after the sets for
    // named states. The Die cue on step 12 falls at about 12/15 = 0.8 of the clip, and it is the
    // cue that ends the life, so removing it would leave the animal alive after Die1.
    s.rows = {
        // Only the state being entered settles the body.
        {.when = {Next("Stand1A"), Next("Stand2A"), Next("EatA"), Next("EatC")}, .velZ = 0, .rateZ = 0.25f},
        {.when = {Current("Walk"), Current("WalkGrowl"), Current("Step1"), Current("Step2"), Current("Step2ToWalk"),
                  Current("Step2ToEatA"), Current("Step2ToEatC"), Current("Step1ToStand2C")},
         .velZ = 0.05f,
         .rateZ = 0.25f,
         .turn = 0.5f,
         .sounds = {{{Current("WalkGrowl")}, {{"Growl", 1}, {"Step", 6}, {"Step", 13}}},
                    {{Current("Walk")}, {{"Step", 6}, {"Step", 13}}},
                    {{}, {{"Step", 9}}}}},
        {.when = {Current("Walk-"), Current("WalkGrowl-"), Current("Step1-"), Current("Step2-"),
                  Current("Step1ToWalk-"), Current("Step2-ToSit"), Current("Step1-ToStand1C"),
                  Current("Step1-ToStand1D")},
         .velZ = -0.05f,
         .turn = -0.5f,
         .sounds = {{{Current("WalkGrowl-")}, {{"Growl", 1}, {"Step", 4}, {"Step", 11}}},
                    {{Current("Walk-")}, {{"Step", 4}, {"Step", 11}}},
                    {{}, {{"Step", 9}}}}},
        {.when = {Either("Strafe1+"), Either("Strafe2+")},
         .velZ = 0.001f,
         .turn = 0.5f,
         .axis = Axis::Side,
         .direction = -1,
         .sounds = {{{}, {{"Step", 5}, {"Step", 12}}}}},
        {.when = {Either("Strafe1-"), Either("Strafe2-")},
         .velZ = 0.001f,
         .turn = 0.5f,
         .axis = Axis::Side,
         .sounds = {{{}, {{"Step", 5}, {"Step", 12}}}}},
        {.when = {Either("Run"), Current("RunGrowl"), Current("Step2ToRun"), Current("RunAttackA"),
                  Current("Step1Attack").Before(0.2), Current("Step2Attack").Before(0.2),
                  Current("RunAttackB").Before(0.5)},
         .velZ = 0.4f,
         .turn = 1,
         .sounds = {{{Current("Run"), Next("Run"), Current("Step2ToRun")}, {{"Step", 3}, {"Step", 6}}},
                    {{Current("RunAttackB")}, {{"Growl", 2}, {"Slip", 6}}},
                    {{}, {{"Growl", 2}, {"Step", 3}, {"Step", 6}}}}},
        {.velZ = 0,
         .sounds = {{{Current("EatA")}, {{"Chew", 10}}},
                    {{Current("EatB")}, {{"Chew", 1}, {"Chew", 4}, {"Chew", 8}, {"Chew", 12}}},
                    {{Current("SleepLoop")}, {{"Sleep", 2}}},
                    {{Current("SitGrowl")}, {{"Growl", 2}}},
                    {{Current("Stand1B")}, {{"Growl", 2}, {"Slip", 3}}},
                    {{Current("Stand1C")}, {{"Growl", 2}, {"Step", 5}, {"Step", 6}, {"Sniff", 9}}},
                    {{Current("Stand1D")}, {{"Sniff", 1}, {"Growl", 4}, {"Step", 9}, {"Step", 11}}},
                    {{Current("Stand2B")}, {{"Growl", 2}, {"Slip", 3}}},
                    {{Current("Stand2C")}, {{"Sniff", 1}}},
                    {{Current("Stand1Attack"), Current("Stand2Attack")}, {{"Growl", 2}, {"Step", 5}, {"Step", 6}}},
                    {.when = {Current("Rise1"), Current("Rise2")}, .cues = {{"Growl", 3}}, .revives = true},
                    {.when = {Current("Die1")}, .cues = {{"Growl", 2}, {"Die", 12}}, .whileAlive = true},
                    {.when = {Current("Die2")}, .cues = {{"Growl", 2}, {"Die", 10}}, .whileAlive = true}}},
    };
    // The calls arrive by value and are moved into Growl, so they must not be read after this.
    // Slip and Die share one splash, which is loaded once because clip names are gathered without
    // repeats.
    s.sounds = {
        {.name = "Step", .clips = {"Medstep"}, .waterClip = "Medsplash", .volume = 0.3f, .volumeMax = 0.6f},
        {.name = "Growl", .clips = std::move(calls)},
        {.name = "Sniff", .clips = {"Sniff2"}, .pitchMin = 1.2f, .pitchMax = 1.5f, .volume = 0.25f},
        {.name = "Chew", .clips = {"Chew"}, .volume = 0.1f},
        {.name = "Sleep", .clips = {"Idleherb"}, .pitchMin = 1.5f, .pitchMax = 1.75f, .volume = 0.5f},
        {.name = "Slip", .clips = {"Slip"}, .waterClip = "Largesplash", .volume = 0.5f},
        {.name = "Die",
         .clips = {"Largestep"},
         .waterClip = "Largesplash",
         .pitchMin = 1.5f,
         .pitchMax = 1.75f,
         .kills = true},
    };
    // The neck hangs below five spine bones, spine0 to spine4. A path that does not match the
    // model is logged as an error and its bone is left out of the bend.
    const std::string neck = "root/spine0/spine1/spine2/spine3/spine4/neck0";
    // The neck chain gives neck0 to neck3, and the head is joined on by hand because its name does
    // not follow the numbered pattern: five bones in one bend. Roll goes to their y axis here. The
    // spine and the nine tail bones take the same term with opposite signs. Rise1 and Rise2 count
    // as rest together with the deaths, as they start from the ground.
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
                  {.bones = Chain("root/spine0", "spine", 1, 2), .z = {.b = 1}},
                  {.bones = Chain("root/pelvis/tail0", "tail", 1, 8), .z = {.b = -1}}},
        .rest = {"Die1", "Die2", "Rise1", "Rise2", "Sitting+", "Sitting-", "SitLoop", "SitGrowl", "SleepLoop"},
    };
    return s;
}

}  // namespace

// Four clips stand behind the one Growl sound, and each time it plays one of them is picked at
// random.
const Species kStyra = SittingWalker("Styra", {"Styra1", "Styra2", "Styra3", "Styra4"});
const Species kTric = SittingWalker("Tric", {"Tric1", "Tric2", "Tric3", "Tric4"});

}  // namespace dinosaurs
