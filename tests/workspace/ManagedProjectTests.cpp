/*
 * Tests reading, constructing and writing a managed project, its key bindings and the rows that
 * report where a key is used. Reading trims texts, standardises the path and sorts the bindings;
 * absent members other than the path take defaults, while unknown enum texts fail. The writing
 * test closes the loop by reading its own output back through the decode helper.
 */
#include "workspace/ManagedProject.h"
#include "workspace/SecretProjectUsage.h"
#include "workspace/SecretServerUsage.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using nlohmann::json;

const std::filesystem::path home = "/home/ada";

// Passes the home directory in instead of taking it from the machine, so that "~/code/app/" gives
// /home/ada/code/app whoever runs the tests.
ManagedProject decode(const json& value)
{
    return ManagedProject::fromJSON(value, JSONDecoder{.homeDirectory = home});
}

std::vector<std::string> bindingIDs(const std::vector<ProjectSecretBinding>& bindings)
{
    std::vector<std::string> ids;
    for (const auto& binding : bindings)
        ids.push_back(binding.id());
    return ids;
}

TEST(ManagedProjectTests, projectWithOnlyAPathReadsWithItsDefaults)
{
    const auto project = decode(json{{"path", "~/code/app/"}});
    EXPECT_EQ(project.path, "/home/ada/code/app");
    EXPECT_EQ(project.name, "app");
    EXPECT_EQ(project.envFileName, ".env");
    EXPECT_EQ(project.lifecycleEnvironment, SecretEnvironment::dev);
    EXPECT_EQ(project.lastSyncStatus, ProjectSyncStatus::notSynced);
    EXPECT_EQ(project.lastSyncMessage, "");
    EXPECT_FALSE(project.lastSyncedAt);
    EXPECT_TRUE(project.keyBindings.empty());
    // A project stored without an id gets a new one on each read, so two reads of such data cannot
    // be matched by id.
    EXPECT_NE(decode(json{{"path", "/a"}}).id, project.id);
}

