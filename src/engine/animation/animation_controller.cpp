/*
 * Plays a state graph on a skeleton. Advance picks a transition, moves the clocks of the current
 * state and of the one fading in, and blends their sampled clips into pose_, the bones' local
 * poses; TurnBone can then bend single bones, and SkinningMatrices turns the result into matrices
 * for the skin. During play a bone's own transform is written only if it is marked in exposed_,
 * because something else reads it; that transform, not the pose, is then the truth. OnCreate must
 * find the graph, then its library, then the bones, since each step needs what the one before
 * loaded.
 */
#include "engine/animation/animation_controller.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/animation/animation_system.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_reader.hpp"

namespace engine {
namespace {

struct ParametersCodec final : FieldCodec {
    void Read(const nlohmann::json&, void*, ReadContext& ctx) const override { ctx.Error("can only be read"); }
    void Write(nlohmann::json& out, const void* field, const WriteContext&) const override {
        out = nlohmann::json::object();
        for (const auto& [name, value] : static_cast<const AnimationParameters*>(field)->values) {
            nlohmann::json& slot = out[name];
            std::visit(
                [&slot](const auto& v) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                        slot = nullptr;
                    else
                        slot = v;
                },
                value);
        }
    }
};

}  // namespace

const FieldCodec& Codec<AnimationParameters>::Get() {
    static const ParametersCodec codec;
    return codec;
}

void AnimationController::OnCreate() {
    AnimationSystem& system = GetEngine().Get<AnimationSystem>();
    system_ = &system;
    Log& log = GetEngine().GetLog();
    if (controller.empty()) {
        log.Error("AnimationController of '{}': no graph is set", DisplayName());
        return;
    }
    graph_ = system.LoadGraph(controller);
    if (!graph_) return;
    // values_ runs parallel to the graph's parameters: an id indexes both. Without a graph it
    // stays empty, so that SetFloat ignores the call and GetFloat gives 0.
    for (const GraphParameter& p : graph_->parameters) values_.push_back(p.value);
    current_ = {graph_->defaultState, 0};
    library_ = system.LoadLibrary(graph_->model);
    // Sized before the library is checked: without a library the states still advance, and Rate
    // looks each one up here, finding -1.
    clipOfState_.assign(graph_->states.size(), -1);
    if (!library_) return;
    for (std::size_t i = 0; i < graph_->states.size(); ++i) {
        const GraphState& s = graph_->states[i];
        if (s.clip.empty()) continue;
        clipOfState_[i] = library_->FindClip(s.clip);
        if (clipOfState_[i] < 0)
            log.Error("AnimationController of '{}': model '{}' has no clip '{}' for state '{}'", DisplayName(),
                      graph_->model, s.clip, s.name);
    }
    BindBones();
}

void AnimationController::BindBones() {
    const Skeleton& skeleton = library_->skeleton;
    const std::size_t count = skeleton.paths.size();
    bones_.resize(count);
    exposed_.assign(count, 0);
    pose_.resize(count);
    blend_.resize(count);
    skinning_.resize(skeleton.joints.size());
    int missing = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Transform* bone = Object().transform.FindUnexposed(skeleton.paths[i]);
        missing += bone ? 0 : 1;
        if (!bone) continue;
        bones_[i] = Ref<SceneObject>(bone->Object());
        // The pose starts as the bones stand, so that a skin built before the first frame shows them so.
        pose_[i] = {bone->LocalRotation(), bone->LocalPosition(), bone->LocalScale()};
        if (bone->GetPoseSource()) {
            // Two bones at one path, or a bone another controller poses: the transform stays the truth.
            // Marked 2 until the pass below exposes them.
            for (std::size_t j = 0; j < i; ++j)
                if (bones_[j].TryGet() == &bone->Object()) exposed_[j] = 2;
            exposed_[i] = 2;
        }
        bone->SetPoseSource(this);
    }
    if (missing > 0)
        GetEngine().GetLog().Error(
            "AnimationController of '{}': {} of the {} bones of '{}' are missing, the first '{}'", DisplayName(),
            missing, count, graph_->model, [&] {
                for (std::size_t i = 0; i < count; ++i)
                    if (!bones_[i]) return skeleton.paths[i];
                return std::string();
            }());
    // What is attached to a bone reads it; so does the skin, through the transform, where a bone does not hang
    // from the bone before it.
    for (std::size_t i = 0; i < count; ++i) {
        const SceneObject* bone = bones_[i].TryGet();
        if (!bone) continue;
        const int p = skeleton.parents[i];
        bool attached = !bone->Components().empty();
        // ExposeBone's walk ends at the first bone already marked. Left at 2, this bone would end
        // it at once and its ancestors would not be written.
        if (exposed_[i] == 2) {
            attached = true;
            exposed_[i] = 0;  // for the walk up: parents come first, so every bone above is settled
        }
        if (p >= 0) {
            const SceneObject* above = bones_[static_cast<std::size_t>(p)].TryGet();
            attached |= !above || bone->transform.Parent() != &above->transform;
        }
        for (int c = 0; c < bone->transform.ChildCount() && !attached; ++c)
            attached = bone->transform.GetChild(c).GetPoseSource() != this;
        if (attached) ExposeBone(i);
    }
}

