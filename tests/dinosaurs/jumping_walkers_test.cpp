// The jumping walkers on the shipped graphs, worked on Rap; what is common to every species is shown here once.

#include <algorithm>
#include <cmath>
#include <memory>

#include "dinosaur_fixture.hpp"
#include "dinosaurs/species/jumping_walkers.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_reader.hpp"

namespace dinosaurs::testing {
namespace {

using K = KeyCode;

// A quaternion and its negative describe the same rotation, so the dot product of two equal
// rotations can be 1 or -1. The absolute value accepts both; comparing the four components would
// fail on a mere change of sign.
void ExpectRotation(engine::Quaternion actual, engine::Quaternion expected, const std::string& what) {
    EXPECT_NEAR(std::fabs(engine::Dot(actual, expected)), 1, 1e-5f) << what;
}

class JumpingWalkers : public DinosaurTest {};

// Several cases hold keys that compete and expect one winner: Space with W gives State 2 and not
// the 1 of walking, W with S stays at 1, and A with D gives 10. For Idle, 1 beats 3 when both are
// down.
TEST_F(JumpingWalkers, KeysGiveStateAndIdleFirstMatchWinning) {
    Spawn<rap_cs>();
    const struct {
        std::vector<KeyCode> keys;
        int state, idle;
    } cases[] = {
        {{K::Space, K::W}, 2, 0},
        {{K::LeftShift, K::W}, 4, 0},
        {{K::LeftControl, K::W}, 3, 0},
        {{K::W, K::S}, 1, 0},
        {{K::S}, -1, 0},
        {{K::A, K::D}, 10, 0},
        {{K::D}, -10, 0},
        {{K::LeftControl}, -4, 0},
        {{}, 0, 0},
        {{K::E}, 0, 2},
        {{K::Alpha8}, 0, -1},
        {{K::Alpha3, K::Alpha1}, 0, 1},
        {{K::Alpha7}, 0, 7},
    };
    // One dinosaur goes through the whole table without a reset, so a row also checks that the
    // values of the row before are replaced: after E has set Idle to 2, the 8 key must bring it to
    // -1.
    for (const auto& c : cases) {
        Hold(c.keys);
        Frames(1);
        EXPECT_EQ(Parameter("State"), c.state) << c.state;
        EXPECT_EQ(Parameter("Idle"), c.idle) << c.idle;
    }
}

TEST_F(JumpingWalkers, SteeringWaitsForMotionAndAnIdleOf100StaysUntilANumberKey) {
    Spawn<rap_cs>();
    // Idle is written straight into the animator. Frames with only A held must leave the 100
    // alone; pressing 2 ends that, and once the key is released Idle falls back to 0.
    Anim().SetInteger("Idle", 100);
    Hold({K::A});
    Frames(1);
    EXPECT_EQ(Parameter("State"), 10);
    EXPECT_EQ(Controller().Ang(), 0) << "standing still, A does not turn";
    Frames(2);
    EXPECT_EQ(Parameter("Idle"), 100);
    Hold({K::Alpha2});
    Frames(1);
    Hold({});
    Frames(1);
    EXPECT_EQ(Parameter("Idle"), 0);
}

TEST_F(JumpingWalkers, WalkAndRunSettleAtTheirSpeedsAndWadeAtThreeQuarters) {
    const struct {
        std::vector<KeyCode> keys;
        const char* state;
        bool water;
        float perStep;  // velZ x scale x playback speed
    } cases[] = {
        {{K::W}, "Walk", false, 0.2f * 0.25f},
        {{K::LeftShift, K::W}, "Run", false, 0.8f * 0.25f},
        {{K::W}, "Walk", true, 0.2f * 0.25f * 0.75f},
    };
    for (const auto& c : cases) {
        // A fresh world for each case keeps the water and the speed of one from leaking into the
        // next.
        Reset();
        Spawn<rap_cs>();
        if (c.water) Water();
        Hold(c.keys);
        ASSERT_TRUE(Until(c.state)) << c.state;
        // The speed needs time to settle, so the distance is measured only after 150 frames, and
        // then over a single one. Walking covers 0.2 x 0.25 = 0.05 units in that frame, running
        // 0.2, and wading 0.05 x 0.75 = 0.0375.
        Frames(150);
        const float z = Body().Position().z;
        Frames(1);
        EXPECT_NEAR(Body().Position().z - z, c.perStep, 1e-4f) << c.state << (c.water ? " in water" : "");
        EXPECT_EQ(Controller().OnWater(), c.water);
    }
}

TEST_F(JumpingWalkers, StepsFallOnTheirClockStepsOnceEach) {
    Spawn<rap_cs>();
    Hold({K::W});
    ASSERT_TRUE(Until("Walk"));
    Frames(60);
    // Sounds from the way into the walk are thrown away, so that the list below starts within a
    // steady cycle.
    TakePlayed();
    std::vector<int> steps;
    for (int i = 0; i < 100; ++i) {
        // One frame at a time, because LastFrame tells only the step of the latest sound: read
        // after a batch of frames, it would give the same number for every clip in the batch.
        Frames(1);
        for (const std::string& clip : TakePlayed())
            if (clip == "Smallstep") steps.push_back(Controller().LastFrame());
    }
    // Two seconds of a one-second cycle.
    EXPECT_EQ(steps, (std::vector<int>{6, 14, 6, 14})) << steps.size();
}

TEST_F(JumpingWalkers, InWaterTheStepSplashes) {
    Spawn<rap_cs>();
    Water();
    Hold({K::W});
    ASSERT_TRUE(Until("Walk"));
    TakePlayed();
    // 60 frames are 1.2 seconds, and at the three-quarter speed of wading they cover 0.9 of the
    // one-second walk cycle, long enough to meet a step.
    Frames(60);
    const auto played = TakePlayed();
    EXPECT_NE(std::find(played.begin(), played.end(), "Smallsplash"), played.end());
    EXPECT_EQ(std::find(played.begin(), played.end(), "Smallstep"), played.end());
}

TEST_F(JumpingWalkers, LeavingOneOfTwoWatersWadesOnAfterTheOtherReportsAgain) {
    Spawn<rap_cs>({15, 0, 0});
    // The boxes are 40 wide around x = 0 and x = 30, so they cover -20 to 20 and 10 to 50. The
    // start at 15 lies in both, 25 only in the second and 100 in neither.
    for (const float x : {0.0f, 30.0f}) {
        engine::SceneObject& water = env_->engine->CreateObject("Water");
        water.transform.SetPosition({x, 0, 0});
        auto& box = water.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {40, 40, 40};
    }
    Frames(2);
    ASSERT_TRUE(Controller().OnWater());
    Body().SetPosition({25, 0, 0});  // out of the first, still in the second
    // Leaving the first box may clear the water flag although the second still holds the dinosaur.
    // Two frames give the second time to report again; a check after one could fall in the gap.
    Frames(2);
    EXPECT_TRUE(Controller().OnWater());
    EXPECT_EQ(Anim().speed, 0.75f);
    Body().SetPosition({100, 0, 0});
    Frames(2);
    EXPECT_FALSE(Controller().OnWater());
    EXPECT_EQ(Anim().speed, 1);
}

// The clock used to re-arm step 0 on every frame of a transition, and again on each frame that fell in the last
// thirtieth of a cycle, so a sound there played several times.
TEST_F(JumpingWalkers, ASoundOnStepZeroPlaysOnceATransitionAndOnceACycle) {
    Spawn<rap_cs>();
    // Counts the Bite voices started since the last call. lastVoice_ holds the id of the latest
    // voice seen, so each counts once as long as ids grow; voices of other clips move the mark but
    // add nothing.
    auto bitesNow = [&] {
        int bites = 0;
        for (const engine::Voice& v : env_->engine->Get<engine::Audio>().Voices())
            if (v.id > lastVoice_) {
                lastVoice_ = v.id;
                bites += ClipName(v) == "Bite";
            }
        return bites;
    };
    Frames(5);
    Anim().speed = 0.1f;  // the fade into sleep lasts ten times longer
    Hold({K::Alpha5});
    int bites = 0, transitionFrames = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        if (!Anim().IsInTransition()) continue;
        ++transitionFrames;
        // The request for step 0 is repeated on each frame of the fade. Only the first may sound,
        // so the count shows whether the clock opens the step again while the transition runs.
        Controller().PlaySound("Bite", 0);
        bites += bitesNow();
    }
    // Without this, the next check could pass on a fade of one frame, which gives a repeated
    // request no chance to sound.
    EXPECT_GT(transitionFrames, 10);
    EXPECT_EQ(bites, 1);

