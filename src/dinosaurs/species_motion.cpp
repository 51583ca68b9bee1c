// The physics step: keys to animation parameters, then the first motion row that holds moves the body.

#include <cmath>

#include "dinosaurs/species_controller.hpp"
#include "engine/animation/animation_controller.hpp"
#include "engine/input/touch_controls.hpp"

namespace dinosaurs {

using engine::KeyCode;
using engine::Lerp;

namespace {

struct KeyBit {
    KeyCode key;
    std::uint32_t bit;
};
constexpr KeyBit kKeyBits[] = {
    {KeyCode::W, kW},
    {KeyCode::S, kS},
    {KeyCode::A, kA},
    {KeyCode::D, kD},
    {KeyCode::Space, kSpace},
    {KeyCode::LeftShift, kShift},
    {KeyCode::LeftControl, kCtrl},
    {KeyCode::E, kE},
    {KeyCode::Alpha1, k1},
    {KeyCode::Alpha2, k2},
    {KeyCode::Alpha3, k3},
    {KeyCode::Alpha4, k4},
    {KeyCode::Alpha5, k5},
    {KeyCode::Alpha6, k6},
    {KeyCode::Alpha7, k7},
    {KeyCode::Alpha8, k8},
    {KeyCode::Mouse0, kLeftButton},
    {KeyCode::Mouse1, kRightButton},
};

// The order of the rules decides: the first whose keys are all held wins, whatever else is held. A
// combination must therefore stand before a rule for part of it; with W ahead of W and Shift,
// holding both gives W's value and the longer rule is never reached.
int FirstMatch(const std::vector<KeyRule>& rules, std::uint32_t held, int none) {
    for (const KeyRule& r : rules)
        if ((held & r.keys) == r.keys) return r.value;
    return none;
}

}  // namespace

// Keys come before the motion, so that Move already turns by this step's ang_. Both dereference
// the animation controller, hence the early return without one.
void SpeciesController::OnPhysicsStep() {
    if (!anim_) return;
    if (ReadsKeys()) ReadKeys();
    Move();
}

std::uint32_t SpeciesController::HeldKeys() const {
    std::uint32_t held = 0;
    for (const KeyBit& k : kKeyBits)
        if (keys_->GetKey(k.key)) held |= k.bit;
    return held;
}

void SpeciesController::ReadKeys() {
    engine::AnimationController& anim = *anim_;
    const Controls& c = species_.controls;
    const std::uint32_t held = HeldKeys();
    anim.SetInteger(stateParam_, FirstMatch(c.state, held, 0));

    // Exact on purpose: a strafe aims at 0.001, which is what lets the body turn on the spot.
    const bool moving = velZ_ != 0;
    // A wins when both keys are held. Each step covers a share of what is left: with a target of 2
    // and a rate of 0.1, ang_ goes 0, 0.2, 0.38. At zero speed a held key counts as released and
    // ang_ eases back to 0.
    if ((held & kA) && moving)
        ang_ = Lerp(ang_, -c.turnTarget, c.turnRate);
    else if ((held & kD) && moving)
        ang_ = Lerp(ang_, c.turnTarget, c.turnRate);
    else
        ang_ = Lerp(ang_, 0, c.returnRate);

    const bool button = (held & kLeftButton) != 0;
    switch (c.button) {
        case ButtonParameter::AttackBool:
        case ButtonParameter::RiseBool:
            anim.SetBool(buttonParam_, button);
            break;
        case ButtonParameter::AttackInt:
            anim.SetInteger(buttonParam_, button ? 1 : 0);
            break;
        case ButtonParameter::None:
            break;
    }

    const int idle = FirstMatch(c.idle, held, 0);
    // With keepsIdle100 set, an idle parameter standing at 100 survives the steps in which no idle
    // rule matches; a rule with a non-zero value still replaces it.
    if (idle != 0 || !c.keepsIdle100 || anim.GetInteger(idleParam_) != 100) anim.SetInteger(idleParam_, idle);

    currentState_ = anim.CurrentState().id;
    if ((held & kRightButton) && !IsCurrent(lookBlocked_)) {
        spineYaw_ += keys_->GetAxis("Mouse X") * c.lookGain;
        spinePitch_ += keys_->GetAxis("Mouse Y") * c.lookGain;
    } else {
        spineYaw_ = Lerp(spineYaw_, 0, 0.05f);
        spinePitch_ = Lerp(spinePitch_, 0, 0.05f);
    }
}

// Motion

bool SpeciesController::Holds(const Test& t) const {
    // A test whose state the graph lacks carries -1, and nextState_ is -1 too when no transition
    // runs: without this line such a test would match as the next state.
    if (t.state < 0) return false;
    const bool next = t.state == nextState_;
    if (t.which == When::Next) return next;
    if (t.which == When::Either && next) return true;
    if (t.state != currentState_) return false;
    if (species_.widensWindows) {
        // The single-precision time against the double bound: no float equals 0.6, so a state windowed there is
        // always in exactly one of its windows.
        const double time = currentTime_;
        return time > t.after && time < t.before;
    }
    // Here both sides are single precision, so a time equal to the rounded bound falls in neither
    // neighbouring window; in the branch above, 0.6f is about 0.60000002 and counts as after 0.6.
    // The time is not wrapped: in a looping state's second cycle it runs from 1 to 2.
    return currentTime_ > static_cast<float>(t.after) && currentTime_ < static_cast<float>(t.before);
}

bool SpeciesController::Holds(Range tests) const {
    // An empty range gives false, so Move's second loop and AskSounds test the count themselves to
    // read it as no condition.
    for (std::uint16_t i = 0; i < tests.count; ++i)
        if (Holds(tests_[tests.first + i])) return true;
    return false;
}

void SpeciesController::Move() {
    engine::AnimationController& anim = *anim_;
    const auto current = anim.CurrentState();
    const auto next = anim.NextState();
    currentState_ = current.id;
    currentTime_ = current.normalizedTime;
    nextState_ = next ? next->id : -1;
    // Each of these rows that holds is applied. Of rows_ only the first is, and a row without
    // tests ends that search.
    for (const ResolvedRow& row : before_)
        if (Holds(row.when)) Apply(row);
    for (const ResolvedRow& row : rows_)
        if (row.when.count == 0 || Holds(row.when)) return Apply(row);
}

void SpeciesController::Turn(float degrees) {
    engine::Transform& t = Object().transform;
    t.SetLocalRotation(t.LocalRotation() * engine::Quaternion::Euler(0, degrees, 0));
}

void SpeciesController::Translate(const Row& row, float lift) {
    // velZ_ is a distance per physics step before scaling: 0.2 at scale 0.25, animation speed 1
    // and direction 1 moves the body 0.05. The lift comes in already scaled.
    const float speed = velZ_ * scale * anim_->speed * row.direction;
    const engine::Vector3 delta =
        row.axis == Axis::Forward ? engine::Vector3{0, lift, speed} : engine::Vector3{speed, lift, 0};
    Object().transform.Translate(delta);
}

void SpeciesController::Apply(const ResolvedRow& resolved) {
    const Row& row = *resolved.row;
    // A Hold row returns before the sounds and changes neither speeds nor position. As Move stops
    // at the first match in rows_, a Hold there also keeps the rows after it from acting.
    switch (row.kind) {
        case RowKind::Plain:
            ApplyPlain(row);
            break;
        case RowKind::Hold:
            return;
        case RowKind::FlyerStandingAction:
            ApplyStandingAction(row);
            break;
        case RowKind::FlyerHover:
            ApplyHover(row);
            break;
        case RowKind::FlyerFlight:
            ApplyFlight(row);
            break;
    }
    AskSounds(resolved);
}

void SpeciesController::ApplyPlain(const Row& row) {
    if (row.attitudeRate > 0) {
        flyRoll_ = Lerp(flyRoll_, 0, row.attitudeRate);
        flyPitch_ = Lerp(flyPitch_, 0, row.attitudeRate);
    }
    velZ_ = Lerp(velZ_, row.velZ, row.rateZ);
    if (row.vertical == VerticalSpeed::Set)
        velY_ = row.velY;
    else if (row.vertical == VerticalSpeed::Toward)
        velY_ = Lerp(velY_, row.velY, row.rateY);
    if (row.fixedTurn != 0) {
        if (currentTime_ < row.fixedTurnBefore) Turn(row.fixedTurn);
    } else if (row.turn != 0) {
        Turn(ang_ * row.turn);
    }
    if (!row.moves) return;
    float lift = 0;
    if (row.lift) {
        lift = velY_ * scale;
        if (row.liftBySpeed) lift *= anim_->speed;
        if (row.liftByTakeOff) lift *= takeOffStrength_;
    }
    Translate(row, lift);
}

void SpeciesController::AskSounds(const ResolvedRow& row) {
    for (std::uint16_t i = 0; i < row.sets.count; ++i) {
        const ResolvedCues& set = cueSets_[row.sets.first + i];
        if (set.when.count > 0 && !Holds(set.when)) continue;
        // The first set whose tests hold settles the matter. If it is for the living and the body
        // is dead, the row stays silent: no later set is tried.
        if (set.whileAlive && isdead_) return;
        for (std::uint16_t k = 0; k < set.cues.count; ++k) {
            const ResolvedCue& cue = cues_[set.cues.first + k];
            Play(cue.sound, cue.step);
        }
        if (set.revives) isdead_ = false;
        return;
    }
}

// The flyers' own rows

void SpeciesController::ApplyStandingAction(const Row& row) {
    // The resting target is -0.001 and not 0, so that velZ_ does not settle at zero and ReadKeys
    // still lets A and D turn a standing flyer.
    const int state = GetState();
    if (state == -1)
        velZ_ = Lerp(velZ_, -0.2f, 0.05f);
    else if (state == 1)
        velZ_ = Lerp(velZ_, 0.2f, 0.1f);
    else
        velZ_ = Lerp(velZ_, -0.001f, 0.01f);
    Turn(ang_ * row.turn);
    Translate(row, 0);
}

void SpeciesController::ApplyHover(const Row& row) {
    flyRoll_ = Lerp(flyRoll_, ang_ * 16, 0.1f);
    flyPitch_ = Lerp(flyPitch_, 0, 0.1f);
    switch (GetState()) {
        case 2:
            velY_ = Lerp(velY_, 0.3f, 0.05f);
            break;
        case -3:
            velY_ = Lerp(velY_, -0.4f, 0.05f);
            break;
        case -1:
            velZ_ = Lerp(velZ_, -0.2f, 0.05f);
            break;
        case 1:
            velZ_ = Lerp(velZ_, 0.2f, 0.1f);
            break;
        default:
            velY_ = Lerp(velY_, 0, 0.05f);
            break;
    }
    // This drag follows each case, so the velZ_ targets above are not reached: held in state 1 it
    // settles near 0.18 instead of 0.2, in state -1 near -0.17 instead of -0.2.
    velZ_ = Lerp(velZ_, 0, 0.01f);
    Turn(ang_ * row.turn);
    const float sp = anim_->speed;
    Object().transform.Translate({0, velY_ * scale * sp * flyStrength_, velZ_ * scale * sp * forwardStrength_});
}

void SpeciesController::ApplyFlight(const Row& row) {
    switch (GetState()) {
        case 2:
            flyPitch_ = Lerp(flyPitch_, -50, 0.025f);
            break;
        case -3:
            flyPitch_ = Lerp(flyPitch_, 90, 0.025f);
            break;
        default:
            flyPitch_ = Lerp(flyPitch_, 0, 0.015f);
            break;
    }
    flyRoll_ = Lerp(flyRoll_, ang_ * row.rollFactor, row.rollRate);
    velY_ = Lerp(velY_, flyPitch_ / row.climbDivisor, 0.1f);
    // Must follow velY_, whose new value it uses. Climbing and diving both cost forward speed:
    // with a cruise of 1 and velY_ at -0.4, velZ_ aims at 0.6.
    velZ_ = Lerp(velZ_, row.cruise - std::fabs(velY_), 0.05f);
    Turn(ang_ * row.turn);
    const float sp = anim_->speed;
    Object().transform.Translate({0, velY_ * scale * sp, velZ_ * scale * sp * forwardStrength_});
}

}  // namespace dinosaurs
