#pragma once
// Where a scene object is: a local pose under its parent, with the world pose cached until something moves.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

class SceneObject;

enum class Space { Self, World };

class Transform;

/// What wants to hear, without polling, that a transform has moved.
class TransformWatcher {
public:
    virtual void Moved(Transform& transform) = 0;

protected:
    ~TransformWatcher() = default;
};

/// What holds the pose of a transform somewhere else (an animation's bones, in flat arrays) and writes it into the
/// transform only once the transform is exposed.
class PoseSource {
public:
    /// `transform` is read, moved by hand or has something attached from now on: write it now and with every pose.
    virtual void Expose(Transform& transform) = 0;

protected:
    ~PoseSource() = default;
};

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return owner_; }

    Vector3 LocalPosition() const { return localPosition_; }
    Quaternion LocalRotation() const { return localRotation_; }
    Vector3 LocalScale() const { return localScale_; }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalScale(Vector3 s);
    /// All three at once, with one notice of the move: what an animation writes into each bone every frame.
    void SetLocalPose(Vector3 p, Quaternion q, Vector3 s);
    /// As `SetLocalPose`, with a rotation already of unit length, kept as it stands.
    void SetLocalPoseUnit(Vector3 p, Quaternion unit, Vector3 s);
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    /// The world scale, exact only without rotated, unevenly scaled parents.
    Vector3 LossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    const Matrix4& LocalToWorld() const;
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorld().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Rotation().Inverse() * d; }

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void LookAt(Vector3 target, Vector3 up = Vector3::Up());

    Transform* Parent() const { return parent_; }
    Transform& Root();
    /// Keeps the world pose by default, as a drag in an editor would.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    /// Indexes stay stable until destroyed children are freed at the end of the frame.
    Transform& GetChild(int index) const { return *children_[static_cast<std::size_t>(index)]; }
    /// A descendant by a '/'-separated path of names; null when there is none. A bone found so is exposed: whoever
    /// looks one up reads or moves it.
    Transform* Find(std::string_view path) const;
    /// As `Find`, leaving a bone posed elsewhere unexposed: for whoever poses the bones it finds.
    Transform* FindUnexposed(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    /// One watcher at most, told when the pose or an ancestor's changes after the world pose was last read; null
    /// stops the watching. The watcher must outlive the watching. `key` is the watcher's own, to find its records
    /// of this transform without a search.
    void SetWatcher(TransformWatcher* watcher, std::uint32_t key = 0) {
        watcher_ = watcher;
        watchKey_ = key;
    }
    TransformWatcher* Watcher() const { return watcher_; }
    std::uint32_t WatchKey() const { return watchKey_; }

    /// The source of this transform's pose while it is a bone posed elsewhere; null stops it. The source clears
    /// it before it goes.
    void SetPoseSource(PoseSource* source) { poseSource_ = source; }
    PoseSource* GetPoseSource() const { return poseSource_; }
    /// Brings a bone posed elsewhere up to date, and keeps it so from now on. Whoever reads or moves a bone by hand
    /// calls it first; attaching a child or a component calls it. Const as the world pose's cache is: what it
    /// writes is what the transform already stands for.
    void Expose() const {
        if (poseSource_) poseSource_->Expose(const_cast<Transform&>(*this));
    }

private:
    void MarkMoved();
    void Refresh() const;
    void DetachFromParent();

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();

    mutable bool dirty_ = true;  // if set here, it is set on every descendant too
    TransformWatcher* watcher_ = nullptr;
    std::uint32_t watchKey_ = 0;
    PoseSource* poseSource_ = nullptr;
    mutable Vector3 position_;
    mutable Quaternion rotation_;
    mutable Vector3 scale_ = Vector3::One();
    mutable Matrix4 matrix_;

    friend class SceneObject;
    friend class Engine;
    friend class SceneBuilder;
};

}  // namespace engine
