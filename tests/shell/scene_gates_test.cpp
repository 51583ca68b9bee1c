/*
 * Runs each scene gate of the shell inside a small engine and checks which scene it leads to, what
 * it stores and whether it collects garbage. The fixture writes stub scenes; Enter then makes the
 * engine, fills the preference store from the flags map, loads a scene holding the gate, steps
 * frames until the scene changes or time runs out, and reads the flags back. The store file lives
 * in a folder owned by the fixture, so what one gate records is there for the next Enter of the
 * same test. The longer tests depend on that and play a journey in order.
 */
#include <gtest/gtest.h>

#include "engine/device/device.hpp"
#include "engine/device/preferences.hpp"
#include "engine/scene/resources.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/scene/scene_reader.hpp"
#include "shell/scene_gates.hpp"
#include "shell/shell.hpp"
#include "support/temp_content.hpp"

using namespace engine;

namespace {

// SetUp writes a stub file for each name here, so a scene that a gate under test should open has
// to be listed, in the spelling the tests compare with the active scene's name.
const char* const kScenes[] = {"SplashScreen",        "MainMenu",       "MemoryWarning",     "HowToUseAR", "ARScene",
                               "HowToUseExplorePark", "ExploreVelmora", "ExploreVelmoraOld", "Startup",    "ARLoading",
                               "ObservationModeNew",  "Permissions"};

// Each test scene holds one object named after it; "Gate" holds the gate under test.
class GateTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* s : kScenes)
            test.content.Write(std::string("scenes/") + s + ".json",
                               std::string(R"({"objects": [{"name": ")") + s + R"("}]})");
        test.content.Write("build.json", R"({"scenes": ["Permissions", "Startup", "SplashScreen", "ARLoading",
            "MainMenu", "ObservationModeNew"]})");
    }

    // Starts the gate in a scene of its own on a device with that much memory; returns where it leads, and sets
    // `collected` when the gate collected garbage on the way.
    std::string Enter(const std::string& component, int megabytes = 2048, float seconds = 0.1f) {
        // The component text is pasted between the brackets of a JSON array, so a caller may pass
        // several objects separated by commas, as the SetYesToObsValidation and Init pair does.
        test.content.Write("scenes/Gate.json", R"({"objects": [{"name": "Gate", "components": [)" + component + "]}]}");
        EngineOptions options;
        options.fixedTimeline = true;  // background loads land on the next frame
        // Everything below reaches through test.engine, so the engine is made first; the shell
        // types must be registered before LoadNow reads a scene that names them.
        test.Make(options);
        shell::RegisterShellComponents(test.engine->Types());
        test.engine->Get<Device>().Configure({data.Path(), data.Path(), megabytes, {}, false});
        auto& store = test.engine->Get<PreferenceStore>();
        // The same file is opened on each call, so flags from an earlier Enter persist; the loop
        // below overwrites just the keys present in the map.
        store.Open(data.Path() / "preferences.json");
        for (const auto& [key, value] : flags) store.SetInt(key, value);
        // Held by the cache alone: only a collection lets it go.
        const std::weak_ptr<SceneFile> spare = test.engine->GetResources().Load<SceneFile>("Startup");
        EXPECT_TRUE(test.engine->Scenes().LoadNow("Gate"));
        // Steps of 0.02 s, about five for the default 0.1 s. The cap of 1000 steps allows some 20
        // s, enough for the 10.1 s wait.
        for (int i = 0; i < 1000 && test.engine->Scenes().Active().Name() == "Gate" && i * 0.02f < seconds; ++i)
            test.Frames(1, 0.02f);
        // Gives a load requested in the last step time to land. These frames also add to the time
        // a waiting gate has run.
        test.Frames(2);
        // The weak pointer expires once the cache lets go of its copy, so it has to be read after
        // the frames in which the gate may have collected.
        collected = spare.expired();
        // Emptied first, so that a key the store lacks is absent from the map instead of 0; tests
        // use count to tell the two apart. Reading a missing key with [] inserts a 0, which the
        // next Enter would then store.
        flags.clear();
        for (const char* key : {"ARorMMValidation", "HowToARValidation", "ExploreOrMMValidation",
                                "HowToExploreValidation", "ObservationInfoValidation", "musicState"})
            if (store.HasKey(key)) flags[key] = store.GetInt(key);
        return test.engine->Scenes().Active().Name();
    }

    std::map<std::string, int> flags;  // set before Enter, read back after
    // Overwritten by each Enter, so it speaks for the latest run.
    bool collected = false;
    testing_support::TestEngine test;
    testing_support::TempFolder data;
};

}  // namespace

