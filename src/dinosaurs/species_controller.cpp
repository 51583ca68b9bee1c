// Creation, the frame clock, the sounds and the water: what every species shares.

#include "dinosaurs/species_controller.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/animation/animation_controller.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/graphics/skinned_mesh_renderer.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/resources.hpp"
#include "engine/scene/scene_reader.hpp"

namespace dinosaurs {

using engine::Ref;
using engine::SceneObject;

namespace {
/// Where the content keeps the dinosaurs' sounds, by clip name.
constexpr std::string_view kSounds = "dinosaurs/sounds/";

// Turns a bare clip name into a content path: "Bite" becomes "dinosaurs/sounds/Bite".
std::shared_ptr<engine::AudioClip> LoadClip(engine::Resources& resources, std::string_view clip) {
    std::string name(kSounds);
    name += clip;
    return resources.Load<engine::AudioClip>(name);
}
}  // namespace

// Each path extends the one before it, as the bones are nested: ("root/spine0", "spine", 1, 2)
// gives root/spine0, root/spine0/spine1 and root/spine0/spine1/spine2. If first is above last, the
// start alone comes back.
std::vector<std::string> Chain(std::string_view start, std::string_view stem, int first, int last) {
    std::vector<std::string> out{std::string(start)};
    for (int i = first; i <= last; ++i) out.push_back(out.back() + "/" + std::string(stem) + std::to_string(i));
    return out;
}

// Keeps the order of the parts and does not remove repeats.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Lists each clip once, in the order of first use, so that a clip shared by several sounds is
// loaded a single time.
std::vector<std::string_view> ClipNames(const Species& species) {
    std::vector<std::string_view> out;
    auto add = [&](std::string_view clip) {
        // A sound without a water clip has an empty name, which must not become an entry.
        if (!clip.empty() && std::find(out.begin(), out.end(), clip) == out.end()) out.push_back(clip);
    };
    for (const Sound& s : species.sounds) {
        for (std::string_view clip : s.clips) add(clip);
        add(s.waterClip);
    }
    return out;
}

// Creation

void SpeciesController::OnCreate() {
    // The same flag is tested the opposite way in OnStart, so a species is set up in one of the
    // two hooks.
    if (!species_.setsUpOnStart) SetUp();
}

void SpeciesController::OnStart() {
    if (species_.setsUpOnStart) SetUp();
}

// The order matters: Resolve walks the bends that FindBones made and asks the animation controller
// that FindCompanions found, and ApplyTextures needs the renderers from there.
void SpeciesController::SetUp() {
    // The steps append to their lists, so a second run would double the bends, tests and cues.
    if (setUp_) return;
    setUp_ = true;
    FindBones();
    FindCompanions();
    LoadClips();
    Resolve();
    ApplyTextures();
    Object().transform.SetLocalScale({scale, scale, scale});
}

// Searches for every bone named by the species and logs the ones that are not found. A bend simply
// does without such a bone.
void SpeciesController::FindBones() {
    engine::Log& log = GetEngine().GetLog();
    auto find = [&](const std::string& path) {
        const std::string full = std::string(species_.prefix) + "/" + path;
        engine::Transform* bone = Object().transform.FindUnexposed(full);
        if (!bone) log.Error("{} of '{}': no bone '{}'", TypeName(), DisplayName(), full);
        return bone ? Ref<SceneObject>(bone->Object()) : Ref<SceneObject>();
    };
    for (const Bend& bend : species_.posture.bends) {
        BoneBend& b = bends_.emplace_back();
        // Points into the species' own table, which must therefore stay in place while the
        // controller lives.
        b.bend = &bend;
        for (const std::string& path : bend.bones)
            if (Ref<SceneObject> bone = find(path)) b.bones.push_back(bone);
        b.posed.reserve(b.bones.size());  // filled at the first bend, which allocates nothing in mid-frame
    }
    // Unlike in the bends, a bone that is not found keeps an empty entry, so positions still match
    // the species' list.
    for (const std::string& path : species_.lookups) lookups_.push_back(find(path));
}

void SpeciesController::FindCompanions() {
    engine::Engine& e = GetEngine();
    engine::Log& log = e.GetLog();
    source_ = GetComponent<engine::AudioSource>();
    anim_ = GetComponent<engine::AnimationController>();
    lods_ = GetComponent<engine::LodGroup>();
    rg_ = GetComponent<engine::RigidBody>();
    std::vector<engine::SkinnedMeshRenderer*> found;
    Object().GetComponentsInChildren(found, true);
    for (auto* r : found) rend_.emplace_back(r);
    // Reported but not fatal: without a controller states resolve to -1 and the clock stands
    // still; without a source the cues run silently.
    if (!anim_) log.Error("{} of '{}': no AnimationController", TypeName(), DisplayName());
    if (!source_) log.Error("{} of '{}': no AudioSource", TypeName(), DisplayName());
    keys_ = &e.Get<engine::TouchControls>();
    physics_ = &e.Get<engine::Physics>();
}

// Fills the empty slots and keeps clips that are already there. Slot i belongs to name i, so both
// lists need the same order and length.
void SpeciesController::LoadClips() {
    engine::Resources& resources = GetEngine().GetResources();
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (!clips_[i]) clips_[i] = LoadClip(resources, clipNames_[i]);
}

// State names carry the species in front, as in "Rex|Walk". Returns -1 when there is no
// controller.
int SpeciesController::ResolveState(std::string_view name) const {
    engine::AnimationController* anim = anim_.TryGet();
    if (!anim) return -1;
    std::string full(species_.prefix);
    full += '|';
    full += name;
    return anim->StateId(full);
}

// Drops states that do not resolve, so the result can be shorter than the names and positions do
// not correspond.
std::vector<int> SpeciesController::ResolveStates(const std::vector<std::string_view>& names) const {
    std::vector<int> out;
    for (std::string_view n : names)
        if (const int id = ResolveState(n); id >= 0) out.push_back(id);
    return out;
}

// Tests of all rows lie in one flat list, and a row keeps where its part begins and how long it
// is. The start is read before anything is pushed.
SpeciesController::Range SpeciesController::ResolveTests(const std::vector<When>& when) {
    Range r{static_cast<std::uint16_t>(tests_.size()), static_cast<std::uint16_t>(when.size())};
    // An unresolved state is kept with its negative id; dropping it would make the count reach
    // into the next row's tests.
    for (const When& w : when) tests_.push_back({ResolveState(w.state), w.which, w.after, w.before});
    return r;
}

// Flattens rows, cue sets and cues into shared lists linked by ranges. A row's sets have to be
// pushed one after the other with nothing between them, or its range would cover foreign entries.
// The result points at the rows passed in, so these must outlive it.
std::vector<SpeciesController::ResolvedRow> SpeciesController::ResolveRows(const std::vector<Row>& rows) {
    std::vector<ResolvedRow> out;
    for (const Row& row : rows) {
        ResolvedRow r{&row, ResolveTests(row.when), {static_cast<std::uint16_t>(cueSets_.size()), 0}};
        for (const CueSet& set : row.sounds) {
            ResolvedCues c{ResolveTests(set.when),
                           {static_cast<std::uint16_t>(cues_.size()), static_cast<std::uint16_t>(set.cues.size())},
                           set.whileAlive,
                           set.revives};
            for (const Cue& cue : set.cues) {
                // Stays -1 if no sound has the cue's name, and Play ignores such a cue.
                int sound = -1;
                for (std::size_t i = 0; i < species_.sounds.size(); ++i)
                    if (species_.sounds[i].name == cue.sound) sound = static_cast<int>(i);
                cues_.push_back({sound, cue.step});
            }
            cueSets_.push_back(c);
            ++r.sets.count;
        }
        out.push_back(r);
    }
    return out;
}

// Replaces names by indices and ids once, so that the frames compare numbers instead of text.
void SpeciesController::Resolve() {
    // The name has to be in the clip list; otherwise the index is one past its end.
    auto clipIndex = [&](std::string_view clip) {
        return static_cast<std::size_t>(std::find(clipNames_.begin(), clipNames_.end(), clip) - clipNames_.begin());
    };
    for (const Sound& s : species_.sounds) {
        ResolvedSound& r = sounds_.emplace_back();
        r.sound = &s;
        for (std::string_view clip : s.clips) r.clips.push_back(clipIndex(clip));
        // The index means something only when the sound has a water clip, which is why Play tests
        // the name before using it.
        if (!s.waterClip.empty()) r.water = clipIndex(s.waterClip);
    }
    // Both calls append to the same shared lists; their ranges count from the start of those
    // lists, so they do not disturb each other.
    rows_ = ResolveRows(species_.rows);
    before_ = ResolveRows(species_.before);
    lookBlocked_ = ResolveStates(species_.controls.lookBlocked);
    rest_ = ResolveStates(species_.posture.rest);
    airborne_ = ResolveStates(species_.posture.airborne);
    for (BoneBend& b : bends_) {
        b.onlyIn = ResolveStates(b.bend->onlyIn);
        b.notIn = ResolveStates(b.bend->notIn);
    }
    // The parameter ids keep their initial values when there is no controller, and the helpers
    // that use them check for it first.
    if (engine::AnimationController* anim = anim_.TryGet()) {
        stateParam_ = anim->ParameterId("State");
        idleParam_ = anim->ParameterId("Idle");
        ongroundParam_ = anim->ParameterId("Onground");
        switch (species_.controls.button) {
            case ButtonParameter::AttackBool:
            case ButtonParameter::AttackInt:
                buttonParam_ = anim->ParameterId("Attack");
                break;
            case ButtonParameter::RiseBool:
                buttonParam_ = anim->ParameterId("Rise");
                break;
            case ButtonParameter::None:
                break;
        }
    }
    infos.reserve(32);
}

// Puts the chosen body and eye textures on the renderers. A negative choice turns into a huge
// index in the cast and fails the range check like one that is too large.
void SpeciesController::ApplyTextures() {
    const auto body = static_cast<std::size_t>(BodySkin);
    const auto eye = static_cast<std::size_t>(EyesSkin);
    const bool haveBody = body < skin.size() && skin[body];
    const bool haveEyes = eye < eyes.size() && eyes[eye];
    // Warns once per controller. If both textures are absent, the message names the body.
    if ((!haveBody || !haveEyes) && !textureFaultTold_) {
        textureFaultTold_ = true;
        GetEngine().GetLog().Warning("{} of '{}': no {} texture {}", TypeName(), DisplayName(),
                                     haveBody ? "eye" : "body", haveBody ? eye : body);
    }
    for (std::size_t i = 0; i < rend_.size(); ++i) {
        engine::SkinnedMeshRenderer* r = rend_[i].TryGet();
        if (!r) continue;
        std::vector<engine::Material>& m = r->Materials();
        if (haveBody && !m.empty()) m[0].mainTexture = skin[body];
        // Material 0 is the body and material 1 the eyes. The first renderer gets eyes only if the
        // species asks for it.
        if (haveEyes && m.size() > 1 && (species_.posture.eyesOnFirstRenderer || i > 0)) m[1].mainTexture = eyes[eye];
    }
}

// Shared helpers

engine::AnimationController* SpeciesController::Anim() const { return anim_.TryGet(); }

void SpeciesController::SetState(int value) {
    if (engine::AnimationController* anim = anim_.TryGet()) anim->SetInteger(stateParam_, value);
}

// Reads 0 without a controller, the same as a State parameter that is set to 0.
int SpeciesController::GetState() const {
    const engine::AnimationController* anim = anim_.TryGet();
    return anim ? anim->GetInteger(stateParam_) : 0;
}

void SpeciesController::SetAnimationSpeed(float speed) {
    if (engine::AnimationController* anim = anim_.TryGet()) anim->speed = speed;
}

void SpeciesController::MakeKinematic() {
    if (engine::RigidBody* rg = rg_.TryGet()) rg->isKinematic = true;
}

// An empty list matches nothing, so a species without such states needs no special case.
bool SpeciesController::IsCurrent(const std::vector<int>& states) const {
    for (int s : states)
        if (s == currentState_) return true;
    return false;
}

// The frame clock

void SpeciesController::OnFrame() { AdvanceClock(); }

// Turns the playing clip into a step from 0 to 15. Cues compare against currframe_, and lastframe_
// remembers the step that last made a sound; -1 there means that any step may sound again.
void SpeciesController::AdvanceClock() {
    engine::AnimationController* anim = anim_.TryGet();
    if (!anim) return;
    if (const auto next = anim->NextState()) {
        // Re-armed once a transition, so that a sound on step 0 plays once while the fade runs.
        const int to = next->id;
        currframe_ = 0;
        // The target is compared so that the re-arming happens on the first frame of a fade and
        // not on each one; otherwise a cue on step 0 would repeat throughout it.
        if (to != fadingTo_) {
            fadingTo_ = to;
            lastframe_ = -1;
        }
        return;
    }
    fadingTo_ = -1;
    if (currframe_ == 15 && species_.resetsEachCycle && !wrapped_) {
        // Re-armed once a cycle: frames that still fall in the cycle's last thirtieth do not arm it again.
        currframe_ = 0;
        lastframe_ = -1;
        wrapped_ = true;
        return;
    }
    // The time goes on counting over the loops, so the whole part is cut off: 2.4 leaves 0.4, and
    // 0.4 * 15 gives step 6. Rounding makes step 15 begin at 14.5/15, about 0.967.
    const float t = anim->CurrentState().normalizedTime;
    const float f = t - std::trunc(t);
    currframe_ = static_cast<float>(engine::RoundToInt(f * 15.0f));
    // Leaving step 15 allows the next cycle to re-arm.
    if (currframe_ != 15) wrapped_ = false;
}

// Sounds

void SpeciesController::PlaySound(std::string_view name, int step) {
    // Takes the first sound with this name; an unknown name does nothing.
    for (std::size_t i = 0; i < species_.sounds.size(); ++i)
        if (species_.sounds[i].name == name) return Play(static_cast<int>(i), step);
}

// Plays a sound if the clock stands on its step and that step has not sounded yet. Several frames
// can fall on one step, and lastframe_ keeps them from repeating it. It also means that of two
// cues on the same step the second stays silent.
void SpeciesController::Play(int sound, int step) {
    if (currframe_ != static_cast<float>(step) || currframe_ == lastframe_ || sound < 0) return;
    const ResolvedSound& s = sounds_[static_cast<std::size_t>(sound)];
    engine::Random& random = GetEngine().GetRandom();
    const std::shared_ptr<engine::AudioClip>* clip = nullptr;
    // In water the splash takes the place of the clips; a sound without a splash plays its normal
    // clip there too.
    if (onwater_ && s.sound->waterClip.size()) {
        clip = &clips_[s.water];
    } else if (!s.clips.empty()) {
        // The upper end is not included, as the result is used as an index. A single clip needs no
        // draw.
        const int pick = s.clips.size() > 1 ? random.Range(0, static_cast<int>(s.clips.size())) : 0;
        clip = &clips_[s.clips[static_cast<std::size_t>(pick)]];
    }
    engine::AudioSource* source = source_.TryGet();
    float pitch = 1;
    if (!s.sound->keepsPitch) pitch = random.Range(s.sound->pitchMin, s.sound->pitchMax);
    float volume = s.sound->volume;
    // A volumeMax not above volume means a fixed volume.
    if (s.sound->volumeMax > s.sound->volume) volume = random.Range(s.sound->volume, s.sound->volumeMax);
    if (source) {
        if (!s.sound->keepsPitch) source->pitch = pitch;
        if (clip && *clip) source->PlayOneShot(*clip, volume);
    }
    // Stands outside the source check, so a death counts even when nothing can be heard.
    if (s.sound->kills) isdead_ = true;
    lastframe_ = currframe_;
}

// Water

void SpeciesController::OnTriggerEnter(engine::Component& other) {
    // The name is read once a contact: the steps that follow know the collider by its handle.
    if (other.Object().name != "Water") return;
    auto* collider = engine::ComponentAs<engine::Collider>(&other);
    if (!collider) return;
    // Clears handles whose colliders are gone, since those may never have reported an exit.
    std::erase_if(water_, [](const Ref<engine::Collider>& w) { return !w; });
    water_.emplace_back(collider);
    WaterBegins();
}

// Runs for other contacts as well, so the collider is looked up among the known waters; the return
// limits it to one WaterStays a call.
void SpeciesController::OnTriggerStay(engine::Component& other) {
    for (const auto& w : water_)
        if (w.TryGet() == &other) return WaterStays();
}

// Erasing invalidates the iterator, so the loop has to end here. With two waters overlapping,
// leaving one ends the water state until the next stay in the other sets it again.
void SpeciesController::OnTriggerExit(engine::Component& other) {
    for (auto it = water_.begin(); it != water_.end(); ++it)
        if (it->TryGet() == &other) {
            water_.erase(it);
            return WaterEnds();
        }
}

// Slows the animation to 0.75 and switches sounds to their splashes. It is repeated with each
// stay, which is harmless as it sets fixed values.
void SpeciesController::WaterStays() {
    if (!species_.usesWaterTriggers) return;
    SetAnimationSpeed(0.75f);
    onwater_ = true;
}

void SpeciesController::WaterEnds() {
    if (!species_.usesWaterTriggers) return;
    SetAnimationSpeed(1);
    onwater_ = false;
}

}  // namespace dinosaurs

