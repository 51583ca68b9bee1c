#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "trace_fixture.hpp"

using namespace engine;

namespace {

using testing_support::Note;
using testing_support::trace;

class Recorder : public Component {
public:
    void OnCreate() override { Note(*this, "create"); }
    void OnEnable() override { Note(*this, "enable"); }
    void OnStart() override { Note(*this, "start"); }
    void OnPhysicsStep() override { Note(*this, "physics"); }
    void OnFrame() override { Note(*this, "frame"); }
    void OnLateFrame() override { Note(*this, "late"); }
    void OnGui() override { Note(*this, "gui"); }
    void OnDisable() override { Note(*this, "disable"); }
    void OnDestroy() override { Note(*this, "destroy"); }
    void OnQuit() override { Note(*this, "quit"); }
};

class Waiter : public Component {
public:
    std::string label;
    float seconds = 0;
    void OnStart() override { Start(Wait(label, seconds)); }
    Routine Wait(std::string name, float s) {
        trace->push_back(name + " begins");
        co_yield Seconds{s};
        trace->push_back(name + " resumes");
    }
};

// Destroys its own object from a callback, or from a routine, as a component may.
class Ticker : public Component {
public:
    void OnStart() override { Start(Tick()); }
    Routine Tick() {
        for (;;) {
            co_yield NextFrame{};
            trace->push_back("tick");
        }
    }
};

class SelfDestroyer : public Component {
public:
    bool fromRoutine = false;
    void OnStart() override {
        if (fromRoutine)
            Start(Later());
        else
            GetEngine().Destroy(Object());
    }
    Routine Later() {
        co_yield NextFrame{};
        GetEngine().Destroy(Object());
        co_yield NextFrame{};
        trace->push_back("never");
    }
    void OnDestroy() override { trace->push_back(Object().name + " destroyed"); }
};

using LifecycleTest = testing_support::TraceTest;

}  // namespace

TEST_F(LifecycleTest, CallbacksFollowTheFrameOrder) {
    SceneObject& o = E().CreateObject("a");
    o.AddComponent<Recorder>();
    EXPECT_EQ(lines, (std::vector<std::string>{"a.create", "a.enable"}));  // at once, on an active object
    lines.clear();
    E().RunFrame(0.02f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.start", "a.physics", "a.frame", "a.late", "a.gui"}));
    lines.clear();
    E().Destroy(o);
    EXPECT_TRUE(lines.empty());  // deferred
    E().RunFrame(0.0f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.disable", "a.destroy"}));
}

// A pass leaves out what a type does not override, and keeps creation order among the rest, frame after frame.
TEST_F(LifecycleTest, APassCallsWhatOverridesItsCallbackInCreationOrder) {
    struct FrameOnly : Component {
        void OnFrame() override { Note(*this, "frame"); }
    };
    E().CreateObject("a").AddComponent<Recorder>();
    E().CreateObject("b").AddComponent<FrameOnly>();
    auto& later = E().CreateObject("c").AddComponent<Recorder>();
    later.SetEnabled(false);
    E().CreateObject("d").AddComponent<Recorder>();
    E().RunFrame(0.02f);
    for (int frame = 0; frame < 2; ++frame) {
        lines.clear();
        E().RunFrame(0.02f);
        EXPECT_EQ(lines, (std::vector<std::string>{"a.physics", "d.physics", "a.frame", "b.frame", "d.frame", "a.late",
                                                   "d.late", "a.gui", "d.gui"}))
            << frame;
    }
    // Disabled until now, it never ran a pass: it takes its place in each.
    later.SetEnabled(true);
    E().RunFrame(0.02f);
    lines.clear();
    E().RunFrame(0.02f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a.physics", "c.physics", "d.physics", "a.frame", "b.frame", "c.frame",
                                               "d.frame", "a.late", "c.late", "d.late", "a.gui", "c.gui", "d.gui"}));
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationAndChildrenFollowParents) {
    SceneObject& parent = E().CreateObject("p");
    SceneObject& child = E().CreateObject("c");
    child.transform.SetParent(&parent.transform);
    parent.SetActive(false);
    child.AddComponent<Recorder>();
    E().RunFrame(0.01f);
    EXPECT_TRUE(lines.empty());
    parent.SetActive(true);
    EXPECT_EQ(lines, (std::vector<std::string>{"c.create", "c.enable"}));
    E().RunFrame(0.01f);
    EXPECT_EQ(lines[2], "c.start");
    lines.clear();
    parent.SetActive(false);
    EXPECT_EQ(lines, (std::vector<std::string>{"c.disable"}));
}

