/*
 * Tests how ProfileService stores named lists of servers in profiles.json and how activating one
 * switches the servers of a CanonicalWorkspaceService on and off. Both services work on the same
 * root inside a temporary folder, so a test saves servers and profiles first, activates by profile
 * id, then reads the flags back through enabledByName(). The storage tests look at the raw file as
 * well, because its layout, its mode and the backup made before a rewrite are part of what callers
 * rely on.
 */
#include "libraries/ProfileService.h"

#include "TemporaryDirectory.h"
#include "platform/Dates.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::ElementsAre;
using velmo::testing::readFile;
using velmo::testing::TemporaryDirectory;
using velmo::testing::writeFile;

CanonicalProfile profile(std::string name, std::vector<std::string> serverNames = {}) {
    CanonicalProfile made;
    made.name = std::move(name);
    made.serverNames = std::move(serverNames);
    return made;
}

CanonicalMCPServer server(std::string name, bool enabled, std::vector<std::string> arguments = {}) {
    CanonicalMCPServer made;
    made.name = std::move(name);
    made.command = "npx";
    made.arguments = std::move(arguments);
    made.enabled = enabled;
    return made;
}

std::vector<std::string> namesOf(const std::vector<CanonicalProfile>& profiles) {
    std::vector<std::string> names;
    for (const auto& each : profiles) names.push_back(each.name);
    return names;
}

// The folder appears only with the first backup, so a missing one counts as 0 instead of making
// the directory iterator throw.
std::size_t backupCount(const fs::path& root) {
    const fs::path folder = root / "backups" / "profiles";
    if (!fs::exists(folder)) return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Returns a marker when nothing was thrown, so that a comparison with the expected text fails
// readably. Exceptions of other types pass through and fail the test themselves.
std::string errorText(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const UserFacingError& error) {
        return error.what();
    }
    return "(no error)";
}

class ProfileServiceTest : public ::testing::Test {
protected:
    fs::path root() const { return folder.path() / ".corvane"; }
    fs::path profilesFile() const { return root() / "profiles.json"; }

    std::map<std::string, bool> enabledByName() const {
        std::map<std::string, bool> enabled;
        for (const auto& each : workspace.loadServers()) enabled[each.name] = each.enabled;
        return enabled;
    }

    // Must stay the first data member: members are initialised in order of declaration, and both
    // services below call root(), which reads this folder.
    TemporaryDirectory folder;
    ProfileService profiles{root()};
    CanonicalWorkspaceService workspace{root(), folder.path()};
};

TEST_F(ProfileServiceTest, MissingFileIsAnEmptyList) {
    EXPECT_TRUE(profiles.loadProfiles().empty());
}

TEST_F(ProfileServiceTest, UpsertAppendsThenReplacesAndKeepsNameOrder) {
    profiles.upsert(profile("Beta"));
    auto writing = profile("alpha");
    // The floor is set a second back and cut to whole seconds below, so that a stored time without
    // fractions cannot fall just under it.
    const auto before = std::chrono::system_clock::now() - std::chrono::seconds(1);
    auto listed = profiles.upsert(writing);
    // Order ignores case: comparing bytes would put "Beta" first, since 'B' is 66 and 'a' is 97.
    EXPECT_THAT(namesOf(listed), ElementsAre("alpha", "Beta"));
    EXPECT_GE(listed[0].updatedAt, Dates::wholeSeconds(before));

    // The id is unchanged, so this upsert replaces "alpha" instead of adding a third entry, and
    // the new name moves it from index 0 to index 1.
    writing.name = "gamma";
    listed = profiles.upsert(writing);

    EXPECT_THAT(namesOf(listed), ElementsAre("Beta", "gamma"));
    EXPECT_EQ(listed[1].id, writing.id);
}

TEST_F(ProfileServiceTest, EqualNamesKeepTheirStoredOrder) {
    const auto first = profile("Focus");
    const auto second = profile("focus");
    // "Focus" and "focus" tie once case is ignored, so their saved order has to decide. "Alpha" is
    // saved between them and moves to the front, which leaves the tied pair at indexes 1 and 2;
    // the ids tell them apart.
    profiles.saveProfiles({first, profile("Alpha"), second});

    const auto loaded = profiles.loadProfiles();

    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[1].id, first.id);
    EXPECT_EQ(loaded[2].id, second.id);
}

