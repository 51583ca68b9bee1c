/*
 * Sends navigation agents to places: one component goes round a ring of points, the other heads
 * for a single destination. On each physics step the patrol measures its distance to the current
 * and previous points, chooses animation and speed, and on arrival starts a routine that moves the
 * index and sets the next destination. `_travelling` holds back the arrival test until a
 * destination was given, and `changingPoint` keeps a second change from starting during the first.
 */
#include "dinosaurs/control/patrol.hpp"

#include <fmt/format.h>

#include "engine/animation/animation_controller.hpp"
#include "engine/navigation/nav_agent.hpp"
#include "engine/scene/engine.hpp"

namespace dinosaurs {

// Without an agent `started_` stays false and the physics steps do nothing. With fewer than two
// points no destination is set, so the body is not sent anywhere.
void NPCPatrol::OnStart() {
    lastPos = Object().transform.LocalPosition();
    _navMeshAgent = GetComponent<engine::NavMeshAgent>();
    if (!_navMeshAgent) {
        GetEngine().GetLog().Error("NavMesh not connected to " + Object().name);
        return;
    }
    _navMeshAgent->angularSpeed = walker ? 50.0f : 100.0f;
    // The speed the agent starts with is kept as the reference. Steps set the agent's speed from
    // it, so a later change made on the agent itself is overwritten.
    mainSpeed = _navMeshAgent->speed;
    anim = GetComponent<engine::AnimationController>();
    if (anim) {
        stateId_ = anim->ParameterId("State");
        idleId_ = anim->ParameterId("Idle");
    }
    started_ = true;
    if (_patrolPoints.size() > 1)
        SetDestination();
    else
        GetEngine().GetLog().Info("Not enough patrol point.");
}

// Gives null both for an index outside the list and for a point that is gone. The two share one
// flag, so only the first such case is logged.
const engine::Transform* NPCPatrol::Point(int index) {
    const bool inside = index >= 0 && index < static_cast<int>(_patrolPoints.size());
    if (inside && _patrolPoints[static_cast<std::size_t>(index)])
        return &_patrolPoints[static_cast<std::size_t>(index)]->Object().transform;
    if (!toldBadPoint_) {
        toldBadPoint_ = true;
        GetEngine().GetLog().Error(
            inside
                ? fmt::format("Patrol point {} of {} is gone; the patrol goes on to the next one", index, Object().name)
                : fmt::format("Patrol point {} of {} is outside its {} patrol points; the patrol starts again at 0",
                              index, Object().name, _patrolPoints.size()));
    }
    return nullptr;
}

void NPCPatrol::SetDestination() {
    if (const engine::Transform* point = Point(_currentPatrolIndex)) {
        _navMeshAgent->SetDestination(point->Position());
        _travelling = true;
    }
}

// The steps use state 0 with idle 1 for standing, 1 with 0 for a walker and 4 with 0 for a runner.
void NPCPatrol::SetParameters(int state, int idle) {
    if (!anim) return;
    anim->SetInteger(stateId_, state);
    anim->SetInteger(idleId_, idle);
}

void NPCPatrol::SetStateParameter(int state) {
    if (anim) anim->SetInteger(stateId_, state);
}

void NPCPatrol::OnPhysicsStep() {
    if (!started_ || !_navMeshAgent || _patrolPoints.empty()) return;
    const int count = static_cast<int>(_patrolPoints.size());
    // The list can shrink during a patrol. With the index at 4 and 3 points left, the patrol
    // starts again at 0 and the previous index is brought into 0 to 2.
    if (_currentPatrolIndex < 0 || _currentPatrolIndex >= count) {
        Point(_currentPatrolIndex);  // tells it once
        _currentPatrolIndex = 0;
        _prevPatrolIndex = engine::Clamp(_prevPatrolIndex, 0, count - 1);
        if (count > 1) SetDestination();
    }
    if (_prevPatrolIndex < 0 || _prevPatrolIndex >= count) _prevPatrolIndex = _currentPatrolIndex;
    engine::Transform& body = Object().transform;
    const engine::Transform* current = Point(_currentPatrolIndex);
    const engine::Transform* previous = Point(_prevPatrolIndex);
    // A point that is gone counts as reached, so that the patrol goes on to the next one.
    distance = current ? engine::Distance(body.Position(), current->Position()) : 0;
    // A previous point that is gone counts as just beyond the slow distance, so it does not slow
    // the runner.
    const float fromPrevious = previous ? engine::Distance(body.Position(), previous->Position()) : kSlowDistance + 1;

    // `lastPos` is sampled only once `waitTime` has passed `kSampleTime`, not at each step. A body
    // that halts therefore keeps its moving state until the next sample is taken, and turns idle
    // on the step after it.
    if ((body.LocalPosition() - lastPos).Length() < 0.00001f) {
        isMoving = false;
        SetParameters(0, 1);
    } else {
        waitTime += GetEngine().GetClock().DeltaTime();
        if (runner)
            SetParameters(4, 0);
        else if (walker)
            SetParameters(1, 0);
        isMoving = true;
        if (waitTime > kSampleTime) {
            lastPos = body.LocalPosition();
            waitTime = 0;
        }
    }

    // Comes after the block above so that it can replace the running state. Near either end of a
    // leg a runner walks at half speed, 3 for a main speed of 6; a walker's speed is left alone.
    if (fromPrevious <= kSlowDistance || distance <= kSlowDistance) {
        if (runner) {
            SetStateParameter(1);
            _navMeshAgent->speed = mainSpeed * 0.5f;
        }
    } else {
        if (runner && isMoving)
            SetStateParameter(4);
        else if (walker && isMoving)
            SetStateParameter(1);
        _navMeshAgent->speed = mainSpeed;
    }

    if (!_travelling || changingPoint) return;
    if (distance <= kArrivalDistance) {
        Start(ChangePatrolPoint());
    } else if (!_navMeshAgent->HasPath()) {
        // The way was lost before the point was reached: the plan found no mesh under the body yet, or the cell was
        // released and loaded again. Without a path the body would walk on along its heading, so ask again.
        SetDestination();
    }
}

// A change of point cut short by the object going inactive (its cell released) would hold the patrol for good.
void NPCPatrol::OnDisable() { changingPoint = false; }

// The previous index is stored before the current one moves, so a runner also sets off slowly from
// the point just reached. Both directions wrap: with 4 points, 3 goes on to 0 forwards and 0 goes
// to 3 backwards. The flag is cleared last, once the new destination is set.
engine::Routine NPCPatrol::ChangePatrolPoint() {
    changingPoint = true;
    _prevPatrolIndex = _currentPatrolIndex;
    const int count = static_cast<int>(_patrolPoints.size());
    if (_patrolForward) {
        co_yield engine::Seconds{0.01f};
        _currentPatrolIndex = _currentPatrolIndex + 1 >= count ? 0 : _currentPatrolIndex + 1;
    } else {
        _currentPatrolIndex = _currentPatrolIndex - 1 < 0 ? count - 1 : _currentPatrolIndex - 1;
    }
    SetDestination();
    changingPoint = false;
}

void NPCMovement::OnStart() {
    _navMeshAgent = GetComponent<engine::NavMeshAgent>();
    if (!_navMeshAgent) {
        GetEngine().GetLog().Info("Navmesh agent component not attached to " + Object().name);
        return;
    }
    SetDestination();
}

// The destination's position is read once per call, so the agent does not follow it if it moves
// afterwards.
void NPCMovement::SetDestination() {
    if (!_navMeshAgent) return;
    if (!_destination) {
        GetEngine().GetLog().Info("Destination is not found");
        return;
    }
    const engine::Vector3 p = _destination->transform.Position();
    GetEngine().GetLog().Info(fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z));
    _navMeshAgent->SetDestination(p);
}

}  // namespace dinosaurs
