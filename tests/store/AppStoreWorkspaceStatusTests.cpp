/*
 * Runs the store against a real workspace folder under the fixture's home and checks what it shows
 * after refreshing its status and after settling configuration conflicts. Store calls queue
 * background work on the fake runtime, so a test first checks what is visible at once, then calls
 * run() and checks the outcome. A second workspace service on the same folder prepares the files
 * and reads back what the store wrote. The merging and adapter tests need neither, as they call
 * static functions of the store.
 */
#include "StoreTestFixture.h"

#include "adapters/ClientConfigurationAdapter.h"
#include "platform/Text.h"
#include "platform/UUID.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/SecretVaultService.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>

namespace velmo {
namespace {

namespace fs = std::filesystem;

CanonicalMCPServer definition(std::string name, std::vector<std::string> sourceClients = {})
{
    CanonicalMCPServer server;
    server.name = std::move(name);
    server.command = "npx";
    server.arguments = {"-y", "server"};
    server.sourceClients = std::move(sourceClients);
    return server;
}

ConfigurationConflict conflict(std::string serverName, std::string incomingClient,
                               std::vector<std::string> existingClients = {})
{
    ConfigurationConflict made;
    made.serverName = std::move(serverName);
    made.incomingClient = std::move(incomingClient);
    made.existingClients = std::move(existingClients);
    return made;
}

// Flattens each conflict to name/client+existing clients, so that one comparison covers the order,
// the exact spelling and which version of an entry survived. For example, GitHub from Cursor with
// the existing client new becomes "GitHub/Cursor+new".
std::vector<std::string> labels(const std::vector<ConfigurationConflict>& conflicts)
{
    std::vector<std::string> result;
    for (const auto& held : conflicts) {
        std::string label = held.serverName + "/" + held.incomingClient;
        for (const auto& client : held.existingClients)
            label += "+" + client;
        result.push_back(label);
    }
    return result;
}

class WorkspaceStatusTest : public StoreTest {
protected:
    // Must stay declared before workspace, which is initialised from it; members are built in the
    // order of their declaration.
    fs::path root = fakes.home / ".corvane";
    CanonicalWorkspaceService workspace{root, fakes.home};

    void run() { fakes.runtime.runUntilIdle(); }
};

TEST_F(WorkspaceStatusTest, CountsEachClientsBackupsFromTheBackupsFolder) {
    workspace.saveServers({definition("alpha"), definition("beta")});
    // Each client has its own folder and extension. Claude Desktop keeps 2 of its 4 files, the
    // .toml under vscode does not count for Visual Studio Code, and the two .toml files under
    // codex do count for Codex. Devin Desktop has no folder at all and still gets an entry of 0.
    for (const auto* file : {"claude-desktop/config-1.json", "claude-desktop/config-2.json",
                             "claude-desktop/.hidden.json", "claude-desktop/notes.txt", "claude-code/config-1.json",
                             "cursor/config-1.json", "cursor/config-2.json", "cursor/config-3.json",
                             "vscode/config-1.toml", "codex/config-1.toml", "codex/config-2.toml"})
        testing::writeFile(root / "backups" / file, "{}");

    store->refreshWorkspaceStatus();
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::utility});
    run();
    EXPECT_EQ(store->claudeBackupCount(), 2) << "hidden files and other extensions are not backups";
    EXPECT_EQ(store->claudeCodeBackupCount(), 1);
    EXPECT_EQ(store->genericClientBackupCounts(),
              (BackupCounts{{"Cursor", 3}, {"Devin Desktop", 0}, {"Visual Studio Code", 0}}));
    EXPECT_EQ(store->workspaceSummary().serverCount, 2);
    EXPECT_EQ(store->workspaceSummary().backupCount, 2) << "the Codex backups";
    EXPECT_EQ(store->workspaceSummary().rootPath, "~/.corvane");
    EXPECT_TRUE(store->activity().empty());
}

