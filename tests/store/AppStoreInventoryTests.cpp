/*
 * Checks how stored server definitions become the rows the store shows. The first tests call the
 * pure conversions directly; the others write definitions, health snapshots or cached tools to the
 * workspace directory, rebuild the inventory and read the rows. A rebuild merges those files with
 * the rows already shown and the discovered servers, and can also rewrite outdated definitions on
 * disk. The test's own services work on the same directory as the store, so what they write
 * reaches the rows only through a rebuild.
 */
#include "StoreTestFixture.h"

#include "mcp/ServerHealthSnapshotStore.h"
#include "router/ToolSchemaCache.h"
#include "workspace/WorkerRuntime.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Pass an empty command for a remote server or for a definition with nothing to run; the defaults
// give a plain npx server.
CanonicalMCPServer definition(std::string name, std::string command = "npx", std::vector<std::string> arguments = {})
{
    CanonicalMCPServer server;
    server.name = std::move(name);
    server.command = std::move(command);
    server.arguments = std::move(arguments);
    return server;
}

MCPTool tool(std::string name)
{
    MCPTool made;
    made.name = std::move(name);
    return made;
}

std::vector<std::string> names(const std::vector<MCPServer>& rows)
{
    std::vector<std::string> result;
    for (const auto& row : rows)
        result.push_back(row.name);
    return result;
}

std::vector<std::string> toolNames(const MCPServer& row)
{
    std::vector<std::string> result;
    for (const auto& tool : row.tools)
        result.push_back(tool.name);
    return result;
}

// A store over a workspace whose server files the test writes.
class InventoryTest : public StoreTest {
protected:
    // These write behind the store's back, as another process would. The store notices nothing
    // until rebuild() is called.
    CanonicalWorkspaceService workspace{fakes.home / ".corvane", fakes.home};
    ServerHealthSnapshotStore health{fakes.home / ".corvane"};

    void storeServers(const std::vector<CanonicalMCPServer>& servers) { workspace.saveServers(servers); }

    // The refresh only queues its work, so the rows are up to date after the drain and not before
    // it.
    void rebuild()
    {
        store->refreshServerInventory();
        fakes.runtime.runUntilIdle();
    }

    // The reference points into the store's own rows, so do not hold it across a rebuild. A
    // missing row throws, because there is nothing to refer to, and the test framework reports
    // that as a failure.
    const MCPServer& row(std::string_view name) const
    {
        const auto& rows = store->servers();
        const auto found = std::find_if(rows.begin(), rows.end(), [name](const MCPServer& row) { return row.name == name; });
        if (found == rows.end())
            throw std::runtime_error("no row " + std::string(name));
        return *found;
    }

    // The detail is always "stored detail", so a test can tell a value that came from the snapshot
    // from one that was already shown.
    ServerHealthSnapshot snapshot(HealthState state, Dates::TimePoint checkedAt, std::vector<std::string> tools = {})
    {
        ServerHealthSnapshot made;
        made.health = state;
        made.lastCheckedAt = checkedAt;
        made.startupMilliseconds = 120;
        made.detail = "stored detail";
        for (auto& name : tools)
            made.tools.push_back({std::move(name), "", true});
        return made;
    }
};

TEST(ServerInventory, CategoriesFollowTheFirstMatchingRule) {
    struct Case {
        std::string name;
        std::string command;
        std::string category;
    };
    // Name and command are both searched: "GitLab" matches by name with no command, "pg" only
    // through "postgres-mcp". Entries that fit two rules pin down their order, so moving a rule
    // can change their result. "filesystem" matches none and falls back to Utility.
    const std::vector<Case> cases{
        {"docs-search", "npx mcp-deploy-docs", "Deployment"}, // rule 3 before rule 4
        {"mysql", "uvx server", "Database"},                  // inside a longer word
        {"github-browser", "", "Browser"},                    // rule 1 before rule 2
        {"Tools", "npx @playwright/MCP", "Browser"},          // any letter case, in the command
        {"GitLab", "", "Source Control"},
        {"workers", "npx @cloudflare/mcp", "Deployment"},
        {"context7", "", "Documentation"},
        {"pg", "npx postgres-mcp", "Database"},
        {"warehouse", "database-cli serve", "Database"},
        {"build", "xcrun xcode-mcp", "Apple Native"},
        {"Swift helper", "", "Apple Native"},
        {"filesystem", "npx server-filesystem", "Utility"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name + " / " + row.command);
        EXPECT_EQ(AppStore::inferCategory(row.name, row.command), row.category);
    }
}

