// The rising walkers: Igua, Oura and Para. Two stances, and from either the animal rears up on its hind legs
// while the left button is held; risen, it steps forwards and backwards and calls. They differ in their calls,
// how far they look and how their necks bend: Oura has no roll, Para calls where the others growl.

#include "dinosaurs/species/rising_walkers.hpp"

namespace dinosaurs {
namespace {

// Builds three Species records from one template: a Member holds what differs between the animals,
// and RisingWalker turns it into controls, movement rows, sounds and bends. The tables refer to
// each other by name: a cue in a row finds its sound through the sound's name, and the sound names
// its clips, so a renamed entry has to change in both places. The records are filled once as
// namespace constants, and the header's aliases take them as template arguments.
struct Member {
    std::string_view prefix;
    // Views of string literals, so the copies kept in the Species stay valid after the Member is
    // gone. An empty calls list marks an animal that has growls alone.
    std::vector<std::string_view> growls, calls;
    // One yaw serves both sides, while pitch has separate limits: 30, -15, 20 becomes yaw -30 to
    // 30 and pitch -15 to 20.
    float yaw, pitchMin, pitchMax;
    bool noRoll;
};

Species RisingWalker(const Member& m) {
    Species s;
    s.prefix = m.prefix;
    s.controls = {
        .state = {{kSpace | kW, 2}, {kShift | kW, 3}, {kW, 1}, {kSpace | kS, -2}, {kS, -1}, {kA, 10}, {kD, -10}},
        .turnTarget = 1,
        .button = ButtonParameter::RiseBool,
        .idle = {{k1, 1}, {kE, 1}, {k2, 2}, {k3, 3}, {k4, 4}, {k5, 5}, {k6, 6}, {k7, -1}},
        .lookBlocked = {"Stand1D", "EatC", "Rise1", "Rise2", "Rise1-", "Rise2-", "Die1", "Die2"},
    };
    const bool calls = !m.calls.empty();
    // The cue name is chosen so that it matches a sound that exists. Para has calls and gets
    // "Call"; Igua and Oura get "Growl", since a cue naming an absent sound resolves to -1 and
    // stays silent.
    const std::string_view call = calls ? "Call" : "Growl";
    // Footfalls on the clock that runs from 0 to 15 over one clip, shared by walking, side steps
    // and running.
    const std::vector<Cue> steps{{"Step", 5}, {"Step", 12}};
    // Step states carry a 0.8 limit because the animal stops moving before such a clip ends, while
    // looping states such as Walk have none. The last row names no state and holds the sounds of
    // standing, eating, sleeping, rising and dying at zero speed.
    s.rows = {
        {.when = {Next("Stand1A"), Next("Rise1Stand"), Next("Rise2Stand")}, .velZ = 0},
        {.when = {Current("Walk"), Current("WalkGrowl"), Current("Step2ToWalk"), Current("Step1").Before(0.8),
                  Current("Step2").Before(0.8), Current("Rise1Step+").Before(0.8), Current("Rise2Step+").Before(0.8),
                  Current("Step2ToEatA").Before(0.8), Current("Step2ToEatC").Before(0.8)},
         .velZ = 0.05f,
         .turn = 1,
         .sounds = {{{Current("WalkGrowl")}, {{call, 1}, {"Step", 5}, {"Step", 12}}},
                    {{Current("Walk")}, steps},
                    {{}, {{"Step", 9}}}}},
        {.when = {Current("Walk-"), Current("Step1ToWalk-"), Current("Step1ToStand1D"), Current("Step2-ToSit"),
                  Current("Rise1Step-").Before(0.8), Current("Rise2Step-").Before(0.8), Current("Step1-").Before(0.8),
                  Current("Step2-").Before(0.8)},
         .velZ = -0.05f,
         .turn = -1,
         .sounds = {{{Current("Walk-")}, steps}, {{}, {{"Step", 9}}}}},
        {.when = {Either("Strafe1+"), Either("Strafe2-")},
         .velZ = 0.001f,
         .turn = 1,
         .axis = Axis::Side,
         .direction = -1,
         .sounds = {{{}, steps}}},
        {.when = {Either("Strafe1-"), Either("Strafe2+")},
         .velZ = 0.001f,
         .turn = 1,
         .axis = Axis::Side,
         .sounds = {{{}, steps}}},
        {.when = {Either("Run"), Current("Step2ToRun"), Current("RunGrowl")},
         .velZ = 0.4f,
         .turn = 1,
         .sounds = {{{Current("RunGrowl")}, {{"Growl", 2}, {"Step", 5}, {"Step", 12}}}, {{}, steps}}},
        {.velZ = 0,
         .sounds = {{{Current("EatA")}, {{"Chew", 10}}},
                    {{Current("EatB")}, {{"Chew", 1}, {"Chew", 4}, {"Chew", 8}, {"Chew", 12}}},
                    {{Current("SleepLoop")}, {{"Sleep", 2}}},
                    {{Current("Stand1C"), Current("Stand2C"), Current("Rise1Growl")}, {{call, 2}}},
                    {{Current("SitGrowl"), Current("Stand1B"), Current("Stand2B"), Current("Rise1"), Current("Rise2"),
                      Current("Rise2Growl")},
                     {{"Growl", 2}}},
                    {{Current("Stand1D")}, {{"Sniff", 2}}},
                    {{Current("Rise1-"), Current("Rise2-")}, {{"Hit", 7}}},
                    {.when = {Current("Die1-"), Current("Die2-")}, .cues = {{"Growl", 3}}, .revives = true},
                    {.when = {Current("Die1")}, .cues = {{"Growl", 2}, {"Die", 12}}, .whileAlive = true},
                    {.when = {Current("Die2")}, .cues = {{"Growl", 2}, {"Die", 10}}, .whileAlive = true}}},
    };
    // Step gets a random volume between 0.3 and 0.6, as its volumeMax exceeds its volume. Hit and
    // Die share a clip and differ in kills, which marks the animal dead when the cue plays.
    s.sounds = {
        {.name = "Step", .clips = {"Medstep"}, .waterClip = "Medsplash", .volume = 0.3f, .volumeMax = 0.6f},
        {.name = "Growl", .clips = m.growls},
        {.name = "Chew", .clips = {"Chew"}, .volume = 0.1f},
        {.name = "Sleep", .clips = {"Idleherb"}, .volume = 0.25f},
        {.name = "Sniff", .clips = {"Sniff2"}, .volume = 0.5f},
        {.name = "Hit", .clips = {"Largestep"}, .waterClip = "Largesplash"},
        {.name = "Die", .clips = {"Largestep"}, .waterClip = "Largesplash", .kills = true},
    };
    // Has to follow the same flag as the cue name above. Cues look sounds up by name, so the place
    // in the list does not matter.
    if (calls) s.sounds.push_back({.name = "Call", .clips = m.calls});
    // Paths leave out the animal's own name, because the bone search puts the prefix in front:
    // "Igua/root/spine0/...".
    const std::string neck = "root/spine0/spine1/spine2/spine3/spine4/neck0";
    // Gives three bones: neck0, neck0/neck1 and neck0/neck1/neck2.
    const std::vector<std::string> upper = Chain(neck, "neck", 1, 2);
    const std::vector<std::string> lower{neck + "/neck1/neck2/neck3", neck + "/neck1/neck2/neck3/head"};
    // Without roll the neck becomes two bends, where the three upper bones set no z and the two
    // lower ones take yaw there. With roll, the five bones share one bend.
    std::vector<Bend> necks;
    if (m.noRoll)
        necks = {{.bones = upper, .x = {.p = 1}, .y = {.y = -1, .b = 1}},
                 {.bones = lower, .x = {.p = 1}, .y = {.y = -1, .b = 1}, .z = {.y = -1}}};
    else
        necks = {
            {.bones = Join({upper, lower}), .x = {.p = 1, .r = 1}, .y = {.y = -1}, .z = {.y = -1, .r = 1, .b = 1}}};
    necks.push_back({.bones = Chain("root/spine0", "spine", 1, 2), .z = {.b = 1}});
    // Nine bones, tail0 to tail8, with the sign opposite to the spine's, so the two ends of the
    // body bend against each other.
    necks.push_back({.bones = Chain("root/pelvis/tail0", "tail", 1, 8), .z = {.b = -1}});
    // The neck list is moved out here and must not be read afterwards. A roll divisor of 0 goes
    // with the bends that have no roll term.
    s.posture = {
        .yawMin = -m.yaw,
        .yawMax = m.yaw,
        .pitchMin = m.pitchMin,
        .pitchMax = m.pitchMax,
        .balanceFactor = -8,
        .rollDivisor = m.noRoll ? 0.0f : 64.0f,
        .bends = std::move(necks),
        .rest = {"Die1", "Die2", "Die1-", "Die2-", "Sitting+", "Sitting-", "SitLoop", "SitGrowl", "SleepLoop"},
    };
    return s;
}

}  // namespace

const Species kIgua = RisingWalker({"Igua", {"Igua1", "Igua2", "Igua3"}, {}, 30, -15, 20, false});
// Has the same limits as Igua; apart from the clips, the last flag is what sets it apart.
const Species kOura = RisingWalker({"Oura", {"Oura1", "Oura2", "Oura3"}, {}, 30, -15, 20, true});
const Species kPara = RisingWalker({"Para", {"Para1", "Para2"}, {"Para3", "Para4"}, 20, -15, 15, false});

}  // namespace dinosaurs
