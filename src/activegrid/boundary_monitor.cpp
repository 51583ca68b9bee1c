/*
 * Runs a small state machine per registration: a user component's frame callback hands itself to
 * the monitor, which performs the one step stored in the user. The public operations mostly just
 * write to that user, and the steps read those fields when their turn comes, so changes made
 * between frames or inside a callback need no further signal. Stopping is a request flag that the
 * steps test before they do their work. Deregistering instead empties the user at once, and the
 * step value None tells a check still on the stack to leave.
 */
#include "activegrid/boundary_monitor.hpp"

#include <utility>

#include "engine/scene/engine.hpp"

namespace activegrid {

void BoundaryMonitorUser::NullOut() {
    transformToMonitor.Reset();
    dynamicBoundary = nullptr;
    staticBoundary = nullptr;
    staticBoundaryOwner.Reset();
    MethodToCallWhenDynamicBoundaryCrossed = nullptr;
    MethodToCallWhenStaticBoundaryCrossed = nullptr;
    // None makes RunStep do nothing, and it makes a check that is in the middle of a callback
    // return instead of moving on to the time-out.
    UpdateAction = Step::None;
}

void BoundaryMonitorUser::OnFrame() {
    if (BoundaryMonitor* monitor = monitor_.TryGet()) monitor->RunStep(*this);
}

void BoundaryMonitor::Describe(engine::Fields<BoundaryMonitor>& f) {
    f("detectionFrequency", &BoundaryMonitor::detectionFrequency);
}

// Called from both OnCreate and Register, so a registration that arrives before the monitor's own
// creation callback still finds the frequency clamped. The flag keeps the second call from doing
// anything.
void BoundaryMonitor::Wake() {
    if (awake_) return;
    awake_ = true;
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
    if (!(detectionFrequency > 0)) detectionFrequency = 0;
}

// Both monitor flags of a new user start out false, so passing boxes and callbacks here reports
// nothing until the matching Enable operation is called. No owner is taken, which leaves the
// static boundary counted as live.
std::int32_t BoundaryMonitor::Register(engine::Ref<engine::SceneObject> transformToMonitor,
                                       const world::Boundary* dynamicBoundaryToMonitor,
                                       DynamicBoundaryCallback methodToCallWhenDynamicBoundaryCrossed,
                                       const world::Boundary* staticBoundaryToMonitor,
                                       StaticBoundaryCallback methodToCallWhenStaticBoundaryCrossed) {
    Wake();
    auto& user = Object().AddComponent<BoundaryMonitorUser>();
    user.monitor_ = this;
    user.transformToMonitor = transformToMonitor;
    user.dynamicBoundary = dynamicBoundaryToMonitor;
    user.MethodToCallWhenDynamicBoundaryCrossed = std::move(methodToCallWhenDynamicBoundaryCrossed);
    user.staticBoundary = staticBoundaryToMonitor;
    user.MethodToCallWhenStaticBoundaryCrossed = std::move(methodToCallWhenStaticBoundaryCrossed);
    user.UpdateAction = BoundaryMonitorUser::Step::Start;
    return registeredUsers_.AddRegistrant(engine::Ref<BoundaryMonitorUser>(user));
}

// May be called from inside one of the registrant's own callbacks. NullOut comes before Destroy so
// that the running check sees step None and stops using the user.
void BoundaryMonitor::DeRegister(std::int32_t registrationID) {
    BoundaryMonitorUser* user = FindUser(registrationID);
    if (!user) return;
    user->stopMonitoring = true;
    user->NullOut();
    registeredUsers_.RemoveRegistrant(registrationID);
    GetEngine().Destroy(*user);
}

BoundaryMonitorUser* BoundaryMonitor::FindUser(std::int32_t registrationID) const {
    // The sign is tested before the cast, because a negative ID turned into an unsigned size would
    // no longer look negative.
    if (registrationID < 0 || static_cast<std::size_t>(registrationID) >= registeredUsers_.Capacity()) return nullptr;
    return registeredUsers_[registrationID].TryGet();
}

// Makes no range check of its own, unlike FindUser, so the operations built on it rely on a
// registered ID.
BoundaryMonitorUser& BoundaryMonitor::User(std::int32_t id) const { return *registeredUsers_[id].Get(); }

void BoundaryMonitor::SetDynamicBoundaryMonitoringInfo(std::int32_t id, const world::Boundary* dynamicBoundary,
                                                       DynamicBoundaryCallback callback) {
    BoundaryMonitorUser& user = User(id);
    user.dynamicBoundary = dynamicBoundary;
    user.MethodToCallWhenDynamicBoundaryCrossed = std::move(callback);
}

void BoundaryMonitor::SetStaticBoundaryMonitoringInfo(std::int32_t id, const world::Boundary* staticBoundary,
                                                      StaticBoundaryCallback callback,
                                                      engine::Ref<engine::EngineObject> owner) {
    BoundaryMonitorUser& user = User(id);
    user.staticBoundary = staticBoundary;
    // Replaced on every call: leaving the owner out drops an earlier one, and the new boundary
    // then counts as unowned.
    user.staticBoundaryOwner = owner;
    user.MethodToCallWhenStaticBoundaryCrossed = std::move(callback);
}

void BoundaryMonitor::StartMonitoring(std::int32_t id) {
    BoundaryMonitorUser& user = User(id);
    // Cleared in both cases: a stop asked for earlier must not outlive this start, whichever step comes next.
    user.stopMonitoring = false;
    // A user still in progress only needs the flag cleared and goes on from its current step. One
    // that was disabled has to receive frames again, and DisableUser has left it at Start.
    if (!user.monitoringInProgress) user.SetEnabled(true);
}

void BoundaryMonitor::StopMonitoring(std::int32_t id) { User(id).stopMonitoring = true; }

void BoundaryMonitor::MonitorNewTransform(engine::Ref<engine::SceneObject> newTransformToMonitor, std::int32_t id) {
    // The step is left alone, so a wait already running goes on and the next check reads the new
    // transform.
    User(id).transformToMonitor = newTransformToMonitor;
}

void BoundaryMonitor::UpdateDetectionFrequency(float newDetectionFrequency) {
    // The value is shared by all registrants and read during the wait, so it also affects waits
    // under way: 1.5 s into a wait of 2 s, a change to 1 ends the wait at the next step.
    detectionFrequency = newDetectionFrequency > 0 ? newDetectionFrequency : 0;
}

void BoundaryMonitor::RunStep(BoundaryMonitorUser& user) {
    switch (user.UpdateAction) {
        case BoundaryMonitorUser::Step::Start:
            StartMonitoringAction_Internal(user);
            break;
        case BoundaryMonitorUser::Step::Check:
            CheckAllBoundariesAction_Internal(user);
            break;
        case BoundaryMonitorUser::Step::TimeOut:
            TimeOutAction_Internal(user);
            break;
        case BoundaryMonitorUser::Step::None:
            break;
    }
}

void BoundaryMonitor::StartMonitoringAction_Internal(BoundaryMonitorUser& user) {
    // A stop that came after the start that enabled this registrant wins.
    if (user.stopMonitoring) {
        DisableUser(user);
        return;
    }
    user.monitoringInProgress = true;
    user.UpdateAction = BoundaryMonitorUser::Step::Check;
}

void BoundaryMonitor::CheckAllBoundariesAction_Internal(BoundaryMonitorUser& user) {
    if (user.stopMonitoring) {
        DisableUser(user);
        return;
    }
    // The user is read afresh after each callback, which may change its boxes, stop it or deregister it.
    const engine::Ref<BoundaryMonitorUser> self(user);
    if (user.monitorDynamicBoundary && user.dynamicBoundary && user.MethodToCallWhenDynamicBoundaryCrossed) {
        if (engine::SceneObject* t = user.transformToMonitor.TryGet()) {
            const world::Boundary::Crossings c = user.dynamicBoundary->WereBoundariesCrossed(t->transform.Position());
            if (c.Any()) {
                // Called through a copy, because the callback may replace or clear the stored
                // function, which would destroy it while it runs.
                DynamicBoundaryCallback call = user.MethodToCallWhenDynamicBoundaryCrossed;
                call(c.eastOrWest, c.northOrSouth, c.topOrBottom);
            }
        }
    }
    // The reference is tested first; only if the user still exists may its step be read. None
    // means it was deregistered during the callback.
    if (!self || user.UpdateAction == BoundaryMonitorUser::Step::None) return;
    // Tells an owner that was never set from one that was set and has since been destroyed: the
    // first leaves the boundary live, the second does not.
    const bool staticLive = user.staticBoundaryOwner.IsNull() || user.staticBoundaryOwner;
    if (user.monitorStaticBoundary && staticLive && user.staticBoundary && user.MethodToCallWhenStaticBoundaryCrossed) {
        if (engine::SceneObject* t = user.transformToMonitor.TryGet()) {
            if (user.staticBoundary->WereBoundariesCrossed(t->transform.Position()).Any()) {
                StaticBoundaryCallback call = user.MethodToCallWhenStaticBoundaryCrossed;
                call(user.transformToMonitor);
            }
        }
    }
    if (!self || user.UpdateAction == BoundaryMonitorUser::Step::None) return;
    PutUserInTimeOut(user);
}

void BoundaryMonitor::PutUserInTimeOut(BoundaryMonitorUser& user) {
    // Catches a stop requested by a callback of the check just made, so the registrant is disabled
    // in the same frame instead of after the wait begins.
    if (user.stopMonitoring) {
        DisableUser(user);
        return;
    }
    user.timeOutStart = GetEngine().GetClock().Time();
    user.UpdateAction = BoundaryMonitorUser::Step::TimeOut;
}

void BoundaryMonitor::TimeOutAction_Internal(BoundaryMonitorUser& user) {
    if (user.stopMonitoring) {
        DisableUser(user);
        return;
    }
    // The comparison is strict: with a wait begun at 10 s and a frequency of 2, a frame at exactly
    // 12 s keeps waiting and one at 12.02 s selects Check, which runs on the following frame.
    if (GetEngine().GetClock().Time() - user.timeOutStart > detectionFrequency)
        user.UpdateAction = BoundaryMonitorUser::Step::Check;
}

// Leaves stopMonitoring set; StartMonitoring clears it. Resetting the step to Start lets a later
// enable begin from the first step.
void BoundaryMonitor::DisableUser(BoundaryMonitorUser& user) {
    user.UpdateAction = BoundaryMonitorUser::Step::Start;
    user.monitoringInProgress = false;
    user.SetEnabled(false);
}

}  // namespace activegrid
