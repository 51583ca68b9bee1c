#pragma once
// Plays a state graph on the bones below its object.
//
// Once a frame, after `OnFrame` and before `OnLateFrame`, the controller advances layer 0 of its graph (the only
// layer), takes the transitions whose conditions hold, samples the current state's clip (cross-faded into the next
// one's during a transition) into the local pose of every bone of the skeleton, animated or not. Late-frame bends
// turn that pose (`TurnBone`) and therefore lie on top of this frame's animation and never add up from frame to
// frame. The object itself is never moved: there is no root motion. While the controller is disabled nothing
// advances and the pose holds.
//
// The pose lives in the controller's flat arrays, and the skinning matrices are built from them. A bone's
// `Transform` is written only once it is exposed: when something is attached to it (a child that is not a bone, a
// component), or when a caller that reads or moves it calls `Transform::Expose` first; its ancestors are exposed
// with it. An exposed bone is written with every pose and every turn, so that whoever reads it between the
// animation and the bends sees what is there at that moment, and its own `Transform` is what the skin reads.
//
// Bones are the objects below this one at the skeleton's paths, found when the controller is created; a missing
// bone, clip or graph gets one log line and is left out. Normalised time counts cycles of the state's clip: it keeps
// growing past 1 while the state plays. Playback `speed` scales time, cross-fades included.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_graph.hpp"
#include "engine/animation/animation_library.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"
#include "engine/scene/transform.hpp"

namespace engine {

class AnimationSystem;

/// The controller's parameters, as `print` shows them: name to value.
struct AnimationParameters {
    std::vector<std::pair<std::string, EventValue>> values;
};
template <>
struct Codec<AnimationParameters> {
    static const FieldCodec& Get();
};

class AnimationController final : public Component, public PoseSource {
public:
    /// The content name of the graph ("Rap" for "animation/Rap.json").
    std::string controller;
    /// Playback speed: 1 is the clips' own pace.
    float speed = 1;

    struct StateInfo {
        int id = -1;
        float normalizedTime = 0;
        std::string_view name;
        bool Is(int stateId) const { return id == stateId && id >= 0; }
    };

    /// Whether a graph is loaded; without one nothing plays and every query answers as for no state.
    bool HasGraph() const { return graph_ != nullptr; }
    /// A state's id for fast tests, or -1 when the graph has no state of that name.
    int StateId(std::string_view name) const;
    StateInfo CurrentState() const { return Info(current_); }
    /// The state a running transition leads to.
    std::optional<StateInfo> NextState() const;
    bool IsInTransition() const { return next_.state >= 0; }
    /// How far the running transition has come, from 0 to 1; 0 when none runs.
    float TransitionProgress() const;

    /// A parameter's id, or -1 when the graph has none of that name.
    int ParameterId(std::string_view name) const;
    bool HasParameter(std::string_view name) const { return ParameterId(name) >= 0; }
    // Setting or reading a parameter the graph lacks does nothing and reads 0. Integers are whole numbers;
    // booleans read true for anything but 0.
    void SetFloat(int id, float value);
    void SetInteger(int id, int value) { SetFloat(id, static_cast<float>(value)); }
    void SetBool(int id, bool value) { SetFloat(id, value ? 1.0f : 0.0f); }
    float GetFloat(int id) const;
    int GetInteger(int id) const { return static_cast<int>(GetFloat(id)); }
    bool GetBool(int id) const { return GetFloat(id) != 0; }
    void SetFloat(std::string_view name, float value) { SetFloat(ParameterId(name), value); }
    void SetInteger(std::string_view name, int value) { SetInteger(ParameterId(name), value); }
    void SetBool(std::string_view name, bool value) { SetBool(ParameterId(name), value); }
    float GetFloat(std::string_view name) const { return GetFloat(ParameterId(name)); }
    int GetInteger(std::string_view name) const { return GetInteger(ParameterId(name)); }
    bool GetBool(std::string_view name) const { return GetBool(ParameterId(name)); }

    /// The skeleton it plays on; null without a model.
    const Skeleton* GetSkeleton() const { return library_ ? &library_->skeleton : nullptr; }
    /// For each joint of the skin, its bone's world matrix times its inverse bind matrix, from the pose as it
    /// stands now (bends included). A joint whose bone is missing keeps the inverse bind matrix alone.
    std::span<const Matrix4> SkinningMatrices();

    /// The index of the bone at that object, or -1 when it is none of this controller's bones.
    int BoneIndex(const SceneObject& bone) const;
    /// Turns a bone about its own axes on top of the pose: its rotation becomes rotation * turn, normalised.
    void TurnBone(int bone, Quaternion turn);
    /// Whether the bone's `Transform` is written with the pose.
    bool IsExposed(int bone) const { return exposed_[static_cast<std::size_t>(bone)] != 0; }
    void Expose(Transform& bone) override;

    /// Advances by `seconds` of game time and writes the pose; the engine calls it once a frame.
    void Advance(float seconds);

    std::string StateName() const { return std::string(CurrentState().name); }
    AnimationParameters Parameters() const;

    static void Describe(Fields<AnimationController>& f) {
        f("controller", &AnimationController::controller)("speed", &AnimationController::speed)
            .Property("state", &AnimationController::StateName)
            .Property("parameters", &AnimationController::Parameters);
    }

private:
    struct Playing {
        int state = -1;
        float time = 0;  // normalised
    };

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    StateInfo Info(const Playing& p) const;
    bool Holds(const GraphTransition& t) const;
    void Begin(const GraphTransition& t);
    float Rate(int state) const;
    void SamplePose(const Playing& p, std::span<BonePose> pose) const;
    void WriteBones();
    void BindBones();
    void ExposeBone(std::size_t bone);

    AnimationSystem* system_ = nullptr;
    std::shared_ptr<AnimationGraph> graph_;
    std::shared_ptr<AnimationLibrary> library_;
    std::vector<int> clipOfState_;  // -1: no clip
    std::vector<float> values_;
    std::vector<Ref<SceneObject>> bones_;
    std::vector<std::uint8_t> exposed_;  // by bone: its transform is written with the pose
    std::vector<BonePose> pose_, blend_;
    std::vector<Matrix4> skinning_;
    Playing current_, next_;
    float fadeElapsed_ = 0, fadeDuration_ = 0;
};

}  // namespace engine
