// The player's skin key and smooth turn, the limit walls, and the display dinosaurs' one action.

#include "dinosaurs/control/player_control.hpp"
#include "dinosaurs/control/limited_controls.hpp"
#include "dinosaurs/dinosaur_fixture.hpp"
#include "dinosaurs/species/flyers.hpp"
#include "dinosaurs/species/jumping_walkers.hpp"

namespace dinosaurs::testing {
namespace {

// Drives the controls a player or a display puts on a dinosaur, by holding keys, adding trigger
// walls or calling the controls directly, then reads back skin, rotation, input lock, animator
// parameters and log. Time is counted in frames of 0.02 s, so 50 frames make a second and a check
// can be placed inside or just past a turn, its hold or a lock. A control that must be set up
// before it wakes is added while its object is switched off. Case tables that need a clean start
// call Reset, which throws away the engine and the dinosaur, so references taken in one case must
// not be used in the next.
class PlayerControlTest : public DinosaurTest {
protected:
    // The second frame runs with nothing held, so that the next call counts as a new key press and
    // not as the same key still down.
    void Press(KeyCode key) {
        Hold({key});
        Frames(1);
        Hold({});
        Frames(1);
    }
    // The smallest angle between the body's present rotation and `q`, in degrees; it falls to 0 as
    // a turn arrives.
    float AngleTo(engine::Quaternion q) { return engine::Angle(Body().Rotation(), q); }
};

TEST_F(PlayerControlTest, TheSkinKeyCyclesEverySkinOfTheObject) {
    engine::SceneObject& dino = Spawn<rap_cs>();
    auto& limited = dino.AddComponent<DinoControlsLimited>();
    auto& control = dino.AddComponent<DinoController>();
    // From 2 the step wraps to 0. Starting values outside the three skins come back into range as
    // well: both 5 and -1 lead to 0.
    const struct {
        int from, to;
    } cases[] = {{0, 1}, {1, 2}, {2, 0}, {5, 0}, {-1, 0}};
    for (const auto& c : cases) {
        control.SelectedBody = c.from;
        Press(KeyCode::K);
        EXPECT_EQ(control.SelectedBody, c.to) << c.from;
        // One press must reach three copies of the choice: the control's own number, the species
        // controller's skin and the display control's skin. If one were left behind, parts of the
        // dinosaur would disagree about the skin.
        EXPECT_EQ(static_cast<int>(Controller().BodySkin), c.to) << c.from;
        EXPECT_EQ(static_cast<int>(limited.BodySkin), c.to) << c.from;
    }
}

TEST_F(PlayerControlTest, ATurnTakesASecondAndHoldsOffOthersForAnother) {
    engine::SceneObject& dino = Spawn<rap_cs>();
    auto& control = dino.AddComponent<DinoController>();
    const engine::Quaternion target = engine::Quaternion::Euler(0, 90, 0);
    control.RotateDinosaurToQuaternion(target);
    EXPECT_TRUE(control.IsRotating());
    // 25 frames of 0.02 s are 0.5 s, so 45 of the 90 degrees should be left; the margin of 3
    // allows for the frame in which the turn starts.
    Frames(25);  // half a second: about half way
    EXPECT_NEAR(AngleTo(target), 45, 3);
    // 51 frames in all, 1.02 s: the turn has just arrived and its hold of a second has begun,
    // which the next request relies on.
    Frames(26);
    EXPECT_LT(AngleTo(target), 0.01f);
    control.RotateDinosaurToQuaternion(engine::Quaternion::Euler(0, 270, 0));  // during the hold: ignored
    // 1.2 s is enough for a whole turn, so had the request been taken up the body would now be far
    // from 90 degrees, up to 180 away.
    Frames(60);
    EXPECT_LT(AngleTo(target), 2) << "the held-off turn ran";
    // By now 111 frames (2.22 s) have passed, about the end of turn plus hold. The loop grants up
    // to 10 more, so the test does not depend on the exact frame in which the hold ends.
    for (int i = 0; i < 10 && control.IsRotating(); ++i) Frames(1);
    EXPECT_FALSE(control.IsRotating());
}

// A turn ended by hiding the dinosaur must not hold off every later turn, and with them the flyer's ceiling.
TEST_F(PlayerControlTest, ATurnEndedByDeactivationLetsTheNextTurnRun) {
    engine::SceneObject& dino = Spawn<rap_cs>();
    auto& control = dino.AddComponent<DinoController>();
    control.RotateDinosaurToQuaternion(engine::Quaternion::Euler(0, 90, 0));
    Frames(10);
    // Without a turn under way here, the check after switching off would pass for no reason.
    ASSERT_TRUE(control.IsRotating());
    dino.SetActive(false);
    // No frame runs between switching off and this check: the flag must drop with the object, not
    // at the next update.
    EXPECT_FALSE(control.IsRotating());
    dino.SetActive(true);
    const engine::Quaternion target = engine::Quaternion::Euler(0, 180, 0);
    control.RotateDinosaurToQuaternion(target);
    // 1.22 s covers one full turn of a second, whatever part of the first turn had already been
    // done.
    Frames(61);
    EXPECT_LT(AngleTo(target), 0.01f);
}

TEST_F(PlayerControlTest, ALimitWallTurnsTheDinosaurTowardsTheFixedPointAndWaterDoesNot) {
    engine::SceneObject& dino = Spawn<rap_cs>({20, 0, 0});
    Controller().AI = true;
    auto& control = dino.AddComponent<DinoController>();
    dino.AddComponent<TerrainLimit>();
    // The water box reaches from -20 to 20, and the dinosaur's collider, of radius 0.4 at x = 20,
    // straddles its face. It therefore really touches a trigger, and the lack of a turn is down to
    // what the trigger is.
    Water();
    env_->engine->Find("Water")->AddComponent<UnderWater>();  // a marker only
    Frames(5);
    EXPECT_FALSE(control.IsRotating()) << "water is not a wall";
    engine::SceneObject& wall = env_->engine->CreateObject("Wall");
    wall.tag = "LimitWall";
    // Centred on the dinosaur's collider, which sits 1 above its feet, so the two overlap from the
    // moment the box exists.
    wall.transform.SetPosition({20, 1, 0});
    auto& box = wall.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 4, 4};
    Frames(2);
    EXPECT_TRUE(control.IsRotating());
    Frames(60);
    // From (20, 0, 0) towards (0, -6.5, 0): heading along -x (the walker's ground following levels the nose).
    const engine::Vector3 forward = engine::Normalize(engine::Vector3{Body().Forward().x, 0, Body().Forward().z});
    // The aim slopes down by 6.5 over 20, about 18 degrees, which alone would leave x near -0.95.
    // With y dropped and the rest normalized, only the heading is measured.
    EXPECT_NEAR(forward.x, -1, 1e-3f);
}

class FlyingControlTest : public DinosaurTest {
protected:
    /// A Pteranodon over dry land (its water far below) at `height`, with the player's flyer control.
    FlyingDinoController& Flyer(float height) {
        engine::SceneObject& dino = Spawn<ptera_cs>({0, height, 0});
        dino.GetComponent<ptera_cs>()->waterOffset = -10;
        // Spawn has already woken the dinosaur. Switching it off again lets the control be added
        // and wake together with the object, after the water level is set.
        dino.SetActive(false);
        auto& control = dino.AddComponent<FlyingDinoController>();
        dino.SetActive(true);
        return control;
    }
    // Reads the lock from the species component, where it is kept, so a lock set through any
    // control shows here.
    bool Locked() { return dino_->GetComponent<ptera_cs>()->InputDisabled(); }
};

TEST_F(FlyingControlTest, AboveItsCeilingTheFlyerIsPushedDownOnceALock) {
    // The limit is exclusive: at exactly 60 nothing happens, at 60.5 the flyer is pushed.
    const struct {
        float height;
        bool pushed;
    } cases[] = {{60, false}, {60.5f, true}};
    for (const auto& c : cases) {
        Reset();
        Flyer(c.height);
        Frames(1);
        EXPECT_EQ(Locked(), c.pushed) << c.height;
        // The descent writes "State" -3 after the lock's 1; nothing writes it at the ceiling itself.
        EXPECT_EQ(Parameter("State") == -3, c.pushed) << c.height;
    }
    // While the descent's lock of a second lasts, the watch calls nothing more: "State" keeps the lock's -3.
    Frames(20);
    // The last case, 60.5, is still alive after the loop; 21 frames are 0.42 s, well inside the
    // lock.
    EXPECT_TRUE(Locked());
}

TEST_F(FlyingControlTest, AWallTurnsTheFlyerThroughItsFlyingControlAndLocksItsKeys) {
    engine::SceneObject& dino = Spawn<ptera_cs>({0, 10, 0});
    dino.GetComponent<ptera_cs>()->waterOffset = -10;
    dino.SetActive(false);
    auto& plain = dino.AddComponent<DinoController>();  // before the flyer's, which the wall still prefers
    auto& flying = dino.AddComponent<FlyingDinoController>();
    dino.AddComponent<TerrainLimit>();
    dino.SetActive(true);
    // Lets both controls run once before the wall exists.
    Frames(1);
    engine::SceneObject& wall = env_->engine->CreateObject("Wall");
    wall.tag = "LimitWall";
    // The flyer's collider is centred at 10 + 1, so the box surrounds it.
    wall.transform.SetPosition({0, 11, 0});
    auto& box = wall.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 4, 4};
    Frames(2);
    EXPECT_TRUE(flying.IsRotating());
    // Just one of the two controls may take the turn; if both did, they would each write the same
    // body's rotation.
    EXPECT_FALSE(plain.IsRotating());
    EXPECT_TRUE(Locked());
}

