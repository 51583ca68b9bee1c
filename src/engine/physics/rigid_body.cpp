#include "engine/physics/rigid_body.hpp"

#include "engine/physics/physics.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

void RigidBody::OnEnable() { GetEngine().Get<Physics>().AddBody(*this); }

void RigidBody::OnDisable() {
    if (Physics* physics = GetEngine().Find<Physics>()) physics->RemoveBody(*this);
}

}  // namespace engine
