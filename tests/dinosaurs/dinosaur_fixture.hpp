#pragma once
// A dinosaur on flat ground, on the real engine and the shipped graphs, with a skeleton built from its table.
//
// The test model has every bone the table names and no clips, so that each state plays one second a cycle: times
// and clock steps can be worked out by hand. Every sound the table names is a second of silence, so that what
// plays shows as the audio's voices.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dinosaurs/dinosaur_components.hpp"
#include "dinosaurs/species_controller.hpp"
#include "engine/animation/animation_components.hpp"
#include "engine/animation/animation_controller.hpp"
#include "engine/animation/gltf_writer.hpp"
#include "engine/audio/audio.hpp"
#include "engine/graphics/graphics.hpp"
#include "engine/graphics/skinned_mesh_renderer.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/colliders.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/resources.hpp"
#include "support/temp_content.hpp"

namespace dinosaurs::testing {

using engine::KeyCode;
using engine::Vector3;

inline constexpr float kStep = 0.02f;  // one physics step a frame

/// Makes the engine over `roots` with what a dinosaur needs, and a wide flat ground on layer 8 with its top at 0.
inline engine::Engine& StartOnFlatGround(testing_support::TestEngine& env, std::vector<std::string> roots) {
    engine::Engine& e = env.Make({.contentRoots = std::move(roots)});
    engine::ComponentTypes& types = e.Types();
    engine::RegisterPhysicsComponents(types);
    engine::RegisterAnimationComponents(types);
    engine::RegisterGraphicsComponents(types);
    engine::RegisterSkinnedMeshComponents(types);
    engine::RegisterAudioComponents(types);
    engine::RegisterAudioLoaders(e.GetResources());
    RegisterDinosaurComponents(types);
    engine::SceneObject& ground = e.CreateObject("Ground");
    ground.layer = 8;
    ground.transform.SetPosition({0, -5, 0});
    ground.AddComponent<engine::BoxCollider>().size = {1000, 10, 1000};
    return e;
}

class DinosaurTest : public ::testing::Test, public testing_support::FrameRunner {
public:
    /// Makes the engine, the ground and one dinosaur of type T (`rap_cs`), standing at `at`.
    /// `dress` adds to the dinosaur before it wakes.
    template <class T>
    engine::SceneObject& Spawn(Vector3 at = {}, const std::function<void(engine::SceneObject&)>& dress = {}) {
        if (!env_->engine) Start();
        engine::Engine& e = *env_->engine;
        engine::SceneObject& dino = e.CreateObject("Dino");
        dino.SetActive(false);
        dino.transform.SetPosition(at);
        const Species& table = T::Of();
        const std::string prefix(table.prefix);
        WriteModel(table);
        e.Content().AddRoot(env_->content.Path());  // takes in what was just written
        BuildBones(dino, table);
        auto& anim = dino.AddComponent<engine::AnimationController>();
        anim.controller = prefix;
        dino.AddComponent<engine::AudioSource>();
        auto& body = dino.AddComponent<engine::RigidBody>();
        body.useGravity = false;
        dino.AddComponent<engine::LodGroup>();
        auto& collider = dino.AddComponent<engine::SphereCollider>();
        collider.center = {0, 1, 0};
        collider.radius = 0.4f;
        dino.AddComponent<T>();
        if (dress) dress(dino);
        dino.SetActive(true);
        dino_ = &dino;
        return dino;
    }

    SpeciesController& Controller() { return *dino_->GetComponent<SpeciesController>(); }
    engine::AnimationController& Anim() { return *dino_->GetComponent<engine::AnimationController>(); }
    engine::Transform& Body() { return dino_->transform; }
    engine::Transform& Bone(const std::string& path) {
        return *dino_->transform.Find(std::string(Controller().Prefix()) + "/" + path);
    }
    std::string State() { return std::string(Anim().CurrentState().name); }
    int Parameter(const char* name) { return Anim().GetInteger(name); }

    void Hold(const std::vector<KeyCode>& keys) { env_->engine->Get<engine::Input>().SetHeldKeys(keys); }
    // Frames of one physics step each; the sounds that began are recorded.
    engine::Engine& RunnerEngine() override { return *env_->engine; }
    float FrameStep() const override { return kStep; }
    void AfterFrame() override {
        for (const engine::Voice& v : env_->engine->Get<engine::Audio>().Voices())
            if (v.id > lastVoice_) {
                lastVoice_ = v.id;
                played_.push_back(ClipName(v));
            }
    }
    /// Runs frames until the current state is `state` (with the prefix left off); false after `limit` frames.
    bool Until(const std::string& state, int limit = 600) {
        const std::string full = std::string(Controller().Prefix()) + "|" + state;
        for (int i = 0; i < limit; ++i) {
            if (State() == full) return true;
            Frames(1);
        }
        return State() == full;
    }
    std::vector<std::string> TakePlayed() { return std::exchange(played_, {}); }
    /// The clip's name without its folder: "Smallstep".
    static std::string ClipName(const engine::Voice& v) {
        if (!v.clip) return "?";
        const std::string& name = v.clip->name;
        return name.substr(name.rfind('/') + 1);
    }