    // Short frames: several of them fall in the last thirtieth of each one-second cycle of the sleep.
    Anim().speed = 1;
    ASSERT_TRUE(Until("SleepLoop"));
    Frames(20);
    // The result is dropped on purpose: the call only moves lastVoice_ past what has already
    // sounded, so that the count below starts from nothing.
    bitesNow();
    bites = 0;
    // 800 frames of 0.0025 seconds are two seconds, so two cycles. The last thirtieth of a cycle
    // lasts about 0.033 seconds and holds some 13 of these frames, each a chance for step 0 to
    // open again. The 5 key is still held, which keeps the dinosaur asleep.
    for (int i = 0; i < 2 * 400; ++i) {
        env_->engine->RunFrame(0.0025f);
        Controller().PlaySound("Bite", 0);
        bites += bitesNow();
    }
    EXPECT_EQ(bites, 2) << "two cycles";
}

TEST_F(JumpingWalkers, ASoundPlaysOnlyOnItsStepAndOnlyTheFirstOfAStep) {
    Spawn<rap_cs>();
    Frames(30);  // standing, which asks for no sound: the clock is at 0.6 of the cycle
    SpeciesController& s = Controller();
    // CurrentFrame is the step the clock shows now, LastFrame the step of the last sound let
    // through. No frame runs from here to the end, so all requests below meet the clock at the
    // same step 9.
    const int step = s.CurrentFrame();
    ASSERT_EQ(step, 9);
    const int before = s.LastFrame();
    auto newVoices = [&] {
        std::vector<std::string> clips;
        for (const engine::Voice& v : env_->engine->Get<engine::Audio>().Voices())
            if (v.id > lastVoice_) {
                lastVoice_ = v.id;
                clips.push_back(ClipName(v));
            }
        return clips;
    };
    s.PlaySound("Roar", step);
    EXPECT_EQ(s.LastFrame(), before) << "a name the species does not have changes nothing";
    s.PlaySound("Bite", step + 1);
    EXPECT_EQ(s.LastFrame(), before) << "not its step";
    EXPECT_TRUE(newVoices().empty());
    // The first request takes the step and moves LastFrame to 9. Eat and the second Bite then find
    // the step used and stay silent, whether or not the name is the same.
    s.PlaySound("Bite", step);
    s.PlaySound("Eat", step);
    s.PlaySound("Bite", step);
    EXPECT_EQ(newVoices(), (std::vector<std::string>{"Bite"}));
    EXPECT_EQ(s.LastFrame(), step);
}

// Every dinosaur took its sounds from fixed names, so that none could sound unlike the rest of its kind: the clips
// are settings, each taken from the content under its own name unless a scene or template gives another.
TEST_F(JumpingWalkers, EachClipIsASettingThatOneDinosaurCanHaveOfItsOwn) {
    // Both objects share model, controller and species, and only Own names a clip for Bite, so a
    // difference in what is heard comes from that setting.
    env_->content.Write("scenes/Pair.json", R"({"objects": [
        {"name": "Own", "model": "dinosaurs/models/Rap", "components": [
          {"type": "AnimationController", "controller": "Rap"}, {"type": "AudioSource"},
          {"type": "rap_cs", "Bite": "dinosaurs/sounds/Swallow"}]},
        {"name": "Plain", "model": "dinosaurs/models/Rap", "components": [
          {"type": "AnimationController", "controller": "Rap"}, {"type": "AudioSource"}, {"type": "rap_cs"}]}]})");
    Spawn<rap_cs>();  // writes the model and the clips
    engine::Engine& e = *env_->engine;
    ASSERT_TRUE(e.Scenes().LoadNow("Pair")) << env_->log;
    Frames(30);
    // Asks for Bite on the very step the clock shows, since a request for another step would be
    // ignored. The newest voice since the last call gives the clip name; "nothing" remains if no
    // voice started.
    auto bite = [&](const char* name) {
        auto& dino = *e.Find(name)->GetComponent<rap_cs>();
        dino.PlaySound("Bite", dino.CurrentFrame());
        std::string played = "nothing";
        for (const engine::Voice& v : e.Get<engine::Audio>().Voices())
            if (v.id > lastVoice_) std::tie(lastVoice_, played) = std::tuple(v.id, ClipName(v));
        return played;
    };
    EXPECT_EQ(bite("Own"), "Swallow");
    EXPECT_EQ(bite("Plain"), "Bite");
    // The description of Plain must spell out clips that its scene never mentions, so a clip found
    // under its own name counts as a setting too.
    const std::string plain = engine::SceneReader::Describe(*e.Find("Plain"));
    for (const char* setting :
         {R"("Smallstep":"dinosaurs/sounds/Smallstep")", R"("Smallsplash":"dinosaurs/sounds/Smallsplash")",
          R"("Rap1":"dinosaurs/sounds/Rap1")", R"("Rap6":"dinosaurs/sounds/Rap6")"})
        EXPECT_NE(plain.find(setting), std::string::npos) << setting << " in " << plain;
}

