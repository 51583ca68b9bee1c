// Rays and casts, clipped to the bounds of what exists.
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/rigid_body.hpp"

namespace engine {
namespace {

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, ColliderFilter f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // Returning the fraction unchanged leaves the sweep at its full length, so a collider
        // farther along can still be hit. Recording a hit at 0 would end the search at the
        // overlapped one.
        if (result.m_hitFraction <= 0) return m_closestHitFraction;  // overlapping at the start
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    ColliderFilter filter;
};

// The part [t0, t1] of the ray from `o` along `d` that lies in the box, within [0, maxDistance].
bool Clip(Vector3 o, Vector3 d, Vector3 lo, Vector3 hi, float maxDistance, float& t0, float& t1) {
    t0 = 0;
    // May be infinite. `d` is expected at unit length, so at least one axis is far from zero and
    // brings t1 down to a finite value below.
    t1 = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        // Nearly parallel to this pair of faces, the ray never crosses them in a useful distance:
        // it lies between them throughout or not at all, and the division is avoided.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        // Distances to the two faces. For a box from 2 to 6, a ray from 10 along -1 gives a = 8
        // and b = 4, swapped to enter at 4 and leave at 8.
        float a = (lo[axis] - o[axis]) / d[axis], b = (hi[axis] - o[axis]) / d[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

bool UsableLength(float maxDistance) { return maxDistance > 0; }  // false for NaN too

// The world's own ray test, over the scenery's tree alone: each collider whose box the ray crosses is tested whole.
struct SceneryRay final : btDbvt::ICollide {
    SceneryRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result)
        : result(result) {
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
    }
    void Process(const btDbvtNode* leaf) override {
        // Nothing can be nearer than a hit at the very start, so the remaining leaves are passed
        // over.
        if (result.m_closestHitFraction == 0) return;
        auto* o = static_cast<btCollisionObject*>(leaf->data);
        // The filter needs a broadphase handle, which an object has only while it is in the world;
        // `PlaceScenery` keeps no leaf for one that is not.
        if (result.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(fromPose, toPose, o, o->getCollisionShape(), o->getWorldTransform(),
                                            result);
    }
    btTransform fromPose, toPose;
    btCollisionWorld::RayResultCallback& result;
};

void RayTestScenery(PhysicsWorld& world, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& result) {
    btVector3 direction = to - from;
    direction.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int axis = 0; axis < 3; ++axis) {
        // A zero component gets a huge inverse instead of a division by zero. Direction (-1, 0, 0)
        // gives signs (1, 0, 0), which tell the tree which side of a box the ray meets first.
        inverse[axis] = direction[axis] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[axis];
        signs[axis] = inverse[axis] < 0;
    }
    SceneryRay ray(from, to, result);
    const btVector3 point{0, 0, 0};
    // The dot product of the unit direction and the whole segment is the segment's length, where
    // the walk stops. The two zero points mean that the boxes are not widened: a ray has no
    // thickness.
    world.scenery.rayTestInternal(world.scenery.m_root, from, to, inverse, signs, direction.dot(to - from), point,
                                  point, world.sceneryStack, ray);
}

}  // namespace

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           std::uint32_t layerMask, QueryTriggers triggers) {
    // The null shape is what selects the ray branch in `Cast`.
    return Cast(nullptr, Quaternion::Identity(), origin, direction, 0, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                              std::uint32_t layerMask, QueryTriggers triggers) {
    // Negated so that a NaN radius also falls back to a ray, like zero and negative ones.
    if (!(radius > 0)) return Raycast(origin, direction, maxDistance, layerMask, triggers);
    btSphereShape sphere(radius);
    return Cast(&sphere, Quaternion::Identity(), origin, direction, radius, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                               float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
    const Vector3 axis = point2 - point1;
    const float length = axis.Length();
    // A segment too short to give an axis is swept as a sphere from `point1`; a radius that is not
    // positive goes on from there to a plain ray.
    if (!(radius > 0) || length < kZeroLength)
        return SphereCast(point1, radius, direction, maxDistance, layerMask, triggers);
    // Cast from the middle, with the capsule turned from its own y axis onto the segment.
    btCapsuleShape capsule(radius, length);
    // The bounds are widened by the capsule's farthest reach from its middle: points (0, 0, 0) and
    // (0, 2, 0) with radius 0.5 cast from (0, 1, 0) with a reach of 1.5.
    return Cast(&capsule, Quaternion::FromToRotation(Vector3::Up(), axis), (point1 + point2) * 0.5f, direction,
                radius + length * 0.5f, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::Cast(const btConvexShape* shape, Quaternion turn, Vector3 from, Vector3 direction,
                                        float inflate, float maxDistance, std::uint32_t layerMask,
                                        QueryTriggers triggers) {
    // Must come first: the bounds and `bodyLayers_` used below are what the sync leaves behind.
    SyncIfNeeded();
    const Vector3 d = Normalize(direction);
    if (d == Vector3::Zero() || !UsableLength(maxDistance) || !anyBounds_) return std::nullopt;
    // A metre of margin: Bullet misses a thin shape when the clipped segment starts or ends within its collision
    // margin, as it does on a flat ground whose bounds are a few centimetres deep.
    const float margin = inflate + 1.0f;
    const Vector3 pad{margin, margin, margin};
    float t0 = 0, t1 = 0;
    if (!Clip(from, d, boundsMin_ - pad, boundsMax_ + pad, maxDistance, t0, t1)) return std::nullopt;
    const btVector3 a = ToBullet(from + d * t0), b = ToBullet(from + d * t1);
    const ColliderFilter filter{layerMask, triggers == QueryTriggers::Collide, false, nullptr};
    RaycastHit hit;
    if (!shape) {
        ColliderRayCallback cb(a, b, filter);
        // With bodies' colliders on layer 3 alone, `bodyLayers_` is 8: a mask of 1 shares no bit
        // with it and walks the scenery tree, while `kAllLayers` needs the whole world.
        if ((layerMask & bodyLayers_) == 0)
            RayTestScenery(*world_, a, b, cb);
        else
            world_->world.rayTest(a, b, cb);
        if (!cb.hasHit()) return std::nullopt;
        hit.point = FromBullet(cb.m_hitPointWorld);
        hit.normal = Normalize(FromBullet(cb.m_hitNormalWorld));
        // The fraction runs along the clipped segment, not from the origin: with t0 = 4, t1 = 24
        // and a fraction of 0.25 the distance is 4 + 5 = 9.
        hit.distance = t0 + cb.m_closestHitFraction * (t1 - t0);
        hit.collider = ColliderOf(cb.m_collisionObject);
    } else {
        SweepCallback cb(a, b, filter);
        const btQuaternion q = ToBullet(turn);
        // Both ends have the same rotation, so the shape slides without turning. Sweeps go through
        // the whole world whatever the mask; the scenery tree serves rays alone.
        world_->world.convexSweepTest(shape, btTransform(q, a), btTransform(q, b), cb);
        if (!cb.hasHit()) return std::nullopt;
        hit.point = FromBullet(cb.m_hitPointWorld);
        hit.normal = Normalize(FromBullet(cb.m_hitNormalWorld));
        // This is how far the shape travels before it touches, not the distance from `from` to the
        // point of contact.
        hit.distance = t0 + cb.m_closestHitFraction * (t1 - t0);
        hit.collider = ColliderOf(cb.m_hitCollisionObject);
    }
    return hit;
}

}  // namespace engine