TEST_F(FlyingControlTest, EveryForcedTurnLocksTheKeysEvenWhenTheTurnIsRefused) {
    FlyingDinoController& control = Flyer(10);
    control.disabledInputSeconds = 1;
    Frames(1);
    control.RotateDinosaurToQuaternion(engine::Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Locked());
    EXPECT_TRUE(control.IsRotating());
    // The lock lasts 1 s, the turn and its hold 2 s together. At 1.5 s only the hold is left, and
    // the two ASSERTs confirm that gap before the refused request is made.
    Frames(75);  // 1.5 s: the lock has ended; the turn has arrived and holds off others
    ASSERT_FALSE(Locked());
    ASSERT_TRUE(control.IsRotating());
    control.RotateDinosaurToQuaternion(engine::Quaternion::Euler(0, 180, 0));
    EXPECT_TRUE(Locked()) << "a refused turn still locks the keys";
    // 2.4 s more outlasts the first turn's hold. A refused turn that had run would leave the body
    // 90 degrees from where it is expected.
    Frames(60 * 2);
    EXPECT_FALSE(control.IsRotating());
    EXPECT_LT(engine::Angle(Body().Rotation(), engine::Quaternion::Euler(0, 90, 0)), 5) << "the refused turn ran";
}

class LimitedControlsTest : public DinosaurTest {
protected:
    // Adds T while the dinosaur is off, so that it wakes with its sound slots already emptied.
    template <class T>
    T& Display() {
        engine::SceneObject& dino = Spawn<rap_cs>();
        dino.SetActive(false);
        auto& c = dino.AddComponent<T>();
        c.actionSounds = {};
        dino.SetActive(true);
        return c;
    }
};

