#pragma once
// Computer-driven dinosaurs: a closed circuit of patrol points walked on the navigation mesh.
//
// The patrol gives the object's `NavMeshAgent` one point after the other and writes "State" (0 standing, 1
// walking, 4 running) and "Idle" (1 standing, 0 moving) for the species controller, which has `AI` set and animates
// and moves the body from them as it does for the player. It never pauses at a point: the next one is given as
// soon as the dinosaur comes within 10 of the current one. An agent that has lost its way before that is sent to the
// point again.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {
class AnimationController;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace dinosaurs {

/// A patrol point: its object's world position. It has no behaviour of its own.
class Waypoint final : public engine::Component {
public:
    float debugDrawRadius = 1;  ///< of the marker an editing tool may draw about it
    static void Describe(engine::Fields<Waypoint>& f) { f("debugDrawRadius", &Waypoint::debugDrawRadius); }
};

class NPCPatrol final : public engine::Component {
public:
    /// Within this distance of the point it left or approaches, a runner slows to a walk at half speed.
    static constexpr float kSlowDistance = 15;
    /// Within this distance of the current point, the next one is given.
    static constexpr float kArrivalDistance = 10;
    /// Seconds of movement between two samples of where the body stands.
    static constexpr float kSampleTime = 0.5f;

    std::vector<engine::Ref<Waypoint>> _patrolPoints;
    /// Ascending order of the points; the default goes down from the first: 0, last, last - 1...
    bool _patrolForward = false;
    bool walker = false;
    bool runner = false;
    int _currentPatrolIndex = 0;
    int _prevPatrolIndex = 0;
    bool _travelling = false;
    float distance = 0;  ///< from the body to the current point, each physics step
    engine::Vector3 lastPos;
    bool isMoving = false;
    float waitTime = 0;  ///< seconds of movement since the last sample
    /// Kept for content; a patrol does not pause at its points.
    bool _patrolWaiting = false;
    float _totalWaitTime = 3;

    static void Describe(engine::Fields<NPCPatrol>& f) {
        f("_patrolPoints", &NPCPatrol::_patrolPoints)("_patrolForward", &NPCPatrol::_patrolForward)(
            "walker", &NPCPatrol::walker)("runner", &NPCPatrol::runner)(
            "_currentPatrolIndex", &NPCPatrol::_currentPatrolIndex)("_prevPatrolIndex", &NPCPatrol::_prevPatrolIndex)(
            "_travelling", &NPCPatrol::_travelling)("distance", &NPCPatrol::distance)("isMoving", &NPCPatrol::isMoving)(
            "_patrolWaiting", &NPCPatrol::_patrolWaiting)("_totalWaitTime", &NPCPatrol::_totalWaitTime);
    }

private:
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnDisable() override;
    void SetDestination();
    engine::Routine ChangePatrolPoint();
    /// The point at `index`, or null (told once) when the index lies outside the list or the point is gone.
    const engine::Transform* Point(int index);
    void SetParameters(int state, int idle);
    void SetStateParameter(int state);

    engine::Ref<engine::NavMeshAgent> _navMeshAgent;
    engine::Ref<engine::AnimationController> anim;
    float mainSpeed = 0;
    bool changingPoint = false;
    bool started_ = false;
    bool toldBadPoint_ = false;
    int stateId_ = -1, idleId_ = -1;
};

/// Sends the object's agent to one fixed destination when it starts, or whenever `SetDestination` is called.
class NPCMovement final : public engine::Component {
public:
    engine::Ref<engine::SceneObject> _destination;
    void SetDestination();
    static void Describe(engine::Fields<NPCMovement>& f) {
        f("_destination", &NPCMovement::_destination).Operation("SetDestination", &NPCMovement::SetDestination);
    }

private:
    void OnStart() override;
    engine::Ref<engine::NavMeshAgent> _navMeshAgent;
};

}  // namespace dinosaurs
