/*
 * Keeps Bullet's collision world in step with the enabled colliders and works out which rigid body
 * each one moves with. Joining puts a collider under watch through its object's transform, whose
 * moves queue it in `moved_`. `SyncIfNeeded` then either runs the full pass or reads just that
 * queue; both go through `SyncOne`, which builds and places the shape, and `PlaceScenery`, which
 * keeps a second tree of the colliders that have no body. The lists hold plain pointers, so a
 * collider or body must be removed before it is destroyed.
 */
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/rigid_body.hpp"

namespace engine {

Physics::Physics(Engine& engine) : engine_(engine), world_(std::make_unique<PhysicsWorld>()) {
    engine.AddHook(Hook::PhysicsStep, 0, [this] { Step(Clock::kPhysicsStep); });
    // Makes the next `SyncIfNeeded` a full pass, the one that notices settings changed by plain
    // assignment.
    engine.AddHook(Hook::AfterFrame, -1000, [this] { posesStale_ = true; });
}

Physics::~Physics() {
    for (Collider* c : colliders_) {
        c->body_->sceneryLeaf = nullptr;  // the tree goes with the world
        c->Object().transform.SetWatcher(nullptr);
        // The Bullet object belongs to the collider and can outlive this world, so it is taken out
        // before the world is destroyed.
        if (c->body_->inWorld) world_->world.removeCollisionObject(&c->body_->object);
    }
}

bool Physics::ContactKey::operator<(const ContactKey& o) const {
    auto tie = [](const ContactKey& k) { return std::tie(k.a.slot, k.a.generation, k.b.slot, k.b.generation); };
    return tie(*this) < tie(o);
}

// Membership

void Physics::Add(Collider& collider) {
    colliders_.push_back(&collider);
    // Set before `Watch`, which records only joined colliders; otherwise moves of this one would
    // never queue it.
    collider.body_->joined = true;
    Watch(collider.Object());
    Attach(collider);
    SyncOne(collider);
    // Nothing here widens the bounds or fills the scenery tree, so the next query must start with
    // a full pass to find this collider.
    posesStale_ = true;
}

void Physics::Remove(Collider& collider) {
    ColliderBody& body = *collider.body_;
    if (body.inWorld) world_->world.removeCollisionObject(&body.object);
    body.inWorld = false;
    // With `inWorld` now false this only takes the leaf out of the scenery tree.
    PlaceScenery(collider);
    body.joined = false;
    std::erase(colliders_, &collider);
    if (body.queued) std::erase(moved_, &collider);
    body.queued = false;
    Watch(collider.Object());
    if (RigidBody* b = collider.attachedBody_) std::erase(b->colliders_, &collider);
    collider.attachedBody_ = nullptr;
    // Its contacts end now, while both sides can still be named.
    const Handle gone = collider.GetHandle();
    // Gathered first and reported afterwards, so that no iterator into `contacts_` is live while
    // `Report` runs.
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
    // The back pointers go at once so that none is left to a body that may be destroyed; the next
    // `AttachBodies` looks for another body further up.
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

// Climbs from the collider's own object towards the root and takes the first body that has joined.
// It appends without looking for duplicates, so the collider must not be in any body's list
// beforehand.
void Physics::Attach(Collider& c) {
    c.attachedBody_ = nullptr;
    for (const Transform* t = &c.Object().transform; t; t = t->Parent())
        for (Component* k : t->Object().Components())
            if (auto* b = ComponentAs<RigidBody>(k); b && b->inPhysics_) {
                c.attachedBody_ = b;
                b->colliders_.push_back(&c);
                return;
            }
}

// Poses

void Physics::SyncIfNeeded() {
    const std::int64_t frame = engine_.GetClock().FrameCount();
    if (posesStale_ || attachmentsStale_ || frame != syncedFrame_) return SyncTransforms();
    // Between passes only what moved or changed its shape is read again: a world shift in a routine moves every
    // cell's ground, and a query later in the same frame must meet it where it now is.
    for (Collider* c : moved_) {
        c->body_->queued = false;
        SyncOne(*c);
        PlaceScenery(*c);
        if (!c->body_->inWorld) continue;
        // Between full passes the bounds only grow: a collider that moved away leaves its old
        // space inside them, which makes rays longer but misses nothing.
        Include(FromBullet(c->body_->aabbMin), FromBullet(c->body_->aabbMax));
        if (c->attachedBody_) bodyLayers_ |= LayerBit(c->Object().layer);
    }
    moved_.clear();
}

void Physics::Queue(Collider& collider) {
    ColliderBody& b = *collider.body_;
    // The flag keeps a collider in `moved_` at most once, however often its transform moves before
    // the next read.
    if (!b.joined || b.queued) return;
    b.queued = true;
    moved_.push_back(&collider);
}

void Physics::Moved(Transform& transform) {
    for (Collider* c : watched_[transform.WatchKey()]) Queue(*c);
}

void Physics::Watch(SceneObject& object) {
    Transform& t = object.transform;
    const bool watching = t.Watcher() == this;
    std::vector<Collider*> joined;
    for (Component* k : object.Components())
        if (auto* c = ComponentAs<Collider>(k); c && c->body_->joined) joined.push_back(c);
    if (joined.empty()) {
        if (!watching) return;
        // The slot is emptied but not erased, because the other transforms' keys are indexes into
        // `watched_`. After key 1 of 0, 1 and 2 is freed, the next transform to be watched takes 1
        // again.
        watched_[t.WatchKey()].clear();
        freeWatchKeys_.push_back(t.WatchKey());
        t.SetWatcher(nullptr);
        return;
    }
    std::uint32_t key = t.WatchKey();
    if (!watching) {
        if (freeWatchKeys_.empty()) {
            key = static_cast<std::uint32_t>(watched_.size());
            watched_.emplace_back();
        } else {
            key = freeWatchKeys_.back();
            freeWatchKeys_.pop_back();
        }
        t.SetWatcher(this, key);
    }
    watched_[key] = std::move(joined);
}

void Physics::Include(Vector3 lo, Vector3 hi) {
    // The first box replaces whatever an earlier pass left in the bounds.
    if (!anyBounds_) {
        boundsMin_ = lo;
        boundsMax_ = hi;
        anyBounds_ = true;
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        boundsMin_[axis] = std::min(boundsMin_[axis], lo[axis]);
        boundsMax_[axis] = std::max(boundsMax_[axis], hi[axis]);
    }
}

void Physics::SyncTransforms() {
    // Comes first, because the scenery tree and `bodyLayers_` below both depend on
    // `attachedBody_`.
    AttachBodies();
    anyBounds_ = false;
    bodyLayers_ = 0;
    // In the order the colliders joined, so that the world's broadphase sees the same updates in the same order
    // whatever moved. A pose is read again only when its transform told of a move; the settings are plain fields,
    // so they are compared.
    for (Collider* c : colliders_) {
        ColliderBody& b = *c->body_;
        const bool read = b.queued || ShapeStale(*c);
        if (read) SyncOne(*c);
        b.queued = false;
        // The second test compares having a leaf with being due one. It catches a collider that
        // did not move but gained or lost its body: when a body is enabled on its parent, it still
        // has a leaf and is no longer due one, so the leaf goes.
        if (read || (b.sceneryLeaf != nullptr) != (b.inWorld && !c->attachedBody_)) PlaceScenery(*c);
        if (!b.inWorld) continue;
        Include(FromBullet(b.aabbMin), FromBullet(b.aabbMax));
        if (c->attachedBody_) bodyLayers_ |= LayerBit(c->Object().layer);
    }
    moved_.clear();
    posesStale_ = false;
    syncedFrame_ = engine_.GetClock().FrameCount();
}

void Physics::PlaceScenery(Collider& c) {
    ColliderBody& b = *c.body_;
    btDbvt& tree = world_->scenery;
    if (!b.inWorld || c.attachedBody_) {
        if (b.sceneryLeaf) tree.remove(b.sceneryLeaf);
        b.sceneryLeaf = nullptr;
        return;
    }
    // A little wider than the shape, as the world's own boxes are, so that a ray along a face still meets it.
    const btVector3 margin{kSceneryMargin, kSceneryMargin, kSceneryMargin};
    btDbvtVolume box = btDbvtVolume::FromMM(b.aabbMin - margin, b.aabbMax + margin);
    // Updating takes a leaf out and inserts it again, so a box that has not changed is left alone.
    if (!b.sceneryLeaf)
        b.sceneryLeaf = tree.insert(box, &b.object);
    else if (b.sceneryLeaf->volume.Mins() != box.Mins() || b.sceneryLeaf->volume.Maxs() != box.Maxs())
        tree.update(b.sceneryLeaf, box);
}

bool Physics::ShapeStale(const Collider& c) {
    const ColliderBody& b = *c.body_;
    // A collider without a shape is never in the world, so each full pass tries to build it again.
    // Scale is not compared here but in `SyncOne`.
    if (!b.inWorld || b.revision != c.revision_ || b.settings != c.ShapeSettings() || b.origin != c.ShapeOrigin())
        return true;
    const bool trigger = (b.object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    return trigger != c.isTrigger;
}

void Physics::SyncOne(Collider& c) {
    ColliderBody& b = *c.body_;
    const Transform& t = c.Object().transform;
    const Vector3 s = t.LossyScale();
    const Vector3 scale{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    const std::array<float, 3> settings = c.ShapeSettings();
    // A collider that was taken out of the world (its object deactivated) goes back in with a fresh shape.
    if (!b.inWorld || b.revision != c.revision_ || b.scale != scale || b.settings != settings) {
        // The world must let go of the object before the assignment to `b.shape` frees the shape
        // it points to.
        if (b.inWorld) world_->world.removeCollisionObject(&b.object);
        b.inWorld = false;
        b.shape = c.MakeShape(scale);
        b.revision = c.revision_;
        b.scale = scale;
        b.settings = settings;
        // Without a shape the collider stays joined but out of the world, and adds nothing to the
        // bounds.
        if (!b.shape) return;
        b.object.setCollisionShape(b.shape.get());
        // Placed before it is added, so that the broadphase starts with the right box.
        b.object.setWorldTransform(btTransform(ToBullet(t.Rotation()), ToBullet(t.TransformPoint(c.ShapeOrigin()))));
        world_->world.addCollisionObject(&b.object);
        b.inWorld = true;
    }
    if (!b.inWorld) return;
    b.origin = c.ShapeOrigin();
    const int flags = b.object.getCollisionFlags();
    const int wanted = c.isTrigger ? (flags | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                                   : (flags & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (flags != wanted) b.object.setCollisionFlags(wanted);
    const btTransform pose(ToBullet(t.Rotation()), ToBullet(t.TransformPoint(c.ShapeOrigin())));
    if (!(pose == b.object.getWorldTransform())) {
        b.object.setWorldTransform(pose);
        world_->world.updateSingleAabb(&b.object);
    }
    // `Include` and `PlaceScenery` work from this box, so it is refreshed even when the pose did
    // not change.
    b.shape->getAabb(pose, b.aabbMin, b.aabbMax);
}

void Physics::SyncBody(RigidBody& body) {
    // Leaves the queue, the bounds and the scenery tree as they are.
    for (Collider* c : body.colliders_) SyncOne(*c);
}

}  // namespace engine
