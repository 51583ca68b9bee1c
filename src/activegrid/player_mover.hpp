#pragma once
// The hook through which an active grid moves its player when it has one: the grid runs the mover's routine and
// lets it do the moving, instead of setting the position itself.

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/component.hpp"

namespace activegrid {

class PlayerMover : public engine::Component {
public:
    /// True once the running move routine has moved the player.
    virtual bool PlayerMoved() const = 0;
    /// Routines that yield engine waits; the grid passes every wait on.
    virtual engine::Routine MovePlayerByAmount(engine::Ref<engine::SceneObject> player,
                                               engine::Vector3 amountToMovePlayer) = 0;
    virtual engine::Routine MovePlayerToPosition(engine::Ref<engine::SceneObject> player, engine::Vector3 position) = 0;
};

}  // namespace activegrid
