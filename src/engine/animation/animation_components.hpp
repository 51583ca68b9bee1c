#pragma once
// The animation component types that content may name.

namespace engine {

class ComponentTypes;

/// Registers "AnimationController".
void RegisterAnimationComponents(ComponentTypes& types);

}  // namespace engine
