#pragma once
// A rigid body: moves its object by its velocity and gravity each physics step and is pushed out of every collider
// that belongs to no body, so that ground and scenery hold it whatever the frame rate. It never turns by itself
// and bodies do not push each other. A kinematic body stays where its object is put; both kinds take part in
// trigger contacts. Its colliders are those on its object and below it that belong to no nearer body.

#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {

class Collider;

class RigidBody final : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    /// Held for callers that keep physics from turning the body; bodies never turn by themselves.
    bool freezeRotation = false;
    Vector3 velocity;  ///< metres per second, world space

    /// Kilograms; values below 1e-7 are taken as 1e-7.
    float Mass() const { return mass_; }
    void SetMass(float mass) { mass_ = mass < 1e-7f ? 1e-7f : mass; }

    static void Describe(Fields<RigidBody>& f) {
        f.Property("mass", &RigidBody::Mass)("isKinematic", &RigidBody::isKinematic)(
            "useGravity", &RigidBody::useGravity)("freezeRotation", &RigidBody::freezeRotation)("velocity",
                                                                                                &RigidBody::velocity);
    }

private:
    friend class Physics;
    void OnEnable() override;
    void OnDisable() override;

    float mass_ = 1;
    std::vector<Collider*> colliders_;  // kept by the physics
    Vector3 lastPosition_;
    bool placed_ = false;  // lastPosition_ holds a pose from an earlier step
    bool inPhysics_ = false;
};

}  // namespace engine