// The limit itself is enough memory: 1999 of 2000 gives the warning, 2000 gives the menu. A limit
// of 0 lets even 1 megabyte through. Enter is expected to end in "Gate", because the component
// waits for CheckMemory to be called.
TEST_F(GateTest, MemoryDecidesBetweenTheWarningAndTheMenu) {
    const struct {
        int megabytes, maxMemory;
        const char* scene;
    } cases[] = {{1999, 2000, "MemoryWarning"}, {2000, 2000, "MainMenu"}, {2001, 2000, "MainMenu"}, {1, 0, "MainMenu"}};
    for (const auto& c : cases) {
        ASSERT_EQ(Enter(R"({"type": "MemoryCheck", "maxMemory": )" + std::to_string(c.maxMemory) + "}", c.megabytes),
                  "Gate");
        // A control of the splash calls it.
        test.engine->Find("Gate")->GetComponent<shell::MemoryCheck>()->CheckMemory();
        test.Frames(2);
        EXPECT_EQ(test.engine->Scenes().Active().Name(), c.scene) << c.megabytes << " of " << c.maxMemory;
    }
}

// Here the limit itself is not enough: 3000 still gives the old park and 3001 is the first to give
// the full one.
TEST_F(GateTest, MemoryDecidesThePark) {
    const struct {
        int megabytes;
        const char* scene;
    } cases[] = {{2999, "ExploreVelmoraOld"}, {3000, "ExploreVelmoraOld"}, {3001, "ExploreVelmora"}};
    for (const auto& c : cases) {
        // A value of 1 steers both gates towards the park; without it they lead to the how-to and
        // to the menu. It is set again before each Enter because Enter replaces the map.
        flags = {{"ExploreOrMMValidation", 1}};
        EXPECT_EQ(Enter(R"({"type": "CheckExploreParkOrHowTo", "memoryMax": 3000})", c.megabytes), c.scene)
            << c.megabytes;
        flags = {{"ExploreOrMMValidation", 1}};
        // The 3001 case has to stay last. It stores HowToExploreValidation, and the store keeps
        // it, so a smaller case after it would find the key present.
        EXPECT_EQ(Enter(R"({"type": "YesToVelmoraValidation", "memoryMax": 3000})", c.megabytes), c.scene);
        // Only the full park records the confirmation.
        EXPECT_EQ(flags.count("HowToExploreValidation"), c.megabytes > 3000 ? 1u : 0u);
    }
}

// First press: the how-to, which then leads into the park; after the information control, the how-to again.
TEST_F(GateTest, TheParkShowsItsHowToOnTheFirstEntryAndAfterTheInformationControl) {
    // The steps share one store and must keep their order. ExploreOrMMValidation goes from missing
    // to 1 on the first press, stays 1 through both park entries, and drops to 0 at the
    // information control, which turns the next yes towards the menu.
    EXPECT_EQ(Enter(R"({"type": "CheckExploreParkOrHowTo", "memoryMax": 3000})", 4000), "HowToUseExplorePark");
    EXPECT_EQ(flags["ExploreOrMMValidation"], 1);
    EXPECT_EQ(Enter(R"({"type": "YesToVelmoraValidation", "memoryMax": 3000})", 4000), "ExploreVelmora");
    EXPECT_EQ(Enter(R"({"type": "CheckExploreParkOrHowTo", "memoryMax": 3000})", 4000), "ExploreVelmora");
    EXPECT_EQ(Enter(R"({"type": "InfoExploreModeSelect"})"), "HowToUseExplorePark");
    EXPECT_EQ(flags["ExploreOrMMValidation"], 0);
    EXPECT_EQ(Enter(R"({"type": "YesToVelmoraValidation", "memoryMax": 3000})", 4000), "MainMenu");
    EXPECT_EQ(Enter(R"({"type": "CheckExploreParkOrHowTo", "memoryMax": 3000})", 4000), "HowToUseExplorePark");
}

// Once confirmed, the mode's how-to stays confirmed: its information control does not clear the flag.
TEST_F(GateTest, TheAugmentedRealityHowToIsConfirmedOnce) {
    // Two flags work together: ARorMMValidation decides where the yes leads, HowToARValidation
    // whether the mode opens directly. After the information control the yes goes to the menu, yet
    // the last check still opens ARScene.
    EXPECT_EQ(Enter(R"({"type": "CheckInfoOrMainStart"})"), "HowToUseAR");
    EXPECT_EQ(flags["ARorMMValidation"], 1);
    EXPECT_EQ(Enter(R"({"type": "SetYesToInfoValidation"})"), "ARScene");
    EXPECT_EQ(flags["HowToARValidation"], 1);
    EXPECT_EQ(Enter(R"({"type": "InfoARModeSelect"})"), "HowToUseAR");
    EXPECT_EQ(Enter(R"({"type": "SetYesToInfoValidation"})"), "MainMenu");
    EXPECT_EQ(flags["HowToARValidation"], 1);
    EXPECT_EQ(Enter(R"({"type": "CheckInfoOrMainStart"})"), "ARScene");
}