TEST(ServerInventory, ADefinitionBecomesAnUncheckedRow) {
    auto stored = definition("Docs", "npx", {"-y", "docs-mcp"});
    // The summary keeps this order, while the row's own client list comes out sorted, with Claude
    // Code first. The assigned count is the number of these clients, here 2.
    stored.sourceClients = {"Cursor", "Claude Code"};
    stored.enabled = false;
    stored.secretBindings = {{"DOCS_KEY_2", "DOCS_API_KEY"}};
    const auto row = AppStore::model(stored);
    EXPECT_EQ(row.id(), stored.id);
    EXPECT_EQ(row.category, "Documentation");
    EXPECT_EQ(row.summary, "Imported from Cursor, Claude Code");
    // Command and arguments are joined with spaces into one line for display.
    EXPECT_EQ(row.command, "npx -y docs-mcp");
    EXPECT_FALSE(row.isActive);
    EXPECT_EQ(row.health, HealthState::unchecked);
    EXPECT_EQ(row.assignedClients, 2);
    EXPECT_EQ(row.sourceClients, (std::vector<std::string>{"Claude Code", "Cursor"}));
    EXPECT_EQ(row.workingDirectory, "Inherited");
    // The row shows the environment variable, the second half of the binding, and not the name the
    // secret is stored under.
    EXPECT_EQ(row.secretNames, std::vector<std::string>{"DOCS_API_KEY"});
    EXPECT_FALSE(row.isDiscovered);
    EXPECT_TRUE(row.tools.empty());
    EXPECT_FALSE(row.lastCheckedAt);

    // Without a command the URL takes its place in the row. With neither, as in "bare" below, the
    // command stays empty.
    auto remote = definition("remote", "");
    remote.url = "https://mcp.example.com/mcp";
    remote.workingDirectory = "/srv";
    const auto remoteRow = AppStore::model(remote);
    EXPECT_EQ(remoteRow.command, "https://mcp.example.com/mcp");
    EXPECT_EQ(remoteRow.summary, "Local definition");
    EXPECT_EQ(remoteRow.workingDirectory, "/srv");
    EXPECT_EQ(AppStore::model(definition("bare", "")).command, "");
}

TEST_F(InventoryTest, StoredHealthWinsOverTheToolCacheAndTheCacheFillsTheRest) {
    auto checked = definition("checked");
    auto cached = definition("cached");
    // The case differs from the cached tool "write" on purpose.
    cached.disabledTools = {"WRITE"};
    storeServers({checked, cached});
    // Cut to whole seconds so that the time read back from the snapshot can be compared for
    // equality.
    const auto checkedAt = Dates::wholeSeconds(ManualStoreRuntime::defaultStart() - 1h);
    health.save(snapshot(HealthState::healthy, checkedAt, {"from-snapshot"}), checked.id);
    const ToolSchemaCache cache(fakes.home / ".corvane");
    // "checked" has both a snapshot and a cache, with different tool names, so the name shown
    // tells which source won. "cached" has no snapshot and must fall back to its cache.
    cache.save("checked", {nlohmann::json{{"name", "from-cache"}}});
    cache.save("cached", {nlohmann::json{{"name", "read"}}, nlohmann::json{{"name", "write"}}});

    rebuild();
    // The rows come out by name, although "checked" was passed first.
    EXPECT_EQ(names(store->servers()), (std::vector<std::string>{"cached", "checked"}));
    EXPECT_EQ(toolNames(row("checked")), std::vector<std::string>{"from-snapshot"});
    EXPECT_EQ(row("checked").health, HealthState::healthy);
    EXPECT_EQ(row("checked").lastCheckedAt, checkedAt);
    EXPECT_EQ(row("checked").healthDetail, "stored detail");
    EXPECT_EQ(toolNames(row("cached")), (std::vector<std::string>{"read", "write"}));
    EXPECT_TRUE(row("cached").tools[0].enabled);
    EXPECT_FALSE(row("cached").tools[1].enabled) << "disabled tools are matched without regard to case";
    // A cached tool list is no evidence that the server works, so the row stays unchecked.
    EXPECT_EQ(row("cached").health, HealthState::unchecked);
}

