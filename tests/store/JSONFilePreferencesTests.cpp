/*
 * Runs a preferences store on a JSON file in a temporary home, and checks three things together:
 * what the getters return, what is on disk and which keys the observers are told. A change counts
 * only once it is written, so a failed write alters neither the value nor the observers' record.
 * When the existing file cannot be read, the store reports a load error, reads as empty and throws
 * that same error on a change.
 */
#include "TemporaryDirectory.h"

#include "platform/UserFacingError.h"
#include "store/JSONFilePreferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace velmo {
namespace {

class JSONFilePreferencesTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;
    // Has to stay below the directory, since members are initialised in declaration order and this
    // one uses its path. The fixture does not create the folders in between, so the first write
    // must.
    std::filesystem::path file = home.path() / ".config/velmo/settings.json";
};

mode_t permissions(const std::filesystem::path& file)
{
    // Zeroed so that a failed stat yields 0 and fails the comparison, instead of reading
    // indeterminate memory. The mask drops the file type bits.
    struct stat status {};
    ::stat(file.c_str(), &status);
    return status.st_mode & 0777;
}

TEST_F(JSONFilePreferencesTest, StartsEmptyWithoutAFileAndKeepsEveryChangeInIt) {
    JSONFilePreferences preferences(file);
    EXPECT_FALSE(preferences.loadError());
    EXPECT_FALSE(preferences.boolValue("tp.onboarding.completed"));
    EXPECT_FALSE(std::filesystem::exists(file)) << "reading writes nothing";

    std::vector<std::string> told;
    preferences.addObserver([&](const std::string& key) { told.push_back(key); });
    preferences.setBool(PreferenceKeys::onboardingCompleted, true);
    preferences.setString(PreferenceKeys::globalShortcut, "control-space");
    // Setting an equal value is no change, and neither is removing an absent key below, so these
    // six calls give four notices.
    preferences.setString(PreferenceKeys::globalShortcut, "control-space");
    preferences.setString(PreferenceKeys::appearance, "light");
    preferences.remove(PreferenceKeys::appearance);
    preferences.remove("never.set");

    EXPECT_EQ(told, (std::vector<std::string>{"tp.onboarding.completed", "tp.globalShortcut", "tp.appearance",
                                              "tp.appearance"}))
        << "only changes are told";
    EXPECT_EQ(nlohmann::json::parse(testing::readFile(file)),
              (nlohmann::json{{"tp.globalShortcut", "control-space"}, {"tp.onboarding.completed", true}}));
    EXPECT_EQ(permissions(file), 0600u);

    // A second store on the same path shows that the values come from the file and not from the
    // first store's memory.
    JSONFilePreferences reread(file);
    EXPECT_EQ(reread.boolValue("tp.onboarding.completed"), true);
    EXPECT_EQ(reread.stringValue("tp.globalShortcut"), "control-space");
    EXPECT_FALSE(reread.stringValue("tp.onboarding.completed")) << "a value of another type reads as absent";
    EXPECT_FALSE(reread.boolValue("tp.globalShortcut"));
}

TEST_F(JSONFilePreferencesTest, KeepsTheValuesOfOtherKeysItDoesNotKnow) {
    testing::writeFile(file, R"({"velmo.hints.dismissed": "secrets,audit", "some.tool": {"nested": [1, 2]}})");
    JSONFilePreferences preferences(file);
    preferences.setBool(PreferenceKeys::onboardingCompleted, true);
    const auto stored = nlohmann::json::parse(testing::readFile(file));
    // A write has to carry over whole values of any shape, here an object with an array in it, and
    // not just the strings and booleans that the getters read.
    EXPECT_EQ(stored.at("some.tool"), (nlohmann::json{{"nested", {1, 2}}}));
    EXPECT_EQ(stored.at("velmo.hints.dismissed"), "secrets,audit");
}

TEST_F(JSONFilePreferencesTest, LeavesAFileItCannotReadAloneAndRefusesChanges) {
    struct Case { const char* description; std::string bytes; std::string error; };
    // Each error is searched for as a part of the message. The last row asks only for the path,
    // leaving the rest of the wording open.
    const Case cases[] = {
        {"not JSON", "{\"tp.onboarding.completed\": tru", file.string() + " is not valid JSON"},
        {"not an object", "[true]", file.string() + " does not hold a JSON object."},
        {"not UTF-8", "{\"tp.appearance\": \"\xFF\"}", file.string()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        testing::writeFile(file, row.bytes);
        JSONFilePreferences preferences(file);
        ASSERT_TRUE(preferences.loadError());
        EXPECT_NE(preferences.loadError()->find(row.error), std::string::npos) << *preferences.loadError();
        EXPECT_FALSE(preferences.boolValue("tp.onboarding.completed"));
        bool told = false;
        preferences.addObserver([&](const std::string&) { told = true; });
        try {
            preferences.setBool(PreferenceKeys::onboardingCompleted, true);
            // Reached only if no exception came, which would otherwise let the test pass without
            // checking the error.
            ADD_FAILURE() << "the change was taken";
        } catch (const UserFacingError& error) {
            EXPECT_EQ(error.what(), *preferences.loadError());
        }
        EXPECT_FALSE(told);
        // The bytes are compared unparsed, so the user's broken file is still there to be
        // repaired.
        EXPECT_EQ(testing::readFile(file), row.bytes);
    }
}

TEST_F(JSONFilePreferencesTest, AFailedWriteKeepsTheOldValueAndTellsNobody) {
    // The settings folder's place is taken by a file, so nothing can be written.
    testing::writeFile(home.path() / "blocked", "");
    JSONFilePreferences preferences(home.path() / "blocked" / "settings.json");
    bool told = false;
    preferences.addObserver([&](const std::string&) { told = true; });
    // A regular file cannot hold entries, so this write fails whatever rights the user running the
    // tests has.
    EXPECT_THROW(preferences.setString(PreferenceKeys::appearance, "light"), UserFacingError);
    EXPECT_FALSE(preferences.stringValue(PreferenceKeys::appearance));
    EXPECT_FALSE(told);
}

} // namespace
} // namespace velmo
