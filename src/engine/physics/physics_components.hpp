#pragma once
// The physics component types that content may name.

namespace engine {

class ComponentTypes;

/// Registers "BoxCollider", "SphereCollider", "CapsuleCollider", "TerrainCollider", "RigidBody" and
/// "CharacterController".
void RegisterPhysicsComponents(ComponentTypes& types);

}  // namespace engine