    struct Press {
        std::vector<KeyCode> keys;
        int frames;
    };
    /// Plays a script of held keys; returns every state that was current at the end of a frame.
    std::set<std::string> Play(const std::vector<Press>& script) {
        std::set<std::string> seen;
        for (const Press& p : script) {
            Hold(p.keys);
            for (int i = 0; i < p.frames; ++i) {
                Frames(1);
                seen.insert(State());
            }
        }
        return seen;
    }
    void ExpectSeen(const std::set<std::string>& seen, const std::vector<std::string>& states) {
        const std::string prefix = std::string(Controller().Prefix()) + "|";
        for (const std::string& s : states) EXPECT_TRUE(seen.contains(prefix + s)) << prefix << s;
    }
    /// The turn about the up axis over one frame, in degrees.
    float TurnOverOneFrame() {
        const float before = Body().EulerAngles().y;
        Frames(1);
        return engine::DeltaAngle(before, Body().EulerAngles().y);
    }

    /// A trigger box named "Water" around the origin.
    void Water() {
        engine::SceneObject& water = env_->engine->CreateObject("Water");
        auto& box = water.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {40, 40, 40};
    }

    /// A fresh engine, content and dinosaur for the next case.
    void Reset() {
        env_ = std::make_unique<testing_support::TestEngine>();
        dino_ = nullptr;
        played_.clear();
        lastVoice_ = 0;
        written_.clear();
    }

    std::unique_ptr<testing_support::TestEngine> env_ = std::make_unique<testing_support::TestEngine>();
    engine::SceneObject* dino_ = nullptr;
    std::vector<std::string> played_;
    std::uint64_t lastVoice_ = 0;
    std::set<std::string> written_;

private:
    void Start() { StartOnFlatGround(*env_, {VELMORA_CONTENT_DIR}); }

    /// Every bone path of the table, as a tree of names.
    static std::vector<std::string> Paths(const Species& s) {
        std::vector<std::string> paths;
        for (const Bend& b : s.posture.bends) paths.insert(paths.end(), b.bones.begin(), b.bones.end());
        paths.insert(paths.end(), s.lookups.begin(), s.lookups.end());
        return paths;
    }

    void WriteModel(const Species& s) {
        engine::testing::GltfWriter w;
        std::map<std::string, int> nodes;
        const std::string prefix(s.prefix);
        nodes[prefix] = w.Node(prefix, -1);
        for (const std::string& path : Paths(s)) {
            std::string at = prefix;
            std::size_t begin = 0;
            while (begin <= path.size()) {
                const std::size_t end = std::min(path.find('/', begin), path.size());
                const std::string name = path.substr(begin, end - begin);
                const std::string full = std::string(at).append("/").append(name);
                if (!nodes.contains(full)) nodes[full] = w.Node(name, nodes[at], {0, 0.1f, 0});
                at = full;
                begin = end + 1;
            }
        }
        env_->content.Write("dinosaurs/models/" + prefix + ".gltf", w.Text());
        for (const Sound& sound : s.sounds) {
            for (std::string_view clip : sound.clips) Silence(clip);
            if (!sound.waterClip.empty()) Silence(sound.waterClip);
        }
    }

    void Silence(std::string_view clip) {
        const std::string name = "dinosaurs/sounds/" + std::string(clip) + ".wav";
        if (written_.contains(name)) return;
        written_.insert(name);
        const std::uint32_t rate = 8000, samples = 8000;
        std::string wav = "RIFF";
        auto u32 = [&](std::uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
        u32(36 + samples * 2);
        wav += "WAVEfmt ";
        u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
        wav += "data";
        u32(samples * 2);
        wav.append(samples * 2, '\0');
        env_->content.Write(name, wav);
    }

    void BuildBones(engine::SceneObject& dino, const Species& s) {
        engine::Engine& e = *env_->engine;
        const std::string prefix(s.prefix);
        auto child = [&](engine::Transform& parent, const std::string& name) -> engine::Transform& {
            for (int i = 0; i < parent.ChildCount(); ++i)
                if (parent.GetChild(i).Object().name == name) return parent.GetChild(i);
            engine::SceneObject& o = e.CreateObject(name);
            o.transform.SetParent(&parent, false);
            o.transform.SetLocalPosition({0, 0.1f, 0});
            return o.transform;
        };
        engine::Transform& top = child(dino.transform, prefix);
        for (const std::string& path : Paths(s)) {
            engine::Transform* at = &top;
            std::size_t begin = 0;
            while (begin <= path.size()) {
                const std::size_t end = std::min(path.find('/', begin), path.size());
                at = &child(*at, path.substr(begin, end - begin));
                begin = end + 1;
            }
        }
    }
};

}  // namespace dinosaurs::testing
