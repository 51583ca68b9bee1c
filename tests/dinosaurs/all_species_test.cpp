// All 26 species on their shipped graphs: each graph reads whole, and each species walks off.

#include <cstring>
#include <fstream>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "dinosaur_fixture.hpp"
#include "dinosaurs/cameras/showcase_camera.hpp"
#include "dinosaurs/species/armoured_walkers.hpp"
#include "dinosaurs/species/comp_walker.hpp"
#include "dinosaurs/species/dime_walker.hpp"
#include "dinosaurs/species/flyers.hpp"
#include "dinosaurs/species/galli_walker.hpp"
#include "dinosaurs/species/jumping_walkers.hpp"
#include "dinosaurs/species/long_necked_walkers.hpp"
#include "dinosaurs/species/pachy_walker.hpp"
#include "dinosaurs/species/proto_walker.hpp"
#include "dinosaurs/species/rising_walkers.hpp"
#include "dinosaurs/species/sitting_walkers.hpp"
#include "dinosaurs/species/two_stance_walkers.hpp"
#include "engine/animation/animation_system.hpp"
#include "engine/graphics/assets.hpp"
#include "engine/graphics/skinned_mesh_renderer.hpp"
#include "engine/scene/scene_manager.hpp"

namespace dinosaurs::testing {
namespace {

class AllSpecies : public DinosaurTest {
public:
    template <class T>
    void WalksOff() {
        Reset();
        Spawn<T>();
        const std::string name(T::Of().prefix);
        Hold({KeyCode::W});
        Frames(200);
        EXPECT_GT(Body().Position().z, 0.05f) << name << " walks forward";
        EXPECT_EQ(env_->log.find("animation graph"), std::string::npos) << name << "\n" << env_->log;
        EXPECT_EQ(env_->log.find("no bone"), std::string::npos) << name << "\n" << env_->log;
        EXPECT_EQ(env_->log.find("xception"), std::string::npos) << name << "\n" << env_->log;
    }
};

const Species* const kEverySpecies[] = {&kRap,   &kTroo,  &kOvi,   &kDilo, &kBary, &kCarn,  &kRex,  &kSpino, &kAnky,
                                        &kKent,  &kSteg,  &kStyra, &kTric, &kIgua, &kOura,  &kPara, &kArge,  &kBrach,
                                        &kGalli, &kPachy, &kProto, &kComp, &kDime, &kPtera, &kQuet, &kDimo};

/// Every state of a species' shipped graph has its clip in the stand-in model, and every bone its table bends is
/// there: what the stand-ins write and what the controllers look for must agree. The file is read as it lies.
void ExpectModelFits(const Species& s) {
    engine::Engine e({.contentRoots = {VELMORA_CONTENT_DIR}});
    e.GetLog().echo = false;
    const std::string prefix(s.prefix);
    const auto graph = e.Get<engine::AnimationSystem>().LoadGraph(prefix);
    ASSERT_NE(graph, nullptr) << prefix;
    std::ifstream in(std::string(VELMORA_GENERATED_DIR) + "/" + graph->model + ".glb", std::ios::binary);
    ASSERT_TRUE(in) << graph->model;
    // A binary glTF: a 12-byte header, then the JSON chunk's length, its type, and the JSON itself.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(bytes.size(), 20u);
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    ASSERT_LE(20 + std::size_t{length}, bytes.size());
    const nlohmann::json gltf = nlohmann::json::parse(bytes.substr(20, length));
    std::set<std::string> clips, paths;
    for (const auto& a : gltf["animations"]) clips.insert(a.value("name", ""));
    const auto& nodes = gltf["nodes"];
    std::function<void(int, const std::string&)> walk = [&](int node, const std::string& above) {
        const std::string path = above + nodes[node].value("name", "");
        paths.insert(path);
        for (const auto& child : nodes[node].value("children", nlohmann::json::array())) walk(child, path + "/");
    };
    for (const auto& root : gltf["scenes"][0]["nodes"]) walk(root, "");
    for (const engine::GraphState& state : graph->states) EXPECT_TRUE(clips.contains(state.clip)) << state.clip;
    for (const Bend& bend : s.posture.bends)
        for (const std::string& bone : bend.bones)
            EXPECT_TRUE(paths.contains(std::string(prefix).append("/").append(bone))) << prefix << "/" << bone;
}

/// Every state and parameter a species' table names is in its shipped graph: a state the graph lacks is never
/// current, so its rows, sounds and postures would go silently unused.
void ExpectGraphFits(const Species& s) {
    engine::Engine e({.contentRoots = {VELMORA_CONTENT_DIR}});
    e.GetLog().echo = false;
    const std::string prefix(s.prefix);
    const auto graph = e.Get<engine::AnimationSystem>().LoadGraph(prefix);
    ASSERT_NE(graph, nullptr) << prefix;
    auto expectState = [&](std::string_view state) {
        // An empty name stands for a state the member does not have.
        if (!state.empty()) EXPECT_GE(graph->FindState(prefix + "|" + std::string(state)), 0) << prefix << "|" << state;
    };
    auto expectStates = [&](const std::vector<std::string_view>& states) {
        for (std::string_view state : states) expectState(state);
    };
    auto expectTests = [&](const std::vector<When>& tests) {
        for (const When& w : tests) expectState(w.state);
    };
    for (const std::vector<Row>* rows : {&s.rows, &s.before})
        for (const Row& row : *rows) {
            expectTests(row.when);
            for (const CueSet& set : row.sounds) expectTests(set.when);
        }
    expectStates(s.controls.lookBlocked);
    expectStates(s.posture.rest);
    expectStates(s.posture.airborne);
    for (const Bend& bend : s.posture.bends) {
        expectStates(bend.onlyIn);
        expectStates(bend.notIn);
    }

    auto expectParameter = [&](const char* name, engine::ParameterType type) {
        const int id = graph->FindParameter(name);
        ASSERT_GE(id, 0) << prefix << " " << name;
        EXPECT_EQ(graph->parameters[static_cast<std::size_t>(id)].type, type) << prefix << " " << name;
    };
    expectParameter("State", engine::ParameterType::Int);
    expectParameter("Idle", engine::ParameterType::Int);
    switch (s.controls.button) {
        case ButtonParameter::AttackBool:
            expectParameter("Attack", engine::ParameterType::Bool);
            break;
        case ButtonParameter::AttackInt:
            expectParameter("Attack", engine::ParameterType::Int);
            break;
        case ButtonParameter::RiseBool:
            expectParameter("Rise", engine::ParameterType::Bool);
            break;
        case ButtonParameter::None:
            break;
    }
    if (s.posture.writesOnground) expectParameter("Onground", engine::ParameterType::Bool);
}

/// Every fade of a species' shipped graph ends, at the length of the real clip it enters, before the clock has
/// passed the first cue of that state: the clock stands at step 0 while a fade runs, so a cue it passes meanwhile is
/// never heard (the running growl, on step 1 of a 0.4 s clip behind a 0.05 s fade). Cues on step 0 play during the
/// fade.
void ExpectFadesEndBeforeTheFirstCue(const Species& s) {
    engine::Engine e({.contentRoots = {VELMORA_CONTENT_DIR, VELMORA_GENERATED_DIR}});
    e.GetLog().echo = false;
    const std::string prefix(s.prefix);
    const auto graph = e.Get<engine::AnimationSystem>().LoadGraph(prefix);
    ASSERT_NE(graph, nullptr) << prefix;
    const auto library = e.Get<engine::AnimationSystem>().LoadLibrary(graph->model);
    ASSERT_NE(library, nullptr) << graph->model;

    std::map<std::string, int> firstCue;  // by state, the lowest step above 0 that any row may ask for there
    auto note = [&](const std::vector<When>& tests, const std::vector<Cue>& cues) {
        for (const When& w : tests) {
            if (w.which == When::Next) continue;  // asked for during the fade, at step 0
            for (const Cue& cue : cues) {
                if (cue.step == 0) continue;
                const std::string state = prefix + "|" + std::string(w.state);
                auto [at, fresh] = firstCue.try_emplace(state, cue.step);
                if (!fresh) at->second = std::min(at->second, cue.step);
            }
        }
    };
    for (const std::vector<Row>* rows : {&s.rows, &s.before})
        for (const Row& row : *rows)
            for (const CueSet& set : row.sounds) note(set.when.empty() ? row.when : set.when, set.cues);

    for (const engine::GraphTransition& t : graph->transitions) {
        const engine::GraphState& into = graph->states[static_cast<std::size_t>(t.to)];
        const auto cue = firstCue.find(into.name);
        if (t.duration <= 0 || cue == firstCue.end()) continue;
        const int clip = library->FindClip(into.clip);
        ASSERT_GE(clip, 0) << into.clip;
        const float seconds = library->clips[static_cast<std::size_t>(clip)].duration / into.speed;
        // The clock reads step n below n + 0.5 fifteenths of the cycle, and first reads the state a frame after the
        // fade has ended.
        constexpr float kFrame = 1.0f / 60;
        EXPECT_LT((t.duration + kFrame) / seconds * 15, static_cast<float>(cue->second) + 0.5f)
            << "the fade into " << into.name << " (" << t.duration << " s of a " << seconds
            << " s clip) passes its cue on step " << cue->second;
    }
}

/// The species' shipped graph, written over the test's content with its transitions replaced: each state is entered
/// from any other by a graph parameter of the test's own, "Shown", at the state's index plus 1. Discarded when the
/// graph does not read.
nlohmann::json ShowEveryState(testing_support::TestEngine& t, const std::string& prefix) {
    nlohmann::json graph = nlohmann::json::parse(
        std::ifstream(std::string(VELMORA_CONTENT_DIR) + "/animation/" + prefix + ".json"), nullptr, false);
    if (graph.is_discarded()) return graph;
    graph["parameters"]["Shown"] = "int";
    graph["transitions"] = nlohmann::json::array();
    for (std::size_t i = 0; i < graph["states"].size(); ++i)
        graph["transitions"].push_back(
            {{"from", "*"}, {"to", graph["states"][i]["name"]}, {"when", {{"Shown", "==", i + 1}}}});
    t.content.Write("animation/" + prefix + ".json", graph.dump());
    return graph;
}

/// Enters each state of a graph made by `ShowEveryState` in turn and plays it through a cycle, or four seconds of it,
/// in frames of a fifteenth of a second: `beforeFrame` hears each frame's step in the state, `inState` the state's
/// name after each frame that ends in it.
void PlayEveryState(engine::Engine& e, engine::AnimationController& anim, const nlohmann::json& graph,
                    const std::function<void(int step)>& beforeFrame,
                    const std::function<void(const std::string& state)>& inState) {
    for (std::size_t i = 0; i < graph["states"].size(); ++i) {
        anim.SetInteger("Shown", static_cast<int>(i) + 1);
        const std::string name = graph["states"][i]["name"];
        for (int step = 0; step < 60; ++step) {
            beforeFrame(step);
            const float before = anim.CurrentState().normalizedTime;
            e.RunFrame(1.0f / 15);
            if (anim.CurrentState().name != name) continue;
            inState(name);
            if (before > 1) break;
        }
    }
}

/// The most that any tail or neck bone of a species is drawn turned from its rest, against the bone that carries its
/// chain: its stand-in model and shipped template, each state of its shipped graph played through a cycle, and the
/// controller's bends on top. With `look`, the player holds the right button and moves the mouse to each corner of
/// the look in turn; the answer is then less what the look's limits allow that bone (along its chain, each bent bone
/// turned by at most the sum of its Euler angles at those limits). The rest is the model's own, as it stands when the
/// dinosaur is made; every state is entered from any other by a graph parameter of the test's own, "Shown".
struct Drawn {
    float most = 0;  ///< degrees
    std::string where;
};
Drawn MostTurnDrawn(const Species& s, bool look) {
    testing_support::TestEngine t;
    const std::string prefix(s.prefix);
    const nlohmann::json graph = ShowEveryState(t, prefix);
    if (graph.is_discarded()) return {1e9f, "no graph"};

    engine::Engine& e = StartOnFlatGround(t, {VELMORA_CONTENT_DIR, VELMORA_GENERATED_DIR});
    engine::RegisterGraphicsLoaders(e.GetResources());  // the skins
    engine::SceneObject* dino = e.InstantiateTemplate("dinosaurs/" + prefix);
    if (!dino) return {1e9f, "no template"};
    dino->GetComponent<SpeciesController>()->AI = !look;
    engine::Transform& top = *dino->transform.Find(prefix);

    // Each tail and neck bone with the bone that carries its chain, their rest rotations, and what the look allows it.
    struct Chained {
        engine::Transform* bone;
        engine::Transform* base;
        engine::Quaternion rest, baseRest;
        float allowed = 0;
    };
    std::map<const engine::Transform*, float> bent;  // degrees the look may turn a bone by, at most
    const Posture& p = s.posture;
    const float pitch = std::max(-p.pitchMin, p.pitchMax), yaw = std::max(-p.yawMin, p.yawMax);
    // The mouse moves a unit a physics step, four steps a frame at most; a roll taken before the clamp has that
    // frame's motion on top of the limits.
    const float over = p.rollBeforeClamp ? 4 * s.controls.lookGain : 0;
    const float roll = p.rollDivisor == 0 ? 0 : (pitch + over) * (yaw + over) / std::abs(p.rollDivisor);
    auto at = [&](const Mix& m) { return std::abs(m.p) * pitch + std::abs(m.y) * yaw + std::abs(m.r) * roll; };
    for (const Bend& b : p.bends)
        for (const std::string& path : b.bones)
            if (const engine::Transform* bone = top.Find(path)) bent[bone] += at(b.x) + at(b.y) + at(b.z);
    std::vector<Chained> chained;
    std::function<void(engine::Transform&)> walk = [&](engine::Transform& o) {
        for (const std::string_view chain : {"tail", "neck"}) {
            const std::string& name = o.Object().name;
            if (name.rfind(chain, 0) != 0 || name.find_first_not_of("0123456789", chain.size()) != std::string::npos)
                continue;
            Chained c{&o, o.Parent(), o.Rotation(), {}};
            for (engine::Transform* up = &o; up->Object().name.rfind(chain, 0) == 0; up = up->Parent()) {
                c.allowed += look && bent.contains(up) ? bent.at(up) : 0;
                c.base = up->Parent();
            }
            c.baseRest = c.base->Rotation();
            chained.push_back(c);
        }
        for (int i = 0; i < o.ChildCount(); ++i) walk(o.GetChild(i));
    };
    walk(top);
    if (chained.empty()) return {1e9f, "no tail or neck"};

    engine::Input& input = e.Get<engine::Input>();
    if (look) input.SetHeldKeys({KeyCode::Mouse1});
    Drawn drawn;
    PlayEveryState(
        e, *dino->GetComponent<engine::AnimationController>(), graph,
        [&](int step) {
            if (const int corner = step / 8 % 4; look) {
                input.SetAxis("Mouse X", corner & 1 ? 1.0f : -1.0f);
                input.SetAxis("Mouse Y", corner & 2 ? 1.0f : -1.0f);
            }
        },
        [&](const std::string& name) {
            for (const Chained& c : chained) {
                const engine::Quaternion turn = c.bone->Rotation() * c.rest.Inverse();
                const engine::Quaternion baseTurn = c.base->Rotation() * c.baseRest.Inverse();
                const engine::Quaternion rel = baseTurn.Inverse() * turn;
                const float degrees = 2 * std::acos(std::min(1.0f, std::abs(rel.w))) * 180 / 3.14159265f - c.allowed;
                if (degrees > drawn.most) drawn = {degrees, name + " " + c.bone->Object().name};
            }
        });
    return drawn;
}

// A tail carried straight up shows its open end; a neck thrown back its inside. The clips keep both within 60 degrees
// of their rest against the body, and whatever the controller bends on top of them stays within the look's limits:
// no species, in no state, draws one further, whether the player looks about or not.
TEST_F(AllSpecies, NoTailOrNeckIsDrawnFarFromItsRestInAnyState) {
    constexpr float kMost = 60;  // degrees, as the stand-in clips keep to
    for (const Species* s : kEverySpecies)
        for (const bool look : {false, true}) {
            const Drawn d = MostTurnDrawn(*s, look);
            EXPECT_LT(d.most, kMost) << s->prefix << (look ? ", looking about: " : ": ") << d.where;
        }
}

/// How near the showcase camera comes to a species as drawn: its shipped template followed at the framing and the
/// default zoom, with no input, in each state of its shipped graph played through a cycle. The distance is to the
/// nearest of the posed bounds that the renderers cull by, one box per joint's share of the mesh, and is negative
/// inside one.
struct Clearance {
    float least = 1e9f;  ///< metres
    std::string where;
};
Clearance ShowcaseClearance(const Species& s) {
    testing_support::TestEngine t;
    const std::string prefix(s.prefix);
    const nlohmann::json graph = ShowEveryState(t, prefix);
    if (graph.is_discarded()) return {-1e9f, "no graph"};

    engine::Engine& e = StartOnFlatGround(t, {VELMORA_CONTENT_DIR, VELMORA_GENERATED_DIR});
    engine::RegisterGraphicsLoaders(e.GetResources());
    engine::SceneObject* dino = e.InstantiateTemplate("dinosaurs/" + prefix);
    if (!dino) return {-1e9f, "no template"};
    dino->GetComponent<SpeciesController>()->AI = false;
    engine::SceneObject& eye = e.CreateObject("Camera");
    eye.AddComponent<engine::Camera>();
    eye.AddComponent<camera_cs>().target = {dino};
    e.RunFrame(1.0f / 15);  // the framing is read on the first pass of the panel, after the frame has placed the camera
    Clearance clear;
    PlayEveryState(
        e, *dino->GetComponent<engine::AnimationController>(), graph, [](int) {},
        [&](const std::string& name) {
            const Vector3 at = eye.transform.Position();
            std::vector<engine::SkinnedMeshRenderer*> drawn;
            dino->GetComponentsInChildren(drawn);
            for (const engine::SkinnedMeshRenderer* r : drawn) {
                if (!r->Deforms()) continue;
                const std::span<const engine::Matrix4> skin = r->SkinningMatrices();
                for (const engine::Mesh::JointBounds& j : r->sharedMesh->jointBounds) {
                    const engine::Matrix4& m = skin[j.joint];
                    const Vector3 c = m.MultiplyPoint(j.bounds.center), x = j.bounds.extents;
                    float outside = 0, inside = -1e9f;  // the distance to the box's surface, out or in
                    for (int row = 0; row < 3; ++row) {
                        const float half =
                            std::abs(m.m[row]) * x.x + std::abs(m.m[4 + row]) * x.y + std::abs(m.m[8 + row]) * x.z;
                        const float past = std::abs(at[row] - c[row]) - half;
                        outside += std::max(past, 0.0f) * std::max(past, 0.0f);
                        inside = std::max(inside, past);
                    }
                    const float d = inside > 0 ? std::sqrt(outside) : inside;
                    if (d < clear.least) clear = {d, name + " " + r->Object().name};
                }
            }
        });
    return clear;
}

// The showcase frames each species from behind and above at one distance of its own: the animal as drawn, tail and
// all, must keep clear of the camera in every state, or the picture is the inside of its tail.
TEST_F(AllSpecies, TheShowcaseCameraKeepsClearOfEverySpeciesInEveryState) {
    constexpr float kMargin = 0.3f;  // metres
    for (const Species* s : kEverySpecies) {
        const Clearance c = ShowcaseClearance(*s);
        EXPECT_GT(c.least, kMargin) << s->prefix << ": " << c.where;
    }
}

TEST_F(AllSpecies, EveryFadeEndsBeforeTheFirstCueOfTheStateItEnters) {
    for (const Species* s : kEverySpecies) ExpectFadesEndBeforeTheFirstCue(*s);
}

TEST_F(AllSpecies, TheStandInModelsCarryEveryClipAndBone) {
    for (const Species* s : kEverySpecies) ExpectModelFits(*s);
}

TEST_F(AllSpecies, TheShippedGraphsHoldEveryStateAndParameterOfTheTables) {
    for (const Species* s : kEverySpecies) ExpectGraphFits(*s);
}

TEST_F(AllSpecies, EveryGraphReadsWholeAndEverySpeciesWalks) {
    WalksOff<rap_cs>();
    WalksOff<troo_cs>();
    WalksOff<ovi_cs>();
    WalksOff<dilo_cs>();
    WalksOff<bary_cs>();
    WalksOff<carn_cs>();
    WalksOff<rex_cs>();
    WalksOff<spino_cs>();
    WalksOff<anky_cs>();
    WalksOff<kent_cs>();
    WalksOff<steg_cs>();
    WalksOff<styra_cs>();
    WalksOff<tric_cs>();
    WalksOff<igua_cs>();
    WalksOff<oura_cs>();
    WalksOff<para_cs>();
    WalksOff<arge_cs>();
    WalksOff<brach_cs>();
    WalksOff<galli_cs>();
    WalksOff<pachy_cs>();
    WalksOff<proto_cs>();
    WalksOff<comp_cs>();
    WalksOff<dime_cs>();
    WalksOff<quet_cs>();
    WalksOff<dimo_cs>();
}

TEST_F(AllSpecies, TheTypesAreRegisteredUnderTheirOwnNames) {
    engine::Engine e;
    RegisterDinosaurComponents(e.Types());
    for (const char* name :
         {"rap_cs",   "troo_cs",  "ovi_cs",   "dilo_cs", "bary_cs", "carn_cs",  "rex_cs",  "spino_cs", "anky_cs",
          "kent_cs",  "steg_cs",  "styra_cs", "tric_cs", "igua_cs", "oura_cs",  "para_cs", "arge_cs",  "brach_cs",
          "galli_cs", "pachy_cs", "proto_cs", "comp_cs", "dime_cs", "ptera_cs", "quet_cs", "dimo_cs"})
        EXPECT_NE(e.Types().Find(name), nullptr) << name;
}

TEST_F(AllSpecies, ASceneSetsTheChoicesByName) {
    testing_support::TestEngine t;
    t.content.Write("scenes/Herd.json", R"({"objects": [{"name": "Rex", "components": [
        {"type": "AnimationController", "controller": "Rex"},
        {"type": "rex_cs", "BodySkin": "SkinC", "EyesSkin": "Type3", "LodLevel": "Lod_2", "scale": 0.5, "AI": true}]},
        {"name": "Auto", "components": [{"type": "rex_cs", "LodLevel": "Auto"}]}]})");
    engine::Engine& e = t.Make({.contentRoots = {VELMORA_CONTENT_DIR}});
    engine::RegisterAnimationComponents(e.Types());
    RegisterDinosaurComponents(e.Types());
    ASSERT_TRUE(e.Scenes().LoadNow("Herd")) << t.log;
    const auto& rex = *e.Find("Rex")->GetComponent<rex_cs>();
    EXPECT_EQ(rex.BodySkin, skinselect::SkinC);
    EXPECT_EQ(rex.EyesSkin, eyesselect::Type3);
    EXPECT_EQ(rex.LodLevel, lodselect::Lod_2);
    EXPECT_TRUE(rex.AI);
    EXPECT_EQ(e.Find("Rex")->transform.LocalScale(), (Vector3{0.5f, 0.5f, 0.5f})) << "applied at creation";
    EXPECT_EQ(e.Find("Auto")->GetComponent<rex_cs>()->LodLevel, lodselect::Auto);
}

}  // namespace
}  // namespace dinosaurs::testing