// Due routines resume in the order in which they yielded, not the order in which they were started.
TEST_F(LifecycleTest, DueRoutinesResumeInYieldOrder) {
    SceneObject& o = E().CreateObject("o");
    o.AddComponent<Ticker>();  // older, but yields anew every frame
    E().RunFrame(0.01f);
    auto& later = o.AddComponent<Waiter>();
    later.label = "later";
    later.seconds = 0.05f;
    E().RunFrame(0.01f);  // "later" yields once, here
    E().RunFrame(0.01f);
    lines.clear();
    E().RunFrame(0.1f);  // both due: "later" yielded before the ticker's last yield
    EXPECT_EQ(lines, (std::vector<std::string>{"later resumes", "tick"}));
}

// A wait of no time still ends in a later frame.
TEST_F(LifecycleTest, ZeroSecondsWaitsForTheNextFrame) {
    SceneObject& o = E().CreateObject("o");
    auto& w = o.AddComponent<Waiter>();
    w.label = "w";
    E().RunFrame(0.01f);
    EXPECT_EQ(lines, (std::vector<std::string>{"w begins"}));
    E().RunFrame(0.01f);
    EXPECT_EQ(lines.back(), "w resumes");
}

TEST_F(LifecycleTest, ComponentsDestroyThemselvesFromCallbacksAndRoutines) {
    SceneObject& a = E().CreateObject("a");
    a.AddComponent<SelfDestroyer>();
    SceneObject& b = E().CreateObject("b");
    b.AddComponent<SelfDestroyer>().fromRoutine = true;
    Ref<SceneObject> refA(a), refB(b);
    E().RunFrame(0.01f);
    EXPECT_FALSE(refA);
    EXPECT_TRUE(refB);
    E().RunFrame(0.01f);
    EXPECT_FALSE(refB);
    E().RunFrame(0.01f);
    EXPECT_EQ(lines, (std::vector<std::string>{"a destroyed", "b destroyed"}));  // "never" never comes
}

// A routine ends when its object is deactivated, and its locals unwind at once.
TEST_F(LifecycleTest, DeactivationEndsRoutines) {
    SceneObject& o = E().CreateObject("o");
    auto& w = o.AddComponent<Waiter>();
    w.label = "w";
    w.seconds = 1;
    E().RunFrame(0.01f);
    EXPECT_EQ(E().Routines().Count(), 1u);
    o.SetActive(false);
    EXPECT_EQ(E().Routines().Count(), 0u);
    o.SetActive(true);
    E().RunFrame(2.0f);
    EXPECT_EQ(lines, (std::vector<std::string>{"w begins"}));
}

TEST_F(LifecycleTest, DeadRefsAreFalseAndThrowInsteadOfTouchingMemory) {
    SceneObject& o = E().CreateObject("o");
    Ref<Recorder> r = o.AddComponent<Recorder>();
    Ref<SceneObject> ro(o);
    EXPECT_TRUE(r);
    E().Destroy(o);
    EXPECT_TRUE(ro);  // still there until the end of the frame
    E().RunFrame(0.0f);
    EXPECT_FALSE(r);
    EXPECT_FALSE(ro);
    EXPECT_THROW(r->Enabled(), DeadReference);
    // A new object in the freed slot is not mistaken for the old one.
    SceneObject& fresh = E().CreateObject("fresh");
    (void)fresh;
    EXPECT_FALSE(ro);
}

// An exception in one callback is logged with the object's name and spares the others.
TEST_F(LifecycleTest, ExceptionsEndOnlyTheirCallback) {
    struct Thrower : Component {
        void OnFrame() override { throw std::runtime_error("broken"); }
    };
    E().CreateObject("bad").AddComponent<Thrower>();
    E().CreateObject("good").AddComponent<Recorder>();
    E().RunFrame(0.01f);
    EXPECT_NE(test.log.find("'bad': broken"), std::string::npos);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "good.frame"), lines.end());
}

