#pragma once
// Watches transforms against boxes on a timer, and calls back while one lies outside.
//
// Each registration gets a BoundaryMonitorUser on the monitor's object, which runs one step a frame: start, check,
// then wait until more than `detectionFrequency` seconds of game time have passed, then check again. So two checks
// of one registrant are always more than `detectionFrequency` seconds and at least two frames apart. A check tests
// the dynamic boundary first, whose callback learns which planes were crossed, then the static one, whose callback
// receives the transform. Crossings are reported at every check while the position stays outside: the receiver
// moves its box or ignores repeats.
//
// The boundaries and callbacks are the caller's; the monitor reads the boxes afresh at every check. A static
// boundary handed with an owner is ignored once that owner is gone. IDs passed to the per-registration operations
// must be ones that Register returned and DeRegister has not freed.

#include <cstdint>
#include <functional>

#include "engine/core/object.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "world/boundary.hpp"
#include "world/registration_handler.hpp"

namespace activegrid {

using DynamicBoundaryCallback = std::function<void(
    world::BoundaryCrossed eastOrWest, world::BoundaryCrossed northOrSouth, world::BoundaryCrossed topOrBottom)>;
using StaticBoundaryCallback = std::function<void(engine::Ref<engine::SceneObject> transform)>;

class BoundaryMonitor;

/// One registration: its flags, boxes and callbacks, and the step it runs next.
class BoundaryMonitorUser final : public engine::Component {
public:
    enum class Step : std::int8_t { None, Start, Check, TimeOut };

    bool monitoringInProgress = false;
    bool monitorDynamicBoundary = false;
    bool monitorStaticBoundary = false;
    bool stopMonitoring = false;
    const world::Boundary* dynamicBoundary = nullptr;
    const world::Boundary* staticBoundary = nullptr;
    engine::Ref<engine::EngineObject> staticBoundaryOwner;  ///< null: the boundary lives as long as the caller says
    DynamicBoundaryCallback MethodToCallWhenDynamicBoundaryCrossed;
    StaticBoundaryCallback MethodToCallWhenStaticBoundaryCrossed;
    Step UpdateAction = Step::Start;
    float timeOutStart = 0;  ///< game seconds
    engine::Ref<engine::SceneObject> transformToMonitor;

    /// Clears the transform, both boundaries, both callbacks and the step.
    void NullOut();

private:
    friend class BoundaryMonitor;
    void OnFrame() override;
    engine::Ref<BoundaryMonitor> monitor_;
};

class BoundaryMonitor final : public engine::Component {
public:
    float detectionFrequency = 2;  ///< seconds between two checks of one registrant; clamped to at least 0

    std::int32_t Register(engine::Ref<engine::SceneObject> transformToMonitor,
                          const world::Boundary* dynamicBoundaryToMonitor,
                          DynamicBoundaryCallback methodToCallWhenDynamicBoundaryCrossed,
                          const world::Boundary* staticBoundaryToMonitor,
                          StaticBoundaryCallback methodToCallWhenStaticBoundaryCrossed);
    /// Frees the ID and destroys the registrant; nothing, and the ID stays taken, when the registrant's component
    /// was already destroyed.
    void DeRegister(std::int32_t registrationID);

    void SetDynamicBoundaryMonitoringInfo(std::int32_t registrationID, const world::Boundary* dynamicBoundary,
                                          DynamicBoundaryCallback methodToCallWhenDynamicBoundaryCrossed);
    void SetStaticBoundaryMonitoringInfo(std::int32_t registrationID, const world::Boundary* staticBoundary,
                                         StaticBoundaryCallback methodToCallWhenStaticBoundaryCrossed,
                                         engine::Ref<engine::EngineObject> owner = {});
    void EnableDynamicBoundaryMonitoring(std::int32_t id) { User(id).monitorDynamicBoundary = true; }
    void DisableDynamicBoundaryMonitoring(std::int32_t id) { User(id).monitorDynamicBoundary = false; }
    void EnableStaticBoundaryMonitoring(std::int32_t id) { User(id).monitorStaticBoundary = true; }
    void DisableStaticBoundaryMonitoring(std::int32_t id) { User(id).monitorStaticBoundary = false; }
    /// Of a start and a stop asked for before the registrant's next step, the later one wins.
    void StartMonitoring(std::int32_t registrationID);
    /// The registrant disables itself at its next step.
    void StopMonitoring(std::int32_t registrationID);
    void MonitorNewTransform(engine::Ref<engine::SceneObject> newTransformToMonitor, std::int32_t registrationID);
    void UpdateDetectionFrequency(float newDetectionFrequency);

    /// The registrant of a registered ID; null for a free one or one whose component is gone.
    BoundaryMonitorUser* FindUser(std::int32_t registrationID) const;
    std::int32_t RegistrantsRegistered() const { return registeredUsers_.RegistrantsRegistered(); }

    static void Describe(engine::Fields<BoundaryMonitor>& f);

private:
    friend class BoundaryMonitorUser;
    void OnCreate() override { Wake(); }
    void Wake();
    BoundaryMonitorUser& User(std::int32_t id) const;
    void RunStep(BoundaryMonitorUser& user);
    void StartMonitoringAction_Internal(BoundaryMonitorUser& user);
    void CheckAllBoundariesAction_Internal(BoundaryMonitorUser& user);
    void TimeOutAction_Internal(BoundaryMonitorUser& user);
    void PutUserInTimeOut(BoundaryMonitorUser& user);
    static void DisableUser(BoundaryMonitorUser& user);

    bool awake_ = false;
    world::RegistrationHandler<engine::Ref<BoundaryMonitorUser>> registeredUsers_;
};

}  // namespace activegrid
