#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/component_calls.hpp"

namespace engine {
namespace {

// Which colliders a query or a push may meet.
struct Filter {
    std::uint32_t layerMask = kAllLayers;
    bool triggers = false;
    bool sceneryOnly = false;  // colliders of no body
    const btCollisionObject* self = nullptr;

    bool Accepts(const btCollisionObject* o) const {
        const Collider* c = ColliderOf(o);
        if (!c || o == self) return false;
        if (c->isTrigger && !triggers) return false;
        if (sceneryOnly && c->AttachedBody()) return false;
        const int layer = c->Object().layer;
        const std::uint32_t bit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
        return (layerMask & bit) != 0;
    }
};

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, Filter f) : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    Filter filter;
};

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, Filter f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        if (result.m_hitFraction <= 0) return m_closestHitFraction;  // overlapping at the start
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    Filter filter;
};

// The deepest overlap of one object with scenery, as the direction and distance that would end it.
struct DeepestContact final : btCollisionWorld::ContactResultCallback {
    explicit DeepestContact(Filter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (p.m_distance1 < depth) {
            depth = p.m_distance1;
            // The normal points from the second object towards the first.
            push = a->getCollisionObject() == filter.self ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
        }
        return 0;
    }
    Filter filter;
    btScalar depth = 0;
    btVector3 push{0, 0, 0};
};

// The colliders that overlap a trigger.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
    Overlaps(Filter f, std::vector<Collider*>& out) : filter(f), found(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        const btCollisionObject* other =
            a->getCollisionObject() == filter.self ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = ColliderOf(other);
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
    Filter filter;
    std::vector<Collider*>& found;
};

