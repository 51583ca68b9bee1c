/*
 * Samples the world poses of tracked objects before and after a physics step and turns them, once
 * a frame, into matrices that carry a world pose to its drawn one. Hooks drive it: BeginStep and
 * EndStep overwrite the samples at each step, then Ease fills the records' offsets and, from
 * those, the followers'. Offset and DrawnPosition only look results up, so they hold what the last
 * Ease left. Records sit in a dense vector, with a map from transform to index that must change
 * along with it.
 */
#include "engine/scene/drawn_motion.hpp"

#include "engine/scene/engine.hpp"

namespace engine {

namespace {

const Matrix4 kIdentity{};

}  // namespace

DrawnMotion::DrawnMotion(Engine& engine) : engine_(engine) {
    engine.AddHook(Hook::BeforePhysicsStep, 0, [this] { BeginStep(); });
    // After the bodies have moved, before the routines that wait for the step: a routine that moves a body
    // then is a move between steps.
    engine.AddHook(Hook::PhysicsStep, 1000, [this] { EndStep(); });
    // Runs ahead of Visibility hooks of higher order, and after OnLateFrame, so moves made by
    // components this frame are in the poses it reads.
    engine.AddHook(Hook::Visibility, -1000, [this] { Ease(); });
}

void DrawnMotion::Track(SceneObject& object) {
    const auto [at, made] = byTransform_.try_emplace(&object.transform, records_.size());
    const Vector3 p = object.transform.Position();
    const Quaternion q = object.transform.Rotation();
    // Both samples start at the present pose, so the offset stays the identity until a step has
    // been measured.
    const Record fresh{Ref<SceneObject>(&object), &object.transform, p, p, q, q, {}};
    if (made)
        records_.push_back(fresh);
    else
        records_[at->second] = fresh;  // a destroyed object's record, left at the same address
}

void DrawnMotion::Untrack(const SceneObject& object) {
    if (const auto at = byTransform_.find(&object.transform); at != byTransform_.end()) Drop(at->second);
}

void DrawnMotion::Follow(const SceneObject& follower, const SceneObject* leader, FollowKind kind) {
    if (leader)
        leaders_[&follower.transform] = {Ref<SceneObject>(const_cast<SceneObject*>(&follower)),
                                         Ref<SceneObject>(const_cast<SceneObject*>(leader)),
                                         kind,
                                         {}};
    else
        leaders_.erase(&follower.transform);
}

// Fills the gap with the last record: dropping index 0 of A, B, C leaves C, B, and C's map entry
// must then say 0. Uses the stored key because the object may be gone.
void DrawnMotion::Drop(std::size_t index) {
    byTransform_.erase(records_[index].key);
    if (index + 1 != records_.size()) {
        records_[index] = records_.back();
        byTransform_[records_[index].key] = index;
    }
    records_.pop_back();
}

void DrawnMotion::DropGone() {
    // Goes backwards, so the record Drop moves into slot i has already been checked.
    for (std::size_t i = records_.size(); i-- > 0;)
        if (!records_[i].object) Drop(i);
}

void DrawnMotion::BeginStep() {
    DropGone();
    for (Record& r : records_) {
        r.before = r.object->transform.Position();
        r.turnBefore = r.object->transform.Rotation();
    }
}

void DrawnMotion::EndStep() {
    for (Record& r : records_)
        if (const SceneObject* object = r.object.TryGet()) {
            r.after = object->transform.Position();
            r.turnAfter = object->transform.Rotation();
        }
}

void DrawnMotion::Ease() {
    const float back = 1 - Clamp01(engine_.PhysicsStepShare());
    easing_ = false;
    DropGone();
    for (Record& r : records_) {
        const SceneObject* object = r.object.Get();
        // Backed off along the last step's own move from wherever the body is now: whatever moved it since the
        // step is drawn whole.
        const Vector3 p = object->transform.Position();
        const Quaternion undo = Slerp(Quaternion::Identity(), r.turnBefore * r.turnAfter.Inverse(), back);
        // With a share of 0.25, back is 0.75: a body stepped from x = 0 to 1 is drawn at 0.25. If
        // it was then teleported by 10 to 11, it is drawn at 10.25.
        const Vector3 drawn = p - (r.after - r.before) * back;
        if (drawn == p && undo == Quaternion::Identity()) {
            r.offset = {};
            continue;
        }
        // Read from the right: brings the body's position to the origin, turns there, then places
        // it at the drawn position, so children swing about the body.
        r.offset = Matrix4::TRS(drawn, undo, Vector3::One()) * Matrix4::TRS(-p, Quaternion::Identity(), Vector3::One());
        easing_ = true;
    }
    std::erase_if(leaders_, [](const auto& entry) { return !entry.second.follower || !entry.second.leader; });
    // Must follow the loop above: Offset answers the identity while easing_ is false, and
    // followers need finished records.
    if (easing_)
        for (auto& [key, lead] : leaders_) EaseFollower(lead);
}

void DrawnMotion::EaseFollower(Lead& lead) const {
    // Cleared first, so that each early return below leaves the identity and not last frame's
    // offset.
    lead.offset = {};
    if (lead.kind == FollowKind::Carried) return;
    const Transform& leader = lead.leader->transform;
    const Vector3 at = leader.Position();
    const Vector3 drawn = Offset(leader).MultiplyPoint(at);
    if (drawn == at) return;
    if (lead.kind == FollowKind::AlongXZ) {
        lead.offset = Matrix4::TRS({drawn.x - at.x, 0, drawn.z - at.z}, Quaternion::Identity(), Vector3::One());
        return;
    }
    // Turned about its own place by as much as the line of sight to the leader turns: whatever else it does to
    // its aim is kept.
    const Vector3 eye = lead.follower->transform.Position();
    if ((drawn - eye).SquaredLength() == 0 || (at - eye).SquaredLength() == 0) return;
    const Quaternion turn = Quaternion::LookRotation(drawn - eye) * Quaternion::LookRotation(at - eye).Inverse();
    lead.offset = Matrix4::TRS(eye, turn, Vector3::One()) * Matrix4::TRS(-eye, Quaternion::Identity(), Vector3::One());
}

// The nearest entry up the parent chain wins, and a transform's own record goes before its lead.
// The pointer reaches into records_ or leaders_, so tracking or dropping objects may invalidate
// it.
const Matrix4* DrawnMotion::Find(const Transform& transform) const {
    for (const Transform* t = &transform; t; t = t->Parent()) {
        if (const auto at = byTransform_.find(t); at != byTransform_.end()) return &records_[at->second].offset;
        if (const auto lead = leaders_.find(t); lead != leaders_.end()) {
            if (lead->second.kind != FollowKind::Carried) return &lead->second.offset;
            if (const SceneObject* leader = lead->second.leader.TryGet()) return Find(leader->transform);
        }
    }
    return nullptr;
}

const Matrix4& DrawnMotion::Offset(const Transform& transform) const {
    if (!easing_) return kIdentity;
    const Matrix4* offset = Find(transform);
    return offset ? *offset : kIdentity;
}

Vector3 DrawnMotion::DrawnPosition(const Transform& transform) const {
    return Offset(transform).MultiplyPoint(transform.Position());
}

}  // namespace engine
