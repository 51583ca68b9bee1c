// What a callback may do to the engine that runs it: throw, make objects while others are destroyed, add hooks
// while hooks run, load a scene, log while the engine shuts down.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "trace_fixture.hpp"

using namespace engine;

namespace {

using testing_support::trace;

class Recorder : public Component {
public:
    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override { Note("frame"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* what) const { testing_support::Note(*this, what); }
};

using CallbacksTest = testing_support::TraceTest;

}  // namespace

// A subscriber of the load event that threw once escaped the raise and the frame: the other subscribers, the rest
// of the frame and the load's waiters were all left out.
TEST_F(CallbacksTest, ASubscriberThatThrowsEndsOnlyItsOwnCall) {
    test.content.Write("scenes/Next.json", R"({"objects": [{"name": "Next"}]})");
    EngineOptions options;
    options.fixedTimeline = true;
    test.Make(options);
    E().CreateObject("ticking").AddComponent<Recorder>();
    auto& listener = E().CreateObject("listener").AddComponent<Recorder>();
    E().Scenes().loaded.Subscribe(Ref<EngineObject>(&listener), [](Scene&) { throw std::runtime_error("broken"); });
    E().Scenes().loaded.Subscribe([&](Scene& s) { lines.push_back("heard " + s.Name()); });
    const auto load = E().Scenes().LoadAsync("Next", LoadMode::Additive);
    for (int frame = 0; frame < 30 && !load->IsDone(); ++frame) EXPECT_NO_THROW(E().RunFrame(1.0f / 60));
    EXPECT_TRUE(load->IsDone());
    EXPECT_TRUE(Saw("heard Next"));
    EXPECT_NE(test.log.find("exception in an event subscriber of 'listener': broken"), std::string::npos) << test.log;
    lines.clear();
    E().RunFrame(1.0f / 60);
    EXPECT_TRUE(Saw("ticking.frame"));
}

// What a destruction callback makes on what is being destroyed goes in the same pass. Each of these once outlived
// it: an object in a scene being unloaded (then freed under it), a component on its own dying object, a child of a
// dying parent (left in no scene, yet called each frame) and an object made at quit (never freed).
TEST_F(CallbacksTest, WhatADestructionCallbackMakesGoesInTheSamePass) {
    enum class Make { InTheScene, OnItself, AChild };
    struct Maker : Component {
        Make make = Make::InTheScene;
        Ref<EngineObject>* made = nullptr;
        void OnDestroy() override {
            switch (make) {
                case Make::InTheScene:
                    *made = Ref<EngineObject>(&GetEngine().CreateObject("made"));
                    break;
                case Make::OnItself:
                    *made = Ref<EngineObject>(&Object().AddComponent<Recorder>());
                    break;
                case Make::AChild: {
                    SceneObject& child = GetEngine().CreateObject("made");
                    child.transform.SetParent(&Object().transform);
                    *made = Ref<EngineObject>(&child);
                    child.AddComponent<Recorder>();
                    break;
                }
            }
        }
    };
    test.content.Write("scenes/Here.json", R"({"objects": [{"name": "Here"}]})");
    test.content.Write("scenes/Next.json", R"({"objects": [{"name": "Next"}]})");
    for (Make make : {Make::InTheScene, Make::OnItself, Make::AChild}) {
        for (const char* ending : {"single load", "destroy", "quit"}) {
            test.Make();
            lines.clear();
            ASSERT_TRUE(E().Scenes().LoadNow("Here"));
            Ref<EngineObject> made;
            auto& maker = E().Find("Here")->AddComponent<Maker>();
            maker.make = make;
            maker.made = &made;
            E().RunFrame(1.0f / 60);
            const std::string what = std::string(ending) + " " + std::to_string(static_cast<int>(make));
            if (ending == std::string("single load")) {
                E().Scenes().Load("Next");
                test.Frames(3);
                EXPECT_EQ(E().Scenes().Active().Roots().size(), 1u) << what;
            } else if (ending == std::string("destroy")) {
                E().Destroy(*E().Find("Here"));
                test.Frames(3);
            } else {
                E().Shutdown();
            }
            // Made in a scene that stays, it is an object like any other.
            EXPECT_EQ(static_cast<bool>(made), make == Make::InTheScene && ending == std::string("destroy")) << what;
            EXPECT_FALSE(Saw("made.frame")) << what;
            EXPECT_FALSE(Saw("Here.frame")) << what;  // the component added to the dying object never ran
        }
    }
}

// Adding a hook once moved the entries being run, which the pass went on reading.
TEST_F(CallbacksTest, AHookAddedWhileHooksRunJoinsFromTheNextPass) {
    int added = 0, last = 0;
    std::vector<int> runs(20, 0);
    E().AddHook(Hook::AfterFrame, 5, [&] { ++last; });  // read after the entries have moved
    E().AddHook(Hook::AfterFrame, 0, [&] {
        if (added > 0) return;
        for (; added < 20; ++added)
            E().AddHook(Hook::AfterFrame, added % 2 ? -1 : 1, [&runs, i = added] { ++runs[i]; });
    });
    E().RunFrame(1.0f / 60);
    EXPECT_EQ(runs, std::vector<int>(20, 0));
    EXPECT_EQ(last, 1);
    test.Frames(2);
    EXPECT_EQ(runs, std::vector<int>(20, 2));
    EXPECT_EQ(last, 3);
}

// A callback may load a scene additively at once to have its objects within the call; they start with the next
// frame, not under it. A single load at once would free the caller, and is refused.
TEST_F(CallbacksTest, ALoadAtOnceFromACallbackLandsAdditivelyAndStartsLater) {
    struct Loader : Component {
        LoadMode mode = LoadMode::Additive;
        bool done = false;
        void OnFrame() override {
            if (std::exchange(done, true)) return;
            const bool loaded = GetEngine().Scenes().LoadNow("Extra", mode);
            trace->push_back(std::string(loaded ? "loaded" : "refused") + (GetEngine().Find("Extra") ? " with" : ""));
        }
    };
    test.content.Write("scenes/Extra.json",
                       R"({"objects": [{"name": "Extra", "components": [{"type": "Recorder"}]}]})");
    for (LoadMode mode : {LoadMode::Additive, LoadMode::Single}) {
        test.Make();
        E().Types().Add<Recorder>("Recorder");
        lines.clear();
        auto& loader = E().CreateObject("loader").AddComponent<Loader>();
        loader.mode = mode;
        E().RunFrame(1.0f / 60);
        E().RunFrame(1.0f / 60);
        if (mode == LoadMode::Additive) {
            EXPECT_EQ(lines, (std::vector<std::string>{"Extra.create", "loaded with", "Extra.start", "Extra.frame"}));
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{"refused"});
            EXPECT_NE(test.log.find("a single load of 'Extra' cannot land under a running callback"),
                      std::string::npos);
            EXPECT_TRUE(E().Find("loader"));
        }
    }
}

// The test engine's log once went before its engine, which may log as it shuts down.
TEST(TestEngine, AnEngineMayLogWhileItShutsDown) {
    struct Farewell : Component {
        void OnDestroy() override { GetEngine().GetLog().Info("a farewell long enough to need the heap of the log"); }
    };
    testing_support::TestEngine test;
    test.Make().CreateObject("leaving").AddComponent<Farewell>();
    test.Frames(1);
}
