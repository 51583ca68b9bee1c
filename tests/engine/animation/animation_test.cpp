/*
 * Checks how animation content is loaded, how clips and curves are sampled, and how the controller
 * turns both into poses and skinning matrices. Most tests use a fixture that writes a small graph
 * and a generated glTF model into a temporary directory, starts an engine on it and builds a
 * dinosaur whose objects carry the names of the model's nodes. Fixed frames of 0.02 s then move it
 * on. Idle and Walk last one second, so at speed 1 normalised time equals seconds played. Content
 * must be written before the engine first loads it, which is why tests with their own files call
 * Write before Fresh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../support/frame_runner.hpp"
#include "engine/animation/animation_components.hpp"
#include "engine/animation/animation_controller.hpp"
#include "engine/animation/animation_library.hpp"
#include "engine/animation/curve.hpp"
#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_reader.hpp"
#include "gltf_writer.hpp"

namespace engine {
namespace {

using testing::GltfWriter;

// Fifty frames make one second, that is, one full cycle of Idle or Walk.
constexpr float kFrame = 0.02f;

std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

/// X rotations in glTF keep their sign when mirrored across x, which keeps the expected values plain.
std::vector<float> AboutX(float degrees) {
    // A quaternion holds the sine and cosine of half the angle, in the order x, y, z, w. For 90
    // degrees that gives (0.7071, 0, 0, 0.7071).
    const float h = degrees * kDegToRad * 0.5f;
    return {std::sin(h), 0, 0, std::cos(h)};
}

// A quaternion and its negative describe the same rotation, so the sign of the dot product is
// dropped. The dot is the cosine of half the angle between the two, so a tolerance of 1e-5 lets
// through about half a degree.
void ExpectRotation(Quaternion actual, Quaternion expected, const char* what) {
    const float dot = std::fabs(Dot(actual, expected));
    EXPECT_NEAR(dot, 1, 1e-5f) << what;
}

/// "Rap/root/spine0/neck": the spine sways from 0 to 90 degrees over the second-long walk and stands at 30 in idle.
std::string RapModel() {
    GltfWriter w;
    // A parent of -1 makes this the top node; the others hang from the index returned before them.
    const int top = w.Node("Rap", -1);
    const int root = w.Node("root", top, {0, 1, 0});
    const int spine = w.Node("spine0", root, {0, 0.5f, 0});
    const int neck = w.Node("neck", spine, {0, 0.5f, 0});
    auto concat = [](std::vector<float> a, const std::vector<float>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Two equal keys at 0 and 1 keep the pose still while giving the clip a length of one second.
    w.Animation("Idle", {{spine, "rotation", {0, 1}, concat(AboutX(30), AboutX(30))}});
    // Besides the sway, the root moves from x 0 to x 1, so that one clip covers both rotation and
    // translation.
    w.Animation("Walk", {{spine, "rotation", {0, 0.5f, 1}, concat(concat(AboutX(0), AboutX(45)), AboutX(90))},
                         {root, "translation", {0, 1}, {0, 1, 0, 1, 1, 0}}});
    // Half a second long, so each frame advances the normalised time by 0.04, twice as fast as in
    // the other clips. It moves only the neck.
    w.Animation("Jump", {{neck, "rotation", {0, 0.5f}, concat(AboutX(0), AboutX(20))}});
    // The order of the joints is the order of the skinning matrices, so the neck is matrix 2.
    w.Skin({root, spine, neck});
    return w.Text();
}

// Only the way from Idle to Walk has a duration and fades; the transitions without one switch
// within a frame. Jump does not loop and leaves at its end through exitTime, and Rest has no clip
// at all. Many expected numbers below depend on these values.
constexpr const char* kRapGraph = R"({
  "model": "models/Rap",
  "parameters": {"State": "int", "Attack": "bool", "Blend": {"type": "float", "value": 0.5}},
  "defaultState": "Rap|Idle",
  "states": [{"name": "Rap|Idle", "clip": "Idle"}, {"name": "Rap|Walk", "clip": "Walk"},
             {"name": "Rap|Jump", "clip": "Jump", "loop": false}, {"name": "Rap|Rest"}],
  "transitions": [
    {"from": "Rap|Idle", "to": "Rap|Walk", "when": [["State", "==", 1]], "duration": 0.25},
    {"from": "Rap|Walk", "to": "Rap|Idle", "when": [["State", "==", 0]]},
    {"from": "*", "to": "Rap|Jump", "when": [["Attack", "==", true]]},
    {"from": "Rap|Jump", "to": "Rap|Idle", "exitTime": 1},
    {"from": "Rap|Idle", "to": "Rap|Rest", "when": [["State", ">", 5], ["Blend", "<", 0.6]]}
  ]
})";

// Owns the content directory and the engine, and hands the engine and the frame length to the
// frame runner.
class AnimationTest : public ::testing::Test, public testing_support::FrameRunner {
protected:
    AnimationTest() {
        static int runs = 0;
        // The process id keeps test processes running side by side apart, and the counter does the
        // same for fixtures within one process, since each test gets a new fixture.
        root_ = std::filesystem::temp_directory_path() /
                ("velmora_animation_" + std::to_string(::getpid()) + "_" + std::to_string(++runs));
        Write("animation/Rap.json", kRapGraph);
        Write("models/Rap.gltf", RapModel());
    }
    ~AnimationTest() override { std::filesystem::remove_all(root_); }

    void Write(const std::string& name, const std::string& text) {
        const auto file = root_ / name;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so it is closed at the end of this statement and the file is
        // complete when the function returns. An existing file of that name is overwritten.
        std::ofstream(file) << text;
    }

    // Replaces any earlier engine, so references to objects of the old one must not be used
    // afterwards. The component types are registered here because a scene file refers to them by
    // name.
    Engine& Fresh() {
        engine_ = std::make_unique<Engine>(EngineOptions{.contentRoots = {root_.string()}});
        RegisterAnimationComponents(engine_->Types());
        return *engine_;
    }

    /// A dinosaur with the bones below it, or without the neck.
    AnimationController& Dino(bool withNeck = true, const char* graph = "Rap") {
        // Starts an engine only when the test has not done so, which lets several dinosaurs share
        // one.
        Engine& e = engine_ ? *engine_ : Fresh();
        SceneObject& dino = e.CreateObject("Dino");
        // Kept inactive until the bones exist and the graph is named, so the controller comes to
        // life with everything it has to look up already in place.
        dino.SetActive(false);
        SceneObject* parent = &dino;
        for (const char* name : {"Rap", "root", "spine0", "neck"}) {
            if (!withNeck && std::string(name) == "neck") break;
            SceneObject& bone = e.CreateObject(name);
            // Each bone becomes the parent of the next, giving the chain "Rap/root/spine0/neck"
            // that the model has too.
            bone.transform.SetParent(&parent->transform);
            parent = &bone;
        }
        auto& c = dino.AddComponent<AnimationController>();
        c.controller = graph;
        dino.SetActive(true);
        return c;
    }
    // Looks below the object found as "Dino" and dereferences the results without a check, so the
    // path must exist.
    Transform& Bone(const char* path) { return *engine_->Find("Dino")->transform.Find(path); }
    Engine& RunnerEngine() override { return *engine_; }
    float FrameStep() const override { return kFrame; }

    std::filesystem::path root_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(AnimationTest, NormalisedTimeKeepsGrowingPastOneAndSpeedScalesIt) {
    AnimationController& c = Dino();
    // 75 x 0.02 s is 1.5 cycles of Idle, which must read 1.5 and not wrap to 0.5. Fifty more
    // frames at half speed add another 0.5.
    Frames(75);
    EXPECT_EQ(c.CurrentState().name, "Rap|Idle");
    EXPECT_NEAR(c.CurrentState().normalizedTime, 1.5f, 1e-4f);
    c.speed = 0.5f;
    Frames(50);
    EXPECT_NEAR(c.CurrentState().normalizedTime, 2.0f, 1e-4f);
    c.SetEnabled(false);
    Frames(10);
    EXPECT_NEAR(c.CurrentState().normalizedTime, 2.0f, 1e-4f) << "a disabled controller advanced";
}

// The fade already moves on the frame it starts: 0.02 / 0.25 = 0.08. Twelve frames make 0.24 s and
// the thirteenth passes 0.25 s, when Walk has itself played for 0.26 s.
TEST_F(AnimationTest, AnIntegerStartsACrossFadeThatEndsOnTime) {
    AnimationController& c = Dino();
    Frames(1);
    const int walk = c.StateId("Rap|Walk");
    c.SetInteger("State", 1);
    Frames(1);
    ASSERT_TRUE(c.IsInTransition());
    EXPECT_TRUE(c.NextState()->Is(walk));
    EXPECT_FALSE(c.CurrentState().Is(walk));
    EXPECT_NEAR(c.TransitionProgress(), 0.08f, 1e-5f) << "a fresh fade must already show progress";
    Frames(11);  // 0.24 s of the 0.25 s fade
    EXPECT_TRUE(c.IsInTransition());
    Frames(1);
    EXPECT_FALSE(c.IsInTransition());
    EXPECT_TRUE(c.CurrentState().Is(walk));
    EXPECT_NEAR(c.CurrentState().normalizedTime, 0.26f, 1e-4f) << "the next state plays from the fade's start";
    // The way back has no duration, so a single frame both enters Idle and advances it by 0.02.
    c.SetInteger("State", 0);
    Frames(1);
    EXPECT_EQ(c.CurrentState().name, "Rap|Idle");
    EXPECT_NEAR(c.CurrentState().normalizedTime, 0.02f, 1e-5f);
}

TEST_F(AnimationTest, AnyStateEntersOnceAndExitTimesLeaveAtTheEnd) {
    AnimationController& c = Dino();
    c.SetBool("Attack", true);
    Frames(1);
    EXPECT_EQ(c.CurrentState().name, "Rap|Jump");
    // Attack is still true here, so the any-state condition keeps holding. Six frames of 0.04 give
    // 0.24; entering Jump again each frame would leave it near the start.
    Frames(5);
    EXPECT_NEAR(c.CurrentState().normalizedTime, 0.24f, 1e-4f) << "an any-state transition re-entered its state";
    // Cleared before the jump ends, otherwise the any-state transition could take the dinosaur
    // straight back from Idle.
    c.SetBool("Attack", false);
    Frames(18);  // 0.96 of the half-second jump
    EXPECT_EQ(c.CurrentState().name, "Rap|Jump");
    // The end is due on the next frame; the spare frames keep rounding near 1.0 from deciding the
    // test.
    Frames(3);
    EXPECT_EQ(c.CurrentState().name, "Rap|Idle");
}

TEST_F(AnimationTest, ConditionsAllMustHold) {
    const struct {
        int state;
        float blend;
        // The first row meets both conditions. The others fail one each, exactly on its limit: 5
        // is not greater than 5, and 0.6 is not less than 0.6.
        const char* expected;
    } cases[] = {{6, 0.5f, "Rap|Rest"}, {5, 0.5f, "Rap|Idle"}, {6, 0.6f, "Rap|Idle"}};
    for (const auto& k : cases) {
        // A new engine for each row, as Dino would otherwise add another dinosaur to the last one.
        Fresh();
        AnimationController& c = Dino();
        c.SetInteger("State", k.state);
        c.SetFloat("Blend", k.blend);
        Frames(1);
        EXPECT_EQ(c.CurrentState().name, k.expected) << k.state << " " << k.blend;
    }
}

/// Bends the spine on top of the animation each late frame, after scribbling over it in the frame.
class Bender final : public Component {
public:
    // Must be set before the first frame runs, since both callbacks use it unchecked.
    Transform* spine = nullptr;

private:
    // This rotation must never be seen: the animation writes the bone after OnFrame and before
    // OnLateFrame.
    void OnFrame() override { spine->SetLocalRotation(Quaternion::Euler(45, 45, 45)); }
    void OnLateFrame() override { spine->SetRotation(spine->Rotation() * Quaternion::Euler(0, 0, 10)); }
};

TEST_F(AnimationTest, BonesAreRewrittenEachFrameSoBendsNeverAddUp) {
    Dino();
    auto& bender = engine_->Find("Dino")->AddComponent<Bender>();
    bender.spine = &Bone("Rap/root/spine0");
    // Idle's 30 degrees about x, followed by the bend of 10 about the spine's own z axis. The same
    // value is expected on every frame; a bend that added up would reach 50 degrees by the fifth.
    const Quaternion expected = Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 10);
    for (int frame = 0; frame < 5; ++frame) {
        Frames(1);
        ExpectRotation(bender.spine->LocalRotation(), expected, "the bend piled up or the frame's write stayed");
    }
}

TEST_F(AnimationTest, ClipsAreSampledBetweenKeysAndMirroredOnLoad) {
    AnimationController& c = Dino();
    c.SetInteger("State", 1);
    Frames(14);  // the fade is over; the walk is at 0.28 of its cycle
    ASSERT_EQ(c.CurrentState().name, "Rap|Walk");
    // Read from the controller, so the pose is checked against the time really played. At 0.28 the
    // spine stands at 25.2 degrees.
    const float t = c.CurrentState().normalizedTime;
    ExpectRotation(Bone("Rap/root/spine0").LocalRotation(), Quaternion::Euler(90 * t, 0, 0), "between keys");
    // glTF's root moves along +x, which is -x here.
    EXPECT_NEAR(Bone("Rap/root").LocalPosition().x, -t, 1e-4f);
    EXPECT_NEAR(Bone("Rap/root").LocalPosition().y, 1, 1e-5f);

    GltfWriter w;
    // Position and rotation are both off-centre to show the mirroring across x: the position's x
    // changes sign, and so does the y part of the rotation, while y and z of the position stay.
    w.Node("Top", -1, {1, 2, 3}, {0, 0.70710678f, 0, 0.70710678f});
    const Decoded d = DecodeAnimationLibrary(Bytes(w.Text()), "Top");
    ASSERT_TRUE(d.asset) << d.error;
    const BonePose& top = static_cast<const AnimationLibrary&>(*d.asset).skeleton.bindPose[0];
    EXPECT_EQ(top.position, (Vector3{-1, 2, 3}));
    ExpectRotation(top.rotation, {0, -0.70710678f, 0, 0.70710678f}, "mirrored rotation");
}

TEST(AnimationClip, KeysAreFoundEvenOrNot) {
    AnimationClip clip;
    clip.duration = 2;
    // Three tracks share this list, with three keys each starting at 0, 3 and 6. The middle track
    // has its second key at 0.5 and so is unevenly spaced.
    clip.times = {0, 1, 2, 0, 0.5f, 2, 0, 1, 2};
    for (float v : {0.f, 10.f, 20.f, 0.f, 10.f, 20.f, 0.f, 10.f, 20.f})
        clip.values.insert(clip.values.end(), {v, 0, 0, 0});
    // The last field is 1 for the tracks whose keys lie one second apart and 0 for the uneven one.
    // The third track is stepped and holds a key's value until the next key.
    clip.tracks = {{0, TrackProperty::Position, false, 0, 3, 0, 1},
                   {1, TrackProperty::Position, false, 3, 3, 0, 0},
                   {2, TrackProperty::Position, true, 6, 3, 0, 1}};
    // At 1.25 the even track is a quarter of the way from 10 to 20, giving 12.5. The uneven one is
    // 0.75 into a span of 1.5, giving 15, and the stepped one still holds 10. Times of -1 and 5
    // lie outside the clip and give the first and last key.
    const struct {
        float time, even, uneven, stepped;
    } cases[] = {
        {-1, 0, 0, 0}, {0.25f, 2.5f, 5, 0}, {1.25f, 12.5f, 15, 10}, {1.9f, 19, 19.333334f, 10}, {5, 20, 20, 20}};
    for (const auto& c : cases) {
        // The tracks write to bones 0 to 2, so the pose needs room for three.
        std::vector<BonePose> pose(3);
        clip.Sample(c.time, pose);
        EXPECT_NEAR(pose[0].position.x, c.even, 1e-4f) << c.time;
        EXPECT_NEAR(pose[1].position.x, c.uneven, 1e-4f) << c.time;
        EXPECT_NEAR(pose[2].position.x, c.stepped, 1e-4f) << c.time;
    }
}

TEST(AnimationLibrary, RefusesFilesThatReadOutsideThemselves) {
    auto overrun = [] {
        GltfWriter w;
        const int n = w.Node("Top", -1);
        w.Animation("Bad", {{n, "translation", {0, 1}, {0, 0, 0, 1, 1, 1}}});
        std::string text = w.Text();
        // Claims three keys where the buffer holds two.
        const std::string from = "\"count\":2,\"type\":\"SCALAR\"", to = "\"count\":3,\"type\":\"SCALAR\"";
        // Depends on the exact text the writer produces. If the pattern were no longer found,
        // replace would throw std::out_of_range and not quietly test an unchanged file.
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    auto external = [] {
        GltfWriter w;
        w.Node("Top", -1);
        std::string text = w.Text();
        const std::size_t at = text.find("data:application");
        // Swaps the embedded buffer, up to its closing quote, for a relative path out of the
        // content directory. The refusal has to name that path.
        text.replace(at, text.find('"', at) - at, "../../secret.bin");
        return text;
    };
    const struct {
        std::string text;
        const char* reason;
    } cases[] = {{overrun(), "outside"}, {external(), "secret.bin"}, {"{\"asset\":", ""}};
    for (const auto& c : cases) {
        const Decoded d = DecodeAnimationLibrary(Bytes(c.text), "Bad");
        EXPECT_FALSE(d.asset) << c.reason;
        EXPECT_NE(d.error.find(c.reason), std::string::npos) << d.error;
    }
}

TEST_F(AnimationTest, ContentFaultsAreToldOnceAndTheRestPlays) {
    Write("animation/Faulty.json", R"({"model": "models/Rap", "parameters": {"State": "int"},
      "states": [{"name": "A", "clip": "Idle"}, {"name": "B", "clip": "Missing"}],
      "transitions": [{"from": "A", "to": "Nowhere"}, {"from": "A", "to": "B", "when": [["Speed", ">", 1]]},
                      {"from": "A", "to": "B", "when": [["State", "==", 1]]}]})");
    Engine& e = Fresh();
    int errors = 0;
    e.GetLog().echo = false;
    // Set before the first dinosaur is created, because the faults are reported while it is being
    // set up. Only errors are counted.
    e.GetLog().SetSink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    AnimationController& c = Dino(false, "Faulty");
    // The bad transitions, the missing clip and the missing neck, each once.
    EXPECT_EQ(errors, 4);
    Dino(false, "Faulty");
    EXPECT_EQ(errors, 6) << "a second dinosaur tells only its own missing clip and bone";
    // The third transition is sound and must still work beside the bad ones, even though the state
    // it leads to has no clip to play.
    c.SetInteger("State", 1);
    Frames(2);
    EXPECT_EQ(c.CurrentState().name, "B");
}

TEST_F(AnimationTest, ASceneFileNamesItsGraphAndTheBonesPlay) {
    Write("scenes/Walk.json", R"({"objects": [{"name": "Dino",
      "components": [{"type": "AnimationController", "controller": "Rap", "speed": 2}],
      "children": [{"name": "Rap", "children": [{"name": "root", "children": [{"name": "spine0", "children": [{"name": "neck"}]}]}]}]}]})");
    // Created after the scene file is written and before it is loaded. No controller is built in
    // code here; the scene alone has to supply the graph and the speed.
    Engine& e = Fresh();
    ASSERT_TRUE(e.Scenes().LoadNow("Walk"));
    Frames(10);
    const auto* c = e.Find("Dino")->GetComponent<AnimationController>();
    ASSERT_TRUE(c && c->HasGraph());
    // 10 frames x 0.02 s x speed 2 = 0.4.
    EXPECT_NEAR(c->CurrentState().normalizedTime, 0.4f, 1e-4f) << "the scene's speed was not read before creation";
    ExpectRotation(Bone("Rap/root/spine0").LocalRotation(), Quaternion::Euler(30, 0, 0), "the idle pose");
}

TEST_F(AnimationTest, PrintShowsStateAndParameters) {
    AnimationController& c = Dino();
    // No frame is run, so the new value shows up in the parameters while the state is still Idle.
    // The parameters are printed in alphabetical order, not in the order the graph declares them.
    c.SetInteger("State", 3);
    const std::string line = SceneReader::Describe(c.Object());
    EXPECT_NE(line.find("\"state\":\"Rap|Idle\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"parameters\":{\"Attack\":false,\"Blend\":0.5,\"State\":3}"), std::string::npos) << line;
}

TEST_F(AnimationTest, SkinningMatricesFollowTheBentBones) {
    AnimationController& c = Dino();
    auto& bender = c.Object().AddComponent<Bender>();
    // Only the spine is bent, so the neck's matrix is right only if the bend passes down the chain
    // after the late frame.
    bender.spine = &Bone("Rap/root/spine0");
    Frames(3);
    const auto skin = c.SkinningMatrices();
    ASSERT_EQ(skin.size(), 3u);
    // With identity inverse bind matrices each is its bone's world matrix, bend included.
    const Matrix4& neck = Bone("Rap/root/spine0/neck").LocalToWorld();
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(skin[2].m[k], neck.m[k], 1e-5f) << k;
}

// The pose lives in the controller: its skin must be the one the bones' own transforms give, to the bit, whether a
// bone is exposed before the turns, after them or never; and what hangs from a bone sees it where the skin has it.
TEST_F(AnimationTest, ThePoseSkinsAsTheBonesWouldAndIsWrittenWhereItIsRead) {
    AnimationController& c = Dino();
    c.SetInteger("State", 1);
    // Nine frames are 0.18 s of the 0.25 s fade, so the pose compared below is a blend of Idle and
    // Walk.
    Frames(9);  // in the walk, its root moving and its spine swaying
    // FindUnexposed gets hold of the bone without exposing it, which the check two lines on
    // depends on.
    const int spine = c.BoneIndex(c.Object().transform.FindUnexposed("Rap/root/spine0")->Object());
    ASSERT_GE(spine, 0);
    EXPECT_FALSE(c.IsExposed(spine)) << "nothing reads the spine yet";
    c.TurnBone(spine, Quaternion::Euler(0, 0, 10));
    // Copied because the controller returns a view and not matrices of its own, and these values
    // must outlast the second call.
    std::vector<Matrix4> fromPose(c.SkinningMatrices().begin(), c.SkinningMatrices().end());

    // Hanging something from the neck exposes it, and the spine above it, as they stand now: after the turn.
    SceneObject& rider = engine_->CreateObject("Rider");
    rider.transform.SetParent(c.Object().transform.FindUnexposed("Rap/root/spine0/neck"), false);
    EXPECT_TRUE(c.IsExposed(spine));
    const std::span<const Matrix4> fromBones = c.SkinningMatrices();
    ASSERT_EQ(fromBones.size(), 3u);
    // Exact equality is intended: both ways of computing the skin must agree to the last bit.
    for (std::size_t j = 0; j < 3; ++j)
        for (int k = 0; k < 16; ++k) EXPECT_EQ(fromBones[j].m[k], fromPose[j].m[k]) << j << " " << k;
    // The rider adds no offset of its own, so its world matrix must be the neck's, joint 2.
    const Matrix4& neck = rider.transform.LocalToWorld();
    for (int k = 0; k < 16; ++k) EXPECT_EQ(neck.m[k], fromBones[2].m[k]) << k;
}

TEST(Curve, KeysWithFlatTangentsEaseBetweenThemAndHoldBeyond) {
    // Keys given as time and value alone have flat tangents. At 30, s is 1/3, so the value is 1 -
    // (1/3 - 2/27) = 0.74074; beyond the outer keys the curve keeps their values.
    const AnimationCurve slope({{-90, 1}, {0, 1}, {90, 0}});
    // Between the last two keys: 1 - (3s² - 2s³), s the share of the span.
    const struct {
        float time, value;
    } cases[] = {{-200, 1}, {-45, 1}, {0, 1}, {30, 0.74074f}, {45, 0.5f}, {90, 0}, {120, 0}};
    for (const auto& c : cases) EXPECT_NEAR(slope.Evaluate(c.time), c.value, 1e-5f) << c.time;
    // A tangent bends the span: leaving at slope 1 over a span of 2 lifts the middle by (1/8) · 2 · 1.
    EXPECT_NEAR(AnimationCurve({{0, 0, 0, 1}, {2, 0}}).Evaluate(1), 0.25f, 1e-6f);
    // A curve without keys gives 0 and does not fail.
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
}

}  // namespace
}  // namespace engine
