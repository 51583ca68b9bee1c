/*
 * Runs a dinosaur on display. Creation gathers the animator, renderers, detail group and audio
 * source that the other methods use. An action raises an animation parameter, plays a sound and
 * leaves a routine to lower the parameter again. Physics steps turn mouse movement into head
 * angles, and the late frame applies them to the bone after setting skins and detail level.
 */
#include "dinosaurs/control/limited_controls.hpp"

#include <fmt/format.h>

#include "engine/animation/animation_controller.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/graphics/skinned_mesh_renderer.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/scene/engine.hpp"

namespace dinosaurs {

namespace {

// The cast holds because `OnCreate` stores nothing but an `AnimationController` in this reference.
// An empty reference gives null.
engine::AnimationController* Animator(const engine::Ref<engine::Component>& c) {
    return static_cast<engine::AnimationController*>(c.TryGet());
}

}  // namespace

void LimitedControls::OnCreate() {
    engine::AnimationController* anim = GetComponent<engine::AnimationController>();
    thisAnimator = static_cast<engine::Component*>(anim);
    std::vector<engine::SkinnedMeshRenderer*> found;
    Object().GetComponentsInChildren<engine::SkinnedMeshRenderer>(found, true);
    rend.assign(found.begin(), found.end());
    lods = GetComponent<engine::LodGroup>();
    source = GetComponent<engine::AudioSource>();
    engine::Log& log = GetEngine().GetLog();
    if (anim && !anim->HasGraph()) log.Error("Please add an animator controller!");
    if (headLook_ && !head) log.Error("Couldn't find the head of the dinosaur. Please assign one to: " + Object().name);
}

void LimitedControls::OnStart() {
    // The head is turned through its transform, which the animation writes only for bones that are exposed.
    if (engine::SceneObject* bone = head.TryGet(); bone && headLook_) bone->transform.Expose();
}

// The parameter is chosen at the first call that finds one and then kept, so changing `actionName`
// later has no effect. When none is found, the sound still plays and the next call looks again.
void LimitedControls::ExecuteAction() {
    engine::AnimationController* anim = Animator(thisAnimator);
    engine::Log& log = GetEngine().GetLog();
    if (!anim) {
        log.Error("The animator doesn't exist.");
        return;
    }
    if (animatorActionName.empty()) {
        if (!actionName.empty())
            animatorActionName = actionName;
        else if (anim->HasParameter("Idle"))
            animatorActionName = "Idle";
        else
            log.Error("Could not find the idle animation.");
    }
    if (!animatorActionName.empty()) anim->SetInteger(animatorActionName, 1);
    // The pick may hit an empty slot even when others have clips; that call then warns and plays
    // nothing. For an empty list the number drawn is never used as an index.
    const int pick = GetEngine().GetRandom().Range(0, static_cast<int>(actionSounds.size()));
    const bool hasClip = !actionSounds.empty() && actionSounds[static_cast<std::size_t>(pick)];
    if (engine::AudioSource* s = source.TryGet(); s && hasClip)
        s->PlayOneShot(actionSounds[static_cast<std::size_t>(pick)]);
    else if (!hasClip)
        log.Warning("No sound found for " + Object().name);
    // The reset waits for the end of the frame, so that the animation can see the 1 first. Left at
    // 1, the parameter would go on asking for the action.
    Start(DisableActionExecute());
}

// The animator is looked up again after the wait, as it may have gone in between.
engine::Routine LimitedControls::DisableActionExecute() {
    co_yield engine::EndOfFrame{};
    if (engine::AnimationController* anim = Animator(thisAnimator); anim && !animatorActionName.empty())
        anim->SetInteger(animatorActionName, 0);
}

void LimitedControls::OnPhysicsStep() {
    if (!headLook_) return;
    const engine::TouchControls& keys = GetEngine().Get<engine::TouchControls>();
    if (keys.GetMouseButton(1)) {
        spineYaw = engine::Clamp(spineYaw + keys.GetAxis("Mouse X"), -headRotationLimit.y, headRotationLimit.y);
        spinePitch = engine::Clamp(spinePitch + keys.GetAxis("Mouse Y"), -headRotationLimit.x, headRotationLimit.x);
    } else {
        // With the button released the head eases back by a twentieth each physics step: 20, 19,
        // 18.05 and so on.
        spineYaw = engine::Lerp(spineYaw, 0.0f, 0.05f);
        spinePitch = engine::Lerp(spinePitch, 0.0f, 0.05f);
    }
}

void LimitedControls::OnLateFrame() {
    const int index = static_cast<int>(BodySkin);
    for (const auto& r : rend) {
        engine::SkinnedMeshRenderer* renderer = r.TryGet();
        if (!renderer) continue;
        if (renderer->IsVisible() && renderer->sharedMesh)
            infos = fmt::format("{} triangles", renderer->sharedMesh->IndexCount() / 3);
        // When the list is too short for the chosen skin, the material keeps the texture it has.
        if (index >= 0 && index < static_cast<int>(skin.size()))
            renderer->GetMaterial().mainTexture = skin[static_cast<std::size_t>(index)];
        else if (insistsOnSkins_)
            GetEngine().GetLog().Error(
                "There are not 3 body skins assigned for this dinosaur. Please assign 3 body skins to the " +
                Object().name);
        // Called from within the loop, so a level is forced only while the dinosaur has a live
        // renderer.
        if (engine::LodGroup* group = lods.TryGet()) group->ForceLevel(static_cast<int>(LodLevel));
    }
    // On the pose the animation wrote this frame only: bending a pose nobody rewrote would wind the head up.
    engine::AnimationController* anim = Animator(thisAnimator);
    engine::SceneObject* bone = head.TryGet();
    if (headLook_ && bone && anim && anim->IsActiveAndEnabled() && anim->HasGraph()) {
        // A second, separate limit: with y at 40 and z at 25 the mouse can take the yaw to 40
        // while the head stops at 25, and must bring it back below 25 before the head moves again.
        const float yaw = engine::Clamp(spineYaw, -headRotationLimit.z, headRotationLimit.z);
        // Multiplying on the right turns the bone about its own axes, on top of the animated pose.
        bone->transform.SetRotation(bone->transform.Rotation() * engine::Quaternion::Euler(spinePitch, 0, -yaw));
    }
}

}  // namespace dinosaurs