void AnimationController::OnEnable() { GetEngine().Get<AnimationSystem>().Add(*this); }

void AnimationController::OnDisable() {
    if (AnimationSystem* system = GetEngine().Find<AnimationSystem>()) system->Remove(*this);
}

void AnimationController::OnDestroy() {
    // The bones outlive the controller when it goes alone: they keep the last pose, as posed bones would.
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        SceneObject* bone = bones_[i].TryGet();
        // Another controller may have bound the same bone later and become its pose source; that
        // bone is left to it.
        if (!bone || bone->transform.GetPoseSource() != this) continue;
        bone->transform.SetPoseSource(nullptr);
        // Exposed transforms have been given the pose already; the others may lag behind it, so
        // they get it now, before pose_ goes.
        if (!exposed_[i]) bone->transform.SetLocalPoseUnit(pose_[i].position, pose_[i].rotation, pose_[i].scale);
    }
}

// Queries

int AnimationController::StateId(std::string_view name) const { return graph_ ? graph_->FindState(name) : -1; }

int AnimationController::ParameterId(std::string_view name) const { return graph_ ? graph_->FindParameter(name) : -1; }

AnimationController::StateInfo AnimationController::Info(const Playing& p) const {
    if (!graph_ || p.state < 0) return {};
    return {p.state, p.time, graph_->states[static_cast<std::size_t>(p.state)].name};
}

std::optional<AnimationController::StateInfo> AnimationController::NextState() const {
    if (next_.state < 0) return std::nullopt;
    return Info(next_);
}

float AnimationController::TransitionProgress() const {
    if (next_.state < 0 || fadeDuration_ <= 0) return 0;
    return Clamp01(fadeElapsed_ / fadeDuration_);
}

// Values of each type are kept as floats. An Int is cut toward zero, 2.7 to 2 and -2.7 to -2, and
// a Bool becomes 0 or 1, so that the exact comparisons in Holds work. An id of -1, as ParameterId
// gives without a graph, is ignored.
void AnimationController::SetFloat(int id, float value) {
    if (id < 0 || static_cast<std::size_t>(id) >= values_.size()) return;
    switch (graph_->parameters[static_cast<std::size_t>(id)].type) {
        case ParameterType::Float:
            values_[static_cast<std::size_t>(id)] = value;
            break;
        case ParameterType::Int:
            values_[static_cast<std::size_t>(id)] = std::trunc(value);
            break;
        case ParameterType::Bool:
            values_[static_cast<std::size_t>(id)] = value != 0 ? 1.0f : 0.0f;
            break;
    }
}

float AnimationController::GetFloat(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= values_.size()) return 0;
    return values_[static_cast<std::size_t>(id)];
}

AnimationParameters AnimationController::Parameters() const {
    AnimationParameters out;
    if (!graph_) return out;
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const GraphParameter& p = graph_->parameters[i];
        EventValue v;
        switch (p.type) {
            case ParameterType::Float:
                v = values_[i];
                break;
            case ParameterType::Int:
                v = static_cast<int>(values_[i]);
                break;
            case ParameterType::Bool:
                v = values_[i] != 0;
                break;
        }
        out.values.emplace_back(p.name, std::move(v));
    }
    return out;
}

// Playing

