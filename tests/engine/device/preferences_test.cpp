#include <gtest/gtest.h>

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
        EXPECT_FALSE(std::filesystem::exists(data.Path() / "preferences.json.saving"));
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
