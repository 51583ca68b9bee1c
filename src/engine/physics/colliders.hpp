#pragma once
// Collider components: the shapes that queries, triggers and bodies meet.
//
// A collider sits on its object's layer and follows its object's transform, scale included. A trigger reports the
// colliders that overlap it through `OnTriggerEnter`, `OnTriggerStay` (once a physics step) and `OnTriggerExit`
// to every component of both objects (and of the rigid body's object when that is an ancestor), provided that one
// of the two belongs to a rigid body. A contact also ends when either side is disabled, deactivated or destroyed.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

class btCollisionShape;

namespace engine {

class Physics;
class RigidBody;
struct ColliderBody;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center;  ///< in the object's own space

    /// The rigid body this collider moves with: the nearest on its object or an ancestor, null for scenery. Found
    /// when the collider is enabled and whenever a body is enabled or disabled.
    RigidBody* AttachedBody() const { return attachedBody_; }

    static void Describe(Fields<Collider>& f) { f("isTrigger", &Collider::isTrigger)("center", &Collider::center); }

protected:
    Collider();
    ~Collider() override;

    /// A shape for the current settings at this world scale; null when the settings give none.
    virtual std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) = 0;
    /// Where the shape's own origin lies in the object's space.
    virtual Vector3 ShapeOrigin() const { return center; }
    /// Bumps the shape so that the next sync builds it again.
    void ShapeChanged();
    /// Settings that a sync compares, for shapes whose settings are plain fields.
    virtual std::array<float, 3> ShapeSettings() const { return {}; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    std::unique_ptr<ColliderBody> body_;
    RigidBody* attachedBody_ = nullptr;
    std::uint64_t revision_ = 1;
};

class BoxCollider final : public Collider {
public:
    Vector3 size = Vector3::One();
    static void Describe(Fields<BoxCollider>& f) { f.Include<Collider>()("size", &BoxCollider::size); }

private:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) override;
    std::array<float, 3> ShapeSettings() const override { return {size.x, size.y, size.z}; }
};

/// A sphere; its radius grows with the largest of the three scales.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    static void Describe(Fields<SphereCollider>& f) { f.Include<Collider>()("radius", &SphereCollider::radius); }

private:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) override;
    std::array<float, 3> ShapeSettings() const override { return {radius, 0, 0}; }
};

/// A capsule along one of the object's axes; `height` includes both caps.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  ///< 0 along x, 1 along y, 2 along z
    static void Describe(Fields<CapsuleCollider>& f) {
        f.Include<Collider>()("radius", &CapsuleCollider::radius)("height", &CapsuleCollider::height)(
            "direction", &CapsuleCollider::direction);
    }

private:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) override;
    std::array<float, 3> ShapeSettings() const override { return {radius, height, static_cast<float>(direction)}; }
};

/// Triangles in the object's space, for scenery that does not move often: a change of scale rebuilds it.
class MeshCollider final : public Collider {
public:
    /// Three indexes a triangle; indexes outside `vertices` drop the triangle.
    void SetTriangles(const std::vector<Vector3>& vertices, const std::vector<std::uint32_t>& indexes);
    std::size_t TriangleCount() const { return indexes_.size() / 3; }
    static void Describe(Fields<MeshCollider>& f) { f.Include<Collider>(); }

private:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) override;
    std::vector<float> vertices_;  // x, y, z
    std::vector<int> indexes_;
};

/// A grid of heights over the object's x-z plane, from its origin to `size`; rays over it use a built accelerator.
/// A `Terrain` on the same object gives it the tile's heights, joined to its neighbours, whenever it is rebuilt.
class TerrainCollider final : public Collider {
public:
    /// `heights[row * columns + column]`, metres above the object; rows run along z and columns along x.
    /// Needs at least two rows and two columns; `size` is the extent along x and z.
    void SetHeights(int columns, int rows, std::vector<float> heights, Vector2 size);
    /// The height at a point of the object's x-z plane, between the grid's points; none outside the grid.
    std::optional<float> HeightAt(float x, float z) const;
    /// The grid as given: 0 columns and rows until usable heights are set.
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    std::span<const float> Heights() const { return heights_; }
    Vector2 Size() const { return size_; }
    static void Describe(Fields<TerrainCollider>& f) { f.Include<Collider>(); }

private:
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) override;
    Vector3 ShapeOrigin() const override;
    int columns_ = 0, rows_ = 0;
    std::vector<float> heights_;
    Vector2 size_;
    float minHeight_ = 0, maxHeight_ = 0;
};

}  // namespace engine