TEST_F(JumpingWalkers, TheGroundHoldsWithinHalfATenthOfAUnit) {
    // Each frame takes the body a tenth of the way to the ground at 0 before the test, so it stands at 0.9 of where
    // it began; it is on the ground while ten times its height rounds to 0 or less.
    const struct {
        // Dividing by 0.9 undoes the tenth that the first frame takes off: 0.06 / 0.9 starts at
        // about 0.0667 and stands at 0.06 when Onground is read.
        float start;
        bool onground;
    } cases[] = {
        {0.04f / 0.9f, true},   // 0.4 rounds to 0
        {0.06f / 0.9f, false},  // 0.6 rounds to 1
        {0.15f / 0.9f, false},  // 1.5 rounds to 2
        {-0.1f, true},          // below the ground
    };
    for (const auto& c : cases) {
        Reset();
        Spawn<rap_cs>({0, c.start, 0});
        // The flag starts as the opposite of what is expected, so the case passes only if this
        // frame writes it.
        Anim().SetBool("Onground", !c.onground);
        Frames(1);
        EXPECT_EQ(Anim().GetBool("Onground"), c.onground) << Body().Position().y;
    }
}

TEST_F(JumpingWalkers, TheLookBendsSpineNeckAndHeadAndTheArmsWithinItsLimits) {
    Spawn<rap_cs>();
    // Both axes ask for more than the species allows: 30 is cut to a yaw of 16 and -20 to a pitch
    // of -9. The roll follows from the two cut values.
    env_->engine->Get<engine::Input>().SetAxis("Mouse X", 30);
    env_->engine->Get<engine::Input>().SetAxis("Mouse Y", -20);
    Hold({K::Mouse1});
    Frames(2);
    EXPECT_EQ(Controller().SpineYaw(), 16);
    EXPECT_EQ(Controller().SpinePitch(), -9);
    EXPECT_EQ(Controller().SpineRoll(), -6);  // 16 x -9 / 24
    // The look enters the bone angles as x = -pitch = 9, y = roll = -6 and z = -yaw = -16. The
    // first spine bone and the head are each expected to have this same local turn, so the bend
    // adds up along the chain.
    const auto chain = engine::Quaternion::Euler(9, -6, -16);
    const std::string spine5 = "root/spine0/spine1/spine2/spine3/spine4/spine5";
    ExpectRotation(Bone("root/spine0").LocalRotation(), chain, "spine0");
    ExpectRotation(Bone(spine5 + "/neck0/neck1/neck2/neck3/head").LocalRotation(), chain, "head");
    ExpectRotation(Bone(spine5 + "/left arm0").LocalRotation(), engine::Quaternion::Euler(-72, 0, 0), "left arm");
    // The right arm turns about its own y axis, not its x axis.
    ExpectRotation(Bone(spine5 + "/right arm0").LocalRotation(), engine::Quaternion::Euler(0, -72, 0), "right arm");
    ExpectRotation(Bone("root/pelvis/tail0").LocalRotation(), engine::Quaternion::Identity(), "tail without sway");
}

