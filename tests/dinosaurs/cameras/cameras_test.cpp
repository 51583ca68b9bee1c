// The park, showcase and small cameras, on real dinosaurs over the fixture's ground.

#include "dinosaurs/cameras/camera_controller.hpp"
#include "dinosaurs/cameras/showcase_camera.hpp"
#include "dinosaurs/cameras/small_cameras.hpp"
#include "dinosaurs/dinosaur_fixture.hpp"
#include "dinosaurs/species/jumping_walkers.hpp"
#include "dinosaurs/species/two_stance_walkers.hpp"
#include "engine/ui/widgets.hpp"

namespace dinosaurs::testing {
namespace {

using engine::Vector2;

void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class CameraTest : public DinosaurTest {
protected:
    template <class C>
    C& Camera(Vector3 at = {}) {
        engine::SceneObject& o = env_->engine->CreateObject("Camera");
        o.transform.SetPosition(at);
        o.AddComponent<engine::Camera>();
        return o.AddComponent<C>();
    }
    engine::Input& In() { return env_->engine->Get<engine::Input>(); }
    void Wheel(float steps, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            In().AddWheel(steps);
            Frames(1);
        }
    }
    /// A press and release of the left button at a point of the window, as a user's click, and the pass after it
    /// in which the panel writes what the click set.
    void Click(Vector2 at) {
        In().SetPointer(at);
        Frames(1);
        In().SetKey(KeyCode::Mouse0, true);
        Frames(1);
        In().SetKey(KeyCode::Mouse0, false);
        Frames(2);
    }
};

TEST_F(CameraTest, TheParkCameraFramesTheSpeciesByItsFirstChildsName) {
    engine::SceneObject& rex = Spawn<rex_cs>();
    rex.tag = "Dino";
    Controller().AI = true;
    auto& cam = Camera<CameraController>({3, 4, 5});
    Frames(1);
    // "Rex" at 0.25 and the default zoom of -5: 20 up and 35 + 5 behind, quartered.
    ExpectNear(cam.DistanceVector(), {0, 5, -10});
    rex.transform.GetChild(0).Object().name = "Rex2";  // matches no row: the framing stays
    Frames(1);
    ExpectNear(cam.DistanceVector(), {0, 5, -10});
}

TEST_F(CameraTest, BeforeAnyMatchTheOffsetIsTheZoomAloneAndWithoutDinosaursNothingMoves) {
    Spawn<rex_cs>();  // not tagged
    engine::SceneObject& unknown = env_->engine->CreateObject("Unknown");
    env_->engine->CreateObject("rex").transform.SetParent(&unknown.transform);
    unknown.tag = "Dino";
    auto& cam = Camera<CameraController>();
    Frames(1);
    ExpectNear(cam.DistanceVector(), {0, 0, -5});

    Reset();
    Spawn<rex_cs>();  // not tagged, and no targets given
    auto& still = Camera<CameraController>({1, 2, 3});
    Frames(3);
    ExpectNear(still.Object().transform.Position(), {1, 2, 3});
}

TEST_F(CameraTest, TheChaseFollowsTheHeadingTheShortWayAcrossTheSeam) {
    engine::SceneObject& rex = Spawn<rex_cs>();
    Controller().AI = true;
    rex.transform.SetEulerAngles({0, 350, 0});
    auto& cam = Camera<CameraController>();
    cam.Targets = {&rex};
    Frames(1);
    EXPECT_NEAR(cam.Yaw(), -0.5f, 1e-4f);  // 5 % of the 10 degrees from 0 to 350, downwards
}

TEST_F(CameraTest, ACameraBelowTheGroundRaisesItsPitchByTheMissingHeight) {
    engine::SceneObject& rex = Spawn<rex_cs>();
    Controller().AI = true;
    auto& cam = Camera<CameraController>();
    cam.Targets = {&rex};
    cam.MinHeight = -60;
    Frames(1);
    EXPECT_EQ(cam.Pitch(), 0) << "level, the camera stands 5 above the ground: nothing to raise";
    // Pitched down by p, the candidate stands 5 cos(p) + 10 sin(p) high: about -0.67 at -30, 1.17 too low.
    const float p = -30;
    const float candidate = 5 * std::cos(p * engine::kDegToRad) + 10 * std::sin(p * engine::kDegToRad);
    In().SetKey(KeyCode::Mouse2, true);
    In().SetAxis("Mouse Y", -p / 3);  // the chase pitches by -3 a unit
    Frames(1);
    In().SetAxis("Mouse Y", 0);
    EXPECT_NEAR(cam.Pitch(), p + (0.5f - candidate), 0.02f);  // the rex itself settles a little
}

TEST_F(CameraTest, TheWheelMovesTheZoomSlider) {
    engine::SceneObject& rex = Spawn<rex_cs>();
    Controller().AI = true;
    engine::SceneObject& canvas = env_->engine->CreateObject("Slider");
    canvas.AddComponent<engine::UiRect>();
    auto& slider = canvas.AddComponent<engine::Slider>();
    slider.minValue = -25;
    slider.maxValue = 0;
    auto& cam = Camera<CameraController>();
    cam.Targets = {&rex};
    cam.zoomSlider = &slider;
    Frames(1);
    EXPECT_EQ(slider.Value(), -5);
    Wheel(-1);  // a step of the wheel is a tenth of the axis, times the sensitivity of 5
    EXPECT_EQ(slider.Value(), -5.5f);
    Frames(5);
    EXPECT_EQ(slider.Value(), -5.5f) << "the wheel's zoom must stay";
    ExpectNear(cam.DistanceVector(), {0, 5, (-5.5f - 35) * 0.25f});
}

TEST_F(CameraTest, TheShowcaseZoomStepsByTwoBetweenMinusSixtyAndTwo) {
    Spawn<rex_cs>().tag = "Dino";
    Controller().AI = true;
    auto& cam = Camera<camera_cs>();
    Frames(1);
    Wheel(1, 3);
    EXPECT_EQ(cam.Zoom(), 2);
    Wheel(-1, 31);
    EXPECT_EQ(cam.Zoom(), -60);
    Wheel(-1);
    EXPECT_EQ(cam.Zoom(), -60);
    Wheel(1, 25);
    EXPECT_EQ(cam.Zoom(), -10);
    // "Rex" at 0.25 with a zoom of -10: 20 up and 35 + 10 behind, quartered.
    ExpectNear(cam.DistanceVector(), {0, 5, -11.25f});
}

TEST_F(CameraTest, TheFreeOrbitsPitchStaysWithinItsLimitsButItsDragDoesNot) {
    Spawn<rex_cs>().tag = "Dino";
    Controller().AI = true;
    auto& cam = Camera<camera_cs>();
    Frames(1);
    In().SetKey(KeyCode::Mouse2, true);
    In().SetAxis("Mouse Y", -20);  // `y` grows by 50 a frame, past the upper limit of 15
    Frames(4);
    EXPECT_EQ(cam.Pitch(), 200);
    EXPECT_NEAR(engine::DeltaAngle(0, cam.Object().transform.EulerAngles().x), 15, 1e-3f);
    In().SetAxis("Mouse Y", 0);
}

TEST_F(CameraTest, ThePanelOpensAtTheLeftEdgeAndEditsTheDinosaurInView) {
    Spawn<rap_cs>().tag = "Dino";
    Controller().AI = false;
    auto& cam = Camera<camera_cs>();
    In().SetPointer({600, 300});
    Frames(2);
    EXPECT_FALSE(cam.gui);
    EXPECT_EQ(cam.FullName(), "Velociraptor");
    In().SetPointer({10, 300});
    Frames(1);
    EXPECT_TRUE(cam.gui);
    for (int i = 0; i < 3; ++i) Click({160, 460});  // body skin: 1, 2, 0
    EXPECT_EQ(Controller().BodySkin, skinselect::SkinA);
    Click({160, 460});
    EXPECT_EQ(Controller().BodySkin, skinselect::SkinB);
    Click({160, 440});  // AI
    EXPECT_TRUE(Controller().AI);
    for (int i = 0; i < 3; ++i) Click({160, 400});  // level of detail: 0, 1, 2
    EXPECT_EQ(Controller().LodLevel, lodselect::Lod_2);
    Click({160, 400});
    EXPECT_EQ(Controller().LodLevel, lodselect::Auto);
    Click({120, 300});  // wireframe
    EXPECT_TRUE(cam.wireframe);
    Frames(1);
    EXPECT_TRUE(cam.GetComponent<engine::Camera>()->wireframe);
    Click({120, 280});  // camera mode
    EXPECT_EQ(cam.cammode, 1);

    In().SetPointer({241, 300});
    Frames(1);
    EXPECT_FALSE(cam.gui);
    Controller().BodySkin = skinselect::SkinC;  // the panel, closed, no longer writes
    Frames(2);
    EXPECT_EQ(Controller().BodySkin, skinselect::SkinC);
}

TEST_F(CameraTest, AGoneDinosaurIsToldOnceAndTheCamerasStayPut) {
    engine::SceneObject& rex = Spawn<rex_cs>();
    rex.tag = "Dino";
    auto& park = Camera<CameraController>({1, 2, 3});
    auto& showcase = Camera<camera_cs>({4, 5, 6});
    Frames(2);
    env_->engine->Destroy(rex);
    Frames(1);
    park.Object().transform.SetPosition({1, 2, 3});
    showcase.Object().transform.SetPosition({4, 5, 6});
    Frames(10);
    ExpectNear(park.Object().transform.Position(), {1, 2, 3});
    ExpectNear(showcase.Object().transform.Position(), {4, 5, 6});
    int lines = 0;
    for (std::size_t at = env_->log.find("is gone"); at != std::string::npos; at = env_->log.find("is gone", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2) << env_->log;
}

TEST_F(CameraTest, MouseLookReadsAnUpwardPitchAsSigned) {
    // Pitched up by 10, the local X angle reads 350: as a signed angle it is -10, a pitch of 10 within the limits.
    Spawn<rap_cs>();
    auto& look = Camera<MouseLookImproved>();
    look.Object().transform.SetLocalEulerAngles({-10, 30, 0});
    Frames(2);
    EXPECT_NEAR(look.RotationY(), 10, 1e-3f);
    EXPECT_NEAR(engine::DeltaAngle(0, look.Object().transform.LocalEulerAngles().x), -10, 1e-3f);
}

TEST_F(CameraTest, TheSmallScriptsMoveAsTheirAxesAndTargetsSay) {
    Spawn<rap_cs>();
    auto& look = Camera<MouseLookImproved>();
    look.axes = RotationAxes::MouseX;
    In().SetAxis("Mouse Y", 3);
    In().SetAxis("Mouse X", 1);
    Frames(1);
    EXPECT_NEAR(engine::DeltaAngle(0, look.Object().transform.LocalEulerAngles().x), 0, 1e-3f);
    EXPECT_NEAR(look.Object().transform.LocalEulerAngles().y, 15, 1e-3f);

    engine::SceneObject& follower = env_->engine->CreateObject("Follower");
    follower.transform.SetPosition({0, 7, 0});
    auto& follow = follower.AddComponent<FollowXZ>();
    follow.target = &Body().Object();
    Body().SetPosition({4, 2, -3});
    Frames(1);
    ExpectNear(follower.transform.Position(), {4, 7, -3});

    engine::SceneObject& flyer = env_->engine->CreateObject("Flyer");
    flyer.AddComponent<CameraFly>();
    In().SetAxis("Vertical", 1);
    In().SetAxis("Horizontal", 1);
    Frames(1);  // kStep seconds at 30 a second along both axes
    ExpectNear(flyer.transform.Position(), {30 * kStep, 0, 30 * kStep});
}

TEST_F(CameraTest, AStopCameraTellsWhenItTouchesTheGroundByItsExactName) {
    Spawn<rap_cs>({0, 0, 50});
    Frames(1);
    engine::SceneObject& ledge = env_->engine->CreateObject("Ground ledge");
    ledge.transform.SetPosition({100, 50, 0});
    ledge.AddComponent<engine::BoxCollider>().size = {10, 10, 10};
    for (const Vector3 at : {Vector3{0, 0, 0}, Vector3{100, 50, 0}}) {
        engine::SceneObject& o = env_->engine->CreateObject("Camera");
        o.transform.SetPosition(at);
        auto& sphere = o.AddComponent<engine::SphereCollider>();
        sphere.isTrigger = true;
        sphere.radius = 1;
        auto& body = o.AddComponent<engine::RigidBody>();  // a contact needs a body on one side
        body.useGravity = false;
        body.isKinematic = true;
        o.AddComponent<StopCamera>();
    }
    env_->log.clear();
    Frames(5);
    EXPECT_EQ(env_->log, "Ground\n") << "once, when the contact began; the ledge's name only begins with it";
}

}  // namespace
}  // namespace dinosaurs::testing
