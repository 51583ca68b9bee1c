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

// One move of a character controller's capsule, as named steps over the shape and the world it moves in.
class CharacterMove {
public:
    /// Where the move ends, and what it touched.
    struct Outcome {
        Vector3 position;
        CollisionFlags flags = CollisionFlags::None;
        bool steppedWrongly = false;  // a step up that landed too high or on ground too steep
    };

    CharacterMove(btCollisionWorld& world, CharacterController& c, std::vector<ControllerColliderHit>& hits,
                  Vector3 motion)
        : world_(world),
          controller_(c),
          owner_(c.Object()),
          hits_(hits),
          r_(std::max(c.radius, 1e-3f)),
          half_(std::max(0.0f, c.height * 0.5f - r_)),
          skin_(std::max(c.skinWidth, 0.0f)),
          walkable_(std::cos(c.slopeLimit * kDegToRad)),
          capsule_(r_, 2 * half_),
          middle_(owner_.transform.Rotation() * c.center),
          rise_(std::max(motion.y, 0.0f)),
          fall_(std::max(-motion.y, 0.0f)),
          across_{motion.x, 0, motion.z} {}

    float Fall() const { return fall_; }
    bool MovesAcross() const { return across_.SquaredLength() > 0; }

    /// Out of whatever the capsule overlaps at `start`: a platform that turned into it, a place it was put.
    Vector3 Depenetrate(Vector3 start) {
        btCollisionObject probe;
        probe.setCollisionShape(&capsule_);
        for (int round = 0; round < 4; ++round) {
            probe.setWorldTransform(btTransform(kUpright, ToBullet(start + middle_)));
            Overlap cb(owner_, &probe);
            world_.contactTest(&probe, cb);
            if (cb.depth > -1e-4f || cb.push.length2() < 1e-12f) break;
            const Vector3 n = Normalize(FromBullet(cb.push));
            const float depth = -static_cast<float>(cb.depth) + skin_;
            // Out of ground straight up, so that standing on a slope does not creep down it.
            start += n.y >= walkable_ && n.y > 0 ? Vector3::Up() * (depth / n.y) : n * depth;
        }
        return start;
    }

    /// Up by the rise and the step, across, then down by the step and the fall, from `start`.
    Outcome Attempt(Vector3 start, float step) {
        Outcome o{start};
        hits_.clear();
        Vector3& p = o.position;
        float lifted = 0;
        if (rise_ + step > 0) {
            const Swept s = Sweep(p, Vector3::Up(), rise_ + step);
            const float moved = s.hit ? std::max(0.0f, s.distance - skin_) : rise_ + step;
            p.y += moved;
            lifted = std::max(0.0f, moved - rise_);
            if (s.hit && rise_ > 0 && s.distance - skin_ < rise_) o.flags = o.flags | Report(s, Vector3::Up(), rise_);
        }
        // Where the feet were before the step up: what rises higher above them than a step is a wall.
        const float feet = start.y + middle_.y - half_ - r_;
        o.flags = o.flags | Across(p, feet);
        const float drop = lifted + fall_;
        if (drop > 0) {
            // A step comes back down to the skin it started at, not short of it.
            const float reach = drop + (lifted > 0 ? skin_ : 0);
            Swept s = Sweep(p, Vector3::Down(), reach);
            p.y -= s.hit ? std::min(drop, std::max(0.0f, s.distance - skin_)) : drop;
            // A step that comes back down to where it began has touched nothing: only a fall, or a step onto
            // something higher or lower, meets ground.
            if (s.hit && (fall_ > 0 || std::fabs(p.y - start.y) > 1e-4f)) {
                if (s.normal.y < walkable_) s.normal = SurfaceUnder(s, p + middle_);
                o.flags = o.flags | Report(s, Vector3::Down(), drop);
                // A step up lands on a ledge no higher than a step, and on ground that can be walked.
                o.steppedWrongly = lifted > 0 && (s.point.y - feet > controller_.stepOffset ||
                                                  (p.y > start.y + 1e-4f && s.normal.y < walkable_));
            }
        }
        return o;
    }

private:
    static inline const btQuaternion kUpright = btQuaternion::getIdentity();

