/*
 * Turns hand-written tables of animation states into the list of StateSpec values for one species.
 * StatesOf picks the table of the species' group through RowsOf, drops the rows reserved for other
 * members, and expands each remaining row: the speed reference is resolved against SpeedsOf, the
 * cue and window strings are parsed, and the loop and stance flags are worked out from the row's
 * kind and name. The tables are constants shared by all calls and are only read, so each call
 * builds a fresh vector in table order. DefaultRate stands apart from the tables and answers from
 * the group alone.
 */
#include "states.hpp"

#include <sstream>
#include <string_view>

namespace standins::dinosaurs {
namespace {

using enum Kind;

// Rows are filled by position, so the order of the fields is part of every table below. A row that
// needs a late field has to spell out the ones before it, which is why so many carry Speed::Fixed,
// 0, 0.1f, "", 0 just to reach `only`. Put a new field at the end, with a default; one inserted in
// the middle would shift the values of existing rows into the wrong fields.
struct Row {
    const char* name;
    // The tables use these names bare through `using enum Kind`. Speed has to stay qualified,
    // because both enums have a Walk, a Back and a Run: in {"Walk", Walk, "...", Speed::Walk} the
    // first bare Walk is the kind and the second is the speed reference.
    Kind kind = Stand;
    // Pairs of a sound name and a whole number, separated by commas, as ParseCues reads them. An
    // empty string gives a state without cues.
    const char* cues = "";
    // Chooses where the target speed comes from: Fixed takes `target` from this row, while Walk,
    // Back and Run take the species' own value from SpeedsOf. This lets one row serve members of
    // different pace.
    Speed ref = Speed::Fixed;
    // Read only when `ref` is Fixed; with any other reference the number here is ignored, and the
    // tables write 0. The Back rows that state it use a negative number, as in -0.3 for the
    // two-stance "Step1-".
    float target = 0;
    // Copied to the state as it stands. The default matches the last answer of DefaultRate but is
    // not tied to it: a Pachy "StandA" gets 0.1 here although DefaultRate gives 0.5 for that
    // group. Changing the default reaches only the rows that leave the field out, not those that
    // spell out 0.1f on the way to a later field.
    float rate = 0.1f;
    const char* windows = "";  ///< "0-0.15 0.45-0.65"
    // A plain number that does not follow `ref`. In the Galli table "WalkToStand" has 0.2 and
    // "RunToStand" 0.8, the same figures as that table's walk and run targets, but in a shared
    // table it stays the same for all members: "RunToStand1" starts at 0.5 for Bary, whose run is
    // 0.5, and for Rex, whose run is 0.6.
    float start = 0;
    const char* only = "";  ///< the members that have this row, when not all do
};

// Jumping walkers: Rap, Troo, Ovi, Dilo.
const std::vector<Row> kJumping = {
    {"StandA"},
    {"StandB", Stand, "GrowlB 1", Speed::Fixed, 0, 0.1f, "", 0, "Dilo"},
    {"StandC", Stand, "Growl 2"},
    {"StandD", Stand, "Call 1, Call 4, Call 8", Speed::Fixed, 0, 0.1f, "", 0, "Rap Troo Ovi"},
    {"StandD", Stand, "GrowlA 1", Speed::Fixed, 0, 0.1f, "", 0, "Dilo"},
    {"StandE", Stand, "Bite 4, Bite 7, Bite 9"},
    {"Walk", Walk, "Step 6, Step 14", Speed::Walk},
    {"WalkGrowl", Walk, "Growl 2, Step 6, Step 14", Speed::Walk},
    {"StandToWalk", Start, "Step 10", Speed::Walk},
    {"WalkToStand", Stop, "Step 10", Speed::Walk, 0, 0.1f, "0-0.5", 0.2f},
    {"Run", Run, "Step 4, Step 12", Speed::Run, 0, 0.15f},
    {"RunGrowl", Run, "Growl 1, Step 4, Step 12", Speed::Run, 0, 0.15f},
    {"RunToStand", Stop, "Step 10", Speed::Fixed, 0, 0.1f, "", 0.8f},
    {"Steps+", StepForward, "Step 3, Step 10", Speed::Walk, 0, 0.1f, "0-0.15 0.45-0.65"},
    {"StepsGrowl+", StepForward, "Growl 2, Step 3, Step 10", Speed::Walk, 0, 0.1f, "0-0.15 0.45-0.65"},
    {"Steps-", Back, "Step 7, Step 13", Speed::Back, 0, 0.1f, "0.25-0.4 0.75-0.85"},
    {"StepsGrowl-", Back, "Growl 2, Step 7, Step 13", Speed::Back, 0, 0.1f, "0.25-0.4 0.75-0.85"},
    {"Strafe+", StrafeLeft, "Step 6, Step 14", Speed::Fixed, 0.001f},
    {"Strafe-", StrafeRight, "Step 6, Step 14", Speed::Fixed, 0.001f},
    {"StandJumpUp", JumpUp, "AtkB 0"},
    {"StandJumpDown", JumpDown, "Step 1, Step 2"},
    {"RunJumpUp", JumpUp, "AtkB 2", Speed::Run, 0, 0.15f, "0-0.4", 0.8f},
    {"RunJumpDown", JumpDown, "Step 2, Step 3, Step 12", Speed::Run, 0, 0.15f, "", 0.8f},
    {"JumpLoop", JumpLoop, "", Speed::Fixed, 0, 0.1f, "", 0, "Rap Troo Dilo"},
    {"JumpLoop", JumpLoop, "Bite 2, Bite 6, Bite 10", Speed::Fixed, 0, 0.1f, "", 0, "Ovi"},
    {"JumpLoopAttack", JumpLoop, "AtkB 2, Bite 9"},
    {"JumpAttack", RunAttack, "AtkA 1, AtkA 2, Step 4, Bite 9, Step 12", Speed::Run, 0, 0.15f, "0.5-0.7"},
    {"AttackA", Attack, "AtkB 2, Bite 9"},
    {"AttackB", Attack, "AtkB 2, Bite 9"},
    {"GroundAttack", Attack, "AtkB 2, Bite 4"},
    {"RunAttackA", RunAttack, "AtkA 2, Step 4, Bite 9, Step 12", Speed::Run, 0, 0.15f, "0-0.7"},
    {"RunAttackB", RunAttack, "AtkB 2, Step 4, Bite 9, Step 12", Speed::Run, 0, 0.15f},
    {"EatA", Eat, "Eat 2"},
    {"EatB", Eat},
    {"StandEat", Eat},
    {"Sleep+", SleepDown},
    {"Sleep-", SleepUp},
    {"SleepLoop", Sleep, "Sleep 14"},
    {"Die", Die, "AtkB 1, Die 12"},
    {"Rise", Revive, "AtkA 1"},
};

// Two-stance walkers: Bary, Carn, Rex, Spino.
const std::vector<Row> kTwoStance = {
    {"Stand1A"},
    {"Stand1B", Stand, "Growl 1"},
    {"Stand1C", Stand, "Sniff 4, Sniff 7, Sniff 10"},
    {"Stand2A", Stand2},
    {"Stand2B", Stand2, "Bite 4, Bite 6, Bite 8"},
    {"Stand2C", Stand2, "Growl 1"},
    {"Stand2D", Stand2, "Sniff 1"},
    {"Stand1Attack", Attack, "Step 6, Bite 7, Step 13", Speed::Fixed, 0, 0.1f, "", 0, "Carn Rex Spino"},
    {"Stand2Attack", Attack, "Step 6, Bite 7, Step 13", Speed::Fixed, 0, 0.1f, "", 0, "Carn Rex Spino"},
    {"Stand1Attack", Attack, "Step 6, Bite 8, Step 13", Speed::Fixed, 0, 0.1f, "", 0, "Bary"},
    {"Stand2Attack", Attack, "Step 6, Bite 8, Step 13", Speed::Fixed, 0, 0.1f, "", 0, "Bary"},
    {"Step1+", StepForward, "Step 8, Step 13", Speed::Walk, 0, 0.1f, "0-0.6"},
    {"Step2+", StepForward, "Step 8, Step 13", Speed::Walk, 0, 0.1f, "0-0.6"},
    {"Step1-", Back, "Step 12", Speed::Fixed, -0.3f, 0.1f, "0.4-1"},
    {"Step2-", Back, "Step 12", Speed::Fixed, -0.3f, 0.1f, "0.4-1"},
    {"Strafe1+", StrafeLeft, "Step 6, Step 13", Speed::Fixed, 0.01f},
    {"Strafe1-", StrafeRight, "Step 6, Step 13", Speed::Fixed, 0.01f},
    {"Strafe2+", StrafeRight, "Step 6, Step 13", Speed::Fixed, 0.01f},
    {"Strafe2-", StrafeLeft, "Step 6, Step 13", Speed::Fixed, 0.01f},
    {"Step1Attack", RunAttack, "Atk 2, Bite 5, Step 9", Speed::Run, 0, 0.1f, "0-0.6"},
    {"Step2Attack", RunAttack, "Atk 2, Bite 5, Step 9", Speed::Run, 0, 0.1f, "0-0.6"},
    {"Stand1ToWalk", Start, "Step 8, Step 13", Speed::Walk},
    {"Stand1ToRun", Start, "Step 8", Speed::Run},
    {"Stand2ToWalk", Start, "Step 13", Speed::Walk},
    {"Stand2ToRun", Start, "Step 8", Speed::Run},
    {"RunToStand1", Stop, "Step 8, Step 13", Speed::Walk, 0, 0.1f, "0-0.6", 0.5f},
    {"WalkToStand2", Stop, "Step 8, Step 13", Speed::Walk, 0, 0.1f, "0-0.6", 0.3f},
    {"Step2ToStand1C", Stance, "Step 8, Step 13", Speed::Walk, 0, 0.1f, "0-0.6"},
    {"Step1ToStand2B", Stance, "Step 12", Speed::Fixed, -0.3f, 0.1f, "0.4-1"},
    {"Step1ToStand2D", Stance, "Step 12", Speed::Fixed, -0.3f, 0.1f, "0.4-1"},
    {"Step1ToSleep", SleepDown, "Step 12", Speed::Fixed, -0.3f, 0.1f, "0.4-1"},
    {"Stand2ToSleep", SleepDown},
    {"SleepToStand2", SleepUp},
    {"SleepLoop", Sleep, "Sleep 2"},
    {"Step2ToEatA", ToEat, "Step 8, Step 13", Speed::Walk, 0, 0.1f, "0-0.6"},
    {"Step2ToEatC", ToEat, "Step 8, Step 13", Speed::Walk, 0, 0.1f, "0-0.6"},
    {"EatA", Eat, "Eat 4"},
    {"EatB", Eat},
    {"EatC", Eat},
    {"Walk", Walk, "Step 6, Step 13", Speed::Walk},
    {"WalkGrowl", Walk, "Growl 1, Step 6, Step 13", Speed::Walk},
    {"WalkAttackA", RunAttack, "Atk 2, Step 6, Bite 10, Step 13", Speed::Run},
    {"WalkAttackB", RunAttack, "Atk 2, Step 6, Bite 10, Step 13", Speed::Run},
    {"Run", Run, "Step 6, Step 13", Speed::Run},
    {"RunGrowl", Run, "Growl 1, Step 6, Step 13", Speed::Run},
    {"RunAttackA", RunAttack, "Atk 2, Step 6, Bite 10, Step 13", Speed::Run},
    {"RunAttackB", RunAttack, "Atk 2, Step 6, Bite 10, Step 13", Speed::Run},
    {"Die1", Die, "Atk 1, Die 12"},
    {"Die2", Die, "Atk 1, Die 10"},
    {"Rise1", Revive, "Growl 3"},
    {"Rise2", Revive, "Growl 3"},
};

// Armoured walkers: Anky, Kent, Steg.
const std::vector<Row> kArmoured = {
    {"Stand1A"},
    {"Stand1B", Stand, "Growl 2"},
    {"Stand1C", Stand, "Growl 2"},
    {"Stand2A", Stand2},
    {"Stand2B", Stand2, "Growl 2"},
    {"Stand2C", Stand2, "Sniff 2"},
    {"Walk", Walk, "Step 5, Step 12", Speed::Walk},
    {"WalkGrowl", Walk, "Growl 1, Step 5, Step 12", Speed::Walk},
    {"Step1", StepForward, "Step 9", Speed::Walk},
    {"Step2", StepForward, "Step 9", Speed::Walk},
    {"Step2ToWalk", Start, "Step 9", Speed::Walk},
    {"Step2ToEatA", ToEat, "Step 9", Speed::Walk},
    {"Step2ToEatC", ToEat, "Step 9", Speed::Walk},
    {"Step2ToStand1C", Stance, "Step 9", Speed::Walk},
    {"Step1-", Back, "Step 9", Speed::Back},
    {"Step2-", Back, "Step 9", Speed::Back},
    {"Step1ToWalk-", Back, "Step 9", Speed::Back},
    {"Walk-", Back, "Step 5, Step 12", Speed::Back},
    {"Step2-ToSit", SitDown, "Step 9", Speed::Back},
    {"Step2-ToStand2C", Stance, "Step 9", Speed::Back},
    {"Strafe1+", StrafeLeft, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Strafe1-", StrafeRight, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Strafe2+", StrafeRight, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Strafe2-", StrafeLeft, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Run", Run, "Step 5, Step 12", Speed::Run},
    {"RunGrowl", Run, "Growl 2, Step 5, Step 12", Speed::Run},
    {"Step2ToRun", Start, "Step 5, Step 12", Speed::Run},
    {"Stand1ToAttackA", TailSwing, "Growl 2, Sniff 4"},
    {"Stand1ToAttackB", TailSwing, "Growl 2, Sniff 4"},
    {"AttackC", TailSwing, "Growl 2, Sniff 4"},
    {"AttackLoopGrowl", TailSwing, "Growl 2, Hit 5"},
    {"Stand2ToAttack", TailSwing, "Step 5"},
    {"AttackToStand2", TailSwing, "Step 11"},
    {"EatA", Eat, "Chew 10"},
    {"EatB", Eat, "Chew 1, Chew 4, Chew 8, Chew 12"},
    {"EatC", Eat},
    {"SitGrowl", Sit, "Growl 2, Step 8"},
    {"SitLoop", Sit},
    {"Sitting+", SitDown},
    {"Sitting-", SitUp},
    {"SleepLoop", Sleep, "Sleep 2"},
    {"Die1", Die, "Growl 2, Die 12"},
    {"Die2", Die, "Growl 2, Die 10"},
    {"Rise1", Revive, "Growl 3"},
    {"Rise2", Revive, "Growl 3"},
};

// Sitting walkers: Styra, Tric.
const std::vector<Row> kSitting = {
    {"Stand1A"},
    {"Stand1B", Stand, "Growl 2, Slip 3"},
    {"Stand1C", Stand, "Growl 2, Step 5, Step 6, Sniff 9"},
    {"Stand1D", Stand, "Sniff 1, Growl 4, Step 9, Step 11"},
    {"Stand2A", Stand2},
    {"Stand2B", Stand2, "Growl 2, Slip 3"},
    {"Stand2C", Stand2, "Sniff 1"},
    {"Walk", Walk, "Step 6, Step 13", Speed::Fixed, 0.05f, 0.25f},
    {"WalkGrowl", Walk, "Growl 1, Step 6, Step 13", Speed::Fixed, 0.05f, 0.25f},
    {"Step1", StepForward, "Step 9", Speed::Fixed, 0.05f, 0.25f},
    {"Step2", StepForward, "Step 9", Speed::Fixed, 0.05f, 0.25f},
    {"Step2ToWalk", Start, "Step 9", Speed::Fixed, 0.05f, 0.25f},
    {"Step2ToEatA", ToEat, "Step 9", Speed::Fixed, 0.05f, 0.25f},
    {"Step2ToEatC", ToEat, "Step 9", Speed::Fixed, 0.05f, 0.25f},
    {"Step1ToStand2C", Stance, "Step 9", Speed::Fixed, 0.05f, 0.25f},
    {"Walk-", Back, "Step 4, Step 11", Speed::Fixed, -0.05f},
    {"WalkGrowl-", Back, "Growl 1, Step 4, Step 11", Speed::Fixed, -0.05f},
    {"Step1-", Back, "Step 9", Speed::Fixed, -0.05f},
    {"Step2-", Back, "Step 9", Speed::Fixed, -0.05f},
    {"Step1ToWalk-", Back, "Step 9", Speed::Fixed, -0.05f},
    {"Step2-ToSit", SitDown, "Step 9", Speed::Fixed, -0.05f},
    {"Step1-ToStand1C", Stance, "Step 9", Speed::Fixed, -0.05f},
    {"Step1-ToStand1D", Stance, "Step 9", Speed::Fixed, -0.05f},
    {"Strafe1+", StrafeLeft, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Strafe2+", StrafeLeft, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Strafe1-", StrafeRight, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Strafe2-", StrafeRight, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Run", Run, "Step 3, Step 6", Speed::Fixed, 0.4f},
    {"RunGrowl", Run, "Growl 2, Step 3, Step 6", Speed::Fixed, 0.4f},
    {"Step2ToRun", Start, "Step 3, Step 6", Speed::Fixed, 0.4f},
    {"RunAttackA", RunAttack, "Growl 2, Step 3, Step 6", Speed::Fixed, 0.4f},
    {"RunAttackB", RunAttack, "Growl 2, Slip 6", Speed::Fixed, 0.4f, 0.1f, "0-0.5"},
    {"Step1Attack", RunAttack, "Growl 2, Step 3, Step 6", Speed::Fixed, 0.4f, 0.1f, "0-0.2"},
    {"Step2Attack", RunAttack, "Growl 2, Step 3, Step 6", Speed::Fixed, 0.4f, 0.1f, "0-0.2"},
    {"Stand1Attack", Attack, "Growl 2, Step 5, Step 6"},
    {"Stand2Attack", Attack, "Growl 2, Step 5, Step 6"},
    {"EatA", Eat, "Chew 10"},
    {"EatB", Eat, "Chew 1, Chew 4, Chew 8, Chew 12"},
    {"EatC", Eat},
    {"SitGrowl", Sit, "Growl 2"},
    {"SitLoop", Sit},
    {"Sitting+", SitDown},
    {"Sitting-", SitUp},
    {"SleepLoop", Sleep, "Sleep 2"},
    {"Die1", Die, "Growl 2, Die 12"},
    {"Die2", Die, "Growl 2, Die 10"},
    {"Rise1", Revive, "Growl 3"},
    {"Rise2", Revive, "Growl 3"},
};

// Rising walkers: Igua, Oura, Para.
const std::vector<Row> kRising = {
    {"Stand1A"},
    {"Stand1B", Stand, "Growl 2"},
    {"Stand1C", Stand, "Growl 2"},
    {"Stand1D", Stand, "Sniff 2"},
    {"Stand2A", Stand2},
    {"Stand2B", Stand2, "Growl 2"},
    {"Stand2C", Stand2, "Growl 2"},
    {"Step1", StepForward, "Step 9", Speed::Fixed, 0.05f, 0.1f, "0-0.8"},
    {"Step2", StepForward, "Step 9", Speed::Fixed, 0.05f, 0.1f, "0-0.8"},
    {"Step1-", Back, "Step 9", Speed::Fixed, -0.05f, 0.1f, "0-0.8"},
    {"Step2-", Back, "Step 9", Speed::Fixed, -0.05f, 0.1f, "0-0.8"},
    {"Strafe1+", StrafeLeft, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Strafe1-", StrafeRight, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Strafe2+", StrafeRight, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Strafe2-", StrafeLeft, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Step1ToWalk-", Back, "Step 9", Speed::Fixed, -0.05f},
    {"Step1ToStand1D", Stance, "Step 9", Speed::Fixed, -0.05f},
    {"Step2ToWalk", Start, "Step 9", Speed::Fixed, 0.05f},
    {"Step2ToRun", Start, "Step 5, Step 12", Speed::Fixed, 0.4f},
    {"Step2ToEatA", ToEat, "Step 9", Speed::Fixed, 0.05f, 0.1f, "0-0.8"},
    {"Step2ToEatC", ToEat, "Step 9", Speed::Fixed, 0.05f, 0.1f, "0-0.8"},
    {"Step2-ToSit", SitDown, "Step 9", Speed::Fixed, -0.05f},
    {"Walk", Walk, "Step 5, Step 12", Speed::Fixed, 0.05f},
    {"WalkGrowl", Walk, "Growl 1, Step 5, Step 12", Speed::Fixed, 0.05f},
    {"Walk-", Back, "Step 5, Step 12", Speed::Fixed, -0.05f},
    {"Run", Run, "Step 5, Step 12", Speed::Fixed, 0.4f},
    {"RunGrowl", Run, "Growl 2, Step 5, Step 12", Speed::Fixed, 0.4f},
    {"EatA", Eat, "Chew 10"},
    {"EatB", Eat, "Chew 1, Chew 4, Chew 8, Chew 12"},
    {"EatC", Eat},
    {"Sitting+", SitDown},
    {"Sitting-", SitUp},
    {"SitLoop", Sit},
    {"SitGrowl", Sit, "Growl 2"},
    {"SleepLoop", Sleep, "Sleep 2"},
    {"Rise1", RearUp, "Growl 2"},
    {"Rise2", RearUp, "Growl 2"},
    {"Rise1Stand", Rear},
    {"Rise2Stand", Rear},
    {"Rise1Step+", RearStep, "Step 9", Speed::Fixed, 0.05f, 0.1f, "0-0.8"},
    {"Rise2Step+", RearStep, "Step 9", Speed::Fixed, 0.05f, 0.1f, "0-0.8"},
    {"Rise1Step-", RearStepBack, "Step 9", Speed::Fixed, -0.05f, 0.1f, "0-0.8"},
    {"Rise2Step-", RearStepBack, "Step 9", Speed::Fixed, -0.05f, 0.1f, "0-0.8"},
    {"Rise1Growl", Rear, "Growl 2"},
    {"Rise2Growl", Rear, "Growl 2"},
    {"Rise1-", RearDown, "Hit 7"},
    {"Rise2-", RearDown, "Hit 7"},
    {"Die1", Die, "Growl 2, Die 12"},
    {"Die2", Die, "Growl 2, Die 10"},
    {"Die1-", Revive, "Growl 3"},
    {"Die2-", Revive, "Growl 3"},
};

// Long-necked walkers: Arge, Brach.
const std::vector<Row> kLongNecked = {
    {"StandA"},
    {"StandB", Stand, "Growl 2"},
    {"Walk", Walk, "Step 5, Step 12", Speed::Fixed, 0.085f},
    {"WalkGrowl", Walk, "Growl 1, Step 5, Step 12", Speed::Fixed, 0.085f},
    {"Walk-", Back, "Step 5, Step 12", Speed::Fixed, -0.085f},
    {"WalkGrowl-", Back, "Growl 4, Step 5, Step 12", Speed::Fixed, -0.085f},
    {"Strafe+", StrafeRight, "Step 5, Step 12", Speed::Fixed, 0.01f},
    {"Strafe-", StrafeLeft, "Step 5, Step 12", Speed::Fixed, 0.01f},
    {"Run", Run, "Step 5, Step 12", Speed::Run},
    {"RunGrowl", Run, "Growl 2, Step 5, Step 12", Speed::Run},
    {"EatA", Eat, "Chew 10"},
    {"EatB", Eat, "Chew 1, Chew 4, Chew 8, Chew 12"},
    {"Sleep", Sleep, "Sleep 2"},
    {"SitA", Sit},
    {"SitB", Sit, "Growl 2", Speed::Fixed, 0, 0.1f, "", 0, "Arge"},
    {"SitB", Sit, "Growl 6", Speed::Fixed, 0, 0.1f, "", 0, "Brach"},
    {"Sitting", SitDown},
    {"Rising", SitUp},
    {"Rise", RearUp, "Growl 2"},
    {"RiseGrowl", Rear, "Growl 2"},
    {"Rise-", RearDown, "Growl 1, Hit 4"},
    {"Die", Die, "Growl 3, Die 12"},
    {"Die-", Revive, "Growl 3"},
};

// SpeedsOf has no entry for this group, so the rows give their speeds as literals: 0.2 walking,
// -0.2 back, 0.8 running. A change of pace must be made in each row that carries the number,
// including the `start` values of the stopping and jumping rows, which repeat 0.2 and 0.8.
const std::vector<Row> kGalli = {
    {"StandA"},
    {"Walk", Walk, "Step 6, Step 14", Speed::Fixed, 0.2f},
    {"WalkGrowl", Walk, "GrowlB 2, Step 6, Step 14", Speed::Fixed, 0.2f},
    {"StandToWalk", Start, "Step 10", Speed::Fixed, 0.2f},
    {"WalkToStand", Stop, "Step 10", Speed::Fixed, 0.2f, 0.1f, "0-0.5", 0.2f},
    {"Walk-", Back, "Step 7, Step 13", Speed::Fixed, -0.2f, 0.1f, "0.25-0.4 0.75-0.85"},
    {"Run", Run, "Step 4, Step 12", Speed::Fixed, 0.8f, 0.15f},
    {"RunGrowl", Run, "GrowlB 2, Step 4, Step 12", Speed::Fixed, 0.8f, 0.15f},
    {"RunJumpDown", JumpDown, "Step 2, Step 3, Step 12", Speed::Fixed, 0.8f, 0.15f, "", 0.8f},
    {"RunJumpUp", JumpUp, "GrowlA 2", Speed::Fixed, 0.8f, 0.15f, "0-0.4", 0.8f},
    {"RunToStand", Stop, "Step 10", Speed::Fixed, 0, 0.1f, "", 0.8f},
    {"Strafe-", StrafeRight, "Step 6, Step 14", Speed::Fixed, 0.001f},
    {"Strafe+", StrafeLeft, "Step 6, Step 14", Speed::Fixed, 0.001f},
    {"StandJumpUp", JumpUp, "GrowlA 0"},
    {"StandJumpDown", JumpDown, "Step 1, Step 2"},
    {"JumpLoop", JumpLoop},
    {"StandC", Stand, "GrowlB 1, Bite 3, Bite 8"},
    {"StandD", Stand, "GrowlA 1, GrowlA 4, GrowlA 8"},
    {"EatA", Eat, "Bite 3, Bite 6, Bite 11"},
    {"EatB", Eat},
    {"EatC", Eat, "Eat 1"},
    {"SitGrowl", Sit, "GrowlB 1"},
    {"SitLoop", Sit},
    {"Sitting+", SitDown},
    {"Sitting-", SitUp},
    {"SleepLoop", Sleep, "Sleep 14"},
    {"Die", Die, "GrowlA 1, Die 12"},
    {"Rise", Revive, "GrowlB 1"},
};

// The running rows use a rate of 0.5 where the walking rows keep the default 0.1, and backing up
// at -0.175 is a little slower than walking at 0.2. A trailing minus in a name has no fixed
// meaning: "Walk-" is Back, "Strafe-" is StrafeRight and "StandToSleep-" is SleepUp, so the kind
// must be set by hand for each row.
const std::vector<Row> kPachy = {
    {"StandA"},
    {"StandB", Stand, "Growl 2"},
    {"StandC", Stand, "Sniff 1"},
    {"StandD", Stand, "Growl 2"},
    {"StandAttack", Attack, "Atk 2, Step 3"},
    {"Walk", Walk, "Step 6, Step 13", Speed::Fixed, 0.2f},
    {"WalkGrowl", Walk, "Growl 1, Step 6, Step 13", Speed::Fixed, 0.2f},
    {"Walk-", Back, "Step 6, Step 13", Speed::Fixed, -0.175f},
    {"WalkGrowl-", Back, "Growl 1, Step 6, Step 13", Speed::Fixed, -0.175f},
    {"Run", Run, "Step 6, Step 13", Speed::Fixed, 0.45f, 0.5f},
    {"RunGrowl", Run, "Growl 1, Step 6, Step 13", Speed::Fixed, 0.45f, 0.5f},
    {"RunAttack", RunAttack, "Atk 3, Step 6, Step 13", Speed::Fixed, 0.45f, 0.5f, "0-0.6"},
    {"Strafe+", StrafeLeft, "Step 6, Step 13", Speed::Fixed, 0.001f},
    {"Strafe-", StrafeRight, "Step 6, Step 13", Speed::Fixed, 0.001f},
    {"EatA", Eat, "Chew 10"},
    {"EatB", Eat, "Chew 1, Chew 4, Chew 8, Chew 12"},
    {"EatC", Eat},
    {"StandToSleep", SleepDown},
    {"SleepLoop", Sleep, "Sleep 2"},
    {"StandToSleep-", SleepUp},
    {"Die", Die, "Atk 1, Die 12"},
    {"Rise", Revive, "Growl 3"},
};

// Kind and speed are independent: "WalkAttack" has the kind RunAttack but keeps the walking target
// of 0.05, while "RunAttackA" has the same kind at 0.4. Pick the kind for the motion and the
// target for the pace; neither is derived from the other or from the name.
const std::vector<Row> kProto = {
    {"StandA"},
    {"StandB", Stand, "Sniff 2, Sniff 5, Sniff 8"},
    {"StandC", Stand, "Growl 2, Step 5, Step 6, Sniff 9"},
    {"StandD", Stand, "Growl 2, Slip 3"},
    {"StandE", Stand, "Sniff 1, Growl 4, Step 9, Step 11"},
    {"Walk", Walk, "Step 5, Step 12", Speed::Fixed, 0.05f},
    {"WalkGrowl", Walk, "Growl 2, Step 5, Step 12", Speed::Fixed, 0.05f},
    {"WalkAttack", RunAttack, "Growl 3, Step 4, Growl 8, Step 9", Speed::Fixed, 0.05f, 0.1f, "0-0.5"},
    {"Walk-", Back, "Step 3, Step 9", Speed::Fixed, -0.05f},
    {"WalkGrowl-", Back, "Growl 2, Step 3, Step 9", Speed::Fixed, -0.05f},
    {"Strafe+", StrafeLeft, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Strafe-", StrafeRight, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Run", Run, "Step 6, Step 10", Speed::Fixed, 0.4f},
    {"RunGrowl", Run, "Growl 2, Step 6, Step 10", Speed::Fixed, 0.4f},
    {"RunAttackA", RunAttack, "Growl 2, Step 6, Step 10", Speed::Fixed, 0.4f},
    {"RunAttackB", RunAttack, "Growl 2, Slip 4, Slip 7", Speed::Fixed, 0.4f, 0.1f, "0-0.5"},
    {"EatA", Eat, "Chew 10"},
    {"EatB", Eat, "Chew 1, Chew 4, Chew 8, Chew 12"},
    {"EatC", Eat},
    {"SitGrowl", Sit, "Growl 2"},
    {"SitLoop", Sit},
    {"Sitting+", SitDown},
    {"Sitting-", SitUp},
    {"SleepLoop", Sleep, "Sleep 2"},
    {"Die", Die, "Growl 2, Die 11"},
    {"Rise", Revive, "Growl 3"},
};

// All running rows share the target 0.3, and the two running jumps repeat it as their `start`, so
// these numbers should change together. Walking forward and back uses a rate of 0.025, a quarter
// of the default that the running rows keep.
const std::vector<Row> kComp = {
    {"StandA"},
    {"StandB", Stand, "Growl 1"},
    {"StandC", Stand, "Growl 1"},
    {"StandD", Stand, "Growl 1"},
    {"StandE", Stand, "Call 1, Call 4, Call 8"},
    {"StandEat", Eat},
    {"Walk", Walk, "Step 8, Step 7", Speed::Fixed, 0.2f, 0.025f},
    {"Walk-", Back, "Step 8, Step 7", Speed::Fixed, -0.2f, 0.025f},
    {"Run", Run, "Step 4, Step 12", Speed::Fixed, 0.3f},
    {"RunGrowl", Run, "Growl 2, Step 4, Step 12", Speed::Fixed, 0.3f},
    {"RunAttackA", RunAttack, "Atk 2, Step 4, Bite 9, Step 12", Speed::Fixed, 0.3f, 0.1f, "0-0.9"},
    {"RunAttackB", RunAttack, "Atk 2, Step 4, Bite 9, Step 12", Speed::Fixed, 0.3f},
    {"RunJumpUp", JumpUp, "Atk 2", Speed::Fixed, 0.3f, 0.1f, "0-0.4", 0.3f},
    {"RunJumpDown", JumpDown, "Step 2, Step 3, Step 12", Speed::Fixed, 0.3f, 0.1f, "", 0.3f},
    {"JumpAttack", RunAttack, "Atk 0, Atk 2, Step 4, Bite 9, Step 12", Speed::Fixed, 0.3f, 0.1f, "0.5-0.9"},
    {"Strafe-", StrafeRight, "Step 8, Step 7", Speed::Fixed, 0.001f},
    {"Strafe+", StrafeLeft, "Step 8, Step 7", Speed::Fixed, 0.001f},
    {"StandJumpUp", JumpUp, "Atk 0"},
    {"StandJumpDown", JumpDown, "Step 1, Step 2"},
    {"JumpLoop", JumpLoop},
    {"JumpLoopAttack", JumpLoop, "Atk 2, Bite 9"},
    {"AttackA", Attack, "Atk 2, Bite 9"},
    {"AttackB", Attack, "Atk 2, Bite 9"},
    {"GroundAttack", Attack, "Atk 2, Bite 4"},
    {"EatA", Eat, "Bite 2"},
    {"EatB", Eat},
    {"SleepLoop", Sleep},
    {"Sleep+", SleepDown},
    {"Sleep-", SleepUp},
    {"Die", Die, "Atk 1, Die 12"},
    {"Rise", Revive, "Growl 1"},
};

// This group has two stances, so the digit in a name carries data: StatesOf sets lowStance on any
// name here that contains a 2. "Stand2A" and "StepAttack2" get it, "Stand1A" does not, and a
// transition such as "Step1ToStand2C" gets it from the stance it leads to. Renaming a row can
// therefore change its behaviour.
const std::vector<Row> kDime = {
    {"Stand1A"},
    {"Stand1B", Stand, "Growl 1"},
    {"Stand1C", Stand, "Sniff 4, Sniff 7, Sniff 10"},
    {"Stand1Attack", Attack, "Step 6, Bite 8, Step 13"},
    {"Stand2A", Stand2},
    {"Stand2B", Stand2, "Bite 4, Bite 6, Bite 8"},
    {"Stand2C", Stand2, "Sniff 1"},
    {"Stand2Attack", Attack, "Step 6, Bite 8, Step 13"},
    {"Stand2ToWalk", Start, "Step 8", Speed::Fixed, 0.1f, 0.2f},
    {"Stand2ToSleep", SleepDown},
    {"Stand2ToSleep-", SleepUp},
    {"Walk", Walk, "Step 6, Step 13", Speed::Fixed, 0.1f, 0.2f},
    {"WalkGrowl", Walk, "Growl 2, Step 6, Step 13", Speed::Fixed, 0.1f, 0.2f},
    {"WalkAttack", RunAttack, "Atk 2, Bite 4", Speed::Fixed, 0.3f},
    {"Run", Run, "Step 6, Step 13", Speed::Fixed, 0.3f},
    {"RunGrowl", Run, "Growl 2, Step 6, Step 13", Speed::Fixed, 0.3f},
    {"Step1", StepForward, "Step 8", Speed::Fixed, 0.1f, 0.2f},
    {"Step2", StepForward, "Step 8", Speed::Fixed, 0.1f, 0.2f},
    {"Step1-", Back, "Step 8", Speed::Fixed, -0.1f},
    {"Step2-", Back, "Step 8", Speed::Fixed, -0.1f},
    {"StepAttack1", RunAttack, "Atk 2, Bite 4", Speed::Fixed, 0.1f, 0.2f},
    {"StepAttack2", RunAttack, "Atk 2, Bite 4", Speed::Fixed, 0.1f, 0.2f},
    {"Step1ToSleep", SleepDown, "Step 8", Speed::Fixed, -0.1f},
    {"Step1ToStand2C", Stance, "Step 8", Speed::Fixed, -0.1f},
    {"Step2ToStand1C", Stance, "Step 8", Speed::Fixed, 0.1f, 0.2f},
    {"Step2ToEatA", ToEat, "Step 8", Speed::Fixed, -0.1f},
    {"Step2ToEatC", ToEat, "Step 8", Speed::Fixed, -0.1f},
    {"Step2ToRun", Start, "Step 8", Speed::Fixed, 0.3f},
    {"Strafe1+", StrafeLeft, "Step 6, Step 13", Speed::Fixed, 0.001f},
    {"Strafe1-", StrafeRight, "Step 6, Step 13", Speed::Fixed, 0.001f},
    {"Strafe2+", StrafeRight, "Step 6, Step 13", Speed::Fixed, 0.001f},
    {"Strafe2-", StrafeLeft, "Step 6, Step 13", Speed::Fixed, 0.001f},
    {"EatA", Eat, "Eat 4"},
    {"EatB", Eat},
    {"EatC", Eat},
    {"SleepLoop", Sleep, "Sleep 2"},
    {"Die1", Die, "Atk 1, Die 12"},
    {"Die2", Die, "Atk 1, Die 12"},
    {"Rise1", Revive, "Growl 3"},
    {"Rise2", Revive, "Growl 3"},
};

// Flyers: Ptera, Quet, Dimo. In the air "Sniff" is the wing's downstroke.
const std::vector<Row> kFlyer = {
    {"StandA"},
    {"StandB"},
    {"StandC", Stand, "", Speed::Fixed, 0, 0.1f, "", 0, "Ptera"},
    {"StandC", Stand, "Atk 2, Step 10", Speed::Fixed, 0, 0.1f, "", 0, "Quet"},
    {"StandC", Stand, "Growl 2, Step 10", Speed::Fixed, 0, 0.1f, "", 0, "Dimo"},
    {"StandGrowl", Stand, "Atk 2", Speed::Fixed, 0, 0.1f, "", 0, "Ptera"},
    {"StandGrowl", Stand, "Atk 2, Bite 5, Bite 7, Bite 9", Speed::Fixed, 0, 0.1f, "", 0, "Quet"},
    {"StandGrowl", Stand, "Growl 2", Speed::Fixed, 0, 0.1f, "", 0, "Dimo"},
    {"EatA", Eat, "Bite 0", Speed::Fixed, 0, 0.1f, "", 0, "Ptera"},
    {"EatA", Eat, "", Speed::Fixed, 0, 0.1f, "", 0, "Quet"},
    {"EatA", Eat, "Bite 3", Speed::Fixed, 0, 0.1f, "", 0, "Dimo"},
    {"EatB", Eat, "Eat 1"},
    {"EatC", Eat},
    {"StandToSleep", SleepDown},
    {"SleepToStand", SleepUp},
    {"SleepLoop", Sleep, "Sleep 1"},
    {"Die1", Die, "Growl 1, Die 11"},
    {"Die2", Die, "Die 0"},
    {"Rise", Revive, "Atk 2", Speed::Fixed, 0, 0.1f, "", 0, "Ptera Quet"},
    {"Rise", Revive, "Growl 1", Speed::Fixed, 0, 0.1f, "", 0, "Dimo"},
    {"Walk", Walk, "Step 5, Step 12", Speed::Walk, 0, 0.2f},
    {"Walk-", Back, "Step 5, Step 12", Speed::Back},
    {"Strafe+", StrafeLeft, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Strafe-", StrafeLeft, "Step 5, Step 12", Speed::Fixed, 0.001f},
    {"Run", Run, "Step 5, Step 6, Sniff 7", Speed::Run, 0, 0.05f, "", 0, "Ptera"},
    {"Run", Run, "Step 5, Step 6, Sniff 7, Sniff 8", Speed::Run, 0, 0.05f, "", 0, "Quet Dimo"},
    {"Atk", Attack, "", Speed::Fixed, 0, 0.1f, "", 0, "Ptera"},
    {"Atk", Attack, "Atk 3, Bite 7", Speed::Fixed, 0, 0.1f, "", 0, "Quet"},
    {"Atk", Attack, "Atk 3, Bite 10", Speed::Fixed, 0, 0.1f, "", 0, "Dimo"},
    {"AtkTakeoff", Hover, "Sniff 2, Sniff 3"},
    {"RunToFlight", RunToFlight, "Step 5, Step 6, Sniff 7, Sniff 8", Speed::Run, 0, 0.05f, "", 0.5f},
    {"Takeoff", TakeOff, "Sniff 7", Speed::Fixed, 0, 0.1f, "", 0, "Ptera"},
    {"Takeoff", TakeOff, "Sniff 7, Sniff 8", Speed::Fixed, 0, 0.1f, "", 0, "Quet"},
    {"Takeoff", TakeOff, "Sniff 5, Sniff 6", Speed::Fixed, 0, 0.1f, "", 0, "Dimo"},
    {"Stationary", Hover, "Sniff 5", Speed::Fixed, 0, 0.1f, "", 0, "Ptera"},
    {"Stationary", Hover, "Sniff 5, Sniff 6", Speed::Fixed, 0, 0.1f, "", 0, "Quet Dimo"},
    {"StationaryUp", Hover, "Sniff 5", Speed::Fixed, 0, 0.1f, "", 0, "Ptera"},
    {"StationaryUp", Hover, "Sniff 5, Sniff 6", Speed::Fixed, 0, 0.1f, "", 0, "Quet Dimo"},
    {"StationaryGrowl", Hover, "Atk 2", Speed::Fixed, 0, 0.1f, "", 0, "Ptera Quet"},
    {"StationaryGrowl", Hover, "Growl 5", Speed::Fixed, 0, 0.1f, "", 0, "Dimo"},
    {"AttackFly", Hover, "Atk 2, Bite 8"},
    {"Flight", Flap, "Wind 1, Sniff 5", Speed::Fixed, 0, 0.1f, "", 0, "Ptera"},
    {"Flight", Flap, "Wind 1, Sniff 5, Sniff 6", Speed::Fixed, 0, 0.1f, "", 0, "Quet Dimo"},
    {"FlightGrowl", Flap, "Atk 2, Sniff 5", Speed::Fixed, 0, 0.1f, "", 0, "Ptera Quet"},
    {"FlightGrowl", Flap, "Sniff 5, Growl 6", Speed::Fixed, 0, 0.1f, "", 0, "Dimo"},
    {"Glide", Glide, "Wind 1"},
    {"GlideGrowl", Glide, "Growl 2", Speed::Fixed, 0, 0.1f, "", 0, "Ptera Quet"},
    {"GlideGrowl", Glide, "Growl 6", Speed::Fixed, 0, 0.1f, "", 0, "Dimo"},
    {"Dive", Dive, "Wind 1"},
    {"Fall", Fall, "Growl 1"},
    {"FlightToRun", FlightToRun, "Step 5, Step 6, Sniff 7, Sniff 8", Speed::Run, 0, 0.05f, "", 0.8f},
    {"Landing", Land, "Step 2, Step 3"},
};

// Returns a reference to a table that lives as long as the program, so nothing is copied. The
// tables are vectors built when the program starts, so this must not be called from the
// initialiser of a global in another source file, which may run before they are filled. The switch
// has no default, which lets compilers warn when a Group value is added without a case.
const std::vector<Row>& RowsOf(Group g) {
    switch (g) {
        case Group::Jumping:
            return kJumping;
        case Group::TwoStance:
            return kTwoStance;
        case Group::Armoured:
            return kArmoured;
        case Group::Sitting:
            return kSitting;
        case Group::Rising:
            return kRising;
        case Group::LongNecked:
            return kLongNecked;
        case Group::Galli:
            return kGalli;
        case Group::Pachy:
            return kPachy;
        case Group::Proto:
            return kProto;
        case Group::Comp:
            return kComp;
        case Group::Dime:
            return kDime;
        case Group::Flyer:
            return kFlyer;
    }
    // Reached only for a value that is none of the cases above. It keeps the function from running
    // off its end without a result, which would be undefined for a function that returns a
    // reference.
    return kJumping;
}

// The order matters, since SpeedsOf fills the struct by position: walk, back, run. `back` is
// stored with its minus sign and goes into the target unchanged.
struct MemberSpeeds {
    float walk, back, run;
};

MemberSpeeds SpeedsOf(const Species& s) {
    // As a string_view the comparisons below look at the characters; comparing the raw `const
    // char*` with a literal would compare addresses. The view needs a non-null prefix, which the
    // default "" in Species provides.
    const std::string_view p = s.prefix;
    if (p == "Bary" || p == "Carn") return {0.3f, -0.3f, 0.5f};
    if (p == "Rex" || p == "Spino") return {0.35f, -0.3f, 0.6f};
    if (p == "Anky") return {0.085f, -0.085f, 0.25f};
    if (p == "Kent") return {0.05f, -0.05f, 0.2f};
    if (p == "Steg") return {0.06f, -0.05f, 0.2f};
    if (p == "Arge") return {0.085f, -0.085f, 0.3f};
    if (p == "Brach") return {0.085f, -0.085f, 0.2f};
    if (p == "Ptera") return {0.06f, -0.04f, 0.5f};
    if (p == "Quet") return {0.08f, -0.06f, 0.6f};
    if (p == "Dimo") return {0.05f, -0.025f, 0.25f};
    // Any prefix not listed above ends here too, with no error. That does no harm to the Sitting,
    // Rising, Galli, Pachy, Proto, Comp and Dime groups, whose rows are all Fixed and never read
    // these values. Before giving one of those tables a Walk, Back or Run reference, add its
    // members above, or they will move at 0.2, -0.2 and 0.8.
    return {0.2f, -0.2f, 0.8f};  // the jumping walkers
}

// Names the kinds that play through once, mostly transitions from one posture to another; StatesOf
// stores the opposite as `loop`. Everything else falls to the default and loops, including Attack,
// RunAttack and TailSwing. So "StandJumpUp" does not loop while "JumpLoop" does. A new Kind loops
// until it is listed here, and the default keeps the compiler from pointing that out.
bool OneShot(Kind k) {
    switch (k) {
        case Start:
        case Stop:
        case Stance:
        case ToEat:
        case SitDown:
        case SitUp:
        case SleepDown:
        case SleepUp:
        case Die:
        case Revive:
        case RearUp:
        case RearDown:
        case JumpUp:
        case JumpDown:
        case TakeOff:
        case Land:
        case RunToFlight:
        case FlightToRun:
            return true;
        default:
            return false;
    }
}

// Reads a name and a number at a time until one of them is missing. "Growl 2, Step 6" gives
// {Growl, 2} and {Step, 6}; empty text gives an empty list. The cues keep the order in which they
// are written and are not sorted by number. A malformed entry ends the parse quietly, so the cues
// before it are kept and those after it are lost.
std::vector<Cue> ParseCues(std::string_view text) {
    std::vector<Cue> out;
    // The braces are needed: with round brackets this line would declare a function named `in`
    // instead of a stream. The copy into a string is needed as well, because the stream is built
    // from a std::string.
    std::istringstream in{std::string(text)};
    std::string sound;
    int step = 0;
    // The body runs only when both reads succeed, so a half-read pair is never stored. A sound
    // name is one word without spaces, because the read stops at white space.
    while (in >> sound >> step) {
        out.push_back({sound, step});
        char comma = 0;
        // The comma has to be taken here. Left in the stream, it would be read as the next sound
        // name, the number after it would then fail on the real name, and "Step 6, Step 14" would
        // yield only its first cue. It must directly follow the number, since peek does not skip
        // spaces. After the last cue peek finds the end, and the next read stops the loop.
        if (in.peek() == ',') in >> comma;
    }
    return out;
}

// Reads ranges separated by spaces: "0.25-0.4 0.75-0.85" gives {0.25, 0.4} and {0.75, 0.85}, and
// empty text gives none. Reading the low end stops at the dash, which then goes into its own
// character. Nothing checks that the low end is below the high one or that both lie between 0 and
// 1, so the tables must keep to that. Text that does not fit the pattern ends the list without an
// error.
std::vector<std::pair<float, float>> ParseWindows(std::string_view text) {
    std::vector<std::pair<float, float>> out;
    std::istringstream in{std::string(text)};
    float lo = 0, hi = 0;
    // Only takes the separator out of the way; its value is not compared with '-'.
    char dash = 0;
    while (in >> lo >> dash >> hi) out.emplace_back(lo, hi);
    return out;
}

// Compares whole words, so a prefix that is merely part of a longer name in the list does not
// match. "Rap Troo Ovi" holds "Troo" but not "Tro". An empty list holds nobody, which is why
// StatesOf tests for it before calling.
bool Member(std::string_view list, std::string_view prefix) {
    std::istringstream in{std::string(list)};
    std::string word;
    while (in >> word)
        if (word == prefix) return true;
    return false;
}

// The groups whose state names use 1 and 2 for the stance. The check is needed because digits also
// occur elsewhere: the flyers have "Die1" and "Die2", which are just two variants and must not set
// lowStance. A new group that numbers its stances has to be added here.
bool HasStances(Group g) {
    return g == Group::TwoStance || g == Group::Armoured || g == Group::Sitting || g == Group::Rising ||
           g == Group::Dime;
}

}  // namespace

// Depends on the group alone and does not look at the rows, whose own `rate` fields are what
// StatesOf copies. Groups not named here get 0.1.
float DefaultRate(const Species& s) {
    if (s.group == Group::Pachy || s.group == Group::Comp) return 0.5f;
    if (s.group == Group::Dime) return 0.2f;
    return 0.1f;
}

// For Rap, the row "WalkToStand" becomes a state with target 0.2 from the walk speed, rate 0.1,
// one window {0, 0.5}, start 0.2 and the cue {Step, 10}; it does not loop, because its kind is
// Stop. The result holds its own strings and lists and keeps no link to the tables or to the
// species.
std::vector<StateSpec> StatesOf(const Species& s) {
    const MemberSpeeds speeds = SpeedsOf(s);
    std::vector<StateSpec> out;
    for (const Row& r : RowsOf(s.group)) {
        // An empty `only` means the row is for the whole group. Rows may share a name if their
        // lists do not overlap: Rap takes the "StandD" with the Call cues and Dilo the one with
        // GrowlA. Duplicates are not filtered, so a member named in both would get two states of
        // the same name, and one named in neither gets none, as Rap has no "StandB".
        if (*r.only && !Member(r.only, s.prefix)) continue;
        StateSpec st;
        st.name = r.name;
        st.kind = r.kind;
        st.rate = r.rate;
        // Only Fixed reads the row's own number. The same "Walk" row in the armoured table thus
        // gives 0.085 for Anky, 0.05 for Kent and 0.06 for Steg.
        switch (r.ref) {
            case Speed::Fixed:
                st.target = r.target;
                break;
            case Speed::Walk:
                st.target = speeds.walk;
                break;
            case Speed::Back:
                st.target = speeds.back;
                break;
            case Speed::Run:
                st.target = speeds.run;
                break;
        }
        st.windows = ParseWindows(r.windows);
        st.start = r.start;
        st.cues = ParseCues(r.cues);
        st.loop = !OneShot(r.kind);
        // A 2 anywhere in the name counts, not only in the posture the state ends in:
        // "Step2ToStand1C" and "Step1ToStand2C" both set the flag in the groups that have stances.
        // Avoid a 2 in those tables for any other purpose, such as numbering variants.
        st.lowStance = HasStances(s.group) && st.name.find('2') != std::string::npos;
        // The state is moved, so its strings and lists are handed over without a copy; `st` is
        // made anew for each row and must not be read after this.
        out.push_back(std::move(st));
    }
    return out;
}

}  // namespace standins::dinosaurs
