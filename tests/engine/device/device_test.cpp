/*
 * Checks a device's permissions, file access and link handling on an engine whose data and package
 * folders are temporary. Each test starts with the fixture's Make, which builds the engine,
 * configures its Device and returns a reference into that engine. The tests then look at results
 * through the device's own queries or straight in the data folder.
 */
#include <gtest/gtest.h>

#include "engine/device/device.hpp"
#include "support/temp_content.hpp"

using namespace engine;

namespace {

struct DeviceTest : ::testing::Test {
    Device& Make(std::vector<std::string> denied = {}) {
        EngineOptions options;
        options.fixedTimeline = true;
        test.Make(options);
        auto& device = test.engine->Get<Device>();
        // A permission missing from `denied` counts as granted from the start; 2500 is the figure
        // SystemMemoryMegabytes gives back.
        device.Configure({data.Path(), package.Path(), 2500, std::move(denied), false});
        return device;
    }
    testing_support::TestEngine test;
    testing_support::TempFolder data, package;
};

}  // namespace

TEST_F(DeviceTest, ARefusedPermissionPromptsUntilAnswered) {
    Device& d = Make({std::string(kCameraPermission)});
    EXPECT_FALSE(d.HasPermission(kCameraPermission));
    EXPECT_TRUE(d.HasPermission(kStoragePermission));
    d.RequestPermission(kCameraPermission);
    d.RequestPermission(kCameraPermission);
    // Asking twice before an answer leaves one prompt, not two.
    EXPECT_EQ(d.OpenPrompts().size(), 1u);
    d.Answer(kCameraPermission, false);
    EXPECT_FALSE(d.HasPermission(kCameraPermission));
    // A refusal is not final: asking again can still end in a grant.
    d.RequestPermission(kCameraPermission);
    d.Answer(kCameraPermission, true);
    EXPECT_TRUE(d.HasPermission(kCameraPermission));
    EXPECT_TRUE(d.OpenPrompts().empty());
    EXPECT_EQ(d.SystemMemoryMegabytes(), 2500);
}

TEST_F(DeviceTest, PackageFilesAreReadInTheBackgroundAndStayInside) {
    Device& d = Make();
    package.Write("Quarn/Set.xml", "<set/>");
    auto read = d.ReadPackageFile("Quarn/Set.xml");
    EXPECT_FALSE(read->IsDone());  // lands on the next frame under a fixed timeline
    test.Frames(1);
    ASSERT_TRUE(read->IsDone());
    EXPECT_FALSE(read->Failed());
    EXPECT_EQ(std::string(read->Bytes().begin(), read->Bytes().end()), "<set/>");
    // A path that climbs out still yields a read object, which reports the failure after a frame.
    auto outside = d.ReadPackageFile("../secret");
    test.Frames(1);
    EXPECT_TRUE(outside->Failed());
    EXPECT_FALSE(d.WriteDataFile("/etc/x", {1}));
    EXPECT_TRUE(d.WriteDataFile("Quarn/Set.dat", {1, 2, 3}));
    // None of the bytes is zero, since this string constructor would stop there.
    EXPECT_EQ(data.Read("Quarn/Set.dat"), std::string("\x01\x02\x03"));
}

TEST_F(DeviceTest, LinksAreLoggedNotOpenedUnderAScript) {
    Device& d = Make();
    d.OpenUrl("https://example.org/a b;$(touch /tmp/x)");
    ASSERT_EQ(d.OpenedUrls().size(), 1u);
    // The link is recorded unchanged, with its space and shell characters unescaped.
    EXPECT_EQ(d.OpenedUrls()[0], "https://example.org/a b;$(touch /tmp/x)");
}
