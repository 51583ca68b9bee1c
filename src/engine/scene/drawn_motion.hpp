#pragma once
// Where what moves in physics steps is drawn.
//
// Steps of 0.02 s move a body in jumps that frames of another length do not match: at 60 frames a second one frame
// in six runs no step, and a body drawn at its physics pose would stand still in it. A tracked object is therefore
// drawn where the last step began, moved on by the share of a step that the clock has passed since: between its
// poses before and after the last step, and everything below it with it. Only the drawing reads this; the transform
// keeps the physics pose for scripts, rays, triggers and saves.
//
// Only what the steps themselves moved is eased. A move between steps (a teleport, a move by the grid, an origin
// shift) is drawn whole at once, so nothing is ever eased across one, and a shift of everything leaves the picture
// as it was.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

/// How a follower is drawn against what it follows.
enum class FollowKind {
    Carried,  ///< moved and turned as it is, like a camera behind it or orbiting it
    AlongXZ,  ///< moved as it is across the ground only, keeping its own height and turn
    Aimed,    ///< left in its place and turned toward where it is drawn, like a camera that looks at it
};

class DrawnMotion final : public Service {
public:
    explicit DrawnMotion(Engine& engine);

    /// Draws `object` and what lies below it eased from its next step on, until `Untrack` or its destruction.
    void Track(SceneObject& object);
    void Untrack(const SceneObject& object);
    /// Draws `follower` (a camera) moved as `leader` is drawn, so that it keeps its place to what it follows; until
    /// another call for the same follower. A null leader ends the following.
    void Follow(const SceneObject& follower, const SceneObject* leader, FollowKind kind = FollowKind::Carried);

    /// What carries a world pose of `transform` to where it is drawn this frame: the eased move of its nearest
    /// tracked ancestor (itself included) or leader, the identity when there is none.
    const Matrix4& Offset(const Transform& transform) const;
    Vector3 DrawnPosition(const Transform& transform) const;
    /// Whether anything is drawn away from its pose this frame; when not, every offset is the identity.
    bool Easing() const { return easing_; }

private:
    struct Record {
        Ref<SceneObject> object;
        const Transform* key;   // the object's, kept for when it is gone
        Vector3 before, after;  // world positions around the last step
        Quaternion turnBefore, turnAfter;
        Matrix4 offset;
    };
    struct Lead {
        Ref<SceneObject> follower, leader;
        FollowKind kind;
        Matrix4 offset;  // worked out each frame, but for the carried, who take their leader's
    };
    void BeginStep();
    void EndStep();
    void Ease();
    void EaseFollower(Lead& lead) const;
    const Matrix4* Find(const Transform& transform) const;
    void Drop(std::size_t index);
    void DropGone();

    Engine& engine_;
    std::vector<Record> records_;
    std::unordered_map<const Transform*, std::size_t> byTransform_;
    std::unordered_map<const Transform*, Lead> leaders_;
    bool easing_ = false;  // some offset this frame is not the identity
};

}  // namespace engine
