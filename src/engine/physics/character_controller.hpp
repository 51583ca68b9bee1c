#pragma once
// A character controller: an upright capsule moved by script that slides along what it meets, climbs ledges up to
// its step offset and no ground steeper than its slope limit.
//
// It is a collider itself, so queries and bodies meet it; its own moves ignore the colliders of its object and of
// the objects below it, and triggers. Its size ignores the object's scale. A move ends with the capsule a small gap
// from what stopped it, and every collider it ran into is told, in order, to the components of its object through
// `OnControllerColliderHit`.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/colliders.hpp"

namespace engine {

class CharacterController;

/// Which sides of the capsule a move touched; bits that combine.
enum class CollisionFlags : std::uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    // NOLINTNEXTLINE(clang-analyzer-optin.core.EnumCastOutOfRange): the flags combine into values no enumerator names
    return static_cast<CollisionFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool Has(CollisionFlags flags, CollisionFlags bit) {
    return (static_cast<std::uint8_t>(flags) & static_cast<std::uint8_t>(bit)) != 0;
}

struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vector3 point;          ///< where the capsule touched it, world space
    Vector3 normal;         ///< of the surface there, unit length, facing the capsule
    Vector3 moveDirection;  ///< unit direction of the part of the move that met it
    float moveLength = 0;   ///< how far that part was meant to go
};

class CharacterController final : public Collider {
public:
    float slopeLimit = 45;    ///< degrees; steeper ground cannot be walked up
    float stepOffset = 0.3f;  ///< metres; higher ledges are walls
    float skinWidth = 0.01f;  ///< metres kept between the capsule and what it touches
    float radius = 0.5f;      ///< metres
    float height = 2;         ///< metres, both caps included; the capsule stands upright around `center`

    /// Moves the object by `motion` (metres, world space), sliding along what is in the way. The capsule first
    /// comes out of anything it overlaps. Returns what the move touched, kept as `Flags`.
    CollisionFlags Move(Vector3 motion);
    CollisionFlags Flags() const { return flags_; }
    /// The last move touched ground below.
    bool IsGrounded() const { return Has(flags_, CollisionFlags::Below); }

    static void Describe(Fields<CharacterController>& f) {
        f.Include<Collider>()("slopeLimit", &CharacterController::slopeLimit)(
            "stepOffset", &CharacterController::stepOffset)("skinWidth", &CharacterController::skinWidth)(
            "radius", &CharacterController::radius)("height", &CharacterController::height);
    }

private:
    friend class Physics;
    std::unique_ptr<btCollisionShape> MakeShape(Vector3 scale) override;
    std::array<float, 3> ShapeSettings() const override { return {radius, height, 0}; }
    // Moved in physics steps, so drawn eased between them.
    void OnEnable() override;
    void OnDisable() override;

    CollisionFlags flags_ = CollisionFlags::None;
    bool standing_ = false;                    // the last move that went down found ground: the next may step up
    std::vector<ControllerColliderHit> hits_;  // of the move under way, reused
};

}  // namespace engine