TEST_F(LimitedControlsTest, AnActionPulsesItsParameterForTheRestOfTheFrame) {
    const struct {
        const char* actionName;
        const char* pulsed;
    } cases[] = {{"", "Idle"}, {"Attack", "Attack"}};
    for (const auto& c : cases) {
        Reset();
        auto& display = Display<DinoControlsLimitedSkin>();
        Frames(1);
        display.actionName = c.actionName;
        display.ExecuteAction();
        // The first call settled the parameter, so this new name must not show in the second
        // call's result further down.
        display.actionName = "Onground";  // later changes have no effect
        // Read before any frame runs: the 1 is written inside the call, and the frame that follows
        // takes it back to 0.
        EXPECT_EQ(Parameter(c.pulsed), 1) << c.pulsed;
        Frames(1);
        EXPECT_EQ(Parameter(c.pulsed), 0) << c.pulsed;
        display.ExecuteAction();
        EXPECT_EQ(display.ActionParameter(), c.pulsed);
        EXPECT_NE(env_->log.find("No sound found for Dino"), std::string::npos) << "no slots: the warning";
    }
}

TEST_F(LimitedControlsTest, WithoutAGraphEachActionSaysSoAndStillSoundsWithoutAnAnimatorNothingHappens) {
    const struct {
        bool animator;
        const char* told;
        int lines, sounds;
    } cases[] = {{true, "Could not find the idle animation.", 2, 2}, {false, "The animator doesn't exist.", 2, 0}};
    for (const auto& c : cases) {
        Reset();
        // Needed for the engine it starts: after Reset there is none to create the statue in.
        Spawn<rap_cs>();
        engine::SceneObject& statue = env_->engine->CreateObject("Statue");
        statue.SetActive(false);
        if (c.animator) statue.AddComponent<engine::AnimationController>();  // with no graph
        statue.AddComponent<engine::AudioSource>();
        auto& display = statue.AddComponent<DinoControlsLimitedSkin>();
        display.actionSounds = {env_->engine->GetResources().Load<engine::AudioClip>("dinosaurs/sounds/Smallstep")};
        statue.SetActive(true);
        EXPECT_EQ(env_->log.find("Please add an animator controller!") != std::string::npos, c.animator);
        Frames(1);
        // Drops whatever began to sound in the warm-up frame, leaving only the sounds of the two
        // actions to be counted.
        TakePlayed();
        display.ExecuteAction();
        display.ExecuteAction();  // the name is chosen again, and not found again
        // Sounds are recorded after a frame, so without this one the list would be empty.
        Frames(1);
        int lines = 0;
        for (std::size_t at = env_->log.find(c.told); at != std::string::npos; at = env_->log.find(c.told, at + 1))
            ++lines;
        EXPECT_EQ(lines, c.lines) << c.told;
        EXPECT_EQ(TakePlayed().size(), static_cast<std::size_t>(c.sounds)) << c.told;
        EXPECT_EQ(display.ActionParameter(), "") << c.told;
    }
}