TEST_F(JumpingWalkers, TheBodySettlesOnTheGroundUnlessIdleIs100) {
    Spawn<rap_cs>({0, 1, 0});
    Frames(1);
    EXPECT_NEAR(Body().Position().y, 0.9f, 1e-5f) << "a tenth of the way down each frame";
    EXPECT_FALSE(Anim().GetBool("Onground"));
    // After 61 frames in all, 0.9 to the power of 61 is left of the height, about 0.0016.
    Frames(60);
    EXPECT_TRUE(Anim().GetBool("Onground"));
    EXPECT_LT(Body().Position().y, 0.05f);

    Reset();
    Spawn<rap_cs>({0, 1, 0});
    // Idle 100 switches the pull to the ground off, so the height must be exactly 1 after ten
    // frames, not merely close to it.
    Anim().SetInteger("Idle", 100);
    Frames(10);
    EXPECT_EQ(Body().Position().y, 1);
}

// A patrol's steering is its own: a tilt correction that wrote `ang` under AI stayed there, and the dinosaur veered.
TEST_F(JumpingWalkers, ATiltBeyond25DegreesSteersThePlayerButNotAPatrol) {
    for (const bool ai : {false, true}) {
        Reset();
        Spawn<rap_cs>();
        Controller().AI = ai;
        Body().SetRotation(engine::Quaternion::Euler(0, 0, 40));  // rolled: it steers towards -2
        // One frame moves ang only from 0 to -0.1 on its way to -2. The patrol has the same tilt
        // and must keep 0.
        Frames(1);
        EXPECT_NEAR(Controller().Ang(), ai ? 0 : -0.1f, 1e-6f) << (ai ? "patrol" : "player");
    }
}

