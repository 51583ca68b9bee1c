#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/drawn_motion.hpp"
#include "engine/scene/engine.hpp"

using namespace engine;

namespace {

/// Flies a metre along x every physics step, as the species controllers move their bodies.
class Stepper final : public Component {
public:
    void OnPhysicsStep() override { Object().transform.Translate({1, 0, 0}, Space::World); }
};

/// Keeps its object 10 m behind and 3 m above the body every frame, as the park's camera does.
class Chaser final : public Component {
public:
    Ref<SceneObject> body;
    void OnFrame() override { Object().transform.SetPosition(body->transform.Position() + Vector3{-10, 3, 0}); }
};

/// Moves its object and another by `by` in the next frame's routines, as an origin shift moves everything.
class Shifter final : public Component {
public:
    Ref<SceneObject> other;
    Vector3 by;
    bool armed = false;

private:
    void OnStart() override { Start(Run()); }
    Routine Run() {
        for (;;) {
            if (armed) {
                armed = false;
                Object().transform.Translate(by, Space::World);
                if (other) other->transform.Translate(by, Space::World);
            }
            co_yield NextFrame{};
        }
    }
};

struct Flight {
    Engine engine;
    SceneObject& body = engine.CreateObject("Body");
    SceneObject& camera = engine.CreateObject("Camera");
    DrawnMotion& drawn = engine.Get<DrawnMotion>();

    Flight() {
        engine.GetLog().echo = false;
        body.AddComponent<Stepper>();
        drawn.Track(body);
        camera.AddComponent<Chaser>().body = body;
        drawn.Follow(camera, &body);
    }
    float DrawnX() const { return drawn.DrawnPosition(body.transform).x; }
};

// At 60 frames a second one frame in six runs no physics step: the body's pose repeats there, its drawn pose never.
TEST(DrawnMotion, ABodyMovedInStepsIsDrawnBetweenThemInEveryFrame) {
    Flight f;
    int repeats = 0;
    float lastX = 0, lastDrawn = f.DrawnX();
    for (int frame = 1; frame <= 60; ++frame) {
        f.engine.RunFrame(1.0f / 60);
        const float x = f.body.transform.Position().x, shown = f.DrawnX();
        if (x == lastX) ++repeats;
        // A step behind the clock, once there has been one: one metre every 0.02 s, less the step under way.
        if (frame > 1) {
            EXPECT_GT(shown, lastDrawn) << "frame " << frame;
            EXPECT_NEAR(shown, static_cast<float>(frame) / 60 / 0.02f - 1, 2e-3f) << "frame " << frame;
        }
        // The physics pose is left alone: whole steps, for scripts, rays and saves.
        EXPECT_EQ(x, std::round(x));
        lastX = x;
        lastDrawn = shown;
    }
    EXPECT_EQ(repeats, 10);
    // The camera that follows it is drawn moved with it, so that it keeps its place to the body.
    const Vector3 apart = f.drawn.DrawnPosition(f.camera.transform) - f.drawn.DrawnPosition(f.body.transform);
    EXPECT_LT(Distance(apart, {-10, 3, 0}), 1e-4f);
}

// A move between steps is drawn whole in the frame it is made: neither a shift of everything nor a teleport is
// eased across, and a shift leaves the picture, the camera's view of the body, as it was.
TEST(DrawnMotion, MovesBetweenStepsAreDrawnWholeAtOnce) {
    Flight f;
    auto& shifter = f.body.AddComponent<Shifter>();
    shifter.other = f.camera;
    for (int i = 0; i < 17; ++i) f.engine.RunFrame(1.0f / 60);
    for (const Vector3 by : {Vector3{-400, 0, 200}, Vector3{0, 50, 0}}) {
        const Vector3 before = f.drawn.DrawnPosition(f.body.transform);
        shifter.by = by;
        shifter.armed = true;
        f.engine.RunFrame(1.0f / 60);
        const Vector3 moved = f.drawn.DrawnPosition(f.body.transform) - before - by;
        EXPECT_GT(moved.x, 0.5f) << "the flight goes on as before";
        EXPECT_LT(moved.x, 1.5f);
        EXPECT_NEAR(moved.y, 0, 1e-3f);
        EXPECT_NEAR(moved.z, 0, 1e-3f);
        EXPECT_LT(
            Distance(f.drawn.DrawnPosition(f.camera.transform) - f.drawn.DrawnPosition(f.body.transform), {-10, 3, 0}),
            1e-3f);
    }
}

/// Turns its object toward the body every frame, as a camera locked on a dinosaur does; or, `over`, keeps it
/// over the body at its own height.
class Looker final : public Component {
public:
    Ref<SceneObject> body;
    bool over = false;
    void OnFrame() override {
        const Vector3 at = body->transform.Position();
        if (over)
            Object().transform.SetPosition({at.x, Object().transform.Position().y, at.z});
        else
            Object().transform.LookAt(at);
    }
};

// A follower that keeps its height over the body moves with it across the ground only, and one that stays where
// it is and looks at the body turns to where the body is drawn.
TEST(DrawnMotion, FollowersAboveOrLookingAtTheBodyAreDrawnWithItsDrawnPose) {
    Flight f;
    f.body.transform.SetPosition({0, 2, 0});
    SceneObject& above = f.engine.CreateObject("Above");
    above.transform.SetPosition({0, 50, 0});
    auto& keeper = above.AddComponent<Looker>();
    keeper.body = f.body;
    keeper.over = true;
    f.drawn.Follow(above, &f.body, FollowKind::AlongXZ);
    SceneObject& watcher = f.engine.CreateObject("Watcher");
    watcher.transform.SetPosition({0, 2, -10});
    watcher.AddComponent<Looker>().body = f.body;
    f.drawn.Follow(watcher, &f.body, FollowKind::Aimed);
    for (int i = 0; i < 26; ++i) f.engine.RunFrame(1.0f / 60);
    const Vector3 body = f.drawn.DrawnPosition(f.body.transform);
    ASSERT_GT(Distance(body, f.body.transform.Position()), 0.1f) << "a frame between steps";

    const Vector3 over = f.drawn.DrawnPosition(above.transform);
    EXPECT_NEAR(over.x, body.x, 1e-4f);
    EXPECT_NEAR(over.z, body.z, 1e-4f);
    EXPECT_EQ(over.y, 50);

    EXPECT_EQ(f.drawn.DrawnPosition(watcher.transform), watcher.transform.Position());
    const Vector3 aim = f.drawn.Offset(watcher.transform).MultiplyVector(watcher.transform.Forward());
    EXPECT_LT(Distance(Normalize(aim), Normalize(body - watcher.transform.Position())), 1e-4f);
}

TEST(DrawnMotion, AnUntrackedOrDestroyedObjectIsDrawnWhereItIs) {
    Flight f;
    for (int i = 0; i < 5; ++i) f.engine.RunFrame(1.0f / 60);
    f.drawn.Untrack(f.body);
    f.engine.RunFrame(1.0f / 60);
    EXPECT_EQ(f.DrawnX(), f.body.transform.Position().x);
    f.drawn.Track(f.body);
    f.engine.RunFrame(1.0f / 60);
    f.engine.Destroy(f.body);
    f.engine.RunFrame(1.0f / 60);
    EXPECT_EQ(f.drawn.DrawnPosition(f.camera.transform), f.camera.transform.Position());
}

}  // namespace