// A component that replaces its own scene from a callback, or from a routine, goes with it, and nothing runs on
// freed memory: the load lands at the start of the next frame.
TEST_F(LifecycleTest, AComponentReplacesItsOwnScene) {
    struct Leaver : Component {
        bool fromRoutine = false;
        void OnStart() override {
            if (fromRoutine) Start(Leave());
        }
        void OnFrame() override {
            if (!fromRoutine) GetEngine().Scenes().Load("Next");
        }
        Routine Leave() {
            co_yield NextFrame{};
            GetEngine().Scenes().Load("Next");
            co_yield NextFrame{};
            trace->push_back("never");
        }
        void OnDestroy() override { trace->push_back("left"); }
    };
    test.content.Write("scenes/Here.json", R"({"objects": [{"name": "Here"}]})");
    test.content.Write("scenes/Next.json", R"({"objects": [{"name": "Next"}]})");
    for (bool fromRoutine : {false, true}) {
        lines.clear();
        test.Make();
        ASSERT_TRUE(E().Scenes().LoadNow("Here"));
        E().Find("Here")->AddComponent<Leaver>().fromRoutine = fromRoutine;
        test.Frames(4);
        EXPECT_EQ(E().Scenes().Active().Name(), "Next");
        EXPECT_EQ(lines, (std::vector<std::string>{"left"})) << fromRoutine;
    }
}

TEST_F(LifecycleTest, ShutdownQuitsThenDestroys) {
    E().CreateObject("a").AddComponent<Recorder>();
    E().RunFrame(0.01f);
    lines.clear();
    E().Shutdown();
    EXPECT_EQ(lines, (std::vector<std::string>{"a.quit", "a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowGameTime) {
    E().CreateObject("a").AddComponent<Recorder>();
    E().RunFrame(0.0f);
    lines.clear();
    E().RunFrame(0.05f);  // two whole steps of 0.02
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.physics"), 2);
    lines.clear();
    E().GetClock().timeScale = 0;
    E().RunFrame(0.05f);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.physics"), 0);
    lines.clear();
    E().GetClock().timeScale = 1;
    E().RunFrame(5.0f);  // capped at a quarter second, plus the 0.01 left from the first frame
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.physics"), 13);
}

TEST_F(LifecycleTest, LookUpsFindActiveObjectsByNamePathAndTag) {
    SceneObject& canvas = E().CreateObject("Canvas");
    SceneObject& button = E().CreateObject("Button");
    button.transform.SetParent(&canvas.transform);
    button.tag = "Buttons";
    EXPECT_EQ(E().Find("Button"), &button);
    EXPECT_EQ(E().Find("/Canvas/Button"), &button);
    EXPECT_EQ(E().Find("Canvas/Button"), &button);
    EXPECT_EQ(E().Find("/Button"), nullptr);  // not a root
    EXPECT_EQ(E().FindWithTag("Buttons"), &button);
    canvas.SetActive(false);
    EXPECT_EQ(E().Find("Button"), nullptr);
}

// A scene's copy of a kept object destroys itself when it starts; until the frame ends it must not hide the kept one
// from a look-up by name or by path.
TEST_F(LifecycleTest, LookUpsPassOverAnObjectBeingDestroyed) {
    SceneObject& leaving = E().CreateObject("Music");
    SceneObject& kept = E().CreateObject("Music");
    E().DontDestroyOnLoad(kept);
    EXPECT_EQ(E().Find("Music"), &leaving);  // the loaded scene's objects come first
    E().Destroy(leaving);
    EXPECT_EQ(E().Find("Music"), &kept);
    EXPECT_EQ(E().Find("/Music"), &kept);
}

TEST_F(LifecycleTest, TransformsCacheWorldPosesUnderMovingParents) {
    SceneObject& p = E().CreateObject("p");
    SceneObject& c = E().CreateObject("c");
    c.transform.SetParent(&p.transform);
    c.transform.SetLocalPosition({0, 0, 1});
    p.transform.SetEulerAngles({0, 90, 0});
    p.transform.SetPosition({10, 0, 0});
    const Vector3 w = c.transform.Position();
    EXPECT_NEAR(w.x, 11, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    c.transform.SetParent(nullptr);  // keeps the world pose
    EXPECT_NEAR(c.transform.LocalPosition().x, 11, 1e-4);
    EXPECT_NEAR(c.transform.EulerAngles().y, 90, 1e-3);
}