TEST_F(InventoryTest, ACheckNewerThanTheStoredOneIsKept) {
    const auto stored = Dates::wholeSeconds(ManualStoreRuntime::defaultStart() - 1h);
    struct Case {
        std::string description;
        std::optional<Dates::TimePoint> storedCheck; // none: no snapshot
        std::optional<Dates::TimePoint> shownCheck;  // none: the shown row was never checked
        // Also tells which side won: the snapshot is healthy and the shown row offline in every
        // case.
        HealthState expected;
    };
    const std::vector<Case> cases{
        {"a check after the stored one", stored, stored + 1min, HealthState::offline},
        {"a check before the stored one", stored, stored - 1min, HealthState::healthy},
        {"the same check", stored, stored, HealthState::healthy},
        {"a check where nothing is stored", std::nullopt, stored, HealthState::offline},
        {"no check shown", stored, std::nullopt, HealthState::healthy},
    };
    const auto server = definition("probe");
    storeServers({server});
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // All cases share one server, so the snapshot of the case before has to go. Otherwise
        // "nothing is stored" would still find one.
        health.remove(server.id);
        if (row.storedCheck)
            health.save(snapshot(HealthState::healthy, *row.storedCheck, {"stored"}), server.id);
        // Building the row from the definition gives it the same id, which ties the shown check to
        // the stored server.
        auto shown = AppStore::model(server);
        shown.health = HealthState::offline;
        shown.lastCheckedAt = row.shownCheck;
        shown.tools = {tool("shown")};
        shown.healthDetail = "shown detail";
        store->setServers({shown});

        rebuild();
        ASSERT_EQ(store->servers().size(), 1u);
        const auto& rebuilt = store->servers().front();
        EXPECT_EQ(rebuilt.health, row.expected);
        // The result is taken whole from one side. With a stored check at T and a shown one at T +
        // 1 min, time, tools and detail all come from the shown row; at T - 1 min they all come
        // from the snapshot.
        const bool keptShown = row.expected == HealthState::offline;
        EXPECT_EQ(rebuilt.lastCheckedAt, keptShown ? row.shownCheck : row.storedCheck);
        EXPECT_EQ(toolNames(rebuilt), std::vector<std::string>{keptShown ? "shown" : "stored"});
        EXPECT_EQ(rebuilt.healthDetail, keptShown ? "shown detail" : "stored detail");
    }
}

TEST_F(InventoryTest, ALegacyGitHubServerBecomesTheHostedOneWithoutItsOldHealth) {
    // The old form runs the GitHub package through npx, here by full path. The rebuild recognises
    // it and rewrites the stored definition.
    auto legacy = definition("GitHub", "/usr/local/bin/npx", {"-y", "@modelcontextprotocol/server-github"});
    legacy.secretBindings = {{"GH_PERSONAL_TOKEN", "GITHUB_PERSONAL_ACCESS_TOKEN"}};
    const auto other = definition("other");
    storeServers({legacy, other});
    const auto checkedAt = Dates::wholeSeconds(ManualStoreRuntime::defaultStart() - 1h);
    // Both servers get a snapshot, so the test can show that only the migrated one loses its own.
    health.save(snapshot(HealthState::offline, checkedAt), legacy.id);
    health.save(snapshot(HealthState::healthy, checkedAt), other.id);

    rebuild();
    const auto stored = workspace.loadServers();
    const auto migrated = std::find_if(stored.begin(), stored.end(), [](const auto& s) { return s.name == "GitHub"; });
    ASSERT_NE(migrated, stored.end());
    // The id survives the change from a local command to a remote address, so whatever refers to
    // the server still finds it.
    EXPECT_EQ(migrated->id, legacy.id);
    EXPECT_EQ(migrated->transport, "streamable-http");
    EXPECT_EQ(migrated->url, CanonicalWorkspaceService::hostedGitHubEndpoint);
    EXPECT_TRUE(migrated->arguments.empty());
    // The token is now looked up under the binding's first name, the one the secret was stored by,
    // and not under the variable the old package expected.
    EXPECT_EQ(migrated->bearerTokenEnvironmentVariable, "GH_PERSONAL_TOKEN");

    const auto snapshots = health.load();
    // The old result described the local process and says nothing about the hosted endpoint, so
    // the row starts again as unchecked.
    EXPECT_FALSE(snapshots.contains(legacy.id));
    EXPECT_TRUE(snapshots.contains(other.id));
    EXPECT_EQ(row("GitHub").command, CanonicalWorkspaceService::hostedGitHubEndpoint);
    EXPECT_EQ(row("GitHub").health, HealthState::unchecked);
    EXPECT_EQ(row("GitHub").category, "Source Control");
}

