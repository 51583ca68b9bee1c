/*
 * Turns collider settings into Bullet shapes and tells `Physics` when a collider joins, leaves or
 * must be read again. Enabling adds the collider; from then on the sync in `Physics` calls
 * `MakeShape` with a scale it has already made positive, and keeps the result in `body_`. Box,
 * sphere and capsule settings are plain fields that the sync compares, while terrain heights
 * change through `SetHeights`, which bumps a revision instead.
 */
#include "engine/physics/colliders.hpp"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "engine/physics/bullet.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/engine.hpp"

namespace engine {
namespace {

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// A height field that owns its heights.
class OwnedHeightField final : public btHeightfieldTerrainShape {
public:
    // Moving a vector hands over its buffer, so the pointer that the base took from
    // `heights.data()` still holds once `heights_` owns it.
    OwnedHeightField(int columns, int rows, std::vector<float> heights, float minHeight, float maxHeight)
        : btHeightfieldTerrainShape(columns, rows, heights.data(), minHeight, maxHeight, 1, false),
          heights_(std::move(heights)) {}

private:
    std::vector<float> heights_;
};

}  // namespace

Collider::Collider() : body_(std::make_unique<ColliderBody>()) { body_->object.setUserPointer(this); }
Collider::~Collider() = default;

void Collider::OnEnable() { GetEngine().Get<Physics>().Add(*this); }

void Collider::ShapeChanged() {
    // Counts even while the collider is disabled or no `Physics` exists, since the sync compares
    // revisions when it next reads the collider.
    ++revision_;
    if (Physics* physics = GetEngine().Find<Physics>()) physics->Queue(*this);
}

void Collider::OnDisable() {
    if (Physics* physics = GetEngine().Find<Physics>()) physics->Remove(*this);
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vector3 scale) {
    // Bullet takes half extents: size (2, -4, 1) at scale (1, 1, 3) gives (1, 2, 1.5).
    const Vector3 half = Scale(Abs(size), scale) * 0.5f;
    return std::make_unique<btBoxShape>(ToBullet(half));
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vector3 scale) {
    const float s = std::max({scale.x, scale.y, scale.z});
    return std::make_unique<btSphereShape>(std::fabs(radius) * s);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vector3 scale) {
    const int axis = std::clamp(direction, 0, 2);
    const float along = scale[axis];
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::fabs(radius) * across;
    // The caps take 2 * r of the length. Radius 0.5 and height 2 along y at scale (1, 2, 3) give r
    // = 1.5 and a cylinder of 4 - 3 = 1; at scale (1, 1, 3) the 2 - 3 becomes 0, which leaves a
    // sphere.
    const float cylinder = std::max(0.0f, std::fabs(height) * along - 2 * r);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

void TerrainCollider::SetHeights(int columns, int rows, std::vector<float> heights, Vector2 size) {
    // A grid that fails this is stored as empty, so `MakeShape` gives null and the next sync takes
    // the old terrain out of the world.
    const bool usable = columns >= 2 && rows >= 2 &&
                        heights.size() == static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    columns_ = usable ? columns : 0;
    rows_ = usable ? rows : 0;
    heights_ = usable ? std::move(heights) : std::vector<float>{};
    size_ = size;
    minHeight_ = maxHeight_ = 0;
    if (!heights_.empty()) {
        const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
        minHeight_ = *lo;
        maxHeight_ = *hi;
    }
    ShapeChanged();
}

std::optional<float> TerrainCollider::HeightAt(float x, float z) const {
    if (columns_ < 2 || size_.x <= 0 || size_.y <= 0) return std::nullopt;
    const float u = x / size_.x * static_cast<float>(columns_ - 1);
    const float v = z / size_.y * static_cast<float>(rows_ - 1);
    if (!(u >= 0 && v >= 0 && u <= static_cast<float>(columns_ - 1) && v <= static_cast<float>(rows_ - 1)))
        return std::nullopt;
    // A point on the far edge belongs to the last square: with 3 columns, u = 2 gives c = 1 and fu
    // = 1, so `c + 1` stays inside the grid.
    const int c = std::min(static_cast<int>(u), columns_ - 2), r = std::min(static_cast<int>(v), rows_ - 2);
    const float fu = u - static_cast<float>(c), fv = v - static_cast<float>(r);
    auto h = [&](int cc, int rr) {
        return heights_[static_cast<std::size_t>(rr) * static_cast<std::size_t>(columns_) +
                        static_cast<std::size_t>(cc)];
    };
    // The same split of each square into two triangles as the collision shape uses.
    if (fu + fv <= 1) return h(c, r) + (h(c + 1, r) - h(c, r)) * fu + (h(c, r + 1) - h(c, r)) * fv;
    // Measured back from the opposite corner: with that corner at 4, the others at 0 and fu = fv =
    // 0.75, the height is 4 - 1 - 1 = 2.
    return h(c + 1, r + 1) + (h(c, r + 1) - h(c + 1, r + 1)) * (1 - fu) + (h(c + 1, r) - h(c + 1, r + 1)) * (1 - fv);
}

Vector3 TerrainCollider::ShapeOrigin() const {
    // The height field is centred on its own bounds.
    return {size_.x * 0.5f, (minHeight_ + maxHeight_) * 0.5f, size_.y * 0.5f};
}

std::unique_ptr<btCollisionShape> TerrainCollider::MakeShape(Vector3 scale) {
    if (heights_.empty()) return nullptr;
    auto shape = std::make_unique<OwnedHeightField>(columns_, rows_, heights_, minHeight_, maxHeight_);
    const float dx = size_.x / static_cast<float>(columns_ - 1), dz = size_.y / static_cast<float>(rows_ - 1);
    // Bullet's grid points lie one unit apart, so the scaling spreads them: 51 columns over 100
    // metres give dx = 2. Heights are already metres, hence the 1.
    shape->setLocalScaling(ToBullet(Scale({dx, 1, dz}, scale)));
    shape->buildAccelerator();
    return shape;
}

}  // namespace engine