TEST_F(LimitedControlsTest, TooFewSkinsAreAnErrorOnlyWhereThreeAreInsistedOn) {
    const struct {
        bool insists;
        // One renderer over three frames gives 3 lines; the other control accepts a short list
        // silently.
        int lines;
    } cases[] = {{true, 3}, {false, 0}};
    for (const auto& c : cases) {
        Reset();
        engine::SceneObject& dino = Spawn<rap_cs>();
        engine::SceneObject& body = env_->engine->CreateObject("Body");
        body.transform.SetParent(&dino.transform, false);
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->indices = {0, 1, 2};
        mesh->materials = {{}};
        mesh->subMeshes = {{0, 3, 0}};
        mesh->Finish();
        body.AddComponent<engine::SkinnedMeshRenderer>().sharedMesh = mesh;
        dino.SetActive(false);
        // Held by the shared base type, so the same skins and choice can be given to either
        // control.
        LimitedControls& display = c.insists
                                       ? static_cast<LimitedControls&>(dino.AddComponent<DinoControlsLimitedSkin>())
                                       : dino.AddComponent<DinoControlsLimited>();
        // Two textures, while the choice below asks for a third.
        display.skin = {std::make_shared<engine::Texture>(), std::make_shared<engine::Texture>()};
        display.BodySkin = skinselect::SkinC;
        dino.SetActive(true);
        // Removes what was logged on waking, so that the count covers the three frames alone.
        env_->log.clear();
        Frames(3);  // one line a renderer every late frame, and the model keeps its own texture
        int lines = 0;
        for (std::size_t at = env_->log.find("There are not 3 body skins"); at != std::string::npos;
             at = env_->log.find("There are not 3 body skins", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.lines) << c.insists;
        EXPECT_FALSE(body.GetComponent<engine::SkinnedMeshRenderer>()->GetMaterial().mainTexture) << c.insists;
    }
}

TEST_F(LimitedControlsTest, TheHeadFollowsTheMouseWithinItsLimits) {
    auto& display = Display<DinoControlsLimited>();
    Controller().AI = true;  // the species' own look would bend the head too
    EXPECT_NE(env_->log.find("Couldn't find the head of the dinosaur. Please assign one to: Dino"), std::string::npos);
    display.head = &Bone("root/spine0/spine1/spine2/spine3/spine4/spine5/neck0/neck1/neck2/neck3/head").Object();
    display.headRotationLimit = {10, 20, 15};
    env_->engine->Get<engine::Input>().SetAxis("Mouse X", 100);
    Hold({KeyCode::Mouse1});
    Frames(3);
    // The yaw stops at 20 and the head turns by at most 15, about its own z axis, on its animated pose.
    const engine::Quaternion turned = display.head->transform.LocalRotation();
    EXPECT_LT(engine::Angle(turned, engine::Quaternion::Euler(0, 0, -15)), 0.05f);
    // Input stays the same for three more frames. A turn laid on the previous frame's result
    // instead of the animated pose would go on growing past 15 degrees.
    Frames(3);
    EXPECT_LT(engine::Angle(display.head->transform.LocalRotation(), turned), 0.05f) << "the turn added up";
}

}  // namespace
}  // namespace dinosaurs::testing