TEST_F(WorkspaceStatusTest, AFailedRefreshShowsWhyAndKeepsWhatWasShown) {
    workspace.saveServers({definition("alpha")});
    store->refreshWorkspaceStatus();
    run();
    // The copy is taken after a successful refresh, so the later comparison is with real contents
    // and not with the initial summary.
    const auto shown = store->workspaceSummary();
    store->setWorkspaceNotice("kept");

    // One unreadable server file fails the whole refresh, although alpha beside it is still valid.
    testing::writeFile(root / "servers/broken.json", "not json");
    store->refreshWorkspaceStatus();
    run();
    EXPECT_EQ(store->workspaceSummary(), shown);
    ASSERT_TRUE(store->workspaceError());
    EXPECT_NE(store->workspaceError()->find("servers/broken.json"), std::string::npos);
    EXPECT_EQ(store->workspaceNotice(), "kept");

    fs::remove(root / "servers/broken.json");
    store->refreshWorkspaceStatus();
    run();
    EXPECT_TRUE(store->workspaceError()) << "a refresh that succeeds leaves an earlier error in place";
}

// Two files holding one server: the queue says which one the workspace
// uses, after the pending changes and before the servers' own issues, until
// a save removes the other file.
TEST_F(WorkspaceStatusTest, AServerStoredTwiceIsAnIssueUntilASaveRemovesTheCopy) {
    auto stored = definition("srv9");
    workspace.saveServers({stored, definition("other")});
    // Only the name changes; the id stays that of srv9, which is what makes the second file a copy
    // and not another server. It is written by hand because a save through the service would not
    // leave two files for one server.
    stored.name = "srv9-x";
    testing::writeFile(root / "servers/srv9-x.json", stored.fileText());
    MCPServer offline;
    offline.name = "files";
    offline.health = HealthState::offline;
    store->setServers({offline});
    store->setDeploymentStatus(DeploymentStatus::pending);

    store->refreshWorkspaceStatus();
    run();
    // Asks the store anew on each call, so the same lambda serves before and after the save.
    const auto ids = [this] {
        std::vector<std::string> result;
        for (const auto& issue : store->workspaceIssues())
            result.push_back(issue.id);
        return result;
    };
    EXPECT_EQ(ids(), (std::vector<std::string>{"pending-sync", "server-file-srv9-x.json", "server-" + offline.id().text()}));
    EXPECT_EQ(store->workspaceIssues()[1].title, "srv9 is stored twice");
    EXPECT_EQ(store->workspaceIssues()[1].target, WorkspaceIssueTarget::server(stored.id));
    offline.healthDetail = "Connection refused";
    store->setServers({offline});
    EXPECT_EQ(store->workspaceIssues()[2].detail, "Connection refused") << "a row changed in place keeps its place";

    // Hands the list back unchanged: the save itself is enough to remove the extra file. The issue
    // leaves the queue with the refresh that follows.
    workspace.updateServers([](CanonicalWorkspaceService::ServerList servers) { return servers; });
    store->refreshWorkspaceStatus();
    run();
    EXPECT_EQ(ids(), (std::vector<std::string>{"pending-sync", "server-" + offline.id().text()}));
    EXPECT_FALSE(fs::exists(root / "servers/srv9-x.json"));
}

