#pragma once
// Collision queries, triggers and simple rigid bodies, over Bullet's collision world.
//
// Each engine has one `Physics`, made on first use by `engine.Get<Physics>()`. Colliders join it while they are
// enabled on an active object. Once a frame, at its first physics step or query, every collider's settings are
// compared and the poses of those whose transforms told of a move are read again; after that, before each step and
// query, only the moved are read (their transforms tell, so the cost is theirs alone). A moved or shifted object
// thus collides where it now is, from the next query on, in the same frame. `SyncTransforms` does the once-a-frame
// pass at once.
//
// Units are metres and seconds. Layers are the scene objects' layers, 0 to 31; a layer mask has bit n for layer n.
// Queries skip triggers unless asked to hit them. Rays of unlimited length are clipped to the bounds of what
// exists, so their cost does not grow with their length. A ray whose mask leaves out every layer that a collider
// moving with a body stands on walks the scenery alone, so that a herd's ground rays do not grow with the herd;
// those layers are read in the once-a-frame pass and with each move.

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/transform.hpp"

class btConvexShape;

namespace engine {

class CharacterController;
class Collider;
class RigidBody;
struct PhysicsWorld;
enum class CollisionFlags : std::uint8_t;

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Vector3 point;
    Vector3 normal;  ///< unit length, facing the query
    float distance = 0;
    Ref<Collider> collider;
};

class Physics final : public Service, private TransformWatcher {
public:
    explicit Physics(Engine& engine);
    ~Physics() override;

    /// Pulls on every dynamic body that uses gravity, in metres per second squared.
    Vector3 gravity{0, -9.81f, 0};
    /// A body that moves farther than this in one step was placed, not moved: it is not swept back.
    static constexpr float kPlacedDistance = 20;
    /// A surface whose normal rises more steeply than this (60 degrees of slope) is a floor: bodies are pushed
    /// up out of it and held by friction, where walls push them along their normal.
    static constexpr float kFloorSteepness = 0.5f;

    /// The nearest collider that a ray meets within `maxDistance` of `origin`; none for a zero direction.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance = kUnlimited,
                                      std::uint32_t layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::Ignore);
    /// The nearest collider that a sphere of `radius` meets as it moves from `origin` along `direction`.
    /// Colliders that the sphere already overlaps at the start are not reported.
    std::optional<RaycastHit> SphereCast(Vector3 origin, float radius, Vector3 direction,
                                         float maxDistance = kUnlimited, std::uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore);
    /// Like `SphereCast`, for the capsule around the segment from `point1` to `point2`.
    std::optional<RaycastHit> CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                          float maxDistance = kUnlimited, std::uint32_t layerMask = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::Ignore);

    /// Reads every collider's pose from its transform now.
    void SyncTransforms();
    /// Runs one step: moves the dynamic bodies, pushes them out of what is not a body, reports trigger contacts.
    /// The engine calls it once a physics step.
    void Step(float dt);

    /// Trigger contacts that have begun and not ended.
    std::size_t ContactCount() const { return contacts_.size(); }

private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterController;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void AttachBodies();
    void Attach(Collider& collider);
    void SyncIfNeeded();
    void SyncOne(Collider& collider);
    /// The collider's settings differ from those its shape in the world was built or placed with.
    static bool ShapeStale(const Collider& collider);
    /// A joined collider is read again before the next query.
    void Queue(Collider& collider);
    void Moved(Transform& transform) override;
    /// Keeps the record of the object's joined colliders that its transform's moves queue, and watches the
    /// transform while there is any.
    void Watch(SceneObject& object);
    /// Keeps a collider among the scenery that rays walk alone while it is in the world and moves with no body.
    void PlaceScenery(Collider& collider);
    /// Widens the bounds of what exists by a box.
    void Include(Vector3 lo, Vector3 hi);
    void SyncBody(RigidBody& body);
    void MoveBodies(float dt);
    void PushOut(RigidBody& body, float dt);
    void UpdateContacts();
    CollisionFlags MoveCharacter(CharacterController& controller, Vector3 motion);
    std::optional<RaycastHit> Cast(const btConvexShape* shape, Quaternion turn, Vector3 from, Vector3 direction,
                                   float inflate, float maxDistance, std::uint32_t layerMask, QueryTriggers triggers);

    struct ContactKey {
        Handle a, b;  // ordered by slot, then generation
        bool operator<(const ContactKey& o) const;
    };
    struct Contact {
        Ref<Collider> a, b;
        bool seen = false;
        bool entered = false;  // its begin has been told
    };
    struct ContactEvent {
        ContactKey key;
        Contact contact;
        int kind;  // 0 begins, 1 lasts, 2 ends
    };
    void Report(const Contact& contact, int kind);

    Engine& engine_;
    std::unique_ptr<PhysicsWorld> world_;
    std::vector<Collider*> colliders_;  // in the order they joined
    std::vector<RigidBody*> bodies_;
    std::map<ContactKey, Contact> contacts_;
    std::vector<ContactEvent> events_;
    std::vector<Contact> endedWhileTelling_;
    int telling_ = 0;  // reports under way
    std::vector<Collider*> found_;
    std::vector<Collider*> moved_;  // joined colliders to read again before the next query
    // By each watched transform's key: the joined colliders of its object, in the object's order of components.
    std::vector<std::vector<Collider*>> watched_;
    std::vector<std::uint32_t> freeWatchKeys_;
    Vector3 boundsMin_, boundsMax_;
    // The layers of the colliders that move with a body, as the last sync found them: a ray that asks for none of
    // them walks the scenery alone.
    std::uint32_t bodyLayers_ = 0;
    bool anyBounds_ = false;
    std::int64_t syncedFrame_ = -1;
    bool posesStale_ = true;
    bool attachmentsStale_ = true;
};

}  // namespace engine
