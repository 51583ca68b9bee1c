#pragma once
// An agent that steers its object along paths of the scene's navigation mesh.
//
// Once a frame, after `OnFrame` and before the animation, the agent takes its object where it really is (other
// components may have moved it since), keeps it on the mesh in x and z, turns it about the world's up axis towards
// the next corner of its path at `angularSpeed`, and moves it forward along its own facing at `speed`, slower the
// further it has still to turn: it turns on the spot rather than sliding sideways. Its height is left to whoever
// follows the ground. It stops once within `stoppingDistance` of the end of its path.
//
// A path keeps to the surface it was planned over: the one on the agent's object or an object above it (its cell's),
// or else the one nearest to the agent. It is held in that surface's own space: when the surface and the agent's
// object are moved together (a cell laid in its place, an origin shift), the agent goes on along its path as if
// nothing had happened. When its surface goes (its cell unloaded), the agent looks for the way again on the surface
// now under it.

#include <memory>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

class dtPathCorridor;

namespace engine {

class NavMeshSurface;

class NavMeshAgent final : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;          ///< metres per second
    float angularSpeed = 120;    ///< degrees per second
    float stoppingDistance = 0;  ///< metres
    /// Within this distance of the path's corner the agent aims past it at the next one, metres.
    static constexpr float kCornerReach = 0.1f;
    /// Farther than this from where the agent last saw its object, the path is looked for again.
    static constexpr float kReplanDistance = 2;

    /// Sends the agent towards `target`, or towards the reachable point nearest to it. False, with no path, when
    /// there is no mesh or the object or the target is nowhere near it.
    bool SetDestination(Vector3 target);
    void ResetPath();
    bool HasPath() const { return hasPath_; }
    /// Where the path ends, in world space: the destination, or the reachable point nearest to it.
    Vector3 Destination() const;
    /// Along the path's corners from the object's last place, metres; 0 without a path.
    float RemainingDistance() const { return hasPath_ ? remaining_ : 0; }

    static void Describe(Fields<NavMeshAgent>& f) {
        f("speed", &NavMeshAgent::speed)("angularSpeed", &NavMeshAgent::angularSpeed)("stoppingDistance",
                                                                                      &NavMeshAgent::stoppingDistance)
            .Property("hasPath", &NavMeshAgent::HasPath)
            .Property("destination", &NavMeshAgent::Destination);
    }

private:
    friend class Navigation;
    void OnEnable() override;
    void OnDisable() override;
    bool Plan(Vector3 from, Vector3 target);
    void Update(float dt);

    std::unique_ptr<dtPathCorridor> corridor_;
    Ref<NavMeshSurface> surface_;  // the path's; the corridor and the two points below are in its space
    Vector3 destination_;
    Vector3 target_;      // as asked for
    Vector3 lastOrigin_;  // the surface's origin when the agent last moved
    float remaining_ = 0;
    bool hasPath_ = false;
};

}  // namespace engine
