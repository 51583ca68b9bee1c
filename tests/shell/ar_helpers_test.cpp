/*
 * Runs the data set copier and the camera focus and button components in a test engine and checks
 * what they leave behind: copied files, stored preferences, log lines, the scene that follows and
 * the tracker's focus mode. The copier tests go through Install, which writes a scene with one
 * dataSetCopier, makes a fresh engine and steps frames until another scene is active. The two
 * temporary folders last for the whole test, so a second Install meets the files the first one
 * left. The focus tests write their own AR scene and drive the tracker by hand.
 */
#include <gtest/gtest.h>

#include "engine/device/device.hpp"
#include "engine/device/preferences.hpp"
#include "engine/device/tracker.hpp"
#include "engine/scene/scene_manager.hpp"
#include "shell/ar_helpers.hpp"
#include "shell/shell.hpp"
#include "support/temp_content.hpp"

using namespace engine;

namespace {

class ARHelpersTest : public ::testing::Test {
protected:
    // Each scene holds one object of the same name. The order in build.json gives the indices:
    // Permissions is 0 and Startup is 1. ARScene is not listed, so the test that goes there does
    // so by name.
    void SetUp() override {
        for (const char* s : {"Permissions", "Startup", "ARScene"})
            test.content.Write(std::string("scenes/") + s + ".json",
                               std::string(R"({"objects": [{"name": ")") + s + R"("}]})");
        test.content.Write("build.json", R"({"scenes": ["Permissions", "Startup"]})");
    }
    // The settings are spliced in after the component's type, so they must be bare JSON fields
    // without braces or a leading comma. The result is the scene active at the end, still
    // "Installer" if the copier never moved on.
    std::string Install(const std::string& settings, const std::map<std::string, int>& stored = {}) {
        test.content.Write(
            "scenes/Installer.json",
            R"({"objects": [{"name": "Installer", "components": [{"type": "dataSetCopier", )" + settings + "}]}]}");
        EngineOptions options;
        options.fixedTimeline = true;
        test.Make(options);
        // The scene file names its components by type string, so both sets are registered before
        // LoadNow reads it.
        RegisterDeviceComponents(test.engine->Types());
        shell::RegisterShellComponents(test.engine->Types());
        test.engine->Get<Device>().Configure({data.Path(), package.Path(), 4096, {}, false});
        store().Open(data.Path() / "preferences.json");
        // Stored before the scene loads, so that the copier already finds these keys when it
        // starts.
        for (const auto& [k, v] : stored) store().SetInt(k, v);
        // ASSERT_TRUE needs a void function, and this one returns a name.
        EXPECT_TRUE(test.engine->Scenes().LoadNow("Installer"));
        // The limit of 30 frames turns a copier that never finishes into a failed comparison in
        // the caller instead of an endless loop.
        for (int i = 0; i < 30 && test.engine->Scenes().Active().Name() == "Installer"; ++i) test.Frames(1);
        return test.engine->Scenes().Active().Name();
    }
    PreferenceStore& store() { return test.engine->Get<PreferenceStore>(); }

    testing_support::TestEngine test;
    testing_support::TempFolder data, package;
};

}  // namespace

TEST_F(ARHelpersTest, CopiesEveryDataSetThenMovesOn) {
    // Each file contains its own name, so the read-back below also notices contents that were
    // swapped.
    for (const char* f : {"A.dat", "A.xml", "B.dat", "B.xml"}) package.Write(std::string("Quarn/") + f, f);
    EXPECT_EQ(Install(R"("dataSetName": ["A", "B"], "nextScene": "ARScene")"), "ARScene");
    for (const char* f : {"A.dat", "A.xml", "B.dat", "B.xml"}) EXPECT_EQ(data.Read(f), f);
    EXPECT_TRUE(store().HasKey("dataSetPresent"));
    // The tracker finds what was installed.
    EXPECT_TRUE(test.engine->Get<ImageTracker>().Start({"A", "B"}));
}

TEST_F(ARHelpersTest, TheMarkerSkipsTheCopyOnlyWithRunOnce) {
    package.Write("Quarn/A.dat", "new");
    package.Write("Quarn/A.xml", "new");
    data.Write("A.dat", "old");
    // The marker counts by being there, not by its value: it is stored as 0 and the copy is still
    // skipped.
    EXPECT_EQ(Install(R"("dataSetName": ["A"], "runOnce": true)", {{"dataSetPresent", 0}}), "Startup");
    EXPECT_EQ(data.Read("A.dat"), "old");
    EXPECT_EQ(Install(R"("dataSetName": ["A"], "runOnce": false)", {{"dataSetPresent", 0}}), "Startup");
    EXPECT_EQ(data.Read("A.dat"), "new");
}

TEST_F(ARHelpersTest, AnEmptyListStillMarksAndMovesOn) {
    EXPECT_EQ(Install(R"("dataSetName": [], "dataLocation": "SDCard")"), "Startup");  // empty next scene: index 1
    EXPECT_TRUE(store().HasKey("dataSetPresent"));
}

// A missing source file is reported, keeps the installed copy and writes no marker: the next visit tries again.
TEST_F(ARHelpersTest, AFailedReadIsNotReportedAsSuccess) {
    package.Write("Quarn/A.xml", "xml");
    data.Write("A.dat", "installed");
    EXPECT_EQ(Install(R"("dataSetName": ["A"])"), "Startup");
    EXPECT_NE(test.log.find("A.dat could not be read"), std::string::npos) << test.log;
    EXPECT_EQ(test.log.find("succesfully"), std::string::npos);
    EXPECT_EQ(data.Read("A.dat"), "installed");
    EXPECT_FALSE(store().HasKey("dataSetPresent"));
}

TEST_F(ARHelpersTest, FocusIsSetOnceTheTrackerRunsAndTheButtonShowsWhileTheTargetIsAway) {
    test.content.Write("scenes/AR.json", R"({"objects": [{"name": "Camera", "components": [
        {"type": "CameraFocusController"}]}, {"name": "Target", "components": [{"type": "ImageTarget",
        "targetName": "Table"}, {"type": "ARButtonPopup"}]}]})");
    test.Make();
    RegisterDeviceComponents(test.engine->Types());
    shell::RegisterShellComponents(test.engine->Types());
    test.engine->Get<Device>().Configure({data.Path(), package.Path(), 4096, {}, false});
    ASSERT_TRUE(test.engine->Scenes().LoadNow("AR"));
    auto& tracker = test.engine->Get<ImageTracker>();
    EXPECT_EQ(tracker.CurrentFocusMode(), FocusMode::Normal);
    // An empty list of data sets is enough to start the tracker, and the start alone changes the
    // focus.
    ASSERT_TRUE(tracker.Start({}));
    EXPECT_EQ(tracker.CurrentFocusMode(), FocusMode::ContinuousAuto);
    auto* popup = test.engine->Find("Target")->GetComponent<shell::ARButtonPopup>();
    EXPECT_FALSE(popup->ButtonShown());
    tracker.SetInView("Table", false);  // extended tracking: out of sight
    EXPECT_TRUE(popup->ButtonShown());
    tracker.SetInView("Table", true);
    EXPECT_FALSE(popup->ButtonShown());
}