TEST(ManagedProjectTests, pathsAreStandardised)
{
    struct Row {
        const char* path;
        const char* expected;
    };
    // A leading tilde is replaced when it stands alone or before a slash, so "~other/app" stays.
    // In absolute paths "/srv//app/./web/" loses its empty and dot parts, ".." removes the part
    // before it, and at the root it removes nothing. A relative path loses just its trailing
    // slash: "relative/../app/" keeps its dots.
    const Row rows[] = {
        {"~", "/home/ada"},
        {"~/", "/home/ada"},
        {"~other/app", "~other/app"},
        {"/srv//app/./web/", "/srv/app/web"},
        {"/srv/app/../api", "/srv/api"},
        {"/../..", "/"},
        {"relative/../app/", "relative/../app"},
        {"/", "/"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(ManagedProject::standardizedPath(row.path, home), row.expected);
    }
}

TEST(ManagedProjectTests, blankTextsTakeTheirDefaultsAndLoseSurroundingBlanks)
{
    // Blank counts as absent for the name and the file name: three spaces give shop, the last part
    // of the trimmed path.
    const auto project = decode(json{{"path", "  /work/shop \n"},
                                     {"name", "   "},
                                     {"envFileName", " "},
                                     {"lastSyncMessage", "  Wrote 2 keys. "},
                                     {"lastSyncStatus", "Synced"},
                                     {"lifecycleEnvironment", "Staging"}});
    EXPECT_EQ(project.path, "/work/shop");
    EXPECT_EQ(project.name, "shop");
    EXPECT_EQ(project.envFileName, ".env");
    EXPECT_EQ(project.lastSyncMessage, "Wrote 2 keys.");
    EXPECT_EQ(project.lastSyncStatus, ProjectSyncStatus::synced);
    EXPECT_EQ(project.lifecycleEnvironment, SecretEnvironment::staging);
    EXPECT_EQ(decode(json{{"path", "/w"}, {"name", " Shop "}, {"envFileName", " .env.local "}}).envFileName,
              ".env.local");
}

TEST(ManagedProjectTests, bindingReadsBothNamesUpperCased)
{
    // Without an environmentName the binding uses the keychain name for both, trimmed and
    // upper-cased, which is why the id repeats it.
    const auto binding = ProjectSecretBinding::fromJSON(json{{"keychainName", " openai_api_key "}}, JSONDecoder{});
    EXPECT_EQ(binding.keychainName, "OPENAI_API_KEY");
    EXPECT_EQ(binding.environmentName, "OPENAI_API_KEY");
    EXPECT_EQ(binding.id(), "OPENAI_API_KEY-OPENAI_API_KEY");

    const auto renamed = ProjectSecretBinding::fromJSON(
        json{{"keychainName", "OPENAI_API_KEY"}, {"environmentName", "openai_key\n"}}, JSONDecoder{});
    EXPECT_EQ(renamed.id(), "OPENAI_API_KEY-OPENAI_KEY");
}

TEST(ManagedProjectTests, bindingsAreReadInBindingOrder)
{
    // Environment name decides first, then keychain name. "env_a" becomes ENV_A and puts Z_KEY in
    // front; the two ENV_B bindings then come out as A_KEY before B_KEY, against their order in
    // the input.
    const auto project = decode(json{{"path", "/p"},
                                     {"keyBindings", json::array({
                                                         {{"keychainName", "B_KEY"}, {"environmentName", "ENV_B"}},
                                                         {{"keychainName", "A_KEY"}, {"environmentName", "ENV_B"}},
                                                         {{"keychainName", "Z_KEY"}, {"environmentName", "env_a"}},
                                                     })}});
    EXPECT_EQ(bindingIDs(project.keyBindings),
              (std::vector<std::string>{"Z_KEY-ENV_A", "A_KEY-ENV_B", "B_KEY-ENV_B"}));
}

TEST(ManagedProjectTests, everyProjectValueHoldsItsBindingsInOrder)
{
    // The constructor sorts as well, but unlike reading it leaves the case of names alone, so K1-a
    // keeps its small letter.
    const ManagedProject project({.path = "/p",
                                  .keyBindings = {{.keychainName = "K2", .environmentName = "B"},
                                                  {.keychainName = "K1", .environmentName = "a"},
                                                  {.keychainName = "K3", .environmentName = "A"}}});
    EXPECT_EQ(bindingIDs(project.keyBindings), (std::vector<std::string>{"K1-a", "K3-A", "K2-B"}))
        << "names equal but for case compare equal and keep their order";
}

TEST(ManagedProjectTests, unreadableProjectsFail)
{
    struct Row {
        const char* description;
        json value;
        const char* message;
    };
    // An error inside a member is prefixed with that member's key, and a null path is reported as
    // missing. An enum text that is present but unknown fails, where an absent one would take its
    // default.
    const Row rows[] = {
        {"no path", json{{"name", "app"}}, "The value \"path\" is missing."},
        {"null path", json{{"path", nullptr}}, "The value \"path\" is missing."},
        {"binding without keychain name", json{{"path", "/p"}, {"keyBindings", json::array({{{"environmentName", "X"}}})}},
         "\"keyBindings\": The value \"keychainName\" is missing."},
        {"unknown status", json{{"path", "/p"}, {"lastSyncStatus", "Done"}},
         "\"lastSyncStatus\": The value \"Done\" is not one of the known values."},
        {"personal is a secret stage too", json{{"path", "/p"}, {"lifecycleEnvironment", "personal"}},
         "\"lifecycleEnvironment\": The value \"personal\" is not one of the known values."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        try {
            decode(row.value);
            // Needed because the message is checked in the handler alone; a read that wrongly
            // succeeds would otherwise pass.
            ADD_FAILURE() << "read succeeded";
        } catch (const DecodingError& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

TEST(ManagedProjectTests, writesElevenKeysWithLastSyncedAtOnlyWhenSet)
{
    ManagedProject project({.name = "app",
                            .path = "/p/app",
                            .keyBindings = {{.keychainName = "K", .environmentName = "V",
                                             .createdAt = *Dates::parseISO8601("2025-01-01T00:00:00Z")}},
                            .createdAt = *Dates::parseISO8601("2025-01-01T00:00:00Z"),
                            .updatedAt = *Dates::parseISO8601("2025-01-02T00:00:00Z")});
    auto written = project.toJSON(JSONEncoder{});
    // An unset lastSyncedAt is left out and not written as null, which gives ten keys here and
    // eleven once it is set.
    EXPECT_EQ(written.size(), 10u);
    EXPECT_FALSE(written.contains("lastSyncedAt"));
    // The exact match also shows that a binding's composed id is not stored; it can be rebuilt
    // from the two names.
    EXPECT_EQ(written.at("keyBindings"),
              json::array({{{"keychainName", "K"}, {"environmentName", "V"}, {"createdAt", "2025-01-01T00:00:00Z"}}}));
    EXPECT_EQ(written.at("lifecycleEnvironment"), "Dev");
    EXPECT_EQ(written.at("lastSyncStatus"), "Not synced");

    project.lastSyncedAt = *Dates::parseISO8601("2025-01-03T00:00:00Z");
    written = project.toJSON(JSONEncoder{});
    EXPECT_EQ(written.size(), 11u);
    EXPECT_EQ(decode(written), project);
}

TEST(ManagedProjectTests, usageRowsAreIdentifiedByTheirComposedTexts)
{
    const auto id = *UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    const SecretServerUsage server{.serverID = id, .keychainName = "OPENAI_API_KEY", .environmentName = "OPENAI_KEY"};
    // UUID, keychain name and environment name are joined by hyphens. The UUID comes out in upper
    // case although it was parsed from lower case, so a text match needs the upper-case form.
    EXPECT_EQ(server.id(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F-OPENAI_API_KEY-OPENAI_KEY");
    const SecretProjectUsage project{.projectID = id, .keychainName = "K", .environmentName = "V"};
    EXPECT_EQ(project.id(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F-K-V");
}

} // namespace
} // namespace velmo