TEST_F(InventoryTest, ARouterEntryWhoseCommandIsGoneGetsTheLauncher) {
    const auto launcher = WorkerRuntime::launcherExecutablePath();
    // The path is dereferenced below, so the test cannot go on without it.
    ASSERT_TRUE(launcher);
    // The file was never created, so this command cannot run. The second entry points at a shell
    // that exists and has to be left alone.
    const auto lost = definition("velmo-router", (fakes.home / "deleted-worker").string(), {"--router"});
    const auto working = definition("velmo-router-2", "/bin/sh", {"--router"});
    storeServers({lost, working});

    rebuild();
    const auto stored = workspace.loadServers();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].command, *launcher);
    EXPECT_EQ(stored[1].command, "/bin/sh") << "a router command that still runs stays";
    EXPECT_EQ(store->servers().size(), 2u) << "router rows are in the inventory, only hidden from the lists";
    EXPECT_TRUE(store->visibleServers().empty());
    // Both rows are router entries and hidden. The selection is drawn from visible rows, so there
    // is none to make.
    EXPECT_FALSE(store->selectedServerID());
}

TEST_F(InventoryTest, DiscoveredServersTheWorkspaceDoesNotManageComeLast) {
    storeServers({definition("filesystem"), definition("memory")});
    MCPServer sameName;
    // Differs from the stored "filesystem" only in case, which counts as the same server; the
    // managed row stays and this one is left out.
    sameName.name = "FileSystem";
    sameName.isDiscovered = true;
    MCPServer extra;
    extra.name = "browser-tools";
    extra.isDiscovered = true;
    store->setDiscoveredServers({sameName, extra});

    rebuild();
    // "browser-tools" would come first by name, but discovered rows are appended after the managed
    // ones.
    EXPECT_EQ(names(store->servers()), (std::vector<std::string>{"filesystem", "memory", "browser-tools"}));
    EXPECT_EQ(store->servers().back().id(), extra.id());
}

TEST_F(InventoryTest, TheSelectionStaysValid) {
    const auto first = definition("alpha");
    const auto second = definition("beta");
    storeServers({first, second});
    struct Case {
        std::string description;
        std::optional<UUID> selected;
        std::optional<UUID> expected;
    };
    const std::vector<Case> cases{
        {"a visible row stays selected", second.id, second.id},
        {"a vanished row gives the first", UUID::generate(), first.id},
        {"nothing selected gives the first", std::nullopt, first.id},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        store->setSelectedServerID(row.selected);
        rebuild();
        EXPECT_EQ(store->selectedServerID(), row.expected);
    }
}

// Every server removed (here or by another process) leaves nothing to
// show: the rows and the selection go.
TEST_F(InventoryTest, WithNothingStoredTheListIsEmpty) {
    // This row lives only in the store and has no definition on disk, so the rebuild has nothing
    // to keep it for.
    MCPServer shown;
    shown.name = "shown before";
    store->setServers({shown});
    store->setSelectedServerID(shown.id());
    rebuild();
    EXPECT_TRUE(store->servers().empty());
    EXPECT_FALSE(store->selectedServerID());
}

TEST_F(InventoryTest, AServerFileThatCannotBeReadKeepsTheShownRowsAndNamesTheFile) {
    storeServers({definition("alpha"), definition("beta")});
    rebuild();
    // A copy, so it still holds the rows from before the damage when the next rebuild is compared
    // with it.
    const auto shown = store->servers();
    ASSERT_EQ(shown.size(), 2u);

    // The JSON breaks off after the key, so parsing fails. The two intact definitions beside it do
    // not lead to a partial list.
    testing::writeFile(fakes.home / ".corvane/servers/broken.json", "{\"name\": ");
    store->setDiscoveredServers({});
    rebuild();
    EXPECT_EQ(store->servers(), shown) << "a damaged file does not empty the inventory";
    ASSERT_TRUE(store->workspaceError());
    EXPECT_NE(store->workspaceError()->find("servers/broken.json"), std::string::npos) << *store->workspaceError();

    fs::remove(fakes.home / ".corvane/servers/broken.json");
    rebuild();
    EXPECT_FALSE(store->workspaceError()) << "a rebuild that loads takes its own message back";

    // Valid JSON this time, but an array and not a server object. The rebuild puts up its file
    // message, which the next line replaces with another operation's.
    testing::writeFile(fakes.home / ".corvane/servers/broken.json", "[]");
    rebuild();
    store->setWorkspaceError("another operation failed");
    fs::remove(fakes.home / ".corvane/servers/broken.json");
    rebuild();
    // The successful rebuild clears an error only if it is the one a rebuild set; clearing without
    // that check would hide a failure the user has not seen.
    EXPECT_EQ(store->workspaceError(), "another operation failed") << "another operation's message stays";
}

} // namespace
} // namespace velmo
