/*
 * Ties six names to their component types, one `Add` each, so that content can ask for a type by
 * name; changing a string here breaks content that uses the old one.
 */
#include "engine/physics/physics_components.hpp"

#include "engine/physics/character_controller.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/component_types.hpp"

namespace engine {

void RegisterPhysicsComponents(ComponentTypes& types) {
    types.Add<BoxCollider>("BoxCollider");
    types.Add<SphereCollider>("SphereCollider");
    types.Add<CapsuleCollider>("CapsuleCollider");
    types.Add<TerrainCollider>("TerrainCollider");
    types.Add<RigidBody>("RigidBody");
    types.Add<CharacterController>("CharacterController");
}

}  // namespace engine
