/*
 * Locks a flyer's keys for a time and makes the player's flyer react to water and to its height
 * limit. The water events, the frame check and the limit pass different numbers to one shared
 * step, which starts a lock, writes the animation parameters and moves the body part of the way,
 * so the reaction builds up over repeated calls.
 */
#include "dinosaurs/flying_controller.hpp"

#include "engine/scene/engine.hpp"

namespace dinosaurs {

namespace {

/// Frees the keys when its routine ends, whether by its wait or by being dropped.
struct LockRelease {
    engine::Ref<FlyingController> owner;
    ~LockRelease() {
        if (FlyingController* f = owner.TryGet()) f->SetInputDisabled(false);
    }
};

}  // namespace

engine::Routine FlyingController::DisableInputTemporarely(int seconds) {
    const LockRelease release{engine::Ref<FlyingController>(this)};
    inputDisabled_ = true;
    SetState(1);
    co_yield engine::Seconds{static_cast<float>(seconds)};
}

// The player's flyer

struct PlayerFlyer::Reaction {
    int lock;
    float speed;
    bool onwater;
    int state;
    bool toSurface;  // aims 0.6 above the body and lifts it, in place of `yOffset`
    float tilt;      // degrees added to the Euler x angle aimed at
};

void PlayerFlyer::OnCreate() {
    SpeciesController::OnCreate();
    // The flyer offers the lock itself, so this finds the flyer unless another such component
    // comes before it.
    for (engine::Component* c : Object().Components())
        if (engine::ComponentAs<IControlInput>(c)) {
            inputController_ = c;
            break;
        }
}

void PlayerFlyer::OnFrame() {
    if (Object().transform.Position().y <= waterOffset)
        Bounce({waterDisableTime_, 1, false, 2, true, 25}, GetEngine().GetClock().DeltaTime());
    AdvanceClock();
}

void PlayerFlyer::WaterBegins() { Bounce({waterDisableTime_, 0.75f, true, 2, false, 25}, engine::Clock::kPhysicsStep); }
void PlayerFlyer::WaterStays() { Bounce({waterDisableTime_, 0.75f, true, 2, false, 25}, engine::Clock::kPhysicsStep); }
void PlayerFlyer::WaterEnds() { Bounce({waterDisableTime_, 1, false, 2, false, 25}, engine::Clock::kPhysicsStep); }

void PlayerFlyer::HeightLimit() { Bounce({heightDisableTime_, 1, false, -3, false, -25}, engine::Clock::kPhysicsStep); }

void PlayerFlyer::Bounce(const Reaction& r, float dt) {
    engine::Transform& body = Object().transform;
    engine::Vector3 aim = body.EulerAngles();
    // Added to the present angle on each call, so the aim runs ahead of the body: at 10 degrees a
    // tilt of 25 aims at 35.
    aim.x += r.tilt;
    if (r.toSurface) VelYRef() = engine::Lerp(VelYRef(), 0.3f, 0.05f);
    if (auto* lock = engine::ComponentAs<IControlInput>(inputController_.TryGet()))
        Start(lock->DisableInputTemporarely(r.lock));
    MakeKinematic();
    SetAnimationSpeed(r.speed);
    SetOnWater(r.onwater);
    // Must follow the start of the lock, which writes state 1 itself and would otherwise replace
    // this one.
    SetState(r.state);
    const engine::Vector3 at = body.Position();
    const float lift = r.toSurface ? 0.6f : yOffset;
    // With `smooth` 5, a frame of 0.02 s gives 0.1, so a lift of 0.6 raises the body by 0.06.
    body.SetPosition(engine::Lerp(at, at + engine::Vector3{0, lift, 0}, dt * smooth));
    body.SetRotation(engine::Slerp(body.Rotation(), engine::Quaternion::Euler(aim), dt * rotSmooth));
}

}  // namespace dinosaurs