TEST_F(JumpingWalkers, AStandingJumpRisesAtAFixedRateAndLandsOnTheGround) {
    Spawn<rap_cs>();
    Frames(2);
    Hold({K::Space});
    ASSERT_TRUE(Until("StandJumpUp"));
    // Space is let go once the jump has begun, so that no key asks for another on landing and the
    // way leads back to StandA.
    Hold({});
    while (Anim().CurrentState().normalizedTime <= 0.45f) Frames(1);
    // The rise is measured past 0.45 of the take-off and over one frame: 0.36 x 0.25 = 0.09 units.
    const float y = Body().Position().y;
    Frames(1);
    EXPECT_NEAR(Body().Position().y - y, 0.36f * 0.25f, 1e-5f);
    ASSERT_TRUE(Until("JumpLoop"));
    EXPECT_GT(Body().Position().y, 1);
    EXPECT_FALSE(Anim().GetBool("Onground"));
    ASSERT_TRUE(Until("StandJumpDown", 300));
    ASSERT_TRUE(Until("StandA", 300));
    // The body closes a tenth of the remaining gap each frame, so 60 frames leave less than a
    // five-hundredth of it.
    Frames(60);
    EXPECT_NEAR(Body().Position().y, 0, 0.05f);
}

TEST_F(JumpingWalkers, KeysReachEveryStateOfTheGraphAndNoneTraps) {
    for (const bool dilo : {false, true}) {
        Reset();
        if (dilo)
            Spawn<dilo_cs>();
        else
            Spawn<rap_cs>();
        std::set<std::string> seen;
        auto play = [&](const std::vector<KeyCode>& keys, int frames) {
            Hold(keys);
            for (int i = 0; i < frames; ++i) {
                Frames(1);
                // The state is noted after every single frame, since one that lasts only a few
                // frames would be missed by looking at the end of a press.
                seen.insert(State());
            }
        };
        // The rows run as one unbroken play, so each begins in the state the row before left, and
        // their order matters. Many presses last only 10 frames, to start a move, and the longer
        // row after them gives it time to play out.
        const struct {
            std::vector<KeyCode> keys;
            int frames;
        } script[] = {
            {{K::W}, 100},
            {{K::W, K::Alpha1}, 10},
            {{K::W}, 80},
            {{K::W, K::Mouse0}, 10},
            {{K::W}, 80},
            {{}, 80},
            {{K::LeftShift, K::W}, 100},
            {{K::LeftShift, K::W, K::Alpha1}, 10},
            {{K::LeftShift, K::W}, 80},
            {{K::LeftShift, K::W, K::Mouse0}, 10},
            {{K::LeftShift, K::W}, 80},
            {{K::LeftShift, K::W, K::Space}, 10},
            {{K::LeftShift, K::W}, 250},
            {{}, 80},
            {{K::LeftControl, K::W}, 60},
            {{K::LeftControl, K::W, K::Alpha1}, 60},
            {{}, 80},
            {{K::S}, 60},
            {{K::S, K::Alpha1}, 60},
            {{}, 80},
            {{K::A}, 40},
            {{}, 20},
            {{K::D}, 40},
            {{}, 20},
            {{K::Space}, 10},
            {{}, 250},
            {{K::Space}, 10},
            {{}, 60},
            {{K::Mouse0}, 200},
            {{}, 80},
            {{K::LeftControl}, 10},
            {{}, 80},
            {{K::Mouse0}, 10},
            {{}, 80},
            {{K::Alpha7}, 10},
            {{}, 80},
            {{K::Alpha6}, 10},
            {{}, 80},
            {{K::Alpha1}, 10},
            {{}, 80},
            {{K::Alpha3}, 10},
            {{}, 80},
            {{K::Alpha4}, 10},
            {{}, 80},
            {{K::E}, 150},
            {{}, 100},
            {{K::Alpha5}, 150},
            {{}, 100},
            {{K::Alpha8}, 100},
            {{}, 150},
        };
        for (const auto& s : script) play(s.keys, s.frames);
        const std::string p(Controller().Prefix());
        for (const char* state :
             {"StandA",     "Walk",           "WalkGrowl",   "StandToWalk",   "WalkToStand", "Run",
              "RunGrowl",   "RunToStand",     "Steps+",      "Steps-",        "StepsGrowl+", "StepsGrowl-",
              "Strafe+",    "Strafe-",        "StandJumpUp", "StandJumpDown", "RunJumpUp",   "RunJumpDown",
              "JumpLoop",   "JumpLoopAttack", "JumpAttack",  "AttackA",       "AttackB",     "GroundAttack",
              "RunAttackA", "RunAttackB",     "StandC",      "StandD",        "StandE",      "EatA",
              "EatB",       "StandEat",       "Sleep+",      "Sleep-",        "SleepLoop",   "Die",
              "Rise"})
            EXPECT_TRUE(seen.contains(p + "|" + state)) << p << "|" << state;
        if (p == "Dilo") EXPECT_TRUE(seen.contains("Dilo|StandB"));
        // A state without a way out would still hold the dinosaur after the last 150 frames
        // without keys, so ending in StandA is the check against traps.
        EXPECT_EQ(State(), p + "|StandA") << "back at rest";
    }
}

