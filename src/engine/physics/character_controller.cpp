// Moves of character controllers: sweeps of an upright capsule that slide along walls, step up ledges and keep off
// ground too steep to walk.
#include "engine/physics/character_controller.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/component_calls.hpp"
#include "engine/scene/drawn_motion.hpp"
#include "engine/scene/engine.hpp"

namespace engine {

void CharacterController::OnEnable() {
    Collider::OnEnable();
    GetEngine().Get<DrawnMotion>().Track(Object());
}

void CharacterController::OnDisable() {
    Collider::OnDisable();
    if (DrawnMotion* drawn = GetEngine().Find<DrawnMotion>()) drawn->Untrack(Object());
}
namespace {

// Solid colliders of other objects: what a character's own moves meet.
bool Blocks(const btCollisionObject* o, const SceneObject& owner) {
    const Collider* c = ColliderOf(o);
    return c && !c->isTrigger && !c->Object().transform.IsChildOf(owner.transform);
}

struct CapsuleSweep final : btCollisionWorld::ClosestConvexResultCallback {
    CapsuleSweep(const btVector3& from, const btVector3& to, const SceneObject& o)
        : ClosestConvexResultCallback(from, to), owner(o), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), owner);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Only a move into a surface is stopped by it: one along it, as along a floor or under a roof that the
        // capsule touches, or away from it goes on.
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(direction) > -1e-3f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const SceneObject& owner;
    btVector3 direction;
};

struct GroundRay final : btCollisionWorld::ClosestRayResultCallback {
    GroundRay(const btVector3& from, const btVector3& to, const SceneObject& o)
        : ClosestRayResultCallback(from, to), owner(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), owner);
    }
    const SceneObject& owner;
};

struct Overlap final : btCollisionWorld::ContactResultCallback {
    Overlap(const SceneObject& o, const btCollisionObject* p) : owner(o), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Blocks(static_cast<const btCollisionObject*>(proxy->m_clientObject), owner);
    }
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (p.m_distance1 < depth) {
            depth = p.m_distance1;
            push = a->getCollisionObject() == probe ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
        }
        return 0;
    }
    const SceneObject& owner;
    const btCollisionObject* probe;
    btScalar depth = 0;
    btVector3 push{0, 0, 0};
};

struct Swept {
    bool hit = false;
    float distance = 0;
    Vector3 point, normal;
    Collider* collider = nullptr;
};

CollisionFlags Side(Vector3 normal) {
    if (normal.y > 0.05f) return CollisionFlags::Below;
    if (normal.y < -0.05f) return CollisionFlags::Above;
    return CollisionFlags::Sides;
}

}  // namespace

std::unique_ptr<btCollisionShape> CharacterController::MakeShape(Vector3) {
    const float r = std::max(radius, 1e-3f);
    return std::make_unique<btCapsuleShape>(r, std::max(0.0f, height - 2 * r));
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    return GetEngine().Get<Physics>().MoveCharacter(*this, motion);
}

