#pragma once
// The one controller of all 26 species: each type is this class over its species' table.
//
// Each physics step it turns the keys into animation parameters (unless `AI` is set), then moves the body by script
// from the animation state through the species' motion rows and asks for the rows' sounds. Once a frame it advances
// a 15-step clock on the current state's cycle, on which the sounds play once each. After the animation it bends
// the bones on top of the pose, holds the rigid body still, keeps the body on the ground and applies skins, level of
// detail, scale and mass.
//
// Its companions (animation controller, audio source, level-of-detail group, rigid body, the skinned mesh renderers
// below it) and every bone, state and sound of its table are found once, at creation. A missing bone, animation
// controller or audio source gets one log line and is left out; a state its graph lacks is never current, so what
// the table asks of it never happens. No string is compared and nothing is allocated in a step.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dinosaurs/species.hpp"
#include "engine/audio/audio.hpp"
#include "engine/graphics/assets.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/fields.hpp"

namespace engine {
class AnimationController;
class LodGroup;
class RigidBody;
class SkinnedMeshRenderer;
class TouchControls;
class Physics;
class Collider;
}  // namespace engine

namespace dinosaurs {

enum class skinselect { SkinA, SkinB, SkinC };
enum class eyesselect {
    Type0,
    Type1,
    Type2,
    Type3,
    Type4,
    Type5,
    Type6,
    Type7,
    Type8,
    Type9,
    Type10,
    Type11,
    Type12,
    Type13,
    Type14,
    Type15
};
/// `Auto` hands the level back to the engine.
enum class lodselect { Auto = -1, Lod_0 = 0, Lod_1 = 1, Lod_2 = 2 };

class SpeciesController : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Texture>> skin;  ///< body textures, by `BodySkin`
    std::vector<std::shared_ptr<engine::Texture>> eyes;  ///< eye textures, by `EyesSkin`
    float scale = 0.25f;                                 ///< of the body, its scripted motion and its mass
    skinselect BodySkin = skinselect::SkinA;
    eyesselect EyesSkin = eyesselect::Type0;
    lodselect LodLevel = lodselect::Auto;
    /// The triangle count of the renderer last seen visible, with " triangles"; empty until one is seen.
    std::string infos;
    /// Another component drives the animation; no key is read.
    bool AI = false;

    const Species& Description() const { return species_; }
    std::string_view Prefix() const { return species_.prefix; }

    // Read-outs for tests and tools.
    float VelZ() const { return velZ_; }
    float VelY() const { return velY_; }
    float Ang() const { return ang_; }
    float SpineYaw() const { return spineYaw_; }
    float SpinePitch() const { return spinePitch_; }
    float SpineRoll() const { return spineRoll_; }
    float Balance() const { return balance_; }
    bool OnWater() const { return onwater_; }
    bool IsDead() const { return isdead_; }
    int CurrentFrame() const { return static_cast<int>(currframe_); }
    int LastFrame() const { return static_cast<int>(lastframe_); }

    /// The clip settings come first, one for each of `ClipNames`, each named by its clip; one that content leaves
    /// unset is the content's clip of that name in "dinosaurs/sounds/" once the controller is set up.
    template <class T>
    static void DescribeSpecies(engine::Fields<T>& f) {
        const std::vector<std::string_view> names = ClipNames(T::Of());
        for (std::size_t i = 0; i < names.size(); ++i)
            f.template Field<std::shared_ptr<engine::AudioClip>>(names[i], [i](T& t) -> auto& { return t.clips_[i]; });
        f("skin", &T::skin)("eyes", &T::eyes)("scale", &T::scale)("BodySkin", &T::BodySkin)("EyesSkin", &T::EyesSkin)(
            "LodLevel", &T::LodLevel)("AI", &T::AI)
            .Property("infos", &T::Infos);
    }
    std::string Infos() const { return infos; }

    /// Plays the named sound if the clock stands at `step` and nothing played at this step yet. Unknown names do
    /// nothing. For tools; the steps ask by index.
    void PlaySound(std::string_view name, int step);

protected:
    explicit SpeciesController(const Species& species)
        : species_(species), clipNames_(ClipNames(species)), clips_(clipNames_.size()) {}

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnLateFrame() override;
    void OnTriggerEnter(engine::Component& other) override;
    void OnTriggerStay(engine::Component& other) override;
    void OnTriggerExit(engine::Component& other) override;

    /// Whether the keys are read this step: not under `AI`, and not while a flyer's keys are locked.
    virtual bool ReadsKeys() const { return !AI; }
    /// The water triggers' reactions; the player's flyer bounces instead.
    virtual void WaterStays();
    virtual void WaterEnds();
    virtual void WaterBegins() {}

