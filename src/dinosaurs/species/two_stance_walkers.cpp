// The two-stance walkers: Bary, Carn, Rex and Spino. They stand, step and strafe in two stances and walk, run,
// eat, sleep, die and rise through named transitions; the stance is whatever state plays. They differ in their
// speeds, the frame of the bite in place, their calls and how heavy their steps sound.

#include "dinosaurs/species/two_stance_walkers.hpp"

namespace dinosaurs {
namespace {

// Describes four animals with one template: a Member carries speeds, bite frame and clips, and
// TwoStanceWalker spreads them over the rows and sounds of a Species. Windowed and Concat build
// the conditions of a row from plain states and from states limited in time. Many transitions are
// cut at 0.6, with the earlier part in a moving row and the later part in the standing row, so the
// row lists have to be kept in step with each other.
struct Member {
    std::string_view prefix;
    // Forward speeds of the walking and the running row.
    float walk, run;
    // Step on the 0 to 15 clock at which the standing attacks play Bite; 7 is a little before the
    // middle of the clip.
    int biteFrame;
    // The clips behind "Growl" and "Atk"; an attack picks from its own list, and so does a death's
    // first cue.
    std::vector<std::string_view> growls, attacks;
    std::string_view step, splash;
};

// Gives each state the same time limit, on one side or the other: before = true with 0.6 covers
// the time up to 0.6, false the time after it. The tests look at the current state and not at the
// one being faded in.
std::vector<When> Windowed(std::initializer_list<std::string_view> states, bool before, double at) {
    std::vector<When> out;
    for (std::string_view s : states) out.push_back(before ? Current(s).Before(at) : Current(s).After(at));
    return out;
}

// The first list is taken by value and becomes the result, so the caller's lists stay unchanged,
// even if the same one is passed twice.
template <class T>
std::vector<T> Concat(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Species TwoStanceWalker(const Member& m) {
    Species s;
    s.prefix = m.prefix;
    s.widensWindows = true;
    s.controls = {
        .state = {{kSpace, 2}, {kShift | kW, 3}, {kW, 1}, {kS, -2}, {kA, 10}, {kD, -10}},
        .idle = {{k1, 1}, {kE, 1}, {k2, 2}, {k3, 3}, {k4, 4}, {k5, 5}, {k6, 6}, {k7, 7}, {k8, -1}},
        .lookBlocked = {"EatA", "EatB", "EatC", "Die1", "Die2", "SleepLoop", "Stand2B", "Stand2D"},
    };
    // Transitions that walk until 0.6 and stand from there on. The standing row spells the same
    // names out again with the two step attacks added, so a new transition belongs in both lists
    // or it loses one of its halves.
    const std::initializer_list<std::string_view> ends = {"WalkToStand2",   "RunToStand1", "Step1+",     "Step2+",
                                                          "Step2ToStand1C", "Step2ToEatA", "Step2ToEatC"};
    const std::vector<Cue> steps{{"Step", 6}, {"Step", 13}};
    // A step attack passes through two rows: at running speed up to 0.6 with Atk on 2 and Bite on
    // 5, then standing with a footfall on 9. A cue has to lie in the part its row covers: Bite on
    // 5 is about 5/15 = 0.33, before the limit. The backward steps work the other way round and
    // start moving after 0.4, so their footfall on 12, about 0.8, lies inside.
    s.rows = {
        {.when = Concat({Next("Stand1A"), Current("Stand1A"), Next("Stand2A"), Current("Stand2A")},
                        Windowed({"WalkToStand2", "RunToStand1", "Step1+", "Step2+", "Step2ToStand1C", "Step2ToEatA",
                                  "Step2ToEatC", "Step1Attack", "Step2Attack"},
                                 false, 0.6)),
         .velZ = 0,
         .rateZ = 0.5f,
         .sounds = {{{Current("Step1Attack"), Current("Step2Attack")}, {{"Step", 9}}}}},
        {.when = Concat({Current("Walk"), Current("WalkGrowl"), Current("Stand1ToWalk"), Current("Stand2ToWalk")},
                        Windowed(ends, true, 0.6)),
         .velZ = m.walk,
         .turn = 1,
         .sounds = {{{Current("WalkGrowl")}, {{"Growl", 1}, {"Step", 6}, {"Step", 13}}},
                    {{Current("Walk")}, steps},
                    {{Current("Stand2ToWalk")}, {{"Step", 13}}},
                    {{}, {{"Step", 8}, {"Step", 13}}}}},
        {.when = Windowed({"Step1-", "Step2-", "Step1ToStand2B", "Step1ToStand2D", "Step1ToSleep"}, false, 0.4),
         .velZ = -0.3f,
         .turn = -1,
         .sounds = {{{}, {{"Step", 12}}}}},
        {.when =
             Concat({Current("Run"), Current("RunGrowl"), Current("RunAttackA"), Current("RunAttackB"),
                     Current("WalkAttackA"), Current("WalkAttackB"), Current("Stand1ToRun"), Current("Stand2ToRun")},
                    Windowed({"Step1Attack", "Step2Attack"}, true, 0.6)),
         .velZ = m.run,
         .turn = 1,
         .sounds = {{{Current("RunGrowl")}, {{"Growl", 1}, {"Step", 6}, {"Step", 13}}},
                    {{Current("Run")}, steps},
                    {{Current("Stand1ToRun"), Current("Stand2ToRun")}, {{"Step", 8}}},
                    {{Current("Step1Attack"), Current("Step2Attack")}, {{"Atk", 2}, {"Bite", 5}}},
                    {{}, {{"Atk", 2}, {"Step", 6}, {"Bite", 10}, {"Step", 13}}}}},
        // Side steps change sign with the stance.
        {.when = {Current("Strafe1+"), Current("Strafe2-")},
         .velZ = 0.01f,
         .turn = 1,
         .axis = Axis::Side,
         .direction = -1,
         .sounds = {{{}, steps}}},
        {.when = {Current("Strafe1-"), Current("Strafe2+")},
         .velZ = 0.01f,
         .turn = 1,
         .axis = Axis::Side,
         .sounds = {{{}, steps}}},
        {.velZ = 0,
         .sounds = {{{Current("EatA")}, {{"Eat", 4}}},
                    {{Current("SleepLoop")}, {{"Sleep", 2}}},
                    {{Current("Stand1B")}, {{"Growl", 1}}},
                    {{Current("Stand1C")}, {{"Sniff", 4}, {"Sniff", 7}, {"Sniff", 10}}},
                    {{Current("Stand2B")}, {{"Bite", 4}, {"Bite", 6}, {"Bite", 8}}},
                    {{Current("Stand2C")}, {{"Growl", 1}}},
                    {{Current("Stand2D")}, {{"Sniff", 1}}},
                    {{Current("Stand1Attack"), Current("Stand2Attack")},
                     {{"Step", 6}, {"Bite", m.biteFrame}, {"Step", 13}}},
                    {.when = {Current("Rise1"), Current("Rise2")}, .cues = {{"Growl", 3}}, .revives = true},
                    {.when = {Current("Die1")}, .cues = {{"Atk", 1}, {"Die", 12}}, .whileAlive = true},
                    {.when = {Current("Die2")}, .cues = {{"Atk", 1}, {"Die", 10}}, .whileAlive = true}}},
    };
    // Step takes its clip and splash from the Member, while Die keeps the large step for the whole
    // family. When both use the same splash, as for Rex, it still enters the clip list once.
    s.sounds = {
        {.name = "Growl", .clips = m.growls},
        {.name = "Atk", .clips = m.attacks},
        {.name = "Bite", .clips = {"Bite"}, .pitchMin = 0.75f, .pitchMax = 1, .volume = 0.5f},
        {.name = "Sleep", .clips = {"Idlecarn"}, .volume = 0.25f},
        {.name = "Sniff", .clips = {"Sniff1"}, .volume = 0.5f},
        {.name = "Eat", .clips = {"Swallow"}, .volume = 0.1f},
        {.name = "Step", .clips = {m.step}, .waterClip = m.splash, .volume = 0.5f, .volumeMax = 0.75f},
        {.name = "Die", .clips = {"Largestep"}, .waterClip = "Largesplash", .kills = true},
    };
    // Here the neck hangs below four spine bones, spine0 to spine3.
    const std::string neck = "root/spine0/spine1/spine2/spine3/neck0";
    // Looking is spread along the body: spine0 takes pitch alone, spine1 and spine2 add yaw, and
    // neck0 to neck2 with the head add roll. A bone carries its children along, so the head ends
    // up with the sum of these bends. The tail chain starts at tail1 and runs to tail6, which
    // leaves tail0 straight.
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
        .rest = {"Die1", "Die2", "Rise1", "Rise2", "Stand2ToSleep", "SleepToStand2", "SleepLoop"},
    };
    return s;
}

}  // namespace

// The values are matched to the Member by position: walk 0.3, run 0.5, bite on step 8, then
// growls, attacks, step and splash.
const Species kBary =
    TwoStanceWalker({"Bary", 0.3f, 0.5f, 8, {"Bary1", "Bary2"}, {"Bary3", "Bary4"}, "Medstep", "Medsplash"});
const Species kCarn =
    TwoStanceWalker({"Carn", 0.3f, 0.5f, 7, {"Carn1", "Carn2"}, {"Carn3", "Carn4"}, "Medstep", "Medsplash"});
// Faster than Bary and Carn, with a heavier step. Rex5 is a growl although it is numbered after
// the attack clips, so the lists cannot be derived from the numbers.
const Species kRex =
    TwoStanceWalker({"Rex", 0.35f, 0.6f, 7, {"Rex1", "Rex2", "Rex5"}, {"Rex3", "Rex4"}, "Bigstep", "Largesplash"});
const Species kSpino =
    TwoStanceWalker({"Spino", 0.35f, 0.6f, 7, {"Spino1", "Spino2"}, {"Spino3", "Spino4"}, "Bigstep", "Largesplash"});

}  // namespace dinosaurs