float AnimationController::Rate(int state) const {
    const GraphState& s = graph_->states[static_cast<std::size_t>(state)];
    const int clip = clipOfState_[static_cast<std::size_t>(state)];
    const float duration = clip >= 0 ? library_->clips[static_cast<std::size_t>(clip)].duration : 0;
    // Cycles per second: a clip of 2 seconds at speed 1 gives 0.5. A state with no clip, or with
    // one of no length, counts as one second long, so its time still runs and exit times can come
    // due.
    return s.speed / (duration > 0 ? duration : 1.0f);
}

bool AnimationController::Holds(const GraphTransition& t) const {
    // A transition from any state keeps holding while its conditions do; without this test it
    // would restart its own target again and again.
    if (t.from == -1 && (t.to == current_.state)) return false;
    if (t.hasExitTime) {
        // An exit time below 1 is a point in each cycle: at time 2.3 an exit time of 0.9 still
        // waits, since 0.3 is compared. From 1 up it is measured against the whole time played, so
        // 1.5 is passed at 2.3.
        const float cycle = t.exitTime < 1 ? current_.time - std::floor(current_.time) : current_.time;
        if (cycle < t.exitTime) return false;
    }
    for (const GraphCondition& c : t.conditions) {
        const float v = values_[static_cast<std::size_t>(c.parameter)];
        bool ok = false;
        switch (c.test) {
            case GraphCondition::Test::Equals:
                ok = v == c.value;
                break;
            case GraphCondition::Test::NotEquals:
                ok = v != c.value;
                break;
            case GraphCondition::Test::Greater:
                ok = v > c.value;
                break;
            case GraphCondition::Test::Less:
                ok = v < c.value;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void AnimationController::Begin(const GraphTransition& t) {
    // A cut has no fade: next_ stays empty, so the new state can be left again at the very next
    // Advance.
    if (t.duration <= 0) {
        current_ = {t.to, 0};
        return;
    }
    next_ = {t.to, 0};
    fadeElapsed_ = 0;
    fadeDuration_ = t.duration;
}

void AnimationController::Advance(float seconds) {
    if (!graph_ || current_.state < 0) return;
    const float step = seconds * speed;
    // While a fade runs no transition is tested: a parameter that changes meanwhile is seen only
    // by the first Advance after the fade ends, and one set and cleared within it is missed.
    if (next_.state < 0) {
        // Transitions from any state first, then the state's own, each in the order written.
        const GraphTransition* chosen = nullptr;
        for (int pass = 0; pass < 2 && !chosen; ++pass)
            for (const GraphTransition& t : graph_->transitions)
                if ((pass == 0 ? t.from == -1 : t.from == current_.state) && Holds(t)) {
                    chosen = &t;
                    break;
                }
        if (chosen) Begin(*chosen);
    }
    current_.time += step * Rate(current_.state);
    if (next_.state >= 0) {
        next_.time += step * Rate(next_.state);
        fadeElapsed_ += step;
        // The faded-in state keeps its own time, so its clip goes on without a jump. With a
        // duration of 0.25 and steps of 0.1 the fade ends in the third step, and that step already
        // shows the new state alone.
        if (fadeElapsed_ >= fadeDuration_) {
            current_ = next_;
            next_ = {};
            fadeElapsed_ = fadeDuration_ = 0;
        }
    }
    WriteBones();
}

void AnimationController::SamplePose(const Playing& p, std::span<BonePose> pose) const {
    // Starts from the bind pose each time, so last frame's bends do not pile up and a state
    // without a clip shows the bind pose.
    std::copy(library_->skeleton.bindPose.begin(), library_->skeleton.bindPose.end(), pose.begin());
    const int clip = clipOfState_[static_cast<std::size_t>(p.state)];
    if (clip < 0) return;
    const AnimationClip& c = library_->clips[static_cast<std::size_t>(clip)];
    const bool loop = graph_->states[static_cast<std::size_t>(p.state)].loop;
    // A looping state at time 2.25 shows 0.25 of its clip, which is 0.5 seconds into one of 2
    // seconds; a state that does not loop stays on the clip's end from time 1 on.
    const float cycle = loop ? p.time - std::floor(p.time) : Clamp01(p.time);
    c.Sample(cycle * c.duration, pose);
}

void AnimationController::WriteBones() {
    if (!library_ || pose_.empty()) return;
    SamplePose(current_, pose_);
    if (next_.state >= 0) {
        SamplePose(next_, blend_);
        BlendPoses(pose_, blend_, TransitionProgress());
    }
    // Normalised as a transform keeps its rotation, so that a turn and a skin come out the same from either.
    for (std::size_t i = 0; i < pose_.size(); ++i) {
        BonePose& p = pose_[i];
        p.rotation = p.rotation.Normalized();
        if (!exposed_[i]) continue;
        if (SceneObject* bone = bones_[i].TryGet()) bone->transform.SetLocalPoseUnit(p.position, p.rotation, p.scale);
    }
}

int AnimationController::BoneIndex(const SceneObject& bone) const {
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].TryGet() == &bone) return static_cast<int>(i);
    return -1;
}

void AnimationController::TurnBone(int bone, Quaternion turn) {
    // The index is used unchecked, so it must come from BoneIndex and not be its -1.
    const auto i = static_cast<std::size_t>(bone);
    if (exposed_[i]) {
        if (SceneObject* o = bones_[i].TryGet()) {
            // Its transform is the truth: someone may have moved it since the animation.
            o->transform.SetLocalRotation(o->transform.LocalRotation() * turn);
            pose_[i].rotation = o->transform.LocalRotation();
            return;
        }
    }
    // Reached for an unexposed bone, or for an exposed one whose object is gone. The turn is about
    // the bone's own axes and adds to earlier ones until WriteBones samples afresh.
    pose_[i].rotation = (pose_[i].rotation * turn).Normalized();
}

void AnimationController::Expose(Transform& bone) {
    const int i = BoneIndex(bone.Object());
    if (i >= 0) ExposeBone(static_cast<std::size_t>(i));
}

void AnimationController::ExposeBone(std::size_t bone) {
    // Its world pose is read through its ancestors: they are written from now on too.
    const std::vector<int>& parents = library_->skeleton.parents;
    // A bone marked here has its ancestors marked in the same walk, so a later walk can stop at
    // the first mark it meets. The mark of 1 is not taken back: WriteBones writes the bone from
    // then on.
    for (auto i = static_cast<int>(bone); i >= 0 && !exposed_[static_cast<std::size_t>(i)];
         i = parents[static_cast<std::size_t>(i)]) {
        const auto at = static_cast<std::size_t>(i);
        exposed_[at] = 1;
        if (SceneObject* o = bones_[at].TryGet())
            o->transform.SetLocalPoseUnit(pose_[at].position, pose_[at].rotation, pose_[at].scale);
    }
}

std::span<const Matrix4> AnimationController::SkinningMatrices() {
    if (!library_) return {};
    const Skeleton& s = library_->skeleton;
    // The world matrices go into the system's scratch, while the returned span views skinning_,
    // which the next call rewrites.
    std::vector<Matrix4>& world = system_->WorldScratch(bones_.size());
    // Each bone's world matrix in the order and the arithmetic of `Transform`'s own, from its parent's, so that a
    // matrix is the same whether it comes from the pose here or from an exposed bone's transform.
    // A bone that is gone leaves a matrix that no joint reads.
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const int parent = s.parents[i];
        // Parents come before their children in the skeleton, so a parent's matrix is ready when
        // the last line of this loop reads it. Roots and exposed bones start from the scene's
        // transforms instead, which is how the body's own place enters the chain.
        if (exposed_[i] || parent < 0) {
            const SceneObject* bone = bones_[i].TryGet();
            if (!bone) continue;
            if (exposed_[i]) {
                world[i] = bone->transform.LocalToWorld();
                continue;
            }
            const BonePose& p = pose_[i];
            const Transform* above = bone->transform.Parent();
            const Matrix4 local = Matrix4::TRS(p.position, p.rotation, p.scale);
            world[i] = above ? above->LocalToWorld() * local : local;
            continue;
        }
        const BonePose& p = pose_[i];
        world[i] = world[static_cast<std::size_t>(parent)] * Matrix4::TRS(p.position, p.rotation, p.scale);
    }
    for (std::size_t j = 0; j < s.joints.size(); ++j) {
        const auto bone = static_cast<std::size_t>(s.joints[j]);
        // The inverse bind matrix takes a vertex from the bind pose into the bone's space, and the
        // world matrix takes it to where the bone is now. For a bone that is gone the second part
        // is left out.
        skinning_[j] = bones_[bone].TryGet() ? world[bone] * s.inverseBindMatrices[j] : s.inverseBindMatrices[j];
    }
    return skinning_;
}

}  // namespace engine
