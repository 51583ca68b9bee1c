#pragma once
// What one species is: its bones and how they bend, its keys, its motion rows, its sound cues and its sounds.
//
// A species is a table, read once when a controller is created: every state, bone and sound named here is resolved
// to an index then, and the steps compare only numbers. State names are written without the prefix and the "|"
// ("Walk" stands for "Rap|Walk"); bone paths without the prefix ("root/spine0" is "Rap/root/spine0").
//
// Speeds, turns and rates are per physics step; angles are degrees.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dinosaurs {

/// The keys a species reads, as bits, so that a key map is a list of masks.
enum Keys : std::uint32_t {
    kW = 1u << 0,
    kS = 1u << 1,
    kA = 1u << 2,
    kD = 1u << 3,
    kSpace = 1u << 4,
    kShift = 1u << 5,
    kCtrl = 1u << 6,
    kE = 1u << 7,
    k1 = 1u << 8,
    k2 = 1u << 9,
    k3 = 1u << 10,
    k4 = 1u << 11,
    k5 = 1u << 12,
    k6 = 1u << 13,
    k7 = 1u << 14,
    k8 = 1u << 15,
    kLeftButton = 1u << 16,
    kRightButton = 1u << 17,
};

/// Holds when every key of `keys` is held; the first rule that holds gives the value.
struct KeyRule {
    std::uint32_t keys;
    int value;
};

/// What the left mouse button writes.
enum class ButtonParameter : std::uint8_t { AttackBool, AttackInt, RiseBool, None };

struct Controls {
    std::vector<KeyRule> state;  ///< none holding writes 0
    float turnTarget = 2;        ///< A steers towards -turnTarget, D towards +turnTarget, while the body moves
    float turnRate = 0.05f;
    float returnRate = 0.05f;  ///< towards 0 when not steering
    ButtonParameter button = ButtonParameter::AttackBool;
    std::vector<KeyRule> idle;  ///< none holding writes 0
    bool keepsIdle100 = false;  ///< an "Idle" of 100 stays while no rule holds
    std::vector<std::string_view> lookBlocked;
    float lookGain = 1;  ///< mouse units to degrees
};

inline constexpr double kOpen = std::numeric_limits<double>::infinity();

/// A test of the state on layer 0: the current state (with a window of its normalised time, bounds exclusive), the
/// state a running transition leads to, or either.
struct When {
    enum Which : std::uint8_t { Current, Next, Either };
    Which which;
    std::string_view state;
    double after = -kOpen;
    double before = kOpen;
    When Between(double a, double b) const { return {which, state, a, b}; }
    When After(double a) const { return {which, state, a, before}; }
    When Before(double b) const { return {which, state, after, b}; }
};
inline When Current(std::string_view s) { return {When::Current, s}; }
inline When Next(std::string_view s) { return {When::Next, s}; }
inline When Either(std::string_view s) { return {When::Either, s}; }

/// A sound asked for at a step of the frame clock.
struct Cue {
    std::string_view sound;
    int step;
};

/// Cues of a row, the first set whose tests hold (a set without tests always holds).
struct CueSet {
    std::vector<When> when;
    std::vector<Cue> cues;
    bool whileAlive = false;  ///< only until the death sound has played
    bool revives = false;     ///< each step here clears the death flag
};

enum class VerticalSpeed : std::uint8_t { Keep, Set, Toward };
enum class Axis : std::uint8_t { Forward, Side };
/// Rows whose arithmetic is their own; the flyers' are told in the flying species.
enum class RowKind : std::uint8_t { Plain, Hold, FlyerStandingAction, FlyerHover, FlyerFlight };

struct Row {
    std::vector<When> when;  ///< any holding; empty: always (the default row)
    float velZ = 0;
    float rateZ = 0.1f;
    VerticalSpeed vertical = VerticalSpeed::Keep;
    float velY = 0;
    float rateY = 0;
    float turn = 0;  ///< a multiple of the steering angle
    /// A fixed turn in place of the steering, while the current state's time is below `fixedTurnBefore`.
    float fixedTurn = 0;
    float fixedTurnBefore = 0;
    Axis axis = Axis::Forward;
    float direction = 1;
    bool lift = false;         ///< also moves by the vertical speed
    bool liftBySpeed = false;  ///< the lift is scaled by the playback speed too
    float attitudeRate = 0;    ///< flight roll and pitch towards 0 at this rate
    bool moves = true;
    std::vector<CueSet> sounds;
    RowKind kind = RowKind::Plain;
    /// Flight rows: roll target factor and rate, pitch-to-climb divisor and cruising speed.
    float rollFactor = 0, rollRate = 0, climbDivisor = 0, cruise = 0;
    bool liftByTakeOff = false;      ///< scaled by `takeOffStrength`
    bool forwardByStrength = false;  ///< scaled by `forwardStrength`
};