/// Two skinned meshes of 10 and 20 triangles in front of a camera, with body and eye textures to choose from.
void DressWithMeshes(engine::SceneObject& dino) {
    engine::Engine& e = dino.GetEngine();
    for (const int triangles : {10, 20}) {
        engine::SceneObject& part = e.CreateObject("Skin");
        part.transform.SetParent(&dino.transform, false);
        auto& r = part.AddComponent<engine::SkinnedMeshRenderer>();
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->positions = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        // Only the number of indices counts, three to a triangle. All of them point to vertex 0,
        // so the triangles have no area.
        mesh->indices.assign(static_cast<std::size_t>(triangles) * 3, 0);
        mesh->Finish();
        r.sharedMesh = mesh;
        r.Materials().resize(2);
    }
    auto* c = dino.GetComponent<SpeciesController>();
    // Every entry is a texture object of its own, so that a wrong index shows: SkinB must yield
    // skin[1] and Type7 eyes[7].
    for (int i = 0; i < 3; ++i) c->skin.push_back(std::make_shared<engine::Texture>());
    for (int i = 0; i < 16; ++i) c->eyes.push_back(std::make_shared<engine::Texture>());
    c->BodySkin = skinselect::SkinB;
    c->EyesSkin = eyesselect::Type7;
    c->LodLevel = lodselect::Lod_1;
    engine::SceneObject& camera = e.CreateObject("Camera");
    camera.transform.SetPosition({0, 0.5f, -5});
    camera.AddComponent<engine::Camera>();
}

