// The late frame: bends on top of the pose, a still body on the ground, skins, level of detail, scale and mass.

#include <charconv>
#include <cmath>

#include "dinosaurs/species_controller.hpp"
#include "engine/animation/animation_controller.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/graphics/skinned_mesh_renderer.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigid_body.hpp"

namespace dinosaurs {

using engine::Lerp;
using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr std::uint32_t kGroundMask = 1u << 8;
constexpr float kTiltLimit = 25;
}  // namespace

void SpeciesController::OnLateFrame() {
    if (!setUp_) return;
    const Posture& p = species_.posture;
    if (p.rollBeforeClamp && p.rollDivisor != 0) spineRoll_ = spineYaw_ * spinePitch_ / p.rollDivisor;
    balance_ = Lerp(balance_, ang_ * p.balanceFactor, p.balanceRate);
    balance_ = engine::Clamp(balance_, -p.balanceLimit, p.balanceLimit);
    spineYaw_ = engine::Clamp(spineYaw_, p.yawMin, p.yawMax);
    spinePitch_ = engine::Clamp(spinePitch_, p.pitchMin, p.pitchMax);
    if (!p.rollBeforeClamp && p.rollDivisor != 0) spineRoll_ = spineYaw_ * spinePitch_ / p.rollDivisor;

    engine::AnimationController* anim = anim_.TryGet();
    if (anim) currentState_ = anim->CurrentState().id;
    // The bends are offsets from this frame's animated pose: with the animation off (a dinosaur out of view),
    // nothing rewrote the pose, and bending it again would wind it up frame after frame.
    if (anim && anim->IsActiveAndEnabled() && anim->HasGraph()) Bends(*anim);
    HoldBody();
    FollowGround();
    Renderers();
    Object().transform.SetLocalScale({scale, scale, scale});
    if (engine::RigidBody* rg = rg_.TryGet()) rg->SetMass(scale * p.massFactor);
}

void SpeciesController::Bends(engine::AnimationController& anim) {
    if (!bendsPosed_) {
        // Here rather than at creation, which may come before the animation's.
        bendsPosed_ = true;
        for (BoneBend& b : bends_)
            for (const auto& bone : b.bones) {
                const engine::SceneObject* o = bone.TryGet();
                b.posed.push_back(o ? anim.BoneIndex(*o) : -1);
            }
    }
    auto angle = [this](const Mix& m) {
        return m.p * spinePitch_ + m.y * spineYaw_ + m.r * spineRoll_ + m.b * balance_ + m.fr * flyRoll_ +
               m.fp * flyPitch_;
    };
    for (const BoneBend& b : bends_) {
        if (!b.bend->onlyIn.empty() && !IsCurrent(b.onlyIn)) continue;
        if (!b.bend->notIn.empty() && IsCurrent(b.notIn)) continue;
        // The turn is about each bone's own axes: on the local rotation it is the same as on the world one.
        const Quaternion turn = Quaternion::Euler(angle(b.bend->x), angle(b.bend->y), angle(b.bend->z));
        for (std::size_t i = 0; i < b.bones.size(); ++i) {
            if (b.posed[i] >= 0)
                anim.TurnBone(b.posed[i], turn);
            else if (engine::SceneObject* o = b.bones[i].TryGet())
                o->transform.SetLocalRotation(o->transform.LocalRotation() * turn);
        }
    }
}

void SpeciesController::HoldBody() {
    engine::RigidBody* rg = rg_.TryGet();
    if (!rg) return;
    rg->isKinematic = IsCurrent(rest_);
    rg->velocity = Vector3::Zero();
    rg->freezeRotation = true;
}

void SpeciesController::FollowGround() {
    const Posture& p = species_.posture;
    engine::AnimationController* anim = anim_.TryGet();
    if (p.testsIdle100 && anim && anim->GetInteger(idleParam_) == 100) return;
    engine::Transform& body = Object().transform;
    const Vector3 up = body.Up();
    const auto hit = physics_->Raycast(body.Position() + up, -up, engine::kUnlimited, kGroundMask);
    if (!hit) return;

    Vector3 position = body.Position();
    if (!IsCurrent(airborne_)) {
        position.y = Lerp(position.y, hit->point.y, p.heightRate);
        body.SetPosition(position);
    }
    const Quaternion rotation = body.Rotation();
    const Quaternion slope = Quaternion::LookRotation(engine::Cross(body.Right(), hit->normal), hit->normal);
    if (p.writesOnground) {
        const int d = engine::RoundToInt(10 * position.y - 10 * hit->point.y);
        if (anim) anim->SetBool(ongroundParam_, d <= 0);
        const Quaternion target = d <= 0 ? slope : Quaternion::Euler(0, rotation.EulerAngles().y, 0);
        body.SetRotation(Lerp(rotation, target, p.slopeRate));
    } else {
        body.SetRotation(Lerp(rotation, slope, p.slopeRate));
    }

    const Vector3 euler = body.EulerAngles();
    const float a = engine::DeltaAngle(euler.x, 0);
    const float b = engine::DeltaAngle(euler.z, 0);
    if (a > kTiltLimit || a < -kTiltLimit || b > kTiltLimit || b < -kTiltLimit) {
        const float forward = Lerp(0, a / -10, 0.01f);
        const float side = Lerp(0, b / 10, 0.01f);
        // A patrol steers by its own hand: a nudge here would stay in `ang` for good.
        if (!AI) ang_ = Lerp(ang_, side > 0 ? 2.0f : -2.0f, 0.05f);
        body.Translate({side, 0, forward});
    }
}

void SpeciesController::Renderers() {
    const Posture& p = species_.posture;
    int triangles = -1;
    const engine::SkinnedMeshRenderer* first = rend_.empty() ? nullptr : rend_.front().TryGet();
    auto count = [](const engine::SkinnedMeshRenderer* r) {
        const engine::Mesh* mesh = r ? r->DrawnMesh() : nullptr;
        return mesh ? static_cast<int>(mesh->IndexCount() / 3) : 0;
    };
    for (const auto& ref : rend_) {
        const engine::SkinnedMeshRenderer* r = ref.TryGet();
        if (!r || !r->IsVisible()) continue;
        triangles = count(r) + (p.countsFirstRenderer ? count(first) : 0);
    }
    if (triangles >= 0 && triangles != trianglesShown_) {
        // Written only when the count changes, into the room reserved at creation.
        trianglesShown_ = triangles;
        char text[32];
        char* end = std::to_chars(text, text + 16, triangles).ptr;
        for (const char c : std::string_view(" triangles")) *end++ = c;
        infos.assign(text, end);
    }
    ApplyTextures();
    if (engine::LodGroup* lods = lods_.TryGet()) lods->ForceLevel(static_cast<int>(LodLevel));
}

}  // namespace dinosaurs
