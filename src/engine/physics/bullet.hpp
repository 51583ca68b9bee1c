#pragma once
// What the physics sources share about Bullet; never included by the engine's users.

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/core/math.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

class Collider;

inline btVector3 ToBullet(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

struct PhysicsWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    // The colliders of no body, again: a ray for the ground need not walk past every animal of a herd. Only rays
    // use it; everything else goes through the world's own broadphase.
    btDbvt scenery;
    btAlignedObjectArray<const btDbvtNode*> sceneryStack;  // kept from ray to ray for its room
};

/// A collider's side in Bullet: its object, its shape and what the shape was built from.
struct ColliderBody {
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    std::uint64_t revision = 0;
    std::array<float, 3> settings{};
    Vector3 scale{-1, -1, -1};
    Vector3 origin;  // the collider's shape origin when last placed
    btVector3 aabbMin{0, 0, 0}, aabbMax{0, 0, 0};
    bool inWorld = false;
    bool joined = false;                // one of the physics' colliders
    bool queued = false;                // among the moved, to be read again
    btDbvtNode* sceneryLeaf = nullptr;  // in PhysicsWorld::scenery
};

inline Collider* ColliderOf(const btCollisionObject* o) { return static_cast<Collider*>(o->getUserPointer()); }

/// A layer's bit in a mask; none for a layer outside 0 to 31.
inline std::uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

/// Metres by which a scenery collider's box in `PhysicsWorld::scenery` is wider than its shape's.
inline constexpr btScalar kSceneryMargin = 0.05f;

// Which colliders a query or a push may meet.
struct ColliderFilter {
    std::uint32_t layerMask = kAllLayers;
    bool triggers = false;
    bool sceneryOnly = false;  // colliders of no body
    const btCollisionObject* self = nullptr;
    bool bodiesOnly = false;  // colliders that move with a body

    bool Accepts(const btCollisionObject* o) const {
        const Collider* c = ColliderOf(o);
        if (!c || o == self) return false;
        if (c->isTrigger && !triggers) return false;
        if (sceneryOnly && c->AttachedBody()) return false;
        if (bodiesOnly && !c->AttachedBody()) return false;
        return (layerMask & LayerBit(c->Object().layer)) != 0;
    }
};

struct ColliderRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    ColliderRayCallback(const btVector3& from, const btVector3& to, ColliderFilter f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    ColliderFilter filter;
};

}  // namespace engine
