/*
 * Turns the rows of a species' state table into keyframed clips. BuildClips makes one Poser, whose
 * Make settles a clip's length, sets up Travel and Gait from it and calls Pose at evenly spaced
 * times. Pose blends a Posture with the movements asked for by the row's cues, turns both into
 * bone articulations and walks the skeleton from parent to child while Leg bends the legs towards
 * their targets. The result is then expressed relative to each bone's parent. Nothing is carried
 * from one key to the next.
 */
#include "clips.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include "gait.hpp"

namespace standins::dinosaurs {
namespace {

constexpr float kPi = 3.14159265f;
// State targets are distances per step, so dividing by this gives a speed per second: a target of
// 0.1 becomes 5.
constexpr float kStep = 0.02f;  // the controllers' physics step
constexpr float kKeysPerSecond = 30;
const glm::vec3 kRight{1, 0, 0}, kUp{0, 1, 0}, kForward{0, 0, 1};

// A positive turn about X tips the forward axis downwards. Pitch and neck lift are therefore
// negated where they are used, while the jaw's opening and the lift of the tail, which points
// backwards, are not.
glm::quat RotX(float deg) { return glm::angleAxis(glm::radians(deg), kRight); }
glm::quat RotY(float deg) { return glm::angleAxis(glm::radians(deg), kUp); }
glm::quat RotZ(float deg) { return glm::angleAxis(glm::radians(deg), kForward); }
// The clamp lets callers pass times outside a movement: below 0 holds its start and above 1 its
// end. In between it eases, so 0.25 gives 0.156.
float Smooth(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

/// How the body is held, apart from the gait: each a blendable amount.
struct Posture {
    float lie = 0;                       ///< 0 standing, 1 the belly (or flank) on the ground
    float crouch = 0;                    ///< fraction of the hip height the body sinks
    float pitch = 0;                     ///< body, degrees nose up
    float roll = 0;                      ///< body, degrees onto its side
    float neck = 0, head = 0, tail = 0;  ///< degrees raised
    float limp = 0;                      ///< legs follow the body instead of the ground
    float frontLift = 0;                 ///< forelegs off the ground
    float tuck = 0;                      ///< legs drawn up
    float fold = 0;                      ///< wings folded
};

// The result is filled by position, so the order here must match the fields of Posture. A field
// left out would fall back to its default in every blend. The amount is not clamped; callers pass
// it through Smooth.
Posture Mix(const Posture& a, const Posture& b, float t) {
    auto m = [t](float x, float y) { return x + (y - x) * t; };
    return {m(a.lie, b.lie),   m(a.crouch, b.crouch), m(a.pitch, b.pitch),
            m(a.roll, b.roll), m(a.neck, b.neck),     m(a.head, b.head),
            m(a.tail, b.tail), m(a.limp, b.limp),     m(a.frontLift, b.frontLift),
            m(a.tuck, b.tuck), m(a.fold, b.fold)};
}

/// The named postures of one species.
struct Postures {
    Posture stand, low, eat, sit, sleep, dead, rear, crouch, air, hover, dive, fall;
};

// Ground postures start as copies of stand and so keep a flyer's wings folded. The airborne ones
// are built from zero, which opens the wings unless fold is given.
Postures PosturesOf(const Species& s) {
    const bool flyer = s.group == Group::Flyer;
    const bool longNeck = s.group == Group::LongNecked;
    Postures p;
    p.stand = {.fold = flyer ? 1.0f : 0.0f};
    p.low = p.stand;
    p.low.crouch = 0.07f, p.low.neck = -12, p.low.head = -6, p.low.tail = -4;
    p.eat = p.stand;
    // Quadrupeds reach down with the neck, while the others tip the whole body 24 degrees nose
    // down. That also raises the tail, so its -14 takes back part of the lift.
    if (s.quadruped)
        p.eat.neck = longNeck ? -38 : -32, p.eat.head = -28, p.eat.crouch = 0.03f;
    else
        p.eat.crouch = 0.14f, p.eat.pitch = -24, p.eat.neck = -30, p.eat.head = -25, p.eat.tail = -14;
    p.sit = p.stand;
    p.sit.lie = 0.85f, p.sit.pitch = s.quadruped ? 0.0f : 10.0f, p.sit.neck = 5, p.sit.tail = -2;
    p.sleep = p.stand;
    p.sleep.lie = 1, p.sleep.neck = -22, p.sleep.head = -12, p.sleep.tail = -3;
    p.dead = p.stand;
    // The roll of 82 is past the 40 degrees at which Pose rests the body on its flank and lets the
    // jaw hang, and limp frees the feet from the ground.
    p.dead.lie = 1, p.dead.roll = 82, p.dead.neck = -12, p.dead.head = 14, p.dead.limp = 1;
    p.rear = p.stand;
    // The neck bends down against the raised body, so the head does not point upwards as steeply
    // as the trunk.
    p.rear.pitch = longNeck ? 32.0f : 42.0f, p.rear.frontLift = 1, p.rear.neck = -22, p.rear.head = -8;
    p.rear.tail = -16;
    p.crouch = p.stand;
    p.crouch.crouch = 0.25f, p.crouch.pitch = -10, p.crouch.tail = 6;
    p.air = {.pitch = 4, .tail = 4, .tuck = 1};
    p.hover = {.pitch = 32, .neck = -20, .head = -10, .tuck = 0.5f};
    p.dive = {.pitch = -8, .neck = -8, .tuck = 1, .fold = 0.55f};
    p.fall = {.pitch = -18, .tuck = 0.3f, .fold = 0.35f};
    return p;
}

// Kinds whose clips may show the sway and arm swing of walking. Pose also asks for real travel, so
// a row that goes nowhere gets neither.
bool Moves(Kind k) {
    switch (k) {
        case Kind::Walk:
        case Kind::Run:
        case Kind::Back:
        case Kind::StrafeLeft:
        case Kind::StrafeRight:
        case Kind::StepForward:
        case Kind::Start:
        case Kind::Stop:
        case Kind::Stance:
        case Kind::ToEat:
        case Kind::RunAttack:
        case Kind::RearStep:
        case Kind::RearStepBack:
        case Kind::RunToFlight:
        case Kind::FlightToRun:
        case Kind::SitDown:
        case Kind::SleepDown:
        case Kind::JumpDown:
            return true;
        default:
            return false;
    }
}

float DurationOf(const Species& s, const StateSpec& st) {
    // Larger animals take longer, by the square root of hip height: a hip of 6 gives 1, while a
    // hip of 1.5 gives 0.5 and is held at 0.7.
    const float size = std::clamp(std::sqrt(s.hip / 6.0f), 0.7f, 1.6f);
    const float v = std::abs(st.target) / kStep;
    const float h = s.hip;
    switch (st.kind) {
        case Kind::Walk:
        case Kind::Back:
        case Kind::StepForward:
        case Kind::RearStep:
        case Kind::RearStepBack:
            // One cycle covers 1.5 hip heights where the limits allow: a hip of 6 at speed 5 takes
            // 1.8 seconds. Rows that hardly move use the size alone, which also avoids dividing by
            // zero.
            return v < 0.5f ? 1.2f * size : std::clamp(1.5f * h / v, 0.7f, 2.2f);
        case Kind::Run:
        case Kind::RunAttack:
            // A run covers 2.4 hip heights in a cycle, so a hip of 6 at speed 20 takes 0.72
            // seconds. For a running attack the lower limit would stretch that to 0.8.
            return std::clamp(2.4f * h / std::max(v, 0.5f), st.kind == Kind::RunAttack ? 0.8f : 0.4f, 1.3f);
        case Kind::RunToFlight:
        case Kind::FlightToRun:
            return 1.0f * size;
        case Kind::StrafeLeft:
        case Kind::StrafeRight:
            return 1.2f * size;
        case Kind::Stand:
        case Kind::Stand2:
        case Kind::Sit:
            return 3.0f * size;
        case Kind::Eat:
            return 2.0f * size;
        case Kind::Sleep:
            return 4.0f * size;
        case Kind::Rear:
            return 2.0f * size;
        case Kind::Start:
        case Kind::Stop:
        case Kind::Stance:
        case Kind::ToEat:
            return 1.0f * size;
        case Kind::SitDown:
        case Kind::SitUp:
        case Kind::SleepDown:
        case Kind::SleepUp:
            return 1.5f * size;
        case Kind::Die:
            return 1.6f * size;
        case Kind::Revive:
            return 2.0f * size;
        case Kind::RearUp:
            return 1.2f * size;
        case Kind::RearDown:
            return 1.0f * size;
        case Kind::Attack:
        case Kind::TailSwing:
            return 1.3f * size;
        case Kind::JumpUp:
        case Kind::JumpLoop:
        case Kind::JumpDown:
            return 0.6f * size;
        case Kind::Flap:
        case Kind::Fall:
        case Kind::Dive:
            return 1.0f * size;
        case Kind::Glide:
            return 2.0f * size;
        case Kind::Hover:
            return 0.8f * size;
        case Kind::TakeOff:
            return 1.2f * size;
        case Kind::Land:
            return 1.0f * size;
    }
    return 1;
}

// Cue steps count fifteenths of the clip, so step 12 in a clip of 2 seconds falls at 1.6. The
// first cue with the name counts, and a row without one gets the fallback unchanged.
float CueTime(const StateSpec& st, std::string_view sound, float duration, float otherwise) {
    for (const Cue& c : st.cues)
        if (c.sound == sound) return static_cast<float>(c.step) / 15.0f * duration;
    return otherwise;
}

/// The posture at `u` of the clip (its normalised time).
Posture PostureAt(const StateSpec& st, const Postures& P, float u, float duration) {
    const Posture& base = st.lowStance ? P.low : P.stand;
    // These times are fractions of the clip, 0.8 where there is no cue. The lower limit keeps the
    // divisor dieAt - 0.1 at 0.15 or more, even for a cue on step 0.
    const float dieAt = std::max(0.25f, CueTime(st, "Die", duration, 0.8f * duration) / duration);
    const float hitAt = std::max(0.3f, CueTime(st, "Hit", duration, 0.8f * duration) / duration);
    // Stance and SleepUp rows can end in either standing posture, so the name decides which.
    const bool toLow = st.name.find("ToStand2") != std::string::npos || st.name == "SleepToStand2";
    switch (st.kind) {
        case Kind::Stand2:
            return P.low;
        case Kind::Eat:
            return P.eat;
        case Kind::ToEat:
            // Dividing by 0.9 completes the move at nine tenths of the clip and holds the final
            // posture for the rest. Several transitions below do the same.
            return Mix(base, P.eat, Smooth(u / 0.9f));
        case Kind::Run:
        case Kind::RunAttack: {
            // The changes are added to the base posture, so a run in the low stance sinks further:
            // its crouch of 0.07 becomes 0.17.
            Posture p = base;
            p.pitch -= 6, p.crouch += 0.1f, p.neck -= 4, p.tail += 3;
            return p;
        }
        case Kind::Stance:
            return toLow ? Mix(P.stand, P.low, Smooth(u)) : Mix(P.low, P.stand, Smooth(u));
        case Kind::SitDown:
            return Mix(base, P.sit, Smooth(u / 0.9f));
        case Kind::Sit:
            return P.sit;
        case Kind::SitUp:
            return Mix(P.sit, P.stand, Smooth(u / 0.9f));
        case Kind::SleepDown:
            return Mix(base, P.sleep, Smooth(u / 0.9f));
        case Kind::Sleep:
            return P.sleep;
        case Kind::SleepUp:
            return Mix(P.sleep, toLow ? P.low : P.stand, Smooth(u / 0.9f));
        case Kind::Die: {
            // Staggers, then falls, landing on the "Die" cue.
            Posture p = Mix(base, P.dead, Smooth((u - 0.1f) / (dieAt - 0.1f)));
            // Sinking lags behind the roll: halfway through the fall the body has rolled 41
            // degrees, but lie is only 0.33. Both are complete at dieAt.
            p.lie = std::min(p.lie, std::pow(Smooth((u - 0.1f) / (dieAt - 0.1f)), 1.6f));
            return p;
        }
        case Kind::Revive:
            // Stays dead for the first 15% of the clip. Ending in the low posture takes both a 2
            // in the name and the row's low stance.
            return Mix(P.dead, st.name.find('2') != std::string::npos && st.lowStance ? P.low : P.stand,
                       Smooth((u - 0.15f) / 0.75f));
        case Kind::RearUp:
            return Mix(base, P.rear, Smooth(u / 0.8f));
        case Kind::Rear:
        case Kind::RearStep:
        case Kind::RearStepBack:
            return P.rear;
        case Kind::RearDown:
            // The exponent delays the drop, to 0.35 of the way when the easing is at half, and the
            // forelegs are down at hitAt.
            return Mix(P.rear, base, std::pow(Smooth(u / hitAt), 1.5f));
        case Kind::JumpUp:
            // Sinks during the first 40% and springs into the air posture by 80%. Both parts meet
            // in P.crouch, so the pose does not jump between them.
            return u < 0.4f ? Mix(base, P.crouch, Smooth(u / 0.4f)) : Mix(P.crouch, P.air, Smooth((u - 0.4f) / 0.4f));
        case Kind::JumpLoop:
            return P.air;
        case Kind::JumpDown:
            return u < 0.35f ? Mix(P.air, P.crouch, Smooth(u / 0.35f))
                             : Mix(P.crouch, base, Smooth((u - 0.35f) / 0.6f));
        case Kind::Flap:
        case Kind::Glide:
            return P.air;
        case Kind::Dive:
            return P.dive;
        case Kind::Hover:
            return P.hover;
        case Kind::Fall:
            return P.fall;
        case Kind::TakeOff:
            return Mix(P.stand, P.hover, Smooth(u / 0.7f));
        case Kind::Land:
            return Mix(P.hover, P.stand, Smooth(u / 0.6f));
        case Kind::RunToFlight: {
            Posture p = Mix(P.stand, P.air, Smooth((u - 0.3f) / 0.6f));
            // Replaces the blended fold: the wings are fully open at half time, while the body
            // goes on changing until 0.9.
            p.fold = 1 - Smooth(u / 0.5f);
            return p;
        }
        case Kind::FlightToRun: {
            Posture p = Mix(P.air, P.stand, Smooth(u / 0.5f));
            // The wings wait until the body has nearly settled, then fold between 0.4 and 0.9.
            p.fold = Smooth((u - 0.4f) / 0.5f);
            return p;
        }
        default:
            return base;
    }
}

/// A bump that rises over `rise` seconds to 1 at `at`, holds, and falls over `fall`; periodic in loops.
float Bump(float t, float at, float rise, float hold, float fall, float duration, bool loop) {
    float best = 0;
    // Loops also test the bump one period earlier and later, so a cue near the end carries on at
    // the start. With a duration of 2 and a cue at 1.9, time 0.05 lies 0.15 after it. Without this
    // the loop would jump where it restarts.
    for (int k = loop ? -1 : 0; k <= (loop ? 1 : 0); ++k) {
        const float d = t - (at + static_cast<float>(k) * duration);
        float v = 0;
        if (d < -rise || d > hold + fall)
            v = 0;
        else if (d < 0)
            v = Smooth(1 + d / rise);
        else if (d < hold)
            v = 1;
        else
            v = 1 - Smooth((d - hold) / fall);
        best = std::max(best, v);
    }
    return best;
}

/// Jaw, neck and head movements driven by the cues.
struct Actions {
    float jaw = 0, neck = 0, head = 0, lunge = 0;
};

// Jaw and lunge take the strongest cue, so overlapping cues do not open the mouth wider than one
// alone would. Neck and head movements add up instead.
Actions ActionsAt(const StateSpec& st, float t, float duration, bool flyer) {
    Actions a;
    // Fits the movements to the clip: in a clip of 1 second they take 0.3 of their full times, and
    // from about 3.3 seconds on they stop growing.
    const float w = std::min(1.0f, duration * 0.3f);
    for (const Cue& c : st.cues) {
        const float at = static_cast<float>(c.step) / 15.0f * duration;
        const std::string_view s = c.sound;
        if (s.starts_with("Growl") || s == "Call" || s == "Atk" || s.starts_with("Atk")) {
            // A call raises the head and opens the jaw 26 degrees. An attack opens it 34, lowers
            // the head and adds the lunge, which Pose turns into a lower neck and arms thrown
            // forward.
            const float b = Bump(t, at, 0.12f * w, 0.45f * w, 0.35f * w, duration, st.loop);
            const bool attack = s.starts_with("Atk");
            a.jaw = std::max(a.jaw, b * (attack ? 34.0f : 26.0f));
            a.head += b * (attack ? -4.0f : 8.0f);
            a.neck += b * (attack ? -6.0f : 6.0f);
            if (attack) a.lunge = std::max(a.lunge, b);
        } else if (s == "Bite") {
            // Opens wide before the cue and snaps shut on it.
            const float open = Bump(t, at - 0.02f, 0.25f * w, 0, 0.04f, duration, st.loop);
            // The bump peaks 0.02 seconds ahead of the cue and falls over 0.04, so the jaw is half
            // shut on the cue and closed 0.02 seconds after it.
            a.jaw = std::max(a.jaw, open * 36.0f);
            a.lunge = std::max(a.lunge, Bump(t, at, 0.25f * w, 0.05f, 0.3f * w, duration, st.loop));
        } else if (s == "Eat" || s == "Chew") {
            a.jaw = std::max(a.jaw, Bump(t, at, 0.08f * w, 0.05f, 0.12f * w, duration, st.loop) * 12.0f);
        } else if (s == "Sniff" && !flyer) {
            // For flyers this cue times the wing beat in Wings, so it must not dip their heads as
            // well.
            const float b = Bump(t, at, 0.1f * w, 0.1f * w, 0.2f * w, duration, st.loop);
            a.head -= b * 7, a.neck -= b * 4;
        }
    }
    return a;
}

// Keeps references to the species and skeleton, so both must outlive it. The postures are worked
// out once and Make changes nothing in the object, so one Poser serves all clips of a species.
class Poser {
public:
    Poser(const Species& s, const Skeleton& sk) : s_(s), sk_(sk), P_(PosturesOf(s)) {}

    Clip Make(const StateSpec& st) const {
        Clip clip;
        clip.name = std::string(s_.prefix) + "|" + st.name;
        clip.loop = st.loop;
        clip.duration = DurationOf(s_, st);
        const float T = clip.duration;
        const Travel travel(st, T, DefaultRate(s_));
        const bool run = st.kind == Kind::Run || st.kind == Kind::RunAttack;
        const Gait gait(TouchdownsOf(sk_, st, T, travel.Total(), s_.hip), travel, T, st.loop,
                        s_.hip * (run ? 0.2f : 0.12f));
        // At least two keys to each step of the frame clock, so that every cue lands on a key.
        const int keys = 15 * std::max(2, static_cast<int>(std::lround(T * kKeysPerSecond / 15)));
        // A clip of 1.8 seconds asks for 3.6 groups of 15 keys, which rounds to 4, giving 60
        // intervals and 61 keys; a cue on step 5 then falls on key 20. The loop includes the last
        // index, so there is a key at the very end too.
        for (int k = 0; k <= keys; ++k) {
            const float t = T * static_cast<float>(k) / static_cast<float>(keys);
            clip.times.push_back(t);
            KeyPose key = Pose(st, t, T, travel, gait);
            clip.rotations.push_back(std::move(key.local));
            clip.rootPositions.push_back(key.root);
        }
        return clip;
    }

private:
    struct KeyPose {
        std::vector<glm::quat> local;  ///< each bone's rotation relative to its parent
        glm::vec3 root{0};             ///< the root's position below the top object
    };

    // Works in turns away from the rest pose, measured in model space: delta holds each bone's
    // whole turn and pos its moved head. The bones' rest frames come in only at the end, when the
    // local rotations are formed.
    KeyPose Pose(const StateSpec& st, float t, float T, const Travel& travel, const Gait& gait) const {
        const auto& B = sk_.bones;
        const std::size_t n = B.size();
        const float u = t / T;
        // The periodic movements below use whole multiples of this angle, so they have the same
        // value at both ends of the clip and loops close without a jump.
        const float cyc = 2 * kPi * u;  // one turn per clip
        const Posture p = PostureAt(st, P_, u, T);
        const bool flyer = s_.group == Group::Flyer;
        const Actions act = ActionsAt(st, t, T, flyer);
        const bool moving = Moves(st.kind) && std::abs(travel.Total()) > 1e-3f;
        const bool stands = st.kind == Kind::Stand || st.kind == Kind::Stand2 || st.kind == Kind::Eat ||
                            st.kind == Kind::Sit || st.kind == Kind::Rear;

        std::vector<glm::quat> art(n, glm::quat(1, 0, 0, 0));  // articulation, relative to the parent's turn
        std::vector<bool> solved(n, false);
        std::vector<glm::quat> delta(n, glm::quat(1, 0, 0, 0));
        std::vector<glm::vec3> pos(n);

        // Body.
        const float h = s_.hip;
        const float drop = s_.girth * (s_.quadruped ? 0.42f : 0.3f);
        const float floorAt = p.roll > 40 ? s_.girth * s_.width * 0.95f : drop + s_.girth * 0.92f;
        // The root sinks from hip height towards the lying height: with h 6, floorAt 2, lie 0.85
        // and no crouch it is at 2.6. The min keeps a low-slung species from rising as it lies
        // down.
        float y = h + (std::min(floorAt, h) - h) * p.lie - p.crouch * h;
        // Bobs twice per clip and only downwards, by at most 0.024 of the hip height, so the legs
        // need not reach further for it.
        if (moving && st.loop) y -= 0.012f * h * (1 - std::cos(2 * cyc));
        if (st.kind == Kind::Sleep) y += 0.01f * h * std::sin(cyc);
        if (st.kind == Kind::Hover || st.kind == Kind::Flap) y += 0.04f * h * std::sin(2 * cyc + 1);
        const glm::vec3 rootAt{0, y, 0};
        const float sway = moving ? 3.0f * std::sin(cyc) : 0.0f;
        // The rightmost turn acts first: the body rolls about its own length, then pitches, then
        // yaws.
        art[sk_.root] = RotY(sway * 0.5f) * RotX(-p.pitch) * RotZ(p.roll);

        const float breath = std::sin((st.kind == Kind::Sleep ? 1.0f : 2.0f) * cyc);
        for (std::size_t i = 0; i < sk_.spine.size(); ++i)
            art[sk_.spine[i]] = RotX(-breath * 0.6f / static_cast<float>(sk_.spine.size()));

        // Neck and head: posture, a look about while standing, and the cues.
        const float look = stands && st.kind != Kind::Eat ? 9.0f * std::sin(cyc) : 0.0f;
        const float nod = stands ? 2.5f * std::sin(2 * cyc) : 0.0f;
        const float nn = static_cast<float>(sk_.neck.size());
        const float neckLift = p.neck + act.neck + nod - act.lunge * 8 - (moving ? 3.0f : 0.0f);
        // Each bone takes an equal share and the shares add up along the chain, so 12 degrees of
        // lift over 4 bones is 3 each. With no neck bones the loop is skipped and the division is
        // not reached.
        for (int b : sk_.neck) art[b] = RotY(look / nn) * RotX(-neckLift / nn);
        art[sk_.head] = RotX(-(p.head + act.head - act.lunge * 6));
        art[sk_.jaw] = RotX(act.jaw + (p.roll > 40 ? 12.0f : 0.0f) + (st.kind == Kind::Hover ? 6.0f : 0.0f));

        // Tail: posture, a sway with the stride, and the sweep of the armoured.
        const float tn = static_cast<float>(std::max<std::size_t>(1, sk_.tail.size()));
        float tailYaw = (moving ? -2.5f * sway : 6.0f * std::sin(cyc));
        // Sweeps once to both sides, eased over the first and last fifth so that the clip starts
        // and ends without a sideways bend.
        if (st.kind == Kind::TailSwing) tailYaw = 55.0f * std::sin(cyc) * Smooth(u / 0.2f) * Smooth((1 - u) / 0.2f);
        for (std::size_t i = 0; i < sk_.tail.size(); ++i) {
            // Bends more towards the tip: 4 bones get factors of 0.5, 0.75, 1 and 1.25, so the
            // tail as a whole turns 0.875 of tailYaw.
            const float f = 0.5f + static_cast<float>(i) / tn;
            art[sk_.tail[i]] = RotY(tailYaw * f / tn) * RotX((p.tail - 1.0f) / tn);
        }

        // Arms swing a little; wings flap, glide or fold.
        for (const Limb& arm : sk_.arms) {
            const float swing = moving ? 10.0f * std::sin(cyc + (arm.side > 0 ? kPi : 0.0f)) : 4.0f * std::sin(cyc);
            art[arm.upper] = RotX(-swing - act.lunge * 25);
            art[arm.lower] = RotX(-15.0f - act.lunge * 20);
        }
        // Has to come before the kinematics below, which read the articulations.
        if (!sk_.wings.empty()) Wings(st, p, u, art);

        // Forward kinematics with the legs solved against the ground.
        for (std::size_t i = 0; i < n; ++i) {
            // The parent's turn and position are read here, so a parent must stand before its
            // children in the bone list.
            const int par = B[i].parent;
            const glm::quat parentDelta = par >= 0 ? delta[par] : glm::quat(1, 0, 0, 0);
            pos[i] = par >= 0 ? pos[par] + parentDelta * (B[i].head - B[par].head) : rootAt;
            if (!solved[i]) delta[i] = parentDelta * art[i];
            // By now the hip's position and its parent's turn are known, as Leg requires. It sets
            // three bones at once, and solved stops this loop from overwriting the lower two when
            // it reaches them.
            for (std::size_t l = 0; l < sk_.legs.size(); ++l)
                if (sk_.legs[l].upper == static_cast<int>(i)) Leg(st, p, t, gait, l, pos, delta, solved);
        }
        KeyPose key{std::vector<glm::quat>(n), rootAt};
        for (std::size_t i = 0; i < n; ++i) {
            const int par = B[i].parent;
            // A bone's model rotation is its turn applied to its rest frame, and removing the
            // parent's leaves the local one. Without any turns this equals RestLocalRotation.
            const glm::quat parentWorld = par >= 0 ? delta[par] * B[par].frame : glm::quat(1, 0, 0, 0);
            key.local[i] = glm::normalize(glm::inverse(parentWorld) * delta[i] * B[i].frame);
        }
        return key;
    }

    void Wings(const StateSpec& st, const Posture& p, float u, std::vector<glm::quat>& art) const {
        float downAt = 0.3f;  // the downstroke passes level on the first beat cue
        for (const Cue& c : st.cues)
            if (c.sound == "Sniff") {
                // Step 6 puts the downstroke at 0.4 of the clip. Later beat cues are not read,
                // since the beats are evenly spaced.
                downAt = static_cast<float>(c.step) / 15.0f;
                break;
            }
        float amp = 0;
        switch (st.kind) {
            case Kind::Flap:
                amp = 38;
                break;
            case Kind::Hover:
            case Kind::TakeOff:
                amp = 55;
                break;
            case Kind::Glide:
                amp = 3;
                break;
            case Kind::Fall:
                amp = 20;
                break;
            case Kind::RunToFlight:
                // The beat starts at 0.3, when PostureAt has the wings about 0.65 open, and is at
                // full strength by 0.7.
                amp = 40 * Smooth((u - 0.3f) / 0.4f);
                break;
            case Kind::FlightToRun:
                amp = 30 * (1 - Smooth(u / 0.5f));
                break;
            case Kind::Land:
                // The beat dies out at 0.6, just as PostureAt completes the standing posture with
                // folded wings.
                amp = 45 * (1 - Smooth(u / 0.6f));
                break;
            default:
                break;
        }
        const float beats = st.kind == Kind::Hover || st.kind == Kind::TakeOff ? 2.0f : 1.0f;
        // The sine is zero and falling at downAt, the middle of the downstroke. The 8 degrees
        // shift the beat upwards, so an amplitude of 38 runs from 46 down to -30. A whole number
        // of beats lets loops close.
        const float beat = amp * std::sin(-2 * kPi * beats * (u - downAt)) + (amp > 0 ? 8.0f : 0.0f);
        for (const Wing& w : sk_.wings) {
            const float sd = w.side;
            // The side mirrors the turn. The outer bones turn back against the upper arm, so a
            // beat of 38 leaves the second bone at 24.7 and the third at 19 degrees in all.
            const glm::quat spread[4] = {RotZ(sd * beat), RotZ(sd * -0.35f * beat), RotZ(sd * -0.15f * beat),
                                         glm::quat(1, 0, 0, 0)};
            // Folded: upper arm down and back, forearm down to the ground ahead, the long finger back along the
            // flank. Each turn is relative to the one before, as the articulations are.
            const glm::vec3 towards[4] = {
                {0.35f, -0.55f, -0.75f}, {0.25f, -0.8f, 0.5f}, {0.15f, 0.6f, -0.8f}, {0.12f, 0.25f, -1.0f}};
            glm::quat folded[4];
            glm::quat before(1, 0, 0, 0);
            for (int i = 0; i < 4; ++i) {
                const Bone& bone = sk_.bones[w.bones[i]];
                const glm::vec3 target = glm::normalize(towards[i] * glm::vec3{sd, 1, 1});
                const glm::quat turn = glm::rotation(glm::normalize(bone.tip - bone.head), target);
                // The turn is measured from the rest pose, but the kinematics put the parent's
                // turn in front, so the previous bone's turn is taken out. This relies on the four
                // bones forming a chain from the body outwards.
                folded[i] = glm::inverse(before) * turn;
                before = turn;
            }
            for (int i = 0; i < 4; ++i)
                art[w.bones[i]] = glm::slerp(spread[i], folded[i], std::clamp(p.fold, 0.0f, 1.0f));
        }
    }

    // Chooses a target for the ankle between the ground and the body, bends the knee to reach it
    // and writes the turns of three bones. The upper bone needs a parent, and that parent's turn
    // and the hip's position must already be set.
    void Leg(const StateSpec& st, const Posture& p, float t, const Gait& gait, std::size_t l,
             std::vector<glm::vec3>& pos, std::vector<glm::quat>& delta, std::vector<bool>& solved) const {
        const Limb& leg = sk_.legs[l];
        const auto& B = sk_.bones;
        const int parent = B[leg.upper].parent;
        const glm::quat body = delta[parent];
        const glm::vec3 hip = pos[leg.upper];
        const glm::vec3 restHip = B[leg.upper].head, restKnee = B[leg.lower].head, restAnkle = B[leg.foot].head;
        const float upper = glm::length(restKnee - restHip), lower = glm::length(restAnkle - restKnee);
        const float h = s_.hip;

        // On the ground: the neutral stance, moved by the gait; tucked under the body when lying.
        glm::vec3 axis = kForward;
        // Strafing travels sideways, so the gait's distance is laid along X instead of forwards.
        if (st.kind == Kind::StrafeLeft) axis = -kRight;
        if (st.kind == Kind::StrafeRight) axis = kRight;
        const FootPath path = gait.At(l, t);
        // Starts from the rest ankle in model space, not from the moved body, so sway and bob do
        // not drag planted feet along.
        glm::vec3 ground = restAnkle + axis * path.along + kUp * path.lift;
        // Lying fully with a hip of 6 puts the hind feet 1.8 forward, the forefeet 0.9, and both
        // 0.48 outwards.
        ground += kForward * ((leg.front ? 0.15f : 0.3f) * h * p.lie) + kRight * (leg.side * 0.08f * h * p.lie);
        // In the air, or lifted off the ground: the foot follows the body.
        const glm::vec3 tucked = restAnkle - restHip + glm::vec3{0, 0.35f * h, -0.25f * h} * p.tuck;
        // The offset from the hip turns with the body, so a dead animal's legs roll over with it.
        // A full tuck also shortens it to 0.65.
        const glm::vec3 carried = hip + body * (tucked * (1 - 0.35f * p.tuck));
        // The strongest reason to leave the ground wins. Only forelegs heed frontLift, so the hind
        // feet stay planted while rearing.
        float free = std::max(p.limp, p.tuck);
        if (leg.front) free = std::max(free, p.frontLift);
        const glm::vec3 target = ground + (carried - ground) * std::clamp(free, 0.0f, 1.0f);

        // The pole gives the side to which the knee bends: backwards in forelegs, forwards in hind
        // legs.
        const glm::vec3 pole = body * (leg.front ? -kForward : kForward);
        const glm::vec3 knee = SolveKnee(hip, target, upper, lower, pole);
        const glm::vec3 restUpper = glm::normalize(restKnee - restHip),
                        restLower = glm::normalize(restAnkle - restKnee);
        // The shortest turn onto the new direction is added to the body's own turn, so the leg
        // gains no extra twist. The lower leg builds on the upper in the same way.
        const glm::quat dUpper = glm::rotation(glm::normalize(body * restUpper), glm::normalize(knee - hip)) * body;
        const glm::quat dLower =
            glm::rotation(glm::normalize(dUpper * restLower), glm::normalize(target - knee)) * dUpper;
        // A negative swing means the foot is planted and stays flat; otherwise the toes dip, by 25
        // degrees at mid-swing. This angle is in model space, so a planted foot stays level when
        // the body pitches.
        const float toe = path.swing >= 0 ? 25.0f * std::sin(kPi * path.swing) : 0.0f;
        const glm::quat flat = RotX(toe);
        const glm::quat dFoot = glm::slerp(flat, dLower, std::clamp(free, 0.0f, 1.0f));
        delta[leg.upper] = dUpper;
        delta[leg.lower] = dLower;
        delta[leg.foot] = dFoot;
        solved[leg.upper] = solved[leg.lower] = solved[leg.foot] = true;
    }

    const Species& s_;
    const Skeleton& sk_;
    Postures P_;
};

}  // namespace

glm::quat RestLocalRotation(const Skeleton& sk, int bone) {
    const int p = sk.bones[bone].parent;
    const glm::quat parent = p >= 0 ? sk.bones[p].frame : glm::quat(1, 0, 0, 0);
    return glm::normalize(glm::inverse(parent) * sk.bones[bone].frame);
}

// The offset is turned into the parent's axes, because a local position is measured in the
// parent's frame. A root has no parent and keeps its own position.
glm::vec3 RestLocalPosition(const Skeleton& sk, int bone) {
    const int p = sk.bones[bone].parent;
    if (p < 0) return sk.bones[bone].head;
    return glm::inverse(sk.bones[p].frame) * (sk.bones[bone].head - sk.bones[p].head);
}

// The Poser lives only within this call, so the returned clips do not depend on the species or
// skeleton staying alive.
std::vector<Clip> BuildClips(const Species& species, const Skeleton& skeleton) {
    const Poser poser(species, skeleton);
    std::vector<Clip> clips;
    for (const StateSpec& st : StatesOf(species)) clips.push_back(poser.Make(st));
    return clips;
}

}  // namespace standins::dinosaurs