    /// The capsule from `at` along `direction` for `length` metres, to the first solid surface it moves into.
    Swept Sweep(Vector3 at, Vector3 direction, float length) {
        Swept s;
        const btVector3 from = ToBullet(at + middle_), to = ToBullet(at + middle_ + direction * length);
        CapsuleSweep cb(from, to, owner_);
        world_.convexSweepTest(&capsule_, btTransform(kUpright, from), btTransform(kUpright, to), cb);
        if (!cb.hasHit()) return s;
        s.hit = true;
        s.distance = cb.m_closestHitFraction * length;
        s.point = FromBullet(cb.m_hitPointWorld);
        s.normal = Normalize(FromBullet(cb.m_hitNormalWorld));
        s.collider = ColliderOf(cb.m_hitCollisionObject);
        return s;
    }

    /// Across from `p`, which it moves: sliding up ground that can be walked and along walls.
    CollisionFlags Across(Vector3& p, float feet) {
        CollisionFlags flags = CollisionFlags::None;
        Vector3 left = across_;
        for (int slide = 0; slide < 4; ++slide) {
            const float length = left.Length();
            if (length < 1e-6f) break;
            const Vector3 direction = left / length;
            const Swept s = Sweep(p, direction, length);
            if (!s.hit) {
                p += left;
                break;
            }
            const float advance = std::max(0.0f, s.distance - skin_);
            p += direction * advance;
            flags = flags | Report(s, direction, length);
            left = direction * (length - advance);
            if (s.normal.y >= walkable_ && s.point.y - feet <= controller_.stepOffset) {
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
        return flags;
    }

    /// A capsule touches the edge of a step with its round side, and the contact leans like a steep slope: the
    /// ground there is the surface just under the contact, on the side away from the capsule's axis.
    Vector3 SurfaceUnder(const Swept& s, Vector3 axis) {
        const Vector3 away = Normalize(Vector3{s.point.x - axis.x, 0, s.point.z - axis.z});
        const btVector3 from = ToBullet(s.point + away * 0.01f + Vector3::Up() * 0.05f);
        const btVector3 to = from - btVector3(0, 0.1f, 0);
        GroundRay ray(from, to, owner_);
        world_.rayTest(from, to, ray);
        const Vector3 n = Normalize(FromBullet(ray.m_hitNormalWorld));
        return ray.hasHit() && n.y > s.normal.y ? n : s.normal;
    }

    CollisionFlags Report(const Swept& s, Vector3 direction, float length) {
        hits_.push_back({&controller_, s.collider, s.point, s.normal, direction, length});
        return Side(s.normal);
    }

    btCollisionWorld& world_;
    CharacterController& controller_;
    SceneObject& owner_;
    std::vector<ControllerColliderHit>& hits_;
    float r_, half_;  // the radius, and the distance from the middle to either cap's centre
    float skin_, walkable_;
    btCapsuleShape capsule_;
    Vector3 middle_;  // from the object's origin
    float rise_, fall_;
    Vector3 across_;
};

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
    std::vector<ControllerColliderHit>& hits = c.hits_;
    CharacterMove move(world_->world, c, hits, motion);
    const Vector3 start = move.Depenetrate(t.Position());
    const bool stepping = c.standing_ && c.stepOffset > 0 && move.MovesAcross();
    CharacterMove::Outcome o = move.Attempt(start, stepping ? c.stepOffset : 0);
    if (o.steppedWrongly) o = move.Attempt(start, 0);
    // Only a move that goes down can tell whether the capsule still stands.
    if (move.Fall() > 0) c.standing_ = Has(o.flags, CollisionFlags::Below);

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