TEST_F(GateTest, TheRestOfTheJourney) {
    EXPECT_EQ(Enter(R"({"type": "INITloadSplash"})"), "SplashScreen");
    EXPECT_EQ(Enter(R"({"type": "LoadSceneARmode"})"), "ARScene");  // asked for as "ARscene"
    EXPECT_EQ(Enter(R"({"type": "LoadSceneVelmora"})"), "ExploreVelmora");
    EXPECT_EQ(Enter(R"({"type": "CGLoadMainMenu"})"), "MainMenu");
    EXPECT_EQ(Enter(R"({"type": "CG_Unload_LoadMM"})"), "MainMenu");
    EXPECT_EQ(Enter(R"({"type": "BackToARLoading"})"), "ARLoading");
    EXPECT_EQ(Enter(R"({"type": "CheckInfoOrObsStart"})"), "ObservationModeNew");
    // The returned scene name is unused; what counts is the pair of flags and the device setting
    // left behind.
    Enter(R"({"type": "SetYesToObsValidation"}, {"type": "Init"})");
    EXPECT_EQ(flags["ObservationInfoValidation"], 1);
    EXPECT_EQ(flags["musicState"], 1);
    EXPECT_TRUE(test.engine->Get<Device>().keepScreenAwake);
    Enter(R"({"type": "StartInit"})");
    EXPECT_EQ(flags["musicState"], 1);
    EXPECT_FALSE(test.engine->Get<Device>().keepScreenAwake);  // only the menu's first gate keeps it awake
}

// Only the ways into the two modes and the returns from the park collect garbage before they load.
TEST_F(GateTest, OnlyTheWaysIntoTheModesAndBackFromTheParkCollect) {
    // The stored column lists flags that differ from 0, and collects is the expected value of the
    // fixture's collected.
    const struct {
        const char* gate;
        std::map<std::string, int> stored;
        const char* scene;
        bool collects;
    } cases[] = {
        {R"({"type": "CheckInfoOrMainStart"})", {{"HowToARValidation", 1}}, "ARScene", true},
        {R"({"type": "CheckInfoOrMainStart"})", {}, "HowToUseAR", false},
        {R"({"type": "SetYesToInfoValidation"})", {{"ARorMMValidation", 1}}, "ARScene", true},
        {R"({"type": "SetYesToInfoValidation"})", {}, "MainMenu", false},
        {R"({"type": "CheckExploreParkOrHowTo", "memoryMax": 3000})",
         {{"ExploreOrMMValidation", 1}},
         "ExploreVelmoraOld",
         true},
        {R"({"type": "CheckExploreParkOrHowTo", "memoryMax": 3000})", {}, "HowToUseExplorePark", false},
        {R"({"type": "YesToVelmoraValidation", "memoryMax": 2000})",
         {{"ExploreOrMMValidation", 1}},
         "ExploreVelmora",
         true},
        {R"({"type": "YesToVelmoraValidation", "memoryMax": 3000})",
         {{"ExploreOrMMValidation", 1}},
         "ExploreVelmoraOld",
         false},
        {R"({"type": "YesToVelmoraValidation", "memoryMax": 2000})", {}, "MainMenu", false},
        {R"({"type": "CGLoadMainMenu"})", {}, "MainMenu", true},
        {R"({"type": "CG_Unload_LoadMM"})", {}, "MainMenu", true},
        {R"({"type": "INITloadSplash"})", {}, "SplashScreen", false},
        {R"({"type": "InfoARModeSelect"})", {}, "HowToUseAR", false},
        {R"({"type": "InfoExploreModeSelect"})", {}, "HowToUseExplorePark", false},
        {R"({"type": "LoadSceneARmode"})", {}, "ARScene", false},
        {R"({"type": "LoadSceneVelmora"})", {}, "ExploreVelmora", false},
        {R"({"type": "LoadSceneMM"})", {}, "MainMenu", false},
        {R"({"type": "BackToARLoading"})", {}, "ARLoading", false},
        {R"({"type": "CheckInfoOrObsStart"})", {}, "ObservationModeNew", false},
    };
    for (const auto& c : cases) {
        // The store outlives each run: every flag is set afresh.
        flags = {{"HowToARValidation", 0}, {"ARorMMValidation", 0}, {"ExploreOrMMValidation", 0}};
        for (const auto& [key, value] : c.stored) flags[key] = value;
        // With 3000 megabytes, a memoryMax of 3000 picks the old park and 2000 the full one.
        // CheckExploreParkOrHowTo collects even on the way to the old park, while
        // YesToVelmoraValidation does so just for the full one.
        EXPECT_EQ(Enter(c.gate, 3000), c.scene) << c.gate;
        EXPECT_EQ(collected, c.collects) << c.gate;
    }
}

TEST_F(GateTest, TheMemoryWarningWaitsTenSecondsThenOpensTheMenu) {
    // The two runs bracket the ten seconds: 9.9 must still be waiting, even with the extra frames
    // Enter adds, and 10.1 must have left.
    EXPECT_EQ(Enter(R"({"type": "WaitUntilNextScene"})", 2048, 9.9f), "Gate");
    EXPECT_EQ(Enter(R"({"type": "WaitUntilNextScene"})", 2048, 10.1f), "MainMenu");
}