// Made after the tracker has started, the controller sets the focus at once; a return to the program sets it again.
TEST_F(ARHelpersTest, FocusIsSetAtOnceWhenTheTrackerAlreadyRunsAndAgainOnResume) {
    test.content.Write("scenes/AR.json", R"({"objects": [{"name": "Camera", "components": [
        {"type": "CameraFocusController"}]}]})");
    test.Make();
    RegisterDeviceComponents(test.engine->Types());
    shell::RegisterShellComponents(test.engine->Types());
    test.engine->Get<Device>().Configure({data.Path(), package.Path(), 4096, {}, false});
    auto& tracker = test.engine->Get<ImageTracker>();
    // Started before the scene loads, the reverse of the test above.
    ASSERT_TRUE(tracker.Start({}));
    ASSERT_TRUE(test.engine->Scenes().LoadNow("AR"));
    EXPECT_EQ(tracker.CurrentFocusMode(), FocusMode::ContinuousAuto);
    EXPECT_NE(test.log.find("Autofocus set"), std::string::npos);
    // Changed by hand, so that a later ContinuousAuto can only come from the resume.
    tracker.SetFocusMode(FocusMode::Normal);
    test.engine->Pause(true);
    EXPECT_EQ(tracker.CurrentFocusMode(), FocusMode::Normal);  // pausing does nothing
    test.engine->Pause(false);
    EXPECT_EQ(tracker.CurrentFocusMode(), FocusMode::ContinuousAuto);
}
