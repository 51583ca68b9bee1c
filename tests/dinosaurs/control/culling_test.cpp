// Dinosaurs in and out of a camera's view, with their animation switched by the culling components.

#include "dinosaurs/control/culling.hpp"
#include "dinosaurs/dinosaur_fixture.hpp"
#include "dinosaurs/species/jumping_walkers.hpp"

namespace dinosaurs::testing {
namespace {

class CullingTest : public DinosaurTest {
protected:
    /// A raptor at the origin with a box drawn about it, and a camera 10 behind it, looking at it or away.
    engine::SceneObject& Herd() {
        engine::SceneObject& dino = Spawn<rap_cs>();
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->positions = {{-1, 0, -1}, {1, 0, -1}, {1, 2, 1}, {-1, 2, 1}};
        mesh->indices = {0, 1, 2, 0, 2, 3};
        mesh->subMeshes = {{0, 6, 0}};
        mesh->materials = {{}};
        mesh->Finish();
        dino.SetActive(false);
        dino.AddComponent<engine::MeshRenderer>().mesh = mesh;
        dino.SetActive(true);
        engine::SceneObject& camera = env_->engine->CreateObject("Camera");
        camera.transform.SetPosition({0, 1, -10});
        camera.AddComponent<engine::Camera>();
        camera_ = &camera.transform;
        return dino;
    }
    void Look(bool atTheDinosaur) { camera_->SetEulerAngles({0, atTheDinosaur ? 0.0f : 180.0f, 0}); }
    float Time() { return Anim().CurrentState().normalizedTime; }
    engine::Transform* camera_ = nullptr;
};

TEST_F(CullingTest, TheCheckerRaisesEachChangeOnceAndRunsTheAnimationOnlyInView) {
    engine::SceneObject& dino = Herd();
    Look(false);
    auto& checker = dino.AddComponent<DinoVisibilityChecker>();
    int shown = 0, hidden = 0;
    checker.OnVisible().Subscribe([&] { ++shown; });
    checker.OnInvisible().Subscribe([&] {
        EXPECT_TRUE(checker.IsVisible()) << "handlers see the old value";
        ++hidden;
    });
    Frames(10);  // one check, 0.1 s in: out of view, so the animation stops and nothing is raised
    EXPECT_FALSE(Anim().Enabled());
    EXPECT_EQ(shown + hidden, 0);
    const float frozen = Time();
    Frames(20);
    EXPECT_EQ(Time(), frozen) << "a culled dinosaur's clips advanced";

    Look(true);
    Frames(10);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(Anim().Enabled());
    checker.SetEnabled(false);
    checker.SetEnabled(true);
    Frames(30);
    EXPECT_EQ(shown, 1) << "re-enabling the checker in view raised it again";
    EXPECT_GT(Time(), frozen);

    Look(false);
    Frames(10);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(Anim().Enabled());
}

TEST_F(CullingTest, OneSeenRendererOfSeveralIsEnough) {
    engine::SceneObject& dino = Herd();
    Look(true);
    // The seen level on a child, the other far out of view; the dinosaur switched on with its checker.
    engine::SceneObject& nearLevel = env_->engine->CreateObject("NearLevel");
    nearLevel.transform.SetParent(&dino.transform, false);
    nearLevel.AddComponent<engine::MeshRenderer>().mesh = dino.GetComponent<engine::MeshRenderer>()->mesh;
    engine::SceneObject& farLevel = env_->engine->CreateObject("FarLevel");
    farLevel.transform.SetParent(&dino.transform, false);
    farLevel.transform.SetLocalPosition({0, 0, -500});
    farLevel.AddComponent<engine::MeshRenderer>().mesh = nearLevel.GetComponent<engine::MeshRenderer>()->mesh;
    env_->engine->Destroy(*dino.GetComponent<engine::MeshRenderer>());
    dino.SetActive(false);
    auto& checker = dino.AddComponent<DinoVisibilityChecker>();
    dino.SetActive(true);
    Frames(10);
    EXPECT_TRUE(checker.IsVisible());
    EXPECT_TRUE(Anim().Enabled());
}

TEST_F(CullingTest, HideAnimationFollowsItsRenderersNotices) {
    engine::SceneObject& dino = Herd();
    Look(false);
    dino.AddComponent<HideAnimation>();
    Frames(2);
    EXPECT_FALSE(Anim().Enabled());
    Look(true);
    Frames(2);
    EXPECT_TRUE(Anim().Enabled());
    Look(false);
    Frames(2);
    EXPECT_FALSE(Anim().Enabled());
}

TEST_F(CullingTest, ATurningDinosaurOutOfViewDoesNotWindItselfUp) {
    engine::SceneObject& dino = Herd();
    Look(false);
    dino.AddComponent<DinoVisibilityChecker>();
    Hold({KeyCode::W, KeyCode::D});  // walking and steering: the tail sways against the turn
    Frames(120);
    ASSERT_FALSE(Anim().Enabled());
    ASSERT_NE(Controller().Balance(), 0);
    const engine::Quaternion before = Bone("root/pelvis/tail0").LocalRotation();
    Frames(30);
    EXPECT_EQ(Bone("root/pelvis/tail0").LocalRotation(), before);
}

}  // namespace
}  // namespace dinosaurs::testing