TEST_F(ProfileServiceTest, WritesTheEnvelopeWithSortedKeysEscapedSlashesAndPrivateMode) {
    auto work = profile("Web/dev", {"github"});
    work.updatedAt = *Dates::parseISO8601("2025-01-15T10:30:00Z");
    profiles.saveProfiles({work});

    const std::string text = readFile(profilesFile());
    const json document = json::parse(text);
    EXPECT_EQ(document.at("schemaVersion"), 1);
    const json& stored = document.at("payload").at(0);
    EXPECT_EQ(stored.at("id"), work.id.text());
    EXPECT_EQ(stored.at("isActive"), false);
    EXPECT_EQ(stored.at("serverNames"), json::array({"github"}));
    EXPECT_EQ(stored.at("summary"), "");
    // Searched in the raw text, because parsing would turn the escaped slash back into a plain one
    // and hide the difference.
    EXPECT_NE(text.find(R"("Web\/dev")"), std::string::npos);
    EXPECT_NE(text.find(R"("updatedAt": "2025-01-15T10:30:00Z")"), std::string::npos);
    EXPECT_LT(text.find("\"payload\""), text.find("\"schemaVersion\""));
    struct stat info{};
    ASSERT_EQ(::stat(profilesFile().c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits together with
    // setuid, setgid and sticky.
    EXPECT_EQ(info.st_mode & 07777, 0600);
}

TEST_F(ProfileServiceTest, ReadsABareArrayAndSkipsDamagedProfiles) {
    // A value of the wrong type costs the whole profile, while null is treated like a missing key.
    // Of these five entries three are dropped, and the one with the null name survives with an
    // empty name, which sorts before "Kept".
    writeFile(profilesFile(), json::array({
                                  {{"name", "Kept"}, {"id", "e621e1f8-c36c-495a-93fc-0c247a3e6e5f"}},
                                  {{"name", "Bad flag"}, {"isActive", "yes"}},
                                  {{"name", "Bad date"}, {"updatedAt", "yesterday"}},
                                  {{"name", "Bad names"}, {"serverNames", "github"}},
                                  {{"name", nullptr}, {"summary", nullptr}},
                              })
                                  .dump());

    const auto loaded = profiles.loadProfiles();

    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].name, "") << "a null name counts as absent";
    EXPECT_EQ(loaded[1].name, "Kept");
    // The id was written in lower case and comes back in upper case, so ids in a file may differ
    // from the loaded text in case alone.
    EXPECT_EQ(loaded[1].id.text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_NE(profiles.loadProfiles()[0].id, loaded[0].id) << "a profile without id gets a fresh one per load";

    profiles.saveProfiles(loaded);
    EXPECT_TRUE(json::parse(readFile(profilesFile())).contains("schemaVersion"));
}

// All operations read the list before they change it, so a file that cannot be read stops them
// early. Writing at that point would replace content the user might still repair by hand, which is
// why the bytes are compared after the four calls.
TEST_F(ProfileServiceTest, DamagedFileFailsEveryOperationAndIsLeftAlone) {
    const std::vector<std::pair<std::string, std::string>> files{
        {"not JSON", "{profiles"},
        {"an object", R"({"name": "x"})"},
        {"an envelope around an object", R"({"schemaVersion": 1, "payload": {"name": "x"}})"},
    };
    for (const auto& [label, bytes] : files) {
        SCOPED_TRACE(label);
        writeFile(profilesFile(), bytes);
        EXPECT_THROW(profiles.loadProfiles(), UserFacingError);
        EXPECT_THROW(profiles.upsert(profile("New")), UserFacingError);
        EXPECT_THROW(profiles.deleteProfile(UUID::generate()), UserFacingError);
        EXPECT_THROW(profiles.activate(UUID::generate(), workspace), UserFacingError);
        EXPECT_EQ(readFile(profilesFile()), bytes);
    }
}

TEST_F(ProfileServiceTest, DeletingAnUnknownIdRewritesAfterABackup) {
    const auto kept = profile("Kept");
    profiles.saveProfiles({kept, profile("Gone")});
    // "Gone" sorts before "Kept", so it is at index 0 although it was saved second.
    const auto gone = profiles.loadProfiles()[0];
    ASSERT_EQ(gone.name, "Gone");

    EXPECT_THAT(namesOf(profiles.deleteProfile(gone.id)), ElementsAre("Kept"));
    const std::string afterDelete = readFile(profilesFile());
    // Clears the backups made so far, so that the count at the end covers the next delete alone.
    fs::remove_all(root() / "backups");

    EXPECT_THAT(namesOf(profiles.deleteProfile(UUID::generate())), ElementsAre("Kept"));
    EXPECT_EQ(readFile(profilesFile()), afterDelete);
    EXPECT_EQ(backupCount(root()), 1u);
}

TEST_F(ProfileServiceTest, ActivationEnablesExactlyTheListedServersAndLeavesTheRouterOn) {
    workspace.saveServers({server("github", false), server("Filesystem", true), server("notes", true),
                           server("velmo-router", true, {"--router"})});
    // Names match without regard to case: "GitHub" finds "github" and "FILESYSTEM" finds
    // "Filesystem". "not installed" matches no server and is passed over without an error.
    const auto coding = profile("Coding", {"GitHub", "FILESYSTEM", "not installed"});
    const auto writing = profile("Writing", {"notes"});
    profiles.saveProfiles({coding, writing});

    const auto first = profiles.activate(coding.id, workspace);

    // Counts the listed servers that were found. Neither the missing name nor the router, which is
    // on as well, adds to it; otherwise this would be 3 or more.
    EXPECT_EQ(first.enabledCount, 2);
    EXPECT_EQ(enabledByName(), (std::map<std::string, bool>{
                                   {"Filesystem", true}, {"github", true}, {"notes", false}, {"velmo-router", true}}));
    ASSERT_EQ(first.profiles.size(), 2u);
    EXPECT_TRUE(first.profiles[0].isActive);
    EXPECT_FALSE(first.profiles[1].isActive);

    // Switching profiles also turns off what the earlier one had enabled, and moves the active
    // flag so that just one profile carries it.
    const auto second = profiles.activate(writing.id, workspace);

    EXPECT_EQ(second.enabledCount, 1);
    EXPECT_EQ(enabledByName(), (std::map<std::string, bool>{
                                   {"Filesystem", false}, {"github", false}, {"notes", true}, {"velmo-router", true}}));
    EXPECT_FALSE(second.profiles[0].isActive);
    EXPECT_TRUE(second.profiles[1].isActive);
}

TEST_F(ProfileServiceTest, ActivationNeverTouchesTheRouterEntryEvenWhenListed) {
    // The router starts switched off here, so the test would notice activation turning it on.
    // "github" is not listed and has to go off, which shows that the activation did take place.
    workspace.saveServers({server("velmo-router", false, {"--router"}), server("github", true)});
    const auto routerOnly = profile("Router", {"velmo-router"});
    profiles.saveProfiles({routerOnly});

    const auto result = profiles.activate(routerOnly.id, workspace);

    EXPECT_EQ(result.enabledCount, 0);
    EXPECT_EQ(enabledByName(), (std::map<std::string, bool>{{"github", false}, {"velmo-router", false}}));
}

TEST_F(ProfileServiceTest, ActivatingAnUnknownIdChangesNothing) {
    workspace.saveServers({server("github", true)});
    profiles.saveProfiles({profile("Coding", {"other"})});
    const std::string before = readFile(profilesFile());

    // The id has to be looked up before anything is written: had the servers been switched first,
    // "github" would be off by the time the error is raised.
    EXPECT_EQ(errorText([&] { profiles.activate(UUID::generate(), workspace); }),
              "No profile configuration was found to import.");

    EXPECT_EQ(readFile(profilesFile()), before);
    EXPECT_EQ(enabledByName(), (std::map<std::string, bool>{{"github", true}}));
}

TEST_F(ProfileServiceTest, CurrentSetupTemplateSortsAndDeduplicates) {
    // Builds a profile from names alone and leaves saving to the caller, so no profiles file
    // exists at the end.
    const auto made = ProfileService::currentSetupTemplate({"b", "A", "b"}, "Everyday");

    EXPECT_THAT(made.serverNames, ElementsAre("A", "b"));
    EXPECT_EQ(made.name, "Everyday");
    EXPECT_EQ(made.summary, "Servers enabled for everyday work");
    EXPECT_FALSE(made.isActive);
    EXPECT_NE(made.id, ProfileService::currentSetupTemplate({}, "Other").id);
    EXPECT_FALSE(fs::exists(profilesFile()));
}

} // namespace
} // namespace velmo
