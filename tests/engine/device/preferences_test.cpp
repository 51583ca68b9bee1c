#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "engine/device/preferences.hpp"
#include "support/temp_content.hpp"

using namespace engine;

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    PreferenceStore& Open() {
        test.Make();
        auto& store = test.engine->Get<PreferenceStore>();
        store.Open(data.Path() / "preferences.json");
        return store;
    }
    /// Temporary files of saves that are left in the folder.
    int Leftovers() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(data.Path()))
            n += e.path().filename().string().starts_with("preferences.json.saving") ? 1 : 0;
        return n;
    }
    testing_support::TestEngine test;
    testing_support::TempFolder data;
};

}  // namespace

TEST_F(PreferencesTest, ValuesSurviveARestart) {
    auto& store = Open();
    store.SetInt("FirstLoad", 99);
    store.SetFloat("MusicFloat", 0.4f);
    store.SetString("save", "a/b;c");
    store.SetString("naïve café", "Ærø");          // non-ASCII bytes once failed the check before the rename
    EXPECT_EQ(store.GetFloat("FirstLoad"), 0.0f);  // one kind per key
    EXPECT_EQ(store.GetInt("missing"), 0);
    ASSERT_TRUE(store.Save());
    auto& again = Open();
    EXPECT_EQ(again.GetInt("FirstLoad"), 99);
    EXPECT_EQ(again.GetFloat("MusicFloat"), 0.4f);
    EXPECT_EQ(again.GetString("save"), "a/b;c");
    EXPECT_EQ(again.GetString("naïve café"), "Ærø");
    EXPECT_NE(data.Read("preferences.json").find("\"MusicFloat\": 0.4"), std::string::npos);
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideByteForByte) {
    const std::string junk = "{\"ints\": {\"x\": \"not a number\"}}\n\x01garbage";
    data.Write("preferences.json", junk);
    auto& store = Open();
    EXPECT_FALSE(store.HasKey("x"));
    EXPECT_NE(test.log.find("unreadable; kept as preferences.json.unreadable-1"), std::string::npos) << test.log;
    EXPECT_EQ(data.Read("preferences.json.unreadable-1"), junk);
    store.SetInt("y", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(data.Read("preferences.json.unreadable-1"), junk);
}

// Whichever step of a save fails, the old file stays whole and the error is logged.
TEST_F(PreferencesTest, AFailedSaveLeavesTheOldFileWhole) {
    for (WriteStep step :
         {WriteStep::Create, WriteStep::Write, WriteStep::ShortWrite, WriteStep::Sync, WriteStep::Rename}) {
        auto& store = Open();
        store.SetInt("version", 1);
        ASSERT_TRUE(store.Save());
        const std::string before = data.Read("preferences.json");
        store.SetInt("version", 2);
        store.failStep = [step](WriteStep s) { return s == step; };
        test.log.clear();
        EXPECT_FALSE(store.Save()) << static_cast<int>(step);
        EXPECT_EQ(data.Read("preferences.json"), before);
        EXPECT_NE(test.log.find("could not save"), std::string::npos);
        EXPECT_EQ(Leftovers(), 0) << static_cast<int>(step);
        store.failStep = nullptr;
        EXPECT_TRUE(store.Save());  // the change is still waiting to be written
        EXPECT_EQ(Open().GetInt("version"), 2);
    }
}

// A data folder that cannot be written (here: its place is taken by a file) gives an error, never a crash.
TEST_F(PreferencesTest, AnUnwritableFolderIsAnErrorNotACrash) {
    data.Write("blocked", "a file where the folder should be");
    test.Make();
    auto& store = test.engine->Get<PreferenceStore>();
    store.Open(data.Path() / "blocked" / "preferences.json");
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_NE(test.log.find("could not save"), std::string::npos);
    EXPECT_EQ(data.Read("blocked"), "a file where the folder should be");
}

// A float that JSON cannot hold was once written as null, and the next start threw every preference away.
TEST_F(PreferencesTest, AFloatOutOfRangeIsRefusedAndNeverCostsTheOthers) {
    auto& store = Open();
    store.SetFloat("MusicFloat", 0.4f);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        test.log.clear();
        store.SetFloat("MusicFloat", bad);
        EXPECT_EQ(store.GetFloat("MusicFloat"), 0.4f) << bad;
        EXPECT_NE(test.log.find("'MusicFloat' cannot hold"), std::string::npos) << test.log;
    }
    store.SetFloat("FLT_MAX", std::numeric_limits<float>::max());
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(Open().GetFloat("FLT_MAX"), std::numeric_limits<float>::max());

    data.Write(
        "preferences.json",
        R"({"ints": {"FirstLoad": 99}, "floats": {"big": 1e39, "small": -3.5e38, "gone": null, "MusicFloat": 0.4},
                   "strings": {"save": "x"}})");
    auto& again = Open();
    EXPECT_EQ(again.GetInt("FirstLoad"), 99);
    EXPECT_EQ(again.GetFloat("MusicFloat"), 0.4f);
    EXPECT_EQ(again.GetString("save"), "x");
    for (const char* key : {"big", "small", "gone"}) {
        EXPECT_FALSE(again.HasKey(key)) << key;
        EXPECT_NE(test.log.find(fmt::format("float '{}' is out of range", key)), std::string::npos) << test.log;
    }
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "preferences.json.unreadable-1"));
    ASSERT_TRUE(again.Save());  // the dropped keys leave the file with the next save
    EXPECT_EQ(data.Read("preferences.json").find("big"), std::string::npos);
}

