/*
 * Takes servers found outside the workspace into it and checks what ends up in the workspace, the
 * keyring and the store's messages. A test puts a row in the store, starts the adoption by the
 * row's id and calls run() to let the queued work finish; results are read after that. Adopted
 * servers are stored switched off, with their keys in the keyring. The last test covers the way
 * back, switching a managed server off. Keyring entries are not part of the temporary home, so
 * tests that create them remove them at the end.
 */
#include "ScopedEnvironmentVariable.h"
#include "StoreKeyringTest.h"
#include "StoreServerFixture.h"
#include "TemporaryDirectory.h"

#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/SecretVaultService.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Taken before and after an adoption and compared, to show that no working folder is left behind.
// On POSIX systems temp_directory_path follows TMPDIR, which the fixture points at its own folder.
std::vector<fs::path> adoptionFolders()
{
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
        if (entry.path().filename().string().starts_with("velmo-adopt-"))
            folders.push_back(entry.path());
    }
    return folders;
}

class AdoptionTest : public StoreServerTest<StoreKeyringTest> {
protected:
    // Adoption works in a folder under the system's temporary folder; a
    // temporary folder of this test's own keeps the folders of tests running
    // beside it out of the count.
    testing::TemporaryDirectory privateTemporary;
    // Declared after the folder it names: the folder exists when the variable is set, and the
    // variable is restored before the folder is deleted.
    testing::ScopedEnvironmentVariable temporaryFolder{"TMPDIR", privateTemporary.path().string()};

    // A Windsurf (Devin Desktop) file with one server holding a plain key.
    fs::path writeClientFile(const std::string& variable, const std::string& value)
    {
        const auto file = Paths::devinDesktopConfiguration(fakes.home);
        fs::create_directories(file.parent_path());
        const json document = {
            {"mcpServers", {{"search", {{"command", "npx"}, {"args", {"-y", "search-mcp"}}, {"env", {{variable, value}}}}}}}};
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when its path is returned.
        std::ofstream(file) << document.dump(2);
        return file;
    }

    // Builds the row a scan would give: program and arguments in one command line, and the source
    // path written from the home as "~/...". It is appended to a copy of the current rows because
    // setServers replaces the whole list. The returned row supplies the id to adopt.
    MCPServer discoveredRow(const fs::path& file, std::vector<std::string> clients = {"Windsurf"})
    {
        MCPServer row;
        row.name = "search";
        row.command = "npx -y search-mcp";
        row.transport = "stdio";
        row.isDiscovered = true;
        row.isActive = false;
        row.sourceClients = std::move(clients);
        row.sourcePaths = {"~/" + fs::relative(file, fakes.home).string()};
        auto rows = store->servers();
        rows.push_back(row);
        store->setServers(rows);
        return row;
    }

    // Looks the binding up by the variable the server reads, since the keyring name may differ
    // from it. An empty result means that no binding exists.
    std::string keychainNameFor(const CanonicalMCPServer& server, const std::string& variable) const
    {
        for (const auto& binding : server.effectiveSecretBindings()) {
            if (binding.environmentName == variable)
                return binding.keychainName;
        }
        return "";
    }
};

TEST_F(AdoptionTest, AServerFromAClientFileIsStoredOffWithItsKeyInTheKeyringAndTheFileUntouched)
{
    const auto variable = uniqueKey("SEARCH_API_KEY");
    const auto file = writeClientFile(variable, "sk-live-adoption-0123456789");
    // The file's exact text, so even a mere reformatting by the adoption would show.
    const auto before = FileIO::read(file);
    const auto foldersBefore = adoptionFolders();
    const auto row = discoveredRow(file);

    // Only starts the work: the busy flag is up at once, while the result needs run().
    store->adoptDiscoveredServer(row.id());
    EXPECT_TRUE(store->isWorkspaceBusy());
    run();

    ASSERT_EQ(store->workspaceError(), std::nullopt);
    EXPECT_EQ(FileIO::read(file), before);
    EXPECT_EQ(adoptionFolders(), foldersBefore);
    const auto adopted = stored("search");
    // The stored server keeps the row's id, which is why the selection checked below can still
    // point to it.
    EXPECT_EQ(adopted.id, row.id());
    EXPECT_FALSE(adopted.enabled);
    const auto keychainName = keychainNameFor(adopted, variable);
    ASSERT_FALSE(keychainName.empty());
    EXPECT_EQ(KeychainSecretStore().value(keychainName), "sk-live-adoption-0123456789");
    // The plain value must not reach the server files; searching for its beginning is enough to
    // find it.
    for (const auto& entry : fs::directory_iterator(root() / "servers"))
        EXPECT_EQ(FileIO::read(entry.path()).find("sk-live"), std::string::npos) << entry.path();
    bool noted = false;
    for (const auto& secret : SecretVaultService(root()).loadMerged({keychainName}))
        noted = noted || secret.environmentName == keychainName;
    EXPECT_TRUE(noted);

    // The client is called Windsurf in the row but Devin Desktop in the texts shown to the user.
    EXPECT_EQ(store->activity().front().title, "search adopted from Devin Desktop");
    EXPECT_EQ(store->activity().front().detail, "Source configuration left unchanged");
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);
    EXPECT_EQ(store->workspaceNotice(), "search is now managed by Velmo. Its Devin Desktop entry is unchanged; review "
                                        "the configuration, then activate and sync it.");
    EXPECT_EQ(store->selectedServerID(), row.id());
    EXPECT_FALSE(store->isWorkspaceBusy());
    KeychainSecretStore().remove(keychainName);
}