TEST(ConfigurationConflicts, MergingReplacesTheSameKeyAndSortsByName) {
    struct Case {
        std::string description;
        std::vector<ConfigurationConflict> current;
        std::vector<ConfigurationConflict> incoming;
        std::vector<std::string> expected;
    };
    // A key is the server name with the incoming client, compared without regard to case. In the
    // fourth row alpha moves to the front while docs, Docs and docs keep their order, so the sort
    // must be stable. In the last row a/X and A/x share a key: the incoming a/x+3 takes the place
    // of the first, and A/x+2 stays.
    const std::vector<Case> cases{
        {"into an empty list, sorted without regard to case",
         {},
         {conflict("gamma", "Cursor"), conflict("alpha", "Cursor"), conflict("Beta", "Cursor")},
         {"alpha/Cursor", "Beta/Cursor", "gamma/Cursor"}},
        {"the same key replaces the entry with the newer details",
         {conflict("github", "cursor", {"old"})},
         {conflict("GitHub", "Cursor", {"new"})},
         {"GitHub/Cursor+new"}},
        {"another client is a conflict of its own",
         {conflict("github", "cursor")},
         {conflict("GitHub", "Claude Code")},
         {"github/cursor", "GitHub/Claude Code"}},
        {"equal names keep their order",
         {conflict("docs", "Cursor"), conflict("alpha", "Cursor")},
         {conflict("Docs", "Claude Code"), conflict("docs", "Codex")},
         {"alpha/Cursor", "docs/Cursor", "Docs/Claude Code", "docs/Codex"}},
        {"only the first entry of a key is replaced",
         {conflict("a", "X", {"1"}), conflict("A", "x", {"2"})},
         {conflict("a", "x", {"3"})},
         {"a/x+3", "A/x+2"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(labels(AppStore::merging(row.current, row.incoming)), row.expected);
    }
}

TEST_F(WorkspaceStatusTest, DismissingRemovesEveryEntryOfTheKey) {
    store->setConfigurationConflicts(
        {conflict("Docs", "Cursor", {"a"}), conflict("docs", "Claude Code"), conflict("DOCS", "cursor", {"b"})});
    // Unlike merging, which replaces the first match, this removes both Docs/Cursor and
    // DOCS/cursor. Their differing existing clients play no part, and docs/Claude Code stays
    // because its client differs.
    store->dismissConfigurationConflict(conflict("docs", "CURSOR"));
    EXPECT_EQ(labels(store->configurationConflicts()), std::vector<std::string>{"docs/Claude Code"});
    EXPECT_TRUE(store->activity().empty());
    EXPECT_FALSE(fs::exists(root)) << "no file is written";
}

TEST(ConfigurationConflicts, GenericAdaptersByExactName) {
    const fs::path home = "/home/someone";
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"Cursor", "Cursor"},
        {"Visual Studio Code", "Visual Studio Code"},
        {"Devin Desktop", "Devin Desktop"},
        {"Windsurf", "Devin Desktop"},
        {"cursor", std::nullopt},
        {"Claude Desktop", std::nullopt},
        {"OpenAI Codex", std::nullopt},
    };
    for (const auto& [name, adapterClient] : cases) {
        SCOPED_TRACE(name);
        // Names are matched by case, and Windsurf leads to the Devin Desktop adapter. A name
        // without a generic adapter gives null, so callers have to check before use.
        const auto adapter = AppStore::genericAdapter(name, home, home / ".corvane");
        ASSERT_EQ(adapter != nullptr, adapterClient.has_value());
        if (adapter) {
            EXPECT_EQ(adapter->clientName(), *adapterClient);
            // rfind from position 0 finds the text only at the very start, which makes this a test
            // for a prefix.
            EXPECT_EQ(adapter->configurationURL().string().rfind(home.string(), 0), 0u) << "the client's file under the home given";
        }
    }
}

// Sets up one conflict that can be resolved, between the stored "docs" and an incoming "Docs",
// beside an unrelated one that must survive. The conflict receives copies of both definitions at
// the end of the setup, so a test that wants another incoming definition has to change
// docsConflict and not incoming.
class ConflictResolutionTest : public WorkspaceStatusTest {
protected:
    ConflictResolutionTest()
    {
        stored.sourceClients = {"Claude Desktop", "Cursor"};
        stored.secretReferences = {"DOCS_KEY"};
        workspace.saveServers({stored, definition("other")});
        incoming.command = "uvx";
        incoming.arguments = {"docs-mcp"};
        incoming.sourceClients = {"Cursor", "Visual Studio Code"};
        incoming.secretReferences = {"ALPHA_KEY", "DOCS_KEY"};
        docsConflict.existingDefinition = stored;
        docsConflict.incomingDefinition = incoming;
        store->setConfigurationConflicts({docsConflict, conflict("other", "Cursor")});
    }

