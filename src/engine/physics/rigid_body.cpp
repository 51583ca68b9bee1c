#include "engine/physics/rigid_body.hpp"

#include "engine/physics/physics.hpp"
#include "engine/scene/drawn_motion.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

// A body is moved in physics steps, so it is drawn eased between them.
void RigidBody::OnEnable() {
    GetEngine().Get<Physics>().AddBody(*this);
    GetEngine().Get<DrawnMotion>().Track(Object());
}

void RigidBody::OnDisable() {
    if (Physics* physics = GetEngine().Find<Physics>()) physics->RemoveBody(*this);
    if (DrawnMotion* drawn = GetEngine().Find<DrawnMotion>()) drawn->Untrack(Object());
}

}  // namespace engine
