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

class DrawnMotion final : public Service {
public:
    explicit DrawnMotion(Engine& engine);

    /// Draws `object` and what lies below it eased from its next step on, until `Untrack` or its destruction.
    void Track(SceneObject& object);
    void Untrack(const SceneObject& object);
    /// Draws `follower` (a camera) moved as `leader` is drawn, so that it keeps its place to what it follows; until
    /// another call for the same follower. A null leader ends the following.
    void Follow(const SceneObject& follower, const SceneObject* leader);

    /// What carries a world pose of `transform` to where it is drawn this frame: the eased move of its nearest
    /// tracked ancestor (itself included) or leader, the identity when there is none.
    const Matrix4& Offset(const Transform& transform) const;
    Vector3 DrawnPosition(const Transform& transform) const;

private:
    struct Record {
        Ref<SceneObject> object;
        const Transform* key;   // the object's, kept for when it is gone
        Vector3 before, after;  // world positions around the last step
        Quaternion turnBefore, turnAfter;
        Matrix4 offset;
    };
    void BeginStep();
    void EndStep();
    void Ease();
    const Record* Find(const Transform& transform) const;
    void Drop(std::size_t index);
    void DropGone();

    Engine& engine_;
    std::vector<Record> records_;
    std::unordered_map<const Transform*, std::size_t> byTransform_;
    std::unordered_map<const Transform*, Ref<SceneObject>> leaders_;
    bool easing_ = false;  // some offset this frame is not the identity
};

}  // namespace engine
