// One physics step: bodies move and are pushed out of scenery, then trigger contacts are told.
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/component_calls.hpp"

namespace engine {
namespace {

// The deepest overlap of one object with scenery, as the direction and distance that would end it.
struct DeepestContact final : btCollisionWorld::ContactResultCallback {
    explicit DeepestContact(ColliderFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (p.m_distance1 >= depth) return 0;
        const bool selfFirst = a->getCollisionObject() == filter.self;
        // The normal points from the second object towards the first.
        const btVector3 out = selfFirst ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
        // Ground has no underside to leave by: a body sunk deep into it is never pushed further down.
        const btCollisionObjectWrapper* other = selfFirst ? b : a;
        if (out.y() < 0 && other->getCollisionObject()->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE)
            return 0;
        depth = p.m_distance1;
        push = out;
        return 0;
    }
    ColliderFilter filter;
    btScalar depth = 0;
    btVector3 push{0, 0, 0};
};

// The colliders that overlap a trigger.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
    Overlaps(ColliderFilter f, std::vector<Collider*>& out) : filter(f), found(out) {}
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
    ColliderFilter filter;
    std::vector<Collider*>& found;
};

}  // namespace

void Physics::Step(float dt) {
    // What the bodies move here their transforms tell, so later steps of the frame read only what moved.
    SyncIfNeeded();
    MoveBodies(dt);
    UpdateContacts();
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
                    ColliderRayCallback cb(before, now, ColliderFilter{kAllLayers, false, true, &c->body_->object});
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
            DeepestContact cb(ColliderFilter{kAllLayers, false, true, &c->body_->object});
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
        // One side must move with a body: a trigger of the scenery meets only bodies, and never the ground it lies
        // in, whose triangles would each be tested.
        Overlaps cb(
            ColliderFilter{.triggers = true, .self = &trigger.body_->object, .bodiesOnly = !trigger.attachedBody_},
            found);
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
