/*
 * Keeps a tree of poses in which setters write the local pose and world values are worked out only
 * when asked for. A setter ends in `MarkMoved`, which flags the transform and its descendants; the
 * next world read calls `Refresh`, which brings the ancestors up to date first and then caches
 * rotation, scale, position and matrix. World setters turn their input into the parent's space and
 * store it as a local pose. Both walks rest on one rule: everything below a dirty transform is
 * dirty, so a clean one has clean ancestors.
 */
#include "engine/scene/transform.hpp"

#include <algorithm>

#include "engine/scene/scene_object.hpp"

namespace engine {

void Transform::MarkMoved() {
    // Two moves with no world read between them tell the watcher once: the second finds the flag
    // set and stops here.
    if (dirty_) return;  // so are all descendants
    dirty_ = true;
    // The flag is already set, so a watcher that reads this transform's world pose from `Moved`
    // gets the new one.
    if (watcher_) watcher_->Moved(*this);
    for (Transform* c : children_) c->MarkMoved();
}

void Transform::Refresh() const {
    if (!dirty_) return;
    if (parent_) {
        // The lines below read the parent's cached fields directly, so they must be current; the
        // recursion ends at the root or at the first clean ancestor.
        parent_->Refresh();
        rotation_ = (parent_->rotation_ * localRotation_).Normalized();
        scale_ = Scale(parent_->scale_, localScale_);
        // Goes through the parent's matrix because `scale_`, one number per axis, cannot hold the
        // skew that a rotated child gets under an uneven scale.
        position_ = parent_->matrix_.MultiplyPoint(localPosition_);
        matrix_ = parent_->matrix_ * Matrix4::TRS(localPosition_, localRotation_, localScale_);
    } else {
        rotation_ = localRotation_;
        scale_ = localScale_;
        position_ = localPosition_;
        matrix_ = Matrix4::TRS(localPosition_, localRotation_, localScale_);
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkMoved();
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.Normalized();
    MarkMoved();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkMoved();
}

void Transform::SetLocalPose(Vector3 p, Quaternion q, Vector3 s) {
    localPosition_ = p;
    localRotation_ = q.Normalized();
    localScale_ = s;
    MarkMoved();
}

// Nothing normalises `unit` here, and a root hands it out unchanged as its world rotation, so the
// caller must keep its length at 1.
void Transform::SetLocalPoseUnit(Vector3 p, Quaternion unit, Vector3 s) {
    localPosition_ = p;
    localRotation_ = unit;
    localScale_ = s;
    MarkMoved();
}

Vector3 Transform::Position() const {
    Refresh();
    return position_;
}

Quaternion Transform::Rotation() const {
    Refresh();
    return rotation_;
}

Vector3 Transform::LossyScale() const {
    Refresh();
    return scale_;
}

const Matrix4& Transform::LocalToWorld() const {
    Refresh();
    return matrix_;
}

void Transform::SetPosition(Vector3 p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

// World rotation is parent times local, so the local one is the parent's inverse times the world
// one, in that order.
void Transform::SetRotation(Quaternion q) { SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * q : q); }

// Writes both fields before marking, so a watcher gets one notice with the whole pose in place.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = (parent_ ? parent_->Rotation().Inverse() * q : q).Normalized();
    MarkMoved();
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Exact for the usual case of positive scale: undo the translation, rotation and scale in turn.
    const Vector3 s = LossyScale();
    const Vector3 local = Rotation().Inverse() * (p - Position());
    // An axis of zero scale has no inverse and gives 0. With the transform at x = 10, unrotated
    // and scaled by 2, a point at x = 14 gives (14 - 10) / 2 = 2.
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void Transform::Translate(Vector3 delta, Space space) {
    // A `Self` delta is turned by the world rotation but not scaled, so its length is in world
    // units.
    SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void Transform::Rotate(Vector3 euler, Space space) {
    const Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * Rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    else
        SetRotation(Quaternion::AngleAxis(degrees, axis) * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    const Vector3 d = target - Position();
    // A target at the transform's own position gives no direction, so the rotation stays as it is.
    if (d.SquaredLength() > 0) SetRotation(Quaternion::LookRotation(d, up));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    // Relies on a child being listed by its parent for as long as `parent_` is set. Later siblings
    // move down one index.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

// Without `keepWorldPose` the local pose is kept and the world pose follows the new parent. The
// child goes to the end of the new parent's list.
void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // Both poses are read below, and a bone's child needs its bone written from now on.
    Expose();
    if (parent) parent->Expose();
    // Taken while the old parent is still linked; after the relinking these would be computed from
    // the new one.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    owner_.BeforeReparent();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(position) : position;
        localRotation_ = (parent_ ? parent_->Rotation().Inverse() * rotation : rotation).Normalized();
        if (parent_) {
            // A world scale of 3 under a parent scaled by 2 becomes a local 1.5; an axis the
            // parent flattens to 0 gets 0.
            const Vector3 ps = parent_->LossyScale();
            localScale_ = {ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0,
                           ps.z != 0 ? scale.z / ps.z : 0};
        } else {
            localScale_ = scale;
        }
    }
    dirty_ = false;  // force the walk below to reach every descendant
    MarkMoved();
    owner_.AfterReparent();
}

Transform* Transform::Find(std::string_view path) const {
    Transform* found = FindUnexposed(path);
    if (found) found->Expose();
    return found;
}

// An empty path gives the transform itself, and a ".." above the root gives null.
Transform* Transform::FindUnexposed(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skips empty parts, so "a//b" and "./a/b" lead where "a/b" does.
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            t = t->parent_;
            if (!t) return nullptr;
            continue;
        }
        const Transform* next = nullptr;
        // Among children of the same name the first in the list wins.
        for (const Transform* c : t->children_)
            if (c->owner_.name == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace engine
