#pragma once
// Display dinosaurs that the user does not steer but may ask, through a control of the scene, for one action: a
// pulse of one animation parameter and a random action sound. Both kinds apply their body skin and a forced level
// of detail every late frame and report the triangle count of their visible mesh; `DinoControlsLimited` also turns
// its head with the mouse, and `DinoControlsLimitedSkin` insists on three body skins.

#include <memory>
#include <string>
#include <vector>

#include "dinosaurs/species_controller.hpp"
#include "engine/audio/audio.hpp"
#include "engine/graphics/assets.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {
class AnimationController;
class LodGroup;
class SkinnedMeshRenderer;
}  // namespace engine

namespace dinosaurs {

class LimitedControls : public engine::Component {
public:
    /// The parameter to pulse; empty: "Idle", when the animation has one.
    std::string actionName;
    skinselect BodySkin = skinselect::SkinA;
    std::vector<std::shared_ptr<engine::Texture>> skin;
    std::string infos;  ///< the triangle count of the last visible mesh, with " triangles"
    lodselect LodLevel = lodselect::Auto;
    std::vector<std::shared_ptr<engine::AudioClip>> actionSounds = std::vector<std::shared_ptr<engine::AudioClip>>(3);
    /// The head bone, which `DinoControlsLimited` turns with the mouse.
    engine::Ref<engine::SceneObject> head;
    /// Degrees: x limits the pitch, y the mouse's yaw, z the yaw applied to the head.
    engine::Vector3 headRotationLimit;

    /// Sets the action's parameter to 1 for the rest of this frame and plays a random action sound.
    void ExecuteAction();
    /// The parameter the actions pulse, once the first has chosen it.
    const std::string& ActionParameter() const { return animatorActionName; }

    template <class T>
    static void DescribeLimited(engine::Fields<T>& f) {
        f("actionName", &T::actionName)("BodySkin", &T::BodySkin)("skin", &T::skin)("LodLevel", &T::LodLevel)(
            "actionSounds", &T::actionSounds)
            .Operation("ExecuteAction", &T::ExecuteAction);
    }

protected:
    /// `headLook`: the head follows the mouse; `insistsOnSkins`: too few skins is an error every late frame.
    LimitedControls(bool headLook, bool insistsOnSkins) : headLook_(headLook), insistsOnSkins_(insistsOnSkins) {}
    void OnCreate() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnLateFrame() override;

private:
    engine::Routine DisableActionExecute();

    const bool headLook_, insistsOnSkins_;
    float spineYaw = 0, spinePitch = 0;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> rend;
    engine::Ref<engine::LodGroup> lods;
    engine::Ref<engine::AudioSource> source;
    engine::Ref<engine::Component> thisAnimator;  // an AnimationController
    std::string animatorActionName;
};

class DinoControlsLimited final : public LimitedControls {
public:
    DinoControlsLimited() : LimitedControls(true, false) {}
    static void Describe(engine::Fields<DinoControlsLimited>& f) {
        DescribeLimited(f);
        f("head", &DinoControlsLimited::head)("headRotationLimit", &DinoControlsLimited::headRotationLimit);
    }
};

class DinoControlsLimitedSkin final : public LimitedControls {
public:
    DinoControlsLimitedSkin() : LimitedControls(false, true) {}
    static void Describe(engine::Fields<DinoControlsLimitedSkin>& f) { DescribeLimited(f); }
};

}  // namespace dinosaurs