// Rows that several groups share.

/// A side step that drifts by a thousandth of the scale a step; `direction` -1 drifts the other way.
inline Row SideStep(std::string_view state, const std::vector<Cue>& steps, float direction = 1) {
    return {.when = {Either(state)},
            .velZ = 0.001f,
            .turn = 1,
            .axis = Axis::Side,
            .direction = direction,
            .sounds = {{{}, steps}}};
}
/// The rise, late in either jump up.
inline Row JumpRise() {
    return {.when = {Current("RunJumpUp").After(0.4), Current("StandJumpUp").After(0.4)},
            .velZ = 0,
            .rateZ = 0.001f,
            .vertical = VerticalSpeed::Set,
            .velY = 0.36f,
            .turn = 1,
            .lift = true,
            .sounds = {}};
}
/// The fall while `when` holds: the vertical speed towards -0.8 at `rate`.
inline Row JumpFall(When when, float rate, std::vector<CueSet> sounds = {}) {
    return {.when = {when},
            .velZ = 0,
            .rateZ = 0.001f,
            .vertical = VerticalSpeed::Toward,
            .velY = -0.8f,
            .rateY = rate,
            .turn = 1,
            .lift = true,
            .sounds = std::move(sounds)};
}

/// A linear mix of the look and sway angles: pitch, yaw, roll, balance, flight roll and flight pitch.
struct Mix {
    float p = 0, y = 0, r = 0, b = 0, fr = 0, fp = 0;
};

/// One Euler turn, about the bones' own axes, added to each bone of a chain in order.
struct Bend {
    std::vector<std::string> bones;
    Mix x, y, z;
    std::vector<std::string_view> onlyIn;  ///< if set, only while one of these is current
    std::vector<std::string_view> notIn;
};

struct Sound {
    std::string_view name;
    std::vector<std::string_view> clips;  ///< one picked with equal chance
    std::string_view waterClip;           ///< in place of the clips while in water
    float pitchMin = 1, pitchMax = 1.25f;
    float volume = 1;
    float volumeMax = 0;  ///< above `volume`: drawn between them after the pitch
    bool kills = false;   ///< sets the death flag
    bool keepsPitch = false;
};

struct Posture {
    float yawMin = -16, yawMax = 16, pitchMin = -9, pitchMax = 9;
    float balanceFactor = -4, balanceRate = 0.05f;
    float balanceLimit = std::numeric_limits<float>::infinity();
    float rollDivisor = 24;  ///< 0: no roll
    bool rollBeforeClamp = false;
    std::vector<Bend> bends;
    std::vector<std::string_view> rest;  ///< kinematic while current
    bool testsIdle100 = false;
    std::vector<std::string_view> airborne;
    float heightRate = 1;
    bool writesOnground = false;  ///< else the body always turns to the slope, untested
    float slopeRate = 0.025f;
    float massFactor = 20;
    bool eyesOnFirstRenderer = true;
    bool countsFirstRenderer = false;  ///< the triangle text adds the first renderer's count
};

struct Species {
    std::string_view prefix;
    std::vector<std::string> lookups;  ///< bones found but not bent, for the flyers' attitude and the like
    Controls controls;
    std::vector<Row> rows;
    /// A row applied before the others on every step, and then the others still (a double brake).
    std::vector<Row> before;
    std::vector<Sound> sounds;
    Posture posture;
    bool resetsEachCycle = true;  ///< the frame clock re-arms at its last step
    bool setsUpOnStart = false;   ///< bones and textures at start rather than at creation
    bool usesWaterTriggers = true;
    bool widensWindows = false;  ///< time windows compare the time, widened, with double bounds
};

/// "root/pelvis/tail0", "root/pelvis/tail0/tail1", ... up to `stem` + `last`.
std::vector<std::string> Chain(std::string_view start, std::string_view stem, int first, int last);
/// Joins lists of bones, in order.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts);
/// Every clip that a species' sounds name, water clips too, once each in the order they first appear: the names of
/// the species' clip settings ("Smallstep", "Smallsplash", "Rap1").
std::vector<std::string_view> ClipNames(const Species& species);

}  // namespace dinosaurs