TEST_F(JumpingWalkers, SkinsEyesLevelAndTrianglesGoToTheRenderers) {
    const struct {
        bool troo;
        const char* infos;
        bool eyesOnFirst;
    } cases[] = {{false, "20 triangles", true}, {true, "30 triangles", false}};  // Troo counts its first twice
    for (const auto& c : cases) {
        Reset();
        if (c.troo)
            Spawn<troo_cs>({}, DressWithMeshes);
        else
            Spawn<rap_cs>({}, DressWithMeshes);
        Frames(3);
        SpeciesController& s = Controller();
        EXPECT_EQ(s.infos, c.infos);
        std::vector<engine::SkinnedMeshRenderer*> parts;
        dino_->GetComponentsInChildren(parts);
        ASSERT_EQ(parts.size(), 2u);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(parts[i]->Materials()[0].mainTexture, s.skin[1]);
            // On the Troo the first part gets no eyes: its second material must still be without a
            // texture, while the other part carries eyes[7].
            const bool eyes = i > 0 || c.eyesOnFirst;
            EXPECT_EQ(parts[i]->Materials()[1].mainTexture, eyes ? s.eyes[7] : nullptr) << i;
        }
        EXPECT_EQ(dino_->GetComponent<engine::LodGroup>()->ForcedLevel(), 1);
        EXPECT_EQ(Body().LocalScale(), (Vector3{0.25f, 0.25f, 0.25f}));
        EXPECT_EQ(dino_->GetComponent<engine::RigidBody>()->Mass(), 0.25f * 8);
    }
}

TEST_F(JumpingWalkers, AMissingBoneIsToldOnceAndLeftOut) {
    Spawn<rap_cs>({}, [](engine::SceneObject& dino) {
        engine::Transform* tail = dino.transform.Find("Rap/root/pelvis/tail0/tail1/tail2/tail3/tail4/tail5");
        dino.GetEngine().Destroy(tail->Object());
    });
    Frames(1);  // the tail goes at the end of the frame; a new dinosaur finds it gone
    // Emptied here so that only lines written from the copy onwards are counted.
    env_->log.clear();
    // The copy is made from a dinosaur that has already lost the end of its tail, so its own
    // search for bones comes up short. dino_ then points to it, so that the fixture's helpers act
    // on the copy.
    auto& second = env_->engine->Instantiate(*dino_);
    dino_ = &second;
    Hold({K::W});
    // A report on every frame would fill the log with hundreds of lines here, where one for each
    // lost bone is expected.
    Frames(100);
    EXPECT_EQ(Parameter("State"), 1);
    std::size_t lines = 0;
    for (std::size_t at = env_->log.find("no bone"); at != std::string::npos; at = env_->log.find("no bone", at + 1))
        ++lines;
    EXPECT_EQ(lines, 7u) << "tail5 to tail11, once each\n" << env_->log;
    EXPECT_EQ(env_->log.find("Exception"), std::string::npos);
}

}  // namespace
}  // namespace dinosaurs::testing