    // Reads from disk, so it sees what was saved and not what the store holds. The name must match
    // in case. It throws when nothing is found because googletest's ASSERT macros cannot be used
    // in a function that returns a value.
    CanonicalMCPServer storedServer(std::string_view name) const
    {
        const auto servers = workspace.loadServers();
        const auto found = std::find_if(servers.begin(), servers.end(), [name](const auto& s) { return s.name == name; });
        if (found == servers.end())
            throw std::runtime_error("no server " + std::string(name));
        return *found;
    }

    CanonicalMCPServer stored = definition("docs");
    CanonicalMCPServer incoming = definition("Docs");
    ConfigurationConflict docsConflict = conflict("Docs", "Cursor");
};

TEST_F(ConflictResolutionTest, KeepingTheIncomingDefinitionKeepsTheServersIdentity) {
    store->resolveConflictKeepingIncoming(docsConflict);
    // Set as soon as the call returns, before the job has run, so that a second request is already
    // turned away.
    EXPECT_TRUE(store->isWorkspaceBusy());
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::userInitiated});
    run();

    const auto resolved = storedServer("Docs");
    // The result mixes both sides: the id is the stored one, the name, command and arguments are
    // the incoming ones. Clients and secret names are united without repeats, so DOCS_KEY with
    // ALPHA_KEY and DOCS_KEY gives two names, in sorted order.
    EXPECT_EQ(resolved.id, stored.id);
    EXPECT_EQ(resolved.command, "uvx");
    EXPECT_EQ(resolved.arguments, std::vector<std::string>{"docs-mcp"});
    EXPECT_EQ(resolved.sourceClients, (std::vector<std::string>{"Claude Desktop", "Cursor", "Visual Studio Code"}));
    EXPECT_EQ(resolved.secretReferences, (std::vector<std::string>{"ALPHA_KEY", "DOCS_KEY"}));
    // Still two servers: "Docs" replaced "docs" and was not added next to it.
    EXPECT_EQ(workspace.loadServers().size(), 2u);

    EXPECT_FALSE(store->isWorkspaceBusy());
    EXPECT_EQ(labels(store->configurationConflicts()), std::vector<std::string>{"other/Cursor"});
    ASSERT_EQ(store->activity().size(), 1u);
    EXPECT_EQ(store->activity().front().title, "Docs conflict resolved");
    EXPECT_EQ(store->activity().front().detail, "Kept the Cursor definition");
    EXPECT_EQ(store->activity().front().symbol, "arrow.triangle.merge");
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::pending);
    EXPECT_EQ(store->workspaceNotice(), "Docs now uses the Cursor definition. Sync clients to apply it.");
    EXPECT_EQ(store->workspaceSummary().serverCount, 2) << "the status was refreshed";
    ASSERT_EQ(store->servers().size(), 2u) << "the inventory was refreshed";
    EXPECT_EQ(store->servers().front().command, "uvx docs-mcp");
}

TEST_F(ConflictResolutionTest, AServerGoneMeanwhileOnlyDropsTheConflict) {
    // Saves a list without docs after the conflict was recorded, so the resolve finds no server to
    // replace.
    workspace.saveServers({definition("other")});
    store->setClientsSyncedSinceWorkspaceChange({"Cursor"});
    store->resolveConflictKeepingIncoming(docsConflict);
    run();
    EXPECT_EQ(labels(store->configurationConflicts()), std::vector<std::string>{"other/Cursor"});
    EXPECT_EQ(workspace.loadServers().size(), 1u) << "nothing is written";
    EXPECT_TRUE(store->activity().empty());
    EXPECT_FALSE(store->workspaceNotice());
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
    EXPECT_EQ(store->workspaceSummary().serverCount, 1) << "the status was refreshed all the same";
}