TEST_F(AdoptionTest, AnIncomingKeyNeverReplacesADifferentValueOfTheSameName)
{
    const auto variable = uniqueKey("SEARCH_TOKEN");
    // Stored before the adoption under the very name the incoming key would take, with another
    // value, to force the clash.
    KeychainSecretStore().save(variable, "the-value-already-stored");
    const auto row = discoveredRow(writeClientFile(variable, "sk-live-incoming-9876543210"));

    store->adoptDiscoveredServer(row.id());
    run();

    ASSERT_EQ(store->workspaceError(), std::nullopt);
    EXPECT_EQ(KeychainSecretStore().value(variable), "the-value-already-stored");
    const auto keychainName = keychainNameFor(stored("search"), variable);
    // The old value stays where it was and the incoming one gets a name of its own. The server
    // still reads the same variable; only the keyring name in its binding changes.
    ASSERT_NE(keychainName, variable);
    EXPECT_EQ(KeychainSecretStore().value(keychainName), "sk-live-incoming-9876543210");
    // The name is chosen during the adoption, so the expected sentence is put together from the
    // binding found above.
    EXPECT_NE(store->workspaceNotice().value_or("").find("The keyring already held a different " + variable +
                                                         ", so the value from Devin Desktop is stored as " +
                                                         keychainName + "."),
              std::string::npos)
        << store->workspaceNotice().value_or("");
    KeychainSecretStore().remove(variable);
    KeychainSecretStore().remove(keychainName);
}

TEST_F(AdoptionTest, RowsThatCannotBeReadAgainSayWhy)
{
    struct Case {
        std::string label;
        std::vector<std::string> clients;
        bool fileExists;
        std::string error;
    };
    // The first case fails on the client's name although its file is there; the second has a
    // supported client but no file to read again.
    const std::vector<Case> cases{
        {"an unsupported client", {"Antigravity"}, true,
         "Velmo cannot import this server from Antigravity yet. Open its source configuration to copy it manually."},
        {"a file that is gone", {"Windsurf"}, false,
         "search changed or was removed from its source configuration. Scan again, then retry."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // Written afresh for each case and then deleted where the case wants it gone, so the
        // parent folder exists either way.
        const auto file = writeClientFile("PLAIN", "value");
        if (!row.fileExists)
            fs::remove(file);
        // Clears the row of the case before, as discoveredRow adds to what is there.
        store->setServers({});
        const auto discovered = discoveredRow(file, row.clients);
        store->adoptDiscoveredServer(discovered.id());
        run();
        EXPECT_EQ(store->workspaceError(), row.error);
        EXPECT_FALSE(store->isWorkspaceBusy());
        EXPECT_TRUE(workspace().loadServers().empty());
    }
}

TEST_F(AdoptionTest, AGlobalNPMServerIsAddedOnceWhateverTheLetterCase)
{
    MCPServer global;
    global.name = "Files";
    // One line here, split when stored: "node" becomes the command, the script path and "--stdio"
    // its two arguments.
    global.command = "node /usr/lib/node_modules/files/index.js --stdio";
    global.transport = "stdio";
    global.isGlobalNPMInstallation = true;
    store->setServers({global});

    store->adoptGlobalNPMServer(global.id());
    run();
    const auto added = stored("Files");
    EXPECT_EQ(added.command, "node");
    EXPECT_EQ(added.arguments, (std::vector<std::string>{"/usr/lib/node_modules/files/index.js", "--stdio"}));
    EXPECT_TRUE(added.workingDirectory.empty());
    EXPECT_FALSE(added.enabled);
    EXPECT_EQ(store->workspaceNotice(), "Files is in the workspace. Activate it, then sync a client.");
    EXPECT_EQ(store->activity().front().title, "Files added to workspace");

    // Differs from the stored "Files" by case alone. The second adoption stores nothing, and its
    // notice uses the spelling of the new row.
    global.name = "files";
    store->setServers({global});
    store->adoptGlobalNPMServer(global.id());
    run();
    EXPECT_EQ(workspace().loadServers().size(), 1u);
    EXPECT_EQ(store->workspaceNotice(), "files is already in the workspace.");
}

TEST_F(AdoptionTest, DeactivationSwitchesOnlyAnActiveManagedServerOff)
{
    auto on = fakeStdioServer("on");
    on.enabled = true;
    storeServers({on});
    // This row is put in the store's list only and never saved as a workspace server, so
    // deactivating it must do nothing, not even record an activity.
    auto router = MCPServer();
    router.name = "velmo-router";
    router.command = "/opt/velmo-worker --router";
    auto rows = store->servers();
    rows.push_back(router);
    store->setServers(rows);

    store->deactivateServer(router.id());
    EXPECT_TRUE(store->activity().empty());

    store->deactivateServer(row("on").id());
    // The row changes at once, before run(); the stored server follows when the queued work is
    // done.
    EXPECT_FALSE(row("on").isActive);
    run();
    EXPECT_FALSE(stored("on").enabled);
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);
    EXPECT_EQ(store->workspaceNotice(), "on is deactivated. Sync MCP Clients to deploy the change.");
    EXPECT_EQ(store->activity().front().title, "on deactivated");
}

} // namespace
} // namespace velmo
