#pragma once
// The physics component types that content may name.

namespace engine {

class ComponentTypes;

/// Registers "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "TerrainCollider", "RigidBody" and
/// "CharacterController".
void RegisterPhysicsComponents(ComponentTypes& types);

}  // namespace engine