TEST_F(ConflictResolutionTest, NothingHappensWhileBusyOrWithoutAnIncomingDefinition) {
    // The busy check comes before anything else is touched: no job is queued, and the earlier
    // error is not cleared.
    store->setIsWorkspaceBusy(true);
    store->setWorkspaceError("earlier");
    store->resolveConflictKeepingIncoming(docsConflict);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u);
    EXPECT_EQ(store->workspaceError(), "earlier");

    store->setIsWorkspaceBusy(false);
    // The helper fills in names only, so this conflict carries no incoming definition and there is
    // nothing to keep.
    store->resolveConflictKeepingIncoming(conflict("Docs", "Cursor"));
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u);
    EXPECT_EQ(store->configurationConflicts().size(), 2u);
}

TEST_F(ConflictResolutionTest, AFailedSaveKeepsTheConflictForAnotherTry) {
    // The resolve has to read the servers before it can save, and this file makes that fail. The
    // conflict must outlast the failure, and the busy flag must be released, or no later try could
    // start.
    testing::writeFile(root / "servers/broken.json", "not json");
    store->resolveConflictKeepingIncoming(docsConflict);
    run();
    ASSERT_TRUE(store->workspaceError());
    EXPECT_NE(store->workspaceError()->find("servers/broken.json"), std::string::npos);
    EXPECT_EQ(store->configurationConflicts().size(), 2u);
    EXPECT_FALSE(store->isWorkspaceBusy());
    EXPECT_TRUE(store->activity().empty());
}

// "Use Cursor" on a definition that still holds a credential in plain text:
// the value goes to the keyring as an import would put it there, and the
// server file only refers to it.
TEST_F(ConflictResolutionTest, APlainTextCredentialGoesToTheKeyringNotTheServerFile) {
    // A fresh random part keeps the name from meeting an entry that the keyring already holds. The
    // _TOKEN ending belongs to the variable that is expected to be taken for a credential.
    const std::string variable = "STORE_CONFLICT_" + Text::uppercased(UUID::generate().text().substr(0, 8)) + "_TOKEN";
    const std::string value = "plain-credential-" + UUID::generate().text();
    // LOG_LEVEL is the counterpart: an ordinary setting that has to stay in the server file with
    // its value.
    docsConflict.incomingDefinition->environment = {{variable, value}, {"LOG_LEVEL", "debug"}};
    const KeychainSecretStore keyring;

    store->resolveConflictKeepingIncoming(docsConflict);
    run();
    // The message is evaluated only when the check fails, so the optional is read only when it
    // holds an error.
    ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
    // Searches every file in the folder, as the value must not remain under the old name either.
    for (const auto& entry : fs::directory_iterator(root / "servers"))
        EXPECT_EQ(testing::readFile(entry.path()).find(value), std::string::npos) << entry.path();

    const auto resolved = storedServer("Docs");
    EXPECT_EQ(resolved.environment, (std::map<std::string, std::string>{{"LOG_LEVEL", "debug"}}));
    EXPECT_NE(std::find(resolved.secretReferences.begin(), resolved.secretReferences.end(), variable),
              resolved.secretReferences.end());
    EXPECT_EQ(keyring.value(variable), value);
    const auto noted = SecretVaultService(root).loadMerged({});
    EXPECT_TRUE(std::any_of(noted.begin(), noted.end(),
                            [&variable](const ManagedSecret& secret) { return secret.environmentName == variable; }))
        << "the vault notes where the secret came from";
    // Takes out the entry that the resolve stored, so the run does not leave its key in the
    // keyring.
    keyring.remove(variable);
}

} // namespace
} // namespace velmo
