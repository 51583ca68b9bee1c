/*
 * Checks that scene and template JSON becomes live objects, components, references and event
 * bindings, and that faults in it are reported in the log. Tests write files into a temporary
 * content folder, make the engine anew, load a scene and then look objects up by name or path. Two
 * local component types stand at the ends of the bindings: one holds settings and events, the
 * other is called by them and keeps count. Later tests cover copying, the frame on which loads
 * land, and the release of unused assets.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/scene/component_types.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_reader.hpp"
#include "support/temp_content.hpp"

using namespace engine;

namespace {

enum class Mood { Calm, Hungry, Asleep };

}  // namespace

// The unnamed namespace is closed around this because a specialization must stand in a namespace
// that encloses engine. The names follow the order of the enumerators, and the fault test below
// expects them listed in this same order.
template <>
struct engine::EnumNames<Mood> {
    static constexpr std::string_view names[] = {"Calm", "Hungry", "Asleep"};
};

namespace {

// Records what reached it, so a test can tell which object an event called and how often.
class Target : public Component {
public:
    int hits = 0;
    std::string lastWord;
    void Hit() { ++hits; }
    void Say(std::string word) { lastWord = std::move(word); }
    static void Describe(Fields<Target>& f) {
        // The strings are what a binding's "call" refers to. The tests use both forms:
        // "Target.Hit" with the type, and plain "Say".
        f("hits", &Target::hits).Operation("Hit", &Target::Hit).Operation("Say", &Target::Say);
    }
};

// Holds one field for each kind of value the tests read from JSON. The defaults differ from the
// values in the first test, so a setting that was not read shows up as a failure: count would stay
// 1 instead of 4.
class Settings : public Component {
public:
    int count = 1;
    float speed = 0.5f;
    bool on = false;
    std::string label;
    Vector3 offset;
    Mood mood = Mood::Calm;
    std::vector<float> steps;
    Ref<SceneObject> other;
    Ref<Target> target;
    Event<> pressed;
    Event<std::string> spoken;
    // The strings given here are the JSON keys, and they appear in fault messages after the type's
    // name, as in 'Settings.count'.
    static void Describe(Fields<Settings>& f) {
        f("count", &Settings::count)("speed", &Settings::speed)("on", &Settings::on)("label", &Settings::label);
        f("offset", &Settings::offset)("mood", &Settings::mood)("steps", &Settings::steps);
        f("other", &Settings::other)("target", &Settings::target)("pressed", &Settings::pressed);
        f("spoken", &Settings::spoken);
    }
};

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override { Remake(); }
    // The content is indexed when the engine is made: write files first, then remake.
    void Remake(EngineOptions options = {}) {
        // The types are registered on the engine just made, so this has to be repeated for each
        // one. It must come before a load, or "Settings" and "Target" would be unknown component
        // types.
        test.Make(std::move(options));
        E().Types().Add<Settings>("Settings");
        E().Types().Add<Target>("Target");
    }
    Engine& E() { return *test.engine; }
    // Remaking first lets a test write its files and load them straight away. It also means that
    // objects found before this call belong to the earlier engine; a test that needs two scenes in
    // one engine calls LoadNow itself for the second.
    bool Load(const std::string& scene) {
        Remake();
        return E().Scenes().LoadNow(scene);
    }
    testing_support::TestEngine test;
};

}  // namespace

TEST_F(SceneFileTest, SettingsReferencesAndBindingsAreRead) {
    // "Child" is a path relative to Holder, while "/Goal" starts at the roots. Goal comes after
    // Holder in the file, so references must resolve whatever the order of the objects.
    test.content.Write("scenes/A.json", R"({"objects": [
        {"name": "Holder", "position": [1, 2, 3], "components": [{"type": "Settings", "count": 4, "speed": 2.5,
            "on": true, "label": "hi {}", "offset": [0, 1, 0], "mood": "Hungry", "steps": [1, 2],
            "other": "Child", "target": "/Goal",
            "pressed": [{"target": "/Goal", "call": "Target.Hit"}],
            "spoken": [{"target": "/Goal", "call": "Say"}]}],
         "children": [{"name": "Child"}]},
        {"name": "Goal", "components": [{"type": "Target"}]}]})");
    ASSERT_TRUE(Load("A"));
    // Content faults are logged while the rest of the scene is still built, so the load's result
    // alone would not show them.
    EXPECT_TRUE(test.log.empty()) << test.log;
    auto* s = E().Find("Holder")->GetComponent<Settings>();
    EXPECT_EQ(s->count, 4);
    EXPECT_EQ(s->speed, 2.5f);
    EXPECT_TRUE(s->on);
    EXPECT_EQ(s->label, "hi {}");
    EXPECT_EQ(s->mood, Mood::Hungry);
    EXPECT_EQ(s->steps, (std::vector<float>{1, 2}));
    EXPECT_EQ(s->other.Get(), E().Find("Holder/Child"));
    ASSERT_TRUE(s->target);
    s->pressed.Raise();
    s->pressed.Raise();
    s->spoken.Raise("roar");
    EXPECT_EQ(s->target->hits, 2);
    EXPECT_EQ(s->target->lastWord, "roar");
}

// A scene's own copy of an object kept across loads removes itself; the scene's controls bound to it by a path from
// the roots then reach the kept one, while a binding by a relative path still ends with its target.
TEST_F(SceneFileTest, ABindingFromTheRootsReachesTheObjectStandingThereNow) {
    test.content.Write("scenes/First.json", R"({"objects": [{"name": "Goal", "components": [{"type": "Target"}]}]})");
    test.content.Write("scenes/Second.json", R"({"objects": [
        {"name": "Goal", "components": [{"type": "Target"}]},
        {"name": "Holder", "components": [{"type": "Settings", "pressed": [{"target": "/Goal", "call": "Target.Hit"},
            {"target": "Mine", "call": "Target.Hit"}]}], "children": [{"name": "Mine", "components": [{"type": "Target"}]}]}]})");
    ASSERT_TRUE(Load("First"));
    SceneObject& kept = *E().Find("Goal");
    E().DontDestroyOnLoad(kept);
    ASSERT_TRUE(E().Scenes().LoadNow("Second"));
    // Two roots are named Goal by now, the kept one and the new scene's own. Taking the first root
    // of the active scene picks the copy without relying on which one a look-up prefers.
    SceneObject& copy = *E().Scenes().Active().Roots().front();
    ASSERT_EQ(copy.name, "Goal");
    auto* holder = E().Find("Holder")->GetComponent<Settings>();
    holder->pressed.Raise();
    EXPECT_EQ(copy.GetComponent<Target>()->hits, 1) << "while the copy stands, it is the one called";
    E().Destroy(copy);
    E().Destroy(*E().Find("Holder/Mine"));
    // Destruction is deferred to the end of a frame, so both targets are gone only after this.
    E().RunFrame(0.02f);
    holder->pressed.Raise();
    holder->pressed.Raise();
    // The first raise went to the copy, so only the last two count here. The binding to Mine has
    // lost its target and must be dropped without a line in the log.
    EXPECT_EQ(kept.GetComponent<Target>()->hits, 2);
    EXPECT_TRUE(test.log.empty()) << test.log;
}

TEST_F(SceneFileTest, TemplatesMergeOverridesAndNestOthers) {
    // Three layers meet here. The root keeps count 2 from Base and takes its label from Derived.
    // The scene's Part is matched by name with Base's child, so it has count 7 from Base and speed
    // 9 from the scene; Extra matches no child and is added.
    test.content.Write("templates/Base.json", R"({"name": "Base", "components": [{"type": "Settings", "count": 2,
        "label": "base"}], "children": [{"name": "Part", "components": [{"type": "Settings", "count": 7}]}]})");
    test.content.Write("templates/Derived.json", R"({"template": "Base", "name": "Derived",
        "components": [{"type": "Settings", "label": "derived"}]})");
    test.content.Write("scenes/B.json", R"({"objects": [{"template": "Derived", "name": "One",
        "children": [{"name": "Part", "components": [{"type": "Settings", "speed": 9}]}, {"name": "Extra"}]}]})");
    ASSERT_TRUE(Load("B"));
    EXPECT_TRUE(test.log.empty()) << test.log;
    auto* root = E().Find("One")->GetComponent<Settings>();
    EXPECT_EQ(root->count, 2);
    EXPECT_EQ(root->label, "derived");
    auto* part = E().Find("One/Part")->GetComponent<Settings>();
    EXPECT_EQ(part->count, 7);
    EXPECT_EQ(part->speed, 9.0f);
    // Components are merged by type: three layers that each say Settings, or leave it out, still
    // give one component.
    EXPECT_EQ(E().Find("One")->GetComponents<Settings>().size(), 1u);
    EXPECT_NE(E().Find("One/Extra"), nullptr);
}

// Each fault gets one line naming the file, the object and the field, and the rest of the scene is built.
TEST_F(SceneFileTest, FaultyContentIsNamedAndSkipped) {
    // Each case pairs a scene with a part of the message it must log. The target "." means the
    // object itself, which has Settings but no Target.
    const struct {
        const char* scene;
        const char* expected;
    } cases[] = {
        {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
         "object '/X', field 'components': unknown component type 'Nope'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Settings", "colour": 1}]}]})",
         "object '/X', field 'Settings.colour': unknown setting"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Settings", "count": "many"}]}]})",
         "field 'Settings.count': expected a whole number"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Settings", "other": "/Missing"}]}]})",
         "field 'Settings.other': no object at '/Missing'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Settings", "target": "."}]}]})",
         "'.' has no component of the needed type"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Settings", "mood": "Sad"}]}]})",
         "expected one of: Calm, Hungry, Asleep"},
        {R"({"objects": [{"name": "X", "template": "Loop"}]})", "field 'template': template 'Loop' includes itself"},
        {R"({"objects": [{"name": "X", "template": "Absent"}]})", "field 'template': no template 'Absent'"},
        {R"({"objects": [{"name": "X", "components": [{"type": "Settings", "pressed": [{"target": "/X",
            "call": "Fly"}]}]}]})",
         "'/X' has no operation 'Fly'"},
    };
    test.content.Write("templates/Loop.json", R"({"template": "Loop"})");
    int n = 0;
    for (const auto& c : cases) {
        // Bad0 to Bad8, one file per case, so the file name found in the log belongs to the case
        // being checked.
        const std::string name = "Bad" + std::to_string(n++);
        test.content.Write("scenes/" + name + ".json", c.scene);
        Load(name);
        EXPECT_NE(test.log.find("scenes/" + name + ".json"), std::string::npos) << test.log;
        EXPECT_NE(test.log.find(c.expected), std::string::npos) << c.expected << "\n got: " << test.log;
        // Without this, a message left from one case could satisfy the next.
        test.log.clear();
    }
}

TEST_F(SceneFileTest, ASyntaxErrorNamesTheFileAndBuildsNothing) {
    // The doubled comma comes after X has been named, so this also shows that nothing is built
    // from the part before the error.
    test.content.Write("scenes/Broken.json", R"({"objects": [ {"name": "X",, ]})");
    EXPECT_FALSE(Load("Broken"));
    EXPECT_NE(test.log.find("scenes/Broken.json"), std::string::npos);
    EXPECT_EQ(E().Find("X"), nullptr);
}

TEST_F(SceneFileTest, CopiesPointInsideThemselves) {
    test.content.Write("scenes/C.json", R"({"objects": [{"name": "Dino", "components": [{"type": "Settings",
        "other": "Jaw", "target": "/Goal", "count": 3}], "children": [{"name": "Jaw"}]},
        {"name": "Goal", "components": [{"type": "Target"}]}]})");
    ASSERT_TRUE(Load("C"));
    // The returned reference is used from here on, because the original is still in the scene
    // under the same name.
    SceneObject& copy = E().Instantiate(*E().Find("Dino"));
    auto* s = copy.GetComponent<Settings>();
    EXPECT_EQ(s->count, 3);
    EXPECT_EQ(s->other.Get(), &copy.transform.GetChild(0).Object());       // the copy's own jaw
    EXPECT_EQ(s->target.Get(), E().Find("Goal")->GetComponent<Target>());  // outside: shared
}

TEST_F(SceneFileTest, LoadsLandAtTheStartOfAFrameAndKeepPersistentObjects) {
    test.content.Write("scenes/One.json", R"({"objects": [{"name": "First"}, {"name": "Keeper"}]})");
    test.content.Write("scenes/Two.json", R"({"objects": [{"name": "Second"}]})");
    test.content.Write("scenes/Extra.json", R"({"objects": [{"name": "Added"}]})");
    test.content.Write("build.json", R"({"scenes": ["One", "Two"]})");
    Remake();
    ASSERT_TRUE(E().Scenes().LoadNow("one"));  // names ignore case
    E().DontDestroyOnLoad(*E().Find("Keeper"));
    // An index into the list in build.json, counted from 0, so 1 is Two.
    EXPECT_TRUE(E().Scenes().Load(1));
    EXPECT_NE(E().Find("First"), nullptr);  // not yet
    test.Frames(1);
    EXPECT_EQ(E().Scenes().Active().Name(), "Two");
    EXPECT_EQ(E().Find("First"), nullptr);
    EXPECT_NE(E().Find("Keeper"), nullptr);
    // Extra is not listed in build.json but can still be loaded by name. Additive leaves Two's
    // objects in place, as the check for Second confirms.
    auto op = E().Scenes().LoadAsync("Extra", LoadMode::Additive);
    EXPECT_FALSE(op->IsDone());
    // The bound makes a load that never finishes fail the check below instead of hanging the test.
    for (int i = 0; i < 1000 && !op->IsDone(); ++i) {
        test.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the read happens on another thread
    }
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(E().Find("Added"), nullptr);
    EXPECT_NE(E().Find("Second"), nullptr);
    E().Scenes().UnloadAsync("Extra");
    test.Frames(1);
    EXPECT_EQ(E().Find("Added"), nullptr);
    EXPECT_FALSE(E().Scenes().Load("Nowhere"));
    // The message lists Extra as well, so it names the scene files found and not just those in
    // build.json.
    EXPECT_NE(test.log.find("there is no scene 'Nowhere'; the scenes are: Extra, One, Two"), std::string::npos);
}

// Under a fixed timeline a background load lands on the frame after it was asked for, every time.
TEST_F(SceneFileTest, BackgroundLoadsLandOnAFixedFrameUnderAScript) {
    test.content.Write("scenes/Late.json", R"({"objects": [{"name": "Late"}]})");
    EngineOptions options;
    options.fixedTimeline = true;
    // Calls Remake directly because Load would make the engine with default options. One frame
    // then has to be enough, with no polling or sleeping as in the test above.
    Remake(options);
    auto op = E().Scenes().LoadAsync("Late", LoadMode::Additive);
    test.Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(E().Find("Late"), nullptr);
}

TEST_F(SceneFileTest, UnusedAssetsAreReleasedOnlyWhenNothingHoldsThem) {
    test.content.Write("templates/T.json", R"({"name": "T"})");
    Remake();
    auto held = E().GetResources().Load<TemplateFile>("T");
    ASSERT_TRUE(held);
    EXPECT_EQ(E().GetResources().UnloadUnused(), 0u);
    // Drops the test's own hold. The count returned goes from 0 to 1, so the resources' own record
    // of a loaded asset does not count as a use.
    held.reset();
    EXPECT_EQ(E().GetResources().UnloadUnused(), 1u);
}
