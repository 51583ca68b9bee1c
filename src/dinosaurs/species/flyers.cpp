// The flyers: Ptera, Quet and Dimo. One rig of 34 states on the ground and in the air: they walk and run, take
// off standing or running, hover, fly, glide, dive and fall, and land. The flight attitude shows on the root bone.
// Quet is slower to roll and turn in flight and bends its neck another way on the ground; Dimo is small, has a
// tail, flies slower and follows the ground at once.

#include "dinosaurs/species/flyers.hpp"

namespace dinosaurs {
namespace {

// Holds what differs between the flyers. The species name their fields, which must follow the
// order of declaration here, and a field left out becomes empty or zero: Ptera gives no
// standingSounds and so gets an empty list.
struct Member {
    std::string_view prefix;
    // Speeds keep their sign, so back is negative. takeOffRun equals cruise in all three species,
    // 1.5, 1.5 and 0.8, so the run into flight already aims at the flying speed; a change to one
    // should consider the other.
    float walk, walkRate, back, run, takeOffRun, landingRun;
    // These shape the hovering and flying rows, not the ground ones. Quet's heavier flight comes
    // from here: rollRate 0.1 against 0.25 and flightTurn 0.5 against 1.
    float hoverTurn, rollFactor, rollRate, climbDivisor, cruise, flightTurn;
    // standingActions picks the kind of the row for StandC, AtkTakeoff and Atk, Hold when false.
    // fallOnlyCurrent narrows the falling row from Either to Current.
    bool runSniffs8, standingActions, fallOnlyCurrent;
    // Within each list a set without a condition goes last, as the fallback for the states not
    // named before it. In hoverSounds it serves Stationary and StationaryUp.
    std::vector<CueSet> standingSounds, hoverSounds, flightSounds, groundSounds;
    std::vector<Cue> takeOffSounds;
    // Flyer itself cues Step, Sniff and Growl, and the dying helpers cue Die, so every species has
    // to supply sounds with these names besides those its own cues use.
    std::vector<Sound> sounds;
    std::vector<Bend> neck;
    // Both limits are positive and are mirrored into a range, 12 giving -12 to 12. groundRate is
    // the slope rate and also decides the height rate.
    float pitchLimit, yawLimit, groundRate;
    bool eyesOnFirst;
};

// Root of the wing and neck paths. It is initialised before the objects below only because it
// stands above them, and kLookingNeck7 needs it to be ready.
const std::string kSpine2 = "root/spine0/spine1/spine2";

// The bends all three flyers share: the flight attitude on the root, then the wings with opposite
// factors, 1.5 and -1.5, so that one mirrors the other.
std::vector<Bend> Wings() {
    return {{.bones = {"root"}, .x = {.fr = 1}, .y = {.fp = 1}},
            {.bones = {kSpine2 + "/right wing0"}, .y = {.b = 1.5f}},
            {.bones = {kSpine2 + "/left wing0"}, .y = {.b = -1.5f}}};
}

// Returns the neck bones from the base outwards, with the head last. Neck(6) holds eight paths:
// neck0 to neck6 at indices 0 to 6 and the head at 7. Quet picks single bones by these indices, so
// the order matters.
std::vector<std::string> Neck(int last) {
    std::vector<std::string> bones = Chain(kSpine2 + "/neck0", "neck", 1, last);
    // The head's path extends that of the last neck bone, so this has to come after the chain is
    // built. The sum is a new string, finished before the vector can grow.
    bones.push_back(bones.back() + "/head");
    return bones;
}

// Seven neck bones and the head, all bent alike. Ptera uses it in every state, Quet only in
// flight; Dimo writes the same factors for its shorter neck.
const Bend kLookingNeck7{.bones = Neck(6), .x = {.r = -1}, .y = {.p = -1}, .z = {.y = -1, .b = -1}};

// Takes its argument by value, so it can move the sounds out without touching the caller's data.
// The state names in the rows, lookBlocked, rest and airborne have to agree with each other.
Species Flyer(Member m) {
    Species s;
    s.prefix = m.prefix;
    // Shift alone means -3, so the pairs with Shift have to stand above it: read from the top,
    // Shift with W gives 3. Space with W gives 2, as Space comes before W.
    s.controls = {
        .state = {{kShift | kSpace | kW, 2},
                  {kShift | kW, 3},
                  {kShift, -3},
                  {kSpace, 2},
                  {kW, 1},
                  {kS, -1},
                  {kA, 10},
                  {kD, -10}},
        .idle = {{k1, 1}, {k2, 2}, {k3, 3}, {kE, 3}, {k4, 4}, {k5, 5}, {k6, 6}, {k7, -1}},
        .lookBlocked = {"EatA", "EatB", "EatC", "StandB", "SleepLoop", "Fall", "Die1", "Die2"},
    };
    // One list for three rows, the run, the run into flight and the landing run, so the steps
    // carry on through take-off and touchdown.
    std::vector<Cue> runSounds{{"Step", 5}, {"Step", 6}, {"Sniff", 7}};
    // Has to come before the rows are built, since they take the list as it is then. Ptera skips
    // it and sniffs once, at 7.
    if (m.runSniffs8) runSounds.push_back({"Sniff", 8});
    // The first row names only the coming state, so Landing on its way in is already held at speed
    // 0; its steps are cued in the last row, under Current. Take-off and the run into flight
    // approach a climb of 0.1 at a rate of 0.05, while a fall approaches -1. The attitude levels
    // at 0.1 on the ground but at 0.01 in a fall. The last row has no condition and must stay
    // last.
    s.rows = {
        {.when = {Next("StandA"), Next("Landing")},
         .velZ = 0,
         .rateZ = 1,
         .vertical = VerticalSpeed::Set,
         .attitudeRate = 0.1f,
         .moves = false},
        {.when = {Either("Walk")},
         .velZ = m.walk,
         .rateZ = m.walkRate,
         .turn = 1,
         .sounds = {{{}, {{"Step", 5}, {"Step", 12}}}}},
        {.when = {Either("Walk-")}, .velZ = m.back, .turn = -1, .sounds = {{{}, {{"Step", 5}, {"Step", 12}}}}},
        // Both side steps drift to the body's left, by a thousandth of the scale a step.
        {.when = {Either("Strafe+")},
         .velZ = 0.001f,
         .rateZ = 1,
         .turn = 1,
         .axis = Axis::Side,
         .direction = -1,
         .sounds = {{{}, {{"Step", 5}, {"Step", 12}}}}},
        {.when = {Either("Strafe-")},
         .velZ = -0.001f,
         .rateZ = 1,
         .turn = 1,
         .axis = Axis::Side,
         .sounds = {{{}, {{"Step", 5}, {"Step", 12}}}}},
        {.when = {Either("Run")}, .velZ = m.run, .rateZ = 0.05f, .turn = 1, .sounds = {{{}, runSounds}}},
        {.when = {Current("StandC"), Current("AtkTakeoff"), Current("Atk")},
         .turn = 1,
         .sounds = m.standingSounds,
         .kind = m.standingActions ? RowKind::FlyerStandingAction : RowKind::Hold},
        {.when = {Either("RunToFlight")},
         .velZ = m.takeOffRun,
         .rateZ = 0.05f,
         .vertical = VerticalSpeed::Toward,
         .velY = 0.1f,
         .rateY = 0.05f,
         .lift = true,
         .liftBySpeed = true,
         .sounds = {{{}, runSounds}}},
        {.when = {Either("FlightToRun")},
         .velZ = m.landingRun,
         .rateZ = 0.05f,
         .vertical = VerticalSpeed::Set,
         .lift = true,
         .liftBySpeed = true,
         .attitudeRate = 0.1f,
         .sounds = {{{}, runSounds}}},
        {.when = {Either("Takeoff")},
         .velZ = -0.001f,
         .rateZ = 1,
         .vertical = VerticalSpeed::Toward,
         .velY = 0.1f,
         .rateY = 0.05f,
         .lift = true,
         .liftBySpeed = true,
         .sounds = {{{}, m.takeOffSounds}},
         .liftByTakeOff = true},
        {.when = {Current("Stationary"), Current("StationaryUp"), Current("StationaryGrowl"), Current("AttackFly")},
         .turn = m.hoverTurn,
         .sounds = m.hoverSounds,
         .kind = RowKind::FlyerHover},
        {.when = {Either("Dive"), Either("Flight"), Either("FlightGrowl"), Either("Glide"), Either("GlideGrowl")},
         .turn = m.flightTurn,
         .sounds = m.flightSounds,
         .kind = RowKind::FlyerFlight,
         .rollFactor = m.rollFactor,
         .rollRate = m.rollRate,
         .climbDivisor = m.climbDivisor,
         .cruise = m.cruise},
        {.when = {m.fallOnlyCurrent ? Current("Fall") : Either("Fall")},
         .velZ = 0,
         .rateZ = 0.01f,
         .vertical = VerticalSpeed::Toward,
         .velY = -1,
         .rateY = 0.1f,
         .lift = true,
         .liftBySpeed = true,
         .attitudeRate = 0.01f,
         .sounds = {{{}, {{"Growl", 1}}}}},
        {.velZ = 0,
         .rateZ = 1,
         .vertical = VerticalSpeed::Set,
         .attitudeRate = 0.1f,
         .moves = false,
         .sounds = m.groundSounds},
    };
    // The sounds are not read again after this, so they can be moved. The other fields of m stay
    // whole and are still used below.
    s.sounds = std::move(m.sounds);
    std::vector<Bend> bends = Wings();
    // Copies the species' own bends in behind the shared three, so root and wings stay at the
    // front of the list.
    bends.insert(bends.end(), m.neck.begin(), m.neck.end());
    // A groundRate of exactly 1, as for Dimo, also sets heightRate to 1; any other value leaves it
    // at 0.1, so 0.5 would change the slope alone. eyesOnFirst feeds two flags that are always
    // opposites.
    s.posture = {
        .yawMin = -m.yawLimit,
        .yawMax = m.yawLimit,
        .pitchMin = -m.pitchLimit,
        .pitchMax = m.pitchLimit,
        .balanceFactor = 16,
        .balanceLimit = 10,
        .rollBeforeClamp = true,
        .bends = std::move(bends),
        .rest = {"Die1", "Die2", "StandToSleep", "SleepToStand", "Rise", "SleepLoop"},
        .airborne = {"Takeoff", "Landing", "RunToFlight", "StationaryUp", "Stationary", "StationaryGrowl", "Dive",
                     "Glide", "GlideGrowl", "Flight", "FlightGrowl", "AttackFly", "Fall"},
        .heightRate = m.groundRate == 1 ? 1.0f : 0.1f,
        .writesOnground = true,
        .slopeRate = m.groundRate,
        .massFactor = 2,
        .eyesOnFirstRenderer = m.eyesOnFirst,
        .countsFirstRenderer = !m.eyesOnFirst,
    };
    return s;
}

// whileAlive ties the set to an animal that is not yet dead, as its Die cue leads to a sound that
// kills. Here Die comes late, at 11 in all three species, after the growl.
CueSet Dying(std::vector<Cue> die1) { return {.when = {Current("Die1")}, .cues = std::move(die1), .whileAlive = true}; }
// Die is cued at 0, so this death comes at the start of its state and has no call before it.
CueSet Dying2() { return {.when = {Current("Die2")}, .cues = {{"Die", 0}}, .whileAlive = true}; }
// Counterpart of the dying sets: it carries revives, and the species choose only the call, Atk at
// 2 or, for Dimo, Growl at 1.
CueSet Rising(Cue call) { return {.when = {Current("Rise")}, .cues = {call}, .revives = true}; }

}  // namespace

// The lambda runs once, on the spot. It is needed because the constant can't be changed after it
// is initialised, and Flyer has no field for the water setting.
const Species kPtera = [] {
    Species s = Flyer({
        .prefix = "Ptera",
        .walk = 0.06f,
        .walkRate = 0.2f,
        .back = -0.04f,
        .run = 0.5f,
        .takeOffRun = 1.5f,
        .landingRun = 0.3f,
        .hoverTurn = 2,
        .rollFactor = 32,
        .rollRate = 0.25f,
        .climbDivisor = -45,
        .cruise = 1.5f,
        .flightTurn = 1,
        .runSniffs8 = false,
        .standingActions = false,
        .fallOnlyCurrent = false,
        .hoverSounds = {{{Current("StationaryGrowl")}, {{"Atk", 2}}},
                        {{Current("AttackFly")}, {{"Atk", 2}, {"Bite", 8}}},
                        {{}, {{"Sniff", 5}}}},
        .flightSounds = {{{Current("Flight")}, {{"Sniff", 5}, {"Wind", 1}}},
                         {{Current("FlightGrowl")}, {{"Atk", 2}, {"Sniff", 5}, {"Wind", 1}}},
                         {{Current("GlideGrowl")}, {{"Growl", 2}, {"Wind", 1}}},
                         {{}, {{"Wind", 1}}}},
        .groundSounds = {{{Current("Landing")}, {{"Step", 2}, {"Step", 3}}},
                         {{Current("StandGrowl")}, {{"Atk", 2}}},
                         {{Current("EatA")}, {{"Bite", 0}}},
                         {{Current("EatB")}, {{"Eat", 1}}},
                         {{Current("SleepLoop")}, {{"Sleep", 1}}},
                         Dying({{"Growl", 1}, {"Die", 11}}),
                         Dying2(),
                         Rising({"Atk", 2})},
        .takeOffSounds = {{"Sniff", 7}},
        .sounds =
            {{.name = "Step", .clips = {"Smallstep"}, .waterClip = "Smallsplash", .volume = 0.3f, .volumeMax = 0.6f},
             {.name = "Growl", .clips = {"Ptera2"}},
             {.name = "Atk", .clips = {"Ptera3", "Ptera1"}, .pitchMin = 1.5f, .pitchMax = 1.75f},
             {.name = "Bite", .clips = {"Bite"}, .pitchMin = 1.5f, .pitchMax = 1.75f, .volume = 0.5f},
             {.name = "Sniff", .clips = {"Sniff2"}, .volume = 0.5f},
             {.name = "Wind", .clips = {"Wind"}, .volume = 0.5f},
             {.name = "Eat", .clips = {"Swallow"}, .pitchMin = 3, .pitchMax = 3.25f, .volume = 0.1f},
             {.name = "Sleep", .clips = {"Idlecarn"}, .pitchMin = 3, .pitchMax = 3.25f, .volume = 0.25f},
             {.name = "Die",
              .clips = {"Bigstep"},
              .waterClip = "Largesplash",
              .pitchMin = 0.8f,
              .pitchMax = 1,
              .kills = true}},
        .neck = {kLookingNeck7},
        .pitchLimit = 12,
        .yawLimit = 15,
        .groundRate = 0.1f,
        .eyesOnFirst = true,
    });
    // The player's flyer bounces off water in place of wading in it.
    s.usesWaterTriggers = false;
    return s;
}();

// Sets standingActions, unlike Ptera, and so needs standingSounds for the three states of that
// row. Its neck is five bends: one for flight and four that share out the bones on the ground,
// where one factor fades from -1 on neck0 to neck4 through -1/2 on neck5 and -1/3 on neck6 to -1/4
// on the head.
const Species kQuet = Flyer({
    .prefix = "Quet",
    .walk = 0.08f,
    .walkRate = 0.1f,
    .back = -0.06f,
    .run = 0.6f,
    .takeOffRun = 1.5f,
    .landingRun = 0.3f,
    .hoverTurn = 1,
    .rollFactor = 16,
    .rollRate = 0.1f,
    .climbDivisor = -45,
    .cruise = 1.5f,
    .flightTurn = 0.5f,
    .runSniffs8 = true,
    .standingActions = true,
    .fallOnlyCurrent = false,
    .standingSounds = {{{Current("StandC")}, {{"Atk", 2}, {"Step", 10}}},
                       {{Current("Atk")}, {{"Atk", 3}, {"Bite", 7}}},
                       {{Current("AtkTakeoff")}, {{"Sniff", 2}, {"Sniff", 3}}}},
    .hoverSounds = {{{Current("StationaryGrowl")}, {{"Atk", 2}}},
                    {{Current("AttackFly")}, {{"Atk", 2}, {"Bite", 8}}},
                    {{}, {{"Sniff", 5}, {"Sniff", 6}}}},
    .flightSounds = {{{Current("Flight")}, {{"Sniff", 5}, {"Sniff", 6}, {"Wind", 1}}},
                     {{Current("FlightGrowl")}, {{"Atk", 2}, {"Sniff", 5}, {"Wind", 1}}},
                     {{Current("GlideGrowl")}, {{"Growl", 2}, {"Wind", 1}}},
                     {{}, {{"Wind", 1}}}},
    .groundSounds = {{{Current("Landing")}, {{"Step", 2}, {"Step", 3}}},
                     {{Current("StandGrowl")}, {{"Atk", 2}, {"Bite", 5}, {"Bite", 7}, {"Bite", 9}}},
                     {{Current("EatB")}, {{"Eat", 1}}},
                     {{Current("SleepLoop")}, {{"Sleep", 1}}},
                     Dying({{"Growl", 1}, {"Die", 11}}),
                     Dying2(),
                     Rising({"Atk", 2})},
    .takeOffSounds = {{"Sniff", 7}, {"Sniff", 8}},
    .sounds = {{.name = "Step", .clips = {"Medstep"}, .waterClip = "Medsplash", .volume = 0.3f, .volumeMax = 0.6f},
               {.name = "Growl", .clips = {"Quet2"}},
               {.name = "Atk", .clips = {"Quet3", "Quet1"}},
               {.name = "Bite", .clips = {"Bigstep"}, .volume = 0.5f, .keepsPitch = true},
               {.name = "Sniff", .clips = {"Sniff2"}, .volume = 0.5f},
               {.name = "Wind", .clips = {"Wind"}, .volume = 0.5f},
               {.name = "Eat", .clips = {"Swallow"}, .volume = 0.1f},
               {.name = "Sleep", .clips = {"Idlecarn"}, .volume = 0.25f},
               {.name = "Die", .clips = {"Bigstep"}, .waterClip = "Largesplash", .kills = true}},
    .neck = {[] {
                 // A copy, so that the limit set next does not reach Ptera, which uses the same
                 // constant.
                 Bend b = kLookingNeck7;
                 // These are the five states of the flying row, and the four ground bends exclude
                 // the same five. The lists have to stay equal: a state named only here would bend
                 // the neck both ways at once, and one named only in the exclusions would not bend
                 // it at all.
                 b.onlyIn = {"Dive", "Glide", "GlideGrowl", "Flight", "FlightGrowl"};
                 return b;
             }(),
             {.bones = Chain(kSpine2 + "/neck0", "neck", 1, 4),
              .x = {.y = -1, .b = -1},
              .y = {.p = -1},
              .z = {.r = 1},
              .notIn = {"Dive", "Glide", "GlideGrowl", "Flight", "FlightGrowl"}},
             {.bones = {Neck(6)[5]},
              .x = {.y = -1, .b = -1},
              .y = {.p = -0.5f},
              .z = {.r = 1},
              .notIn = {"Dive", "Glide", "GlideGrowl", "Flight", "FlightGrowl"}},
             {.bones = {Neck(6)[6]},
              .x = {.y = -1, .b = -1},
              .y = {.p = -1.0f / 3},
              .z = {.r = 1},
              .notIn = {"Dive", "Glide", "GlideGrowl", "Flight", "FlightGrowl"}},
             {.bones = {Neck(6)[7]},
              .x = {.y = -1, .b = -1},
              .y = {.p = -0.25f},
              .z = {.r = 1},
              .notIn = {"Dive", "Glide", "GlideGrowl", "Flight", "FlightGrowl"}}},
    .pitchLimit = 12,
    .yawLimit = 15,
    .groundRate = 0.1f,
    .eyesOnFirst = false,
});

// Its neck is shorter, neck0 to neck3 with the head, and its second bend covers tail0 to tail5,
// which hang from the low spine and not from the upper one. The groundRate of 1 gives it full
// height and slope rates, and its falling row waits until Fall is the current state.
const Species kDimo = Flyer({
    .prefix = "Dimo",
    .walk = 0.05f,
    .walkRate = 0.1f,
    .back = -0.025f,
    .run = 0.25f,
    .takeOffRun = 0.8f,
    .landingRun = 0.25f,
    .hoverTurn = 2,
    .rollFactor = 32,
    .rollRate = 0.25f,
    .climbDivisor = -75,
    .cruise = 0.8f,
    .flightTurn = 1,
    .runSniffs8 = true,
    .standingActions = true,
    .fallOnlyCurrent = true,
    .standingSounds = {{{Current("StandC")}, {{"Growl", 2}, {"Step", 10}}},
                       {{Current("Atk")}, {{"Atk", 3}, {"Bite", 10}}},
                       {{Current("AtkTakeoff")}, {{"Sniff", 2}, {"Sniff", 3}}}},
    .hoverSounds = {{{Current("StationaryGrowl")}, {{"Growl", 5}}},
                    {{Current("AttackFly")}, {{"Atk", 2}, {"Bite", 8}}},
                    {{}, {{"Sniff", 5}, {"Sniff", 6}}}},
    .flightSounds = {{{Current("Flight")}, {{"Sniff", 5}, {"Sniff", 6}, {"Wind", 1}}},
                     {{Current("FlightGrowl")}, {{"Sniff", 5}, {"Growl", 6}, {"Wind", 1}}},
                     {{Current("GlideGrowl")}, {{"Growl", 6}, {"Wind", 1}}},
                     {{}, {{"Wind", 1}}}},
    .groundSounds = {{{Current("Landing")}, {{"Step", 2}, {"Step", 3}}},
                     {{Current("StandGrowl")}, {{"Growl", 2}}},
                     {{Current("EatA")}, {{"Bite", 3}}},
                     {{Current("EatB")}, {{"Eat", 1}}},
                     {{Current("SleepLoop")}, {{"Sleep", 1}}},
                     Dying({{"Growl", 1}, {"Die", 11}}),
                     Dying2(),
                     Rising({"Growl", 1})},
    .takeOffSounds = {{"Sniff", 5}, {"Sniff", 6}},
    .sounds = {{.name = "Step", .clips = {"Smallstep"}, .waterClip = "Smallsplash", .volume = 0.3f, .volumeMax = 0.6f},
               {.name = "Growl", .clips = {"Dimo3", "Dimo1"}, .pitchMin = 1.5f, .pitchMax = 1.75f},
               {.name = "Atk", .clips = {"Dimo2"}, .pitchMin = 1.5f, .pitchMax = 1.75f},
               {.name = "Bite", .clips = {"Bite"}, .pitchMin = 1.5f, .pitchMax = 1.75f, .volume = 0.5f},
               {.name = "Sniff", .clips = {"Sniff2"}, .pitchMin = 1.5f, .pitchMax = 1.75f, .volume = 0.5f},
               {.name = "Wind", .clips = {"Wind"}, .volume = 0.5f},
               {.name = "Eat", .clips = {"Swallow"}, .pitchMin = 3, .pitchMax = 3.25f, .volume = 0.1f},
               {.name = "Sleep", .clips = {"Idlecarn"}, .pitchMin = 3, .pitchMax = 3.25f, .volume = 0.25f},
               {.name = "Die",
                .clips = {"Medstep"},
                .waterClip = "Medsplash",
                .pitchMin = 0.8f,
                .pitchMax = 1,
                .kills = true}},
    .neck = {{.bones = Neck(3), .x = {.r = -1}, .y = {.p = -1}, .z = {.y = -1, .b = -1}},
             {.bones = Chain("root/low spine0/low spine1/pelvis/tail0", "tail", 1, 5), .z = {.b = 1}}},
    .pitchLimit = 15,
    .yawLimit = 20,
    .groundRate = 1,
    .eyesOnFirst = true,
});

}  // namespace dinosaurs