    engine::AnimationController* Anim() const;
    int StateParameter() const { return stateParam_; }
    void SetState(int value);
    int GetState() const;
    void SetAnimationSpeed(float speed);
    void SetOnWater(bool on) { onwater_ = on; }
    void MakeKinematic();
    float& VelYRef() { return velY_; }
    void AdvanceClock();

private:
    struct Test {
        int state = -1;
        When::Which which = When::Current;
        double after = 0, before = 0;
    };
    struct Range {
        std::uint16_t first = 0, count = 0;
    };
    struct ResolvedCues {
        Range when, cues;
        bool whileAlive, revives;
    };
    struct ResolvedCue {
        int sound;
        int step;
    };
    struct ResolvedRow {
        const Row* row;
        Range when, sets;
    };
    struct ResolvedSound {
        const Sound* sound;
        std::vector<std::size_t> clips;  // into `clips_`
        std::size_t water = 0;
    };
    struct BoneBend {
        const Bend* bend;
        std::vector<engine::Ref<engine::SceneObject>> bones;
        // By bone: its index in the animation's pose, or -1 when the animation does not pose it.
        std::vector<int> posed;
        std::vector<int> onlyIn, notIn;
    };

    void SetUp();
    void FindBones();
    void FindCompanions();
    void LoadClips();
    void Resolve();
    std::vector<ResolvedRow> ResolveRows(const std::vector<Row>& rows);
    Range ResolveTests(const std::vector<When>& when);
    int ResolveState(std::string_view name) const;
    std::vector<int> ResolveStates(const std::vector<std::string_view>& names) const;
    void ApplyTextures();

    // The physics step.
    std::uint32_t HeldKeys() const;
    void ReadKeys();
    void Move();
    bool Holds(Range tests) const;
    bool Holds(const Test& t) const;
    void Apply(const ResolvedRow& row);
    void ApplyPlain(const Row& row);
    void ApplyStandingAction(const Row& row);
    void ApplyHover(const Row& row);
    void ApplyFlight(const Row& row);
    void Translate(const Row& row, float lift);
    void AskSounds(const ResolvedRow& row);
    void Play(int sound, int step);
    void Turn(float degrees);

    // The late frame.
    void Bends(engine::AnimationController& anim);
    void HoldBody();
    void FollowGround();
    void Renderers();

    bool IsCurrent(const std::vector<int>& states) const;

    const Species& species_;
    const std::vector<std::string_view> clipNames_;
    std::vector<std::shared_ptr<engine::AudioClip>> clips_;  // by `clipNames_`
    engine::Ref<engine::AnimationController> anim_;
    engine::Ref<engine::AudioSource> source_;
    engine::Ref<engine::LodGroup> lods_;
    engine::Ref<engine::RigidBody> rg_;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> rend_;
    engine::TouchControls* keys_ = nullptr;
    engine::Physics* physics_ = nullptr;

    std::vector<Test> tests_;
    std::vector<ResolvedCues> cueSets_;
    std::vector<ResolvedCue> cues_;
    std::vector<ResolvedRow> rows_, before_;
    std::vector<ResolvedSound> sounds_;
    std::vector<BoneBend> bends_;
    std::vector<int> lookBlocked_, rest_, airborne_;
    std::vector<engine::Ref<engine::SceneObject>> lookups_;
    std::vector<engine::Ref<engine::Collider>> water_;  // water triggers in contact

    int stateParam_ = -1, idleParam_ = -1, buttonParam_ = -1, ongroundParam_ = -1;
    int currentState_ = -1, nextState_ = -1;
    float currentTime_ = 0;
    int fadingTo_ = -1;     // the transition the clock was last reset for
    bool wrapped_ = false;  // the clock was re-armed at this cycle's last step
    int trianglesShown_ = -1;
    bool textureFaultTold_ = false;
    bool setUp_ = false;
    bool bendsPosed_ = false;  // the bends' bones are found in the animation's pose

    float spineYaw_ = 0, spinePitch_ = 0, spineRoll_ = 0, balance_ = 0, ang_ = 0;
    float velY_ = 0, velZ_ = 0;
    bool onwater_ = false, isdead_ = false;
    float currframe_ = 0, lastframe_ = 0;

protected:
    float flyRoll_ = 0, flyPitch_ = 0;  ///< flight attitude on the root bone, degrees
    /// Multipliers of the hover's lift, the take-off's lift and the flight's forward move.
    float flyStrength_ = 1, takeOffStrength_ = 1, forwardStrength_ = 1;
};

}  // namespace dinosaurs

namespace engine {
template <>
struct EnumNames<dinosaurs::skinselect> {
    static constexpr std::string_view names[] = {"SkinA", "SkinB", "SkinC"};
};
template <>
struct EnumNames<dinosaurs::eyesselect> {
    static constexpr std::string_view names[] = {"Type0",  "Type1",  "Type2",  "Type3", "Type4",  "Type5",
                                                 "Type6",  "Type7",  "Type8",  "Type9", "Type10", "Type11",
                                                 "Type12", "Type13", "Type14", "Type15"};
};
/// Named "Auto", "Lod_0", "Lod_1", "Lod_2", stored as the levels -1 to 2.
template <>
struct Codec<dinosaurs::lodselect, void> {
    static const FieldCodec& Get();
};
}  // namespace engine