// The part [t0, t1] of the ray from `o` along `d` that lies in the box, within [0, maxDistance].
bool Clip(Vector3 o, Vector3 d, Vector3 lo, Vector3 hi, float maxDistance, float& t0, float& t1) {
    t0 = 0;
    t1 = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float a = (lo[axis] - o[axis]) / d[axis], b = (hi[axis] - o[axis]) / d[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

bool UsableLength(float maxDistance) { return maxDistance > 0; }  // false for NaN too

}  // namespace

Physics::Physics(Engine& engine) : engine_(engine), world_(std::make_unique<PhysicsWorld>()) {
    engine.AddHook(Hook::PhysicsStep, 0, [this] { Step(Clock::kPhysicsStep); });
    engine.AddHook(Hook::AfterFrame, -1000, [this] { posesStale_ = true; });
}

Physics::~Physics() {
    for (Collider* c : colliders_)
        if (c->body_->inWorld) world_->world.removeCollisionObject(&c->body_->object);
}

bool Physics::ContactKey::operator<(const ContactKey& o) const {
    auto tie = [](const ContactKey& k) { return std::tie(k.a.slot, k.a.generation, k.b.slot, k.b.generation); };
    return tie(*this) < tie(o);
}

// Membership

void Physics::Add(Collider& collider) {
    colliders_.push_back(&collider);
    Attach(collider);
    SyncOne(collider);
    posesStale_ = true;
}

void Physics::Remove(Collider& collider) {
    ColliderBody& body = *collider.body_;
    if (body.inWorld) world_->world.removeCollisionObject(&body.object);
    body.inWorld = false;
    std::erase(colliders_, &collider);
    if (RigidBody* b = collider.attachedBody_) std::erase(b->colliders_, &collider);
    collider.attachedBody_ = nullptr;
    // Its contacts end now, while both sides can still be named.
    const Handle gone = collider.GetHandle();
    std::vector<Contact> ended;
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (it->first.a == gone || it->first.b == gone) {
            ended.push_back(it->second);
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Contact& c : ended) {
        if (!c.entered) continue;
        // A contact being told of is told whole before its end.
        if (telling_ > 0)
            endedWhileTelling_.push_back(c);
        else
            Report(c, 2);
    }
}

void Physics::AddBody(RigidBody& body) {
    bodies_.push_back(&body);
    body.inPhysics_ = true;
    body.placed_ = false;
    attachmentsStale_ = true;
}

void Physics::RemoveBody(RigidBody& body) {
    std::erase(bodies_, &body);
    body.inPhysics_ = false;
    for (Collider* c : body.colliders_) c->attachedBody_ = nullptr;
    body.colliders_.clear();
    attachmentsStale_ = true;
}

void Physics::AttachBodies() {
    if (!attachmentsStale_) return;
    attachmentsStale_ = false;
    for (RigidBody* b : bodies_) b->colliders_.clear();
    for (Collider* c : colliders_) Attach(*c);
}

void Physics::Attach(Collider& c) {
    c.attachedBody_ = nullptr;
    for (const Transform* t = &c.Object().transform; t; t = t->Parent())
        for (Component* k : t->Object().Components())
            if (auto* b = dynamic_cast<RigidBody*>(k); b && b->inPhysics_) {
                c.attachedBody_ = b;
                b->colliders_.push_back(&c);
                return;
            }
}

// Poses

void Physics::SyncIfNeeded() {
    const std::int64_t frame = engine_.GetClock().FrameCount();
    if (posesStale_ || frame != syncedFrame_) SyncTransforms();
}

void Physics::SyncTransforms() {
    AttachBodies();
    anyBounds_ = false;
    for (Collider* c : colliders_) {
        SyncOne(*c);
        const ColliderBody& b = *c->body_;
        if (!b.inWorld) continue;
        const Vector3 lo = FromBullet(b.aabbMin), hi = FromBullet(b.aabbMax);
        if (!anyBounds_) {
            boundsMin_ = lo;
            boundsMax_ = hi;
            anyBounds_ = true;
        }
        for (int axis = 0; axis < 3; ++axis) {
            boundsMin_[axis] = std::min(boundsMin_[axis], lo[axis]);
            boundsMax_[axis] = std::max(boundsMax_[axis], hi[axis]);
        }
    }
    posesStale_ = false;
    syncedFrame_ = engine_.GetClock().FrameCount();
}

void Physics::SyncOne(Collider& c) {
    ColliderBody& b = *c.body_;
    const Transform& t = c.Object().transform;
    const Vector3 s = t.LossyScale();
    const Vector3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    const std::array<float, 3> settings = c.ShapeSettings();
    if (b.revision != c.revision_ || b.scale != scale || b.settings != settings) {
        if (b.inWorld) world_->world.removeCollisionObject(&b.object);
        b.inWorld = false;
        b.shape = c.MakeShape(scale);
        b.revision = c.revision_;
        b.scale = scale;
        b.settings = settings;
        if (!b.shape) return;
        b.object.setCollisionShape(b.shape.get());
        b.object.setWorldTransform(btTransform(ToBullet(t.Rotation()), ToBullet(t.TransformPoint(c.ShapeOrigin()))));
        world_->world.addCollisionObject(&b.object);
        b.inWorld = true;
    }
    if (!b.inWorld) return;
    const int flags = b.object.getCollisionFlags();
    const int wanted = c.isTrigger ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                                   : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (flags != wanted) b.object.setCollisionFlags(wanted);
    const btTransform pose(ToBullet(t.Rotation()), ToBullet(t.TransformPoint(c.ShapeOrigin())));
    if (!(pose == b.object.getWorldTransform())) {
        b.object.setWorldTransform(pose);
        world_->world.updateSingleAabb(&b.object);
    }
    b.shape->getAabb(pose, b.aabbMin, b.aabbMax);
}

void Physics::SyncBody(RigidBody& body) {
    for (Collider* c : body.colliders_) SyncOne(*c);
}

// Queries

std::optional<RaycastHit> Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                           std::uint32_t layerMask, QueryTriggers triggers) {
    return Cast(nullptr, Quaternion::Identity(), origin, direction, 0, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                              std::uint32_t layerMask, QueryTriggers triggers) {
    if (!(radius > 0)) return Raycast(origin, direction, maxDistance, layerMask, triggers);
    btSphereShape sphere(radius);
    return Cast(&sphere, Quaternion::Identity(), origin, direction, radius, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                               float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
    const Vector3 axis = point2 - point1;
    const float length = axis.Length();
    if (!(radius > 0) || length < kZeroLength)
        return SphereCast(point1, radius, direction, maxDistance, layerMask, triggers);
    // Cast from the middle, with the capsule turned from its own y axis onto the segment.
    btCapsuleShape capsule(radius, length);
    return Cast(&capsule, Quaternion::FromToRotation(Vector3::Up(), axis), (point1 + point2) * 0.5f, direction,
                radius + length * 0.5f, maxDistance, layerMask, triggers);
}

std::optional<RaycastHit> Physics::Cast(const btConvexShape* shape, Quaternion turn, Vector3 from, Vector3 direction,
                                        float inflate, float maxDistance, std::uint32_t layerMask,
                                        QueryTriggers triggers) {
    SyncIfNeeded();
    const Vector3 d = Normalize(direction);
    if (d == Vector3::Zero() || !UsableLength(maxDistance) || !anyBounds_) return std::nullopt;
    const Vector3 pad{inflate + 0.01f, inflate + 0.01f, inflate + 0.01f};
    float t0 = 0, t1 = 0;
    if (!Clip(from, d, boundsMin_ - pad, boundsMax_ + pad, maxDistance, t0, t1)) return std::nullopt;
    const btVector3 a = ToBullet(from + d * t0), b = ToBullet(from + d * t1);
    const Filter filter{layerMask, triggers == QueryTriggers::Collide, false, nullptr};
    RaycastHit hit;
    if (!shape) {
        RayCallback cb(a, b, filter);
        world_->world.rayTest(a, b, cb);
        if (!cb.hasHit()) return std::nullopt;
        hit.point = FromBullet(cb.m_hitPointWorld);
        hit.normal = Normalize(FromBullet(cb.m_hitNormalWorld));
        hit.distance = t0 + cb.m_closestHitFraction * (t1 - t0);
        hit.collider = ColliderOf(cb.m_collisionObject);
    } else {
        SweepCallback cb(a, b, filter);
        const btQuaternion q = ToBullet(turn);
        world_->world.convexSweepTest(shape, btTransform(q, a), btTransform(q, b), cb);
        if (!cb.hasHit()) return std::nullopt;
        hit.point = FromBullet(cb.m_hitPointWorld);
        hit.normal = Normalize(FromBullet(cb.m_hitNormalWorld));
        hit.distance = t0 + cb.m_closestHitFraction * (t1 - t0);
        hit.collider = ColliderOf(cb.m_hitCollisionObject);
    }
    return hit;
}

// Stepping

void Physics::Step(float dt) {
    SyncTransforms();
    MoveBodies(dt);
    UpdateContacts();
    posesStale_ = true;
}

void Physics::MoveBodies(float dt) {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        RigidBody& body = *bodies_[i];
        Transform& t = body.Object().transform;
        if (!body.isKinematic) {
            if (body.useGravity) body.velocity += gravity * dt;
            const Vector3 start = t.Position();
            if (body.velocity != Vector3::Zero()) t.SetPosition(start + body.velocity * dt);
            SyncBody(body);
            const Vector3 moved = t.Position() - body.lastPosition_;
            const float distance = moved.Length();
            if (body.placed_ && distance > 0 && distance <= kPlacedDistance) {
                // Whatever moved the body since the last step, its middle must not have passed through scenery.
                for (Collider* c : body.colliders_) {
                    if (c->isTrigger || !c->body_->inWorld) continue;
                    const btVector3 now = c->body_->object.getWorldTransform().getOrigin();
                    const btVector3 before = now - ToBullet(moved);
                    RayCallback cb(before, now, Filter{kAllLayers, false, true, &c->body_->object});
                    world_->world.rayTest(before, now, cb);
                    if (!cb.hasHit()) continue;
                    const btVector3 back = cb.m_hitPointWorld + cb.m_hitNormalWorld.normalized() * 0.01f - now;
                    t.SetPosition(t.Position() + FromBullet(back));
                    SyncBody(body);
                    break;
                }
            }
            PushOut(body, dt);
        }
        body.lastPosition_ = t.Position();
        body.placed_ = true;
    }
}

void Physics::PushOut(RigidBody& body, float dt) {
    Transform& t = body.Object().transform;
    Vector3 floor;
    for (int round = 0; round < 4; ++round) {
        btScalar deepest = 0;
        btVector3 push(0, 0, 0);
        for (Collider* c : body.colliders_) {
            if (c->isTrigger || !c->body_->inWorld) continue;
            DeepestContact cb(Filter{kAllLayers, false, true, &c->body_->object});
            world_->world.contactTest(&c->body_->object, cb);
            if (cb.depth < deepest) {
                deepest = cb.depth;
                push = cb.push;
            }
        }
        if (deepest > -1e-4f || push.length2() < 1e-12f) break;
        const Vector3 n = Normalize(FromBullet(push));
        const float depth = -static_cast<float>(deepest) + 1e-4f;
        // Out of a floor straight up, so that resting on a slope does not creep down it; out of a wall along
        // its normal.
        const bool isFloor = n.y > kFloorSteepness;
        t.SetPosition(t.Position() + (isFloor ? Vector3::Up() * (depth / n.y) : n * depth));
        if (isFloor) floor = n;
        const float into = Dot(body.velocity, n);
        if (into < 0) body.velocity -= n * into;
        SyncBody(body);
    }
    if (floor == Vector3::Zero() || !body.useGravity) return;
    // Friction of the weight on the floor, enough to hold a body on slopes up to 45 degrees.
    const Vector3 along = body.velocity - floor * Dot(body.velocity, floor);
    const float speed = along.Length();
    const float drop = gravity.Length() * floor.y * dt;
    if (speed > 0) body.velocity -= along * std::min(1.0f, drop / speed);
}

void Physics::UpdateContacts() {
    for (auto& [key, contact] : contacts_) contact.seen = false;
    std::vector<ContactEvent>& events = events_;
    std::vector<Collider*>& found = found_;
    events.clear();
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider& trigger = *colliders_[i];
        if (!trigger.isTrigger || !trigger.body_->inWorld) continue;
        found.clear();
        Overlaps cb(Filter{kAllLayers, true, false, &trigger.body_->object}, found);
        world_->world.contactTest(&trigger.body_->object, cb);
        for (Collider* other : found) {
            // One side must move with a body, and a body does not touch itself.
            if (!trigger.attachedBody_ && !other->attachedBody_) continue;
            if (trigger.attachedBody_ == other->attachedBody_) continue;
            if (&trigger.Object() == &other->Object()) continue;
            Handle a = trigger.GetHandle(), b = other->GetHandle();
            Collider* first = &trigger;
            Collider* second = other;
            if (std::tie(b.slot, b.generation) < std::tie(a.slot, a.generation)) {
                std::swap(a, b);
                std::swap(first, second);
            }
            auto [it, added] =
                contacts_.try_emplace(ContactKey{a, b}, Contact{Ref<Collider>(first), Ref<Collider>(second)});
            if (it->second.seen) continue;  // both were triggers: already found from the other side
            it->second.seen = true;
            events.push_back({it->first, it->second, added ? 0 : 1});
        }
    }
    for (auto it = contacts_.begin(); it != contacts_.end();) {
        if (!it->second.seen) {
            if (it->second.entered) events.push_back({it->first, it->second, 2});
            it = contacts_.erase(it);
        } else {
            ++it;
        }
    }
    for (const ContactEvent& e : events) {
        // A callback before this one may have ended the contact already, by disabling a side.
        if (e.kind != 2) {
            const auto it = contacts_.find(e.key);
            if (it == contacts_.end()) continue;
            it->second.entered = true;
        }
        Report(e.contact, e.kind);
    }
}

void Physics::Report(const Contact& contact, int kind) {
    const auto call = static_cast<ComponentCalls::Contact>(kind);
    auto tell = [&](Collider& self, Collider& other) {
        SceneObject& object = self.Object();
        // Indexes stay valid: components are only freed at the end of the frame.
        for (std::size_t i = 0; i < object.Components().size(); ++i)
            ComponentCalls::Trigger(*object.Components()[i], call, other);
        if (RigidBody* body = self.AttachedBody(); body && &body->Object() != &object)
            for (std::size_t i = 0; i < body->Object().Components().size(); ++i)
                ComponentCalls::Trigger(*body->Object().Components()[i], call, other);
    };
    Collider* a = contact.a.TryGet();
    Collider* b = contact.b.TryGet();
    if (!a || !b) return;
    ++telling_;
    tell(*a, *b);
    if (contact.b.TryGet() && contact.a.TryGet()) tell(*b, *a);
    if (--telling_ > 0) return;
    while (!endedWhileTelling_.empty()) {
        const Contact ended = endedWhileTelling_.back();
        endedWhileTelling_.pop_back();
        Report(ended, 2);
    }
}

}  // namespace engine