namespace engine {
namespace {
// The position is the enum value plus one, so "Auto" stands for -1 and "Lod_0" for 0.
constexpr std::string_view kLodNames[] = {"Auto", "Lod_0", "Lod_1", "Lod_2"};

struct LodCodec final : FieldCodec {
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        const int i = codec::ReadEnum(value, kLodNames, std::size(kLodNames), ctx);
        // An index below zero means the name was not recognised, and the field keeps its value.
        // "Lod_1" is index 2 and becomes 1.
        if (i >= 0) *static_cast<dinosaurs::lodselect*>(field) = static_cast<dinosaurs::lodselect>(i - 1);
    }
    void Write(nlohmann::json& out, const void* field, const WriteContext&) const override {
        const int i = static_cast<int>(*static_cast<const dinosaurs::lodselect*>(field)) + 1;
        // A value outside -1 to 2 is written as "?" instead of reading past the table.
        codec::WriteString(out, i >= 0 && i < 4 ? kLodNames[i] : std::string_view("?"));
    }
};
}  // namespace

const FieldCodec& Codec<dinosaurs::lodselect, void>::Get() {
    // Made at the first call and shared from then on; it holds no state, so one instance serves
    // every field.
    static const LodCodec codec;
    return codec;
}

}  // namespace engine
