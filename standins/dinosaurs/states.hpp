#pragma once
// Every animation state of each group, with what its clip shows and the cues it must keep.
//
// A row names the state (without the prefix), what the animal does in it, the scripted speed of the row the
// controller applies to it (the target of `velZ` per physics step of 0.02 s at a `scale` of 1, its rate, and the
// windows of normalised time in which that row applies), and the sound cues on the 15-step frame clock. The clip
// puts footfalls on the "Step" cues, opens the jaw on calls, snaps it on bites, chews on eating, and lands a fall
// on "Die" and a rearing animal's forefeet on "Hit".

#include <string>
#include <vector>

#include "species.hpp"

namespace standins::dinosaurs {

enum class Kind {
    Stand,
    Stand2,
    Eat,
    ToEat,
    Walk,
    Run,
    Back,
    StrafeLeft,
    StrafeRight,
    StepForward,
    Start,
    Stop,
    Stance,
    Attack,
    RunAttack,
    TailSwing,
    SitDown,
    Sit,
    SitUp,
    SleepDown,
    Sleep,
    SleepUp,
    Die,
    Revive,
    RearUp,
    Rear,
    RearDown,
    RearStep,
    RearStepBack,
    JumpUp,
    JumpLoop,
    JumpDown,
    Flap,
    Glide,
    Dive,
    Hover,
    TakeOff,
    Land,
    Fall,
    RunToFlight,
    FlightToRun,
};

/// Which of the member's own speeds a row drives towards, when it is not a fixed value.
enum class Speed { Fixed, Walk, Back, Run };

struct Cue {
    std::string sound;
    int step = 0;
};

struct StateSpec {
    std::string name;  ///< without the prefix: "Walk"
    Kind kind = Kind::Stand;
    float target = 0;                              ///< velZ target of the row while it applies
    float rate = 0.1f;                             ///< the row's interpolation rate
    std::vector<std::pair<float, float>> windows;  ///< empty: the row applies throughout
    float start = 0;                               ///< velZ on entering the state (one-shot clips)
    std::vector<Cue> cues;
    bool loop = true;
    bool lowStance = false;  ///< a second-stance state: crouched, head low
};

/// The states of a species' controller, with member speeds filled in.
std::vector<StateSpec> StatesOf(const Species& species);
/// The rate at which the group's default row slows the body.
float DefaultRate(const Species& species);

}  // namespace standins::dinosaurs