CollisionFlags Physics::MoveCharacter(CharacterController& c, Vector3 motion) {
    // Whatever moved before this move, a platform turned in the same step included, is met where it now is.
    SyncIfNeeded();
    SceneObject& owner = c.Object();
    Transform& t = owner.transform;
    const float r = std::max(c.radius, 1e-3f);
    const float half = std::max(0.0f, c.height * 0.5f - r);  // from the middle to either cap's centre
    const float skin = std::max(c.skinWidth, 0.0f);
    const float walkable = std::cos(c.slopeLimit * kDegToRad);
    btCapsuleShape capsule(r, 2 * half);
    const Vector3 middle = t.Rotation() * c.center;  // from the object's origin
    const btQuaternion upright = btQuaternion::getIdentity();

    const auto sweep = [&](Vector3 at, Vector3 direction, float length) {
        Swept s;
        const btVector3 from = ToBullet(at + middle), to = ToBullet(at + middle + direction * length);
        CapsuleSweep cb(from, to, owner);
        world_->world.convexSweepTest(&capsule, btTransform(upright, from), btTransform(upright, to), cb);
        if (!cb.hasHit()) return s;
        s.hit = true;
        s.distance = cb.m_closestHitFraction * length;
        s.point = FromBullet(cb.m_hitPointWorld);
        s.normal = Normalize(FromBullet(cb.m_hitNormalWorld));
        s.collider = ColliderOf(cb.m_hitCollisionObject);
        return s;
    };
    std::vector<ControllerColliderHit>& hits = c.hits_;
    const auto report = [&](const Swept& s, Vector3 direction, float length) {
        hits.push_back({&c, s.collider, s.point, s.normal, direction, length});
        return Side(s.normal);
    };

    // Out of whatever the capsule overlaps: a platform that turned into it, a place it was put.
    Vector3 start = t.Position();
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    for (int round = 0; round < 4; ++round) {
        probe.setWorldTransform(btTransform(upright, ToBullet(start + middle)));
        Overlap cb(owner, &probe);
        world_->world.contactTest(&probe, cb);
        if (cb.depth > -1e-4f || cb.push.length2() < 1e-12f) break;
        const Vector3 n = Normalize(FromBullet(cb.push));
        const float depth = -static_cast<float>(cb.depth) + skin;
        // Out of ground straight up, so that standing on a slope does not creep down it.
        start += n.y >= walkable && n.y > 0 ? Vector3::Up() * (depth / n.y) : n * depth;
    }

    // A capsule touches the edge of a step with its round side, and the contact leans like a steep slope: the
    // ground there is the surface just under the contact, on the side away from the capsule's axis.
    const auto surfaceUnder = [&](const Swept& s, Vector3 axis) {
        const Vector3 away = Normalize(Vector3{s.point.x - axis.x, 0, s.point.z - axis.z});
        const btVector3 from = ToBullet(s.point + away * 0.01f + Vector3::Up() * 0.05f);
        const btVector3 to = from - btVector3(0, 0.1f, 0);
        GroundRay ray(from, to, owner);
        world_->world.rayTest(from, to, ray);
        const Vector3 n = Normalize(FromBullet(ray.m_hitNormalWorld));
        return ray.hasHit() && n.y > s.normal.y ? n : s.normal;
    };
    const float rise = std::max(motion.y, 0.0f), fall = std::max(-motion.y, 0.0f);
    const Vector3 across{motion.x, 0, motion.z};
    struct Outcome {
        Vector3 position;
        CollisionFlags flags = CollisionFlags::None;
        bool steppedWrongly = false;
    };
    // Up by the rise and the step, across, then down by the step and the fall.
    const auto attempt = [&](float step) {
        Outcome o{start};
        hits.clear();
        Vector3& p = o.position;
        float lifted = 0;
        if (rise + step > 0) {
            const Swept s = sweep(p, Vector3::Up(), rise + step);
            const float moved = s.hit ? std::max(0.0f, s.distance - skin) : rise + step;
            p.y += moved;
            lifted = std::max(0.0f, moved - rise);
            if (s.hit && rise > 0 && s.distance - skin < rise) o.flags = o.flags | report(s, Vector3::Up(), rise);
        }
        Vector3 left = across;
        // Where the feet were before the step up: what rises higher above them than a step is a wall.
        const float feet = start.y + middle.y - half - r;
        for (int slide = 0; slide < 4; ++slide) {
            const float length = left.Length();
            if (length < 1e-6f) break;
            const Vector3 direction = left / length;
            const Swept s = sweep(p, direction, length);
            if (!s.hit) {
                p += left;
                break;
            }
            const float advance = std::max(0.0f, s.distance - skin);
            p += direction * advance;
            o.flags = o.flags | report(s, direction, length);
            left = direction * (length - advance);
            if (s.normal.y >= walkable && s.point.y - feet <= c.stepOffset) {
                // Ground that can be walked: on along it, up the slope.
                left -= s.normal * Dot(left, s.normal);
                continue;
            }
            // Walls, and ground too steep or too high to step onto, take the part of the move into them; the
            // rest goes along them.
            const Vector3 away = Normalize(Vector3{s.normal.x, 0, s.normal.z});
            if (away == Vector3::Zero()) break;
            const float into = Dot(left, away);
            if (into < 0) left -= away * into;
        }
        const float drop = lifted + fall;
        if (drop > 0) {
            // A step comes back down to the skin it started at, not short of it.
            const float reach = drop + (lifted > 0 ? skin : 0);
            Swept s = sweep(p, Vector3::Down(), reach);
            p.y -= s.hit ? std::min(drop, std::max(0.0f, s.distance - skin)) : drop;
            // A step that comes back down to where it began has touched nothing: only a fall, or a step onto
            // something higher or lower, meets ground.
            if (s.hit && (fall > 0 || std::fabs(p.y - start.y) > 1e-4f)) {
                if (s.normal.y < walkable) s.normal = surfaceUnder(s, p + middle);
                o.flags = o.flags | report(s, Vector3::Down(), drop);
                // A step up lands on a ledge no higher than a step, and on ground that can be walked.
                o.steppedWrongly =
                    lifted > 0 && (s.point.y - feet > c.stepOffset || (p.y > start.y + 1e-4f && s.normal.y < walkable));
            }
        }
        return o;
    };

    const bool stepping = c.standing_ && c.stepOffset > 0 && across.SquaredLength() > 0;
    Outcome o = attempt(stepping ? c.stepOffset : 0);
    if (o.steppedWrongly) o = attempt(0);
    // Only a move that goes down can tell whether the capsule still stands.
    if (fall > 0) c.standing_ = Has(o.flags, CollisionFlags::Below);

    t.SetPosition(o.position);
    c.flags_ = o.flags;
    SyncOne(c);
    // A callback that moves the controller again starts a new list; this one then ends early.
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const ControllerColliderHit hit = hits[i];
        for (std::size_t k = 0; k < owner.Components().size(); ++k)
            ComponentCalls::ControllerHit(*owner.Components()[k], hit);
    }
    return c.flags_;
}

}  // namespace engine