// Two programs on one data folder: a save of the other's, landing in the middle of ours, once truncated our
// temporary file and renamed it away, and ours was reported failed.
TEST_F(PreferencesTest, AnotherWriterInTheFolderCannotSpoilASave) {
    testing_support::TestEngine other;
    other.Make();
    auto& theirs = other.engine->Get<PreferenceStore>();
    theirs.Open(data.Path() / "preferences.json");
    auto& ours = Open();
    theirs.SetString("writer", "theirs");
    ours.SetString("writer", "ours");
    ours.SetInt("FirstLoad", 99);
    bool once = false;
    ours.failStep = [&](WriteStep step) {
        if (step == WriteStep::Rename && !once) {
            once = true;
            EXPECT_TRUE(theirs.Save());
        }
        return false;
    };
    EXPECT_TRUE(ours.Save()) << test.log;
    ASSERT_TRUE(once);
    ours.failStep = nullptr;
    auto& after = Open();
    EXPECT_EQ(after.GetString("writer"), "ours");
    EXPECT_EQ(after.GetInt("FirstLoad"), 99);
    EXPECT_EQ(Leftovers(), 0);
}

// Each save's temporary file has a name of its own, so one left by a writer killed mid-save would never be reused:
// the next start clears those of writers that are gone, and leaves a running writer's alone.
TEST_F(PreferencesTest, TheTemporaryFilesOfDeadWritersAreClearedAtStart) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    data.Write(fmt::format("preferences.json.saving-{}-1", child), "{\"ints\": {");
    data.Write(fmt::format("preferences.json.saving-{}-7", ::getpid()), "{\"ints\": {");
    data.Write("preferences.json", R"({"ints": {"FirstLoad": 99}})");
    EXPECT_EQ(Open().GetInt("FirstLoad"), 99);
    EXPECT_FALSE(std::filesystem::exists(data.Path() / fmt::format("preferences.json.saving-{}-1", child)));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / fmt::format("preferences.json.saving-{}-7", ::getpid())));
}

// A link in the file's place is kept, and the file it leads to is the one replaced.
TEST_F(PreferencesTest, ALinkedFileIsWrittenThroughTheLink) {
    data.Write("elsewhere/real.json", R"({"ints": {"FirstLoad": 99}})");
    std::filesystem::create_symlink("elsewhere/real.json", data.Path() / "preferences.json");
    auto& store = Open();
    EXPECT_EQ(store.GetInt("FirstLoad"), 99);
    store.SetInt("musicState", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(std::filesystem::is_symlink(data.Path() / "preferences.json"));
    EXPECT_NE(data.Read("elsewhere/real.json").find("musicState"), std::string::npos);
    EXPECT_EQ(Open().GetInt("musicState"), 1);
    EXPECT_EQ(Leftovers(), 0);
}

// A pipe in the file's place once blocked the start for good, and a huge file held it for seconds: both are
// unreadable, moved aside like a folder.
TEST_F(PreferencesTest, WhatIsNotASmallRegularFileIsMovedAside) {
    const auto file = data.Path() / "preferences.json";
    const std::string huge = R"({"strings": {"x": ")" + std::string(PreferenceStore::kMaxFileBytes, 'a') + R"("}})";
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }},
        {"folder", [&] { std::filesystem::create_directory(file); }},
        {"huge file", [&] { data.Write("preferences.json", huge); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(data.Path());
        std::filesystem::create_directories(data.Path());
        c.make();
        // Should the open block, a writer comes after two seconds to let it go, and the case fails.
        std::mutex m;
        std::condition_variable opened;
        bool done = false, rescued = false;
        std::thread watchdog([&] {
            std::unique_lock lock(m);
            if (opened.wait_for(lock, std::chrono::seconds(2), [&] { return done; })) return;
            const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
            rescued = true;
        });
        auto& store = Open();
        {
            std::lock_guard lock(m);
            done = true;
        }
        opened.notify_one();
        watchdog.join();
        EXPECT_FALSE(rescued) << c.what;
        EXPECT_FALSE(store.HasKey("x")) << c.what;
        EXPECT_TRUE(
            std::filesystem::exists(std::filesystem::symlink_status(data.Path() / "preferences.json.unreadable-1")))
            << c.what;
        store.SetInt("FirstLoad", 99);
        EXPECT_TRUE(store.Save()) << c.what;
        EXPECT_EQ(Open().GetInt("FirstLoad"), 99) << c.what;
    }
    // Nor is a store written that the next start would refuse.
    auto& store = Open();
    store.SetString("x", std::string(PreferenceStore::kMaxFileBytes, 'a'));
    EXPECT_FALSE(store.Save());
    EXPECT_NE(test.log.find("more than the store may hold"), std::string::npos);
    EXPECT_EQ(Open().GetInt("FirstLoad"), 99);
}
