/*
 * Checks how a server is removed from the store, its own files and the configuration files of MCP
 * clients. A removal is requested, then confirmed; the confirmation updates rows and selection at
 * once and queues the file work, which runs when the fake runtime is drained. Tests look at both
 * moments. The server's own file has to go before any client file is changed, so a failed deletion
 * leaves the clients as they were.
 */
#include "StoreTestFixture.h"
#include "WithoutFilePrivileges.h"

#include "adapters/ClientConfigurationAdapter.h"
#include "platform/Paths.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Servers differ only in name and sourceClients, the list of clients an entry was imported from,
// which decides whose file a removal must leave alone.
CanonicalMCPServer definition(std::string name, std::vector<std::string> sourceClients = {})
{
    CanonicalMCPServer server;
    server.name = std::move(name);
    server.command = "npx";
    server.arguments = {"-y", "server"};
    server.sourceClients = std::move(sourceClients);
    return server;
}

mode_t modeOf(const fs::path& path)
{
    // Zeroed first, so a path that cannot be read gives mode 0 and fails a comparison with 0600.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

std::size_t fileCount(const fs::path& folder)
{
    // Constructing a directory_iterator on a missing folder throws, and a backup folder may never
    // have been created.
    if (!fs::exists(folder))
        return 0;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Servers on real files, shown as the inventory shows them, and the JSON
// clients' files in the temporary home.
class RemovalTest : public StoreTest {
protected:
    // Members are initialized in declaration order, so root must stay above workspace, which is
    // built from it.
    fs::path root = fakes.home / ".corvane";
    CanonicalWorkspaceService workspace{root, fakes.home};
    fs::path claudeCode = Paths::claudeCodeConfiguration(fakes.home);
    fs::path cursor = Paths::cursorConfiguration(fakes.home);
    fs::path visualStudioCode = Paths::visualStudioCodeConfiguration(fakes.home);

    void run() { fakes.runtime.runUntilIdle(); }

    // Writes the definitions to disk through the service, then lets the store load them. Row ids
    // can be looked up only after this.
    void show(const std::vector<CanonicalMCPServer>& servers)
    {
        workspace.saveServers(servers);
        store->refreshServerInventory();
        run();
    }

    UUID rowID(std::string_view name) const
    {
        const auto& rows = store->servers();
        const auto found = std::find_if(rows.begin(), rows.end(), [name](const MCPServer& row) { return row.name == name; });
        // Throwing stops a test that asks for a row it expected, and lets the last test check for
        // a returned row with EXPECT_NO_THROW.
        if (found == rows.end())
            throw std::runtime_error("no row " + std::string(name));
        return found->id();
    }

    // Does not drain the runtime, so a caller can inspect the state between confirmation and file
    // work before calling run().
    void remove(std::string_view name)
    {
        store->requestServerRemoval(rowID(name));
        store->confirmPendingServerRemoval();
    }

    // The mode is set explicitly, so it does not depend on the umask and can be compared after a
    // rewrite.
    static void writeClientFile(const fs::path& file, const std::string& text)
    {
        testing::writeFile(file, text);
        ::chmod(file.c_str(), 0600);
    }
};

TEST_F(RemovalTest, RemovalWaitsForConfirmation) {
    show({definition("alpha"), definition("beta")});
    store->confirmPendingServerRemoval();
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u) << "no pending request: nothing happens";

    store->requestServerRemoval(rowID("alpha"));
    ASSERT_TRUE(store->pendingRemovalServer());
    EXPECT_EQ(store->pendingRemovalServer()->name, "alpha");
    EXPECT_EQ(store->servers().size(), 2u) << "a request deletes nothing";
    // An id without a row replaces the pending request with nothing, so the confirmation that
    // follows queues no work.
    store->requestServerRemoval(UUID::generate());
    EXPECT_FALSE(store->pendingRemovalServer()) << "an unknown id cancels the request";
    store->confirmPendingServerRemoval();
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u);
    EXPECT_TRUE(fs::exists(root / "servers/alpha.json"));
}

TEST_F(RemovalTest, TheSelectionMovesToTheFirstRemainingRow) {
    show({definition("alpha"), definition("beta"), definition("gamma")});
    store->setSelectedServerID(rowID("beta"));
    remove("beta");
    EXPECT_FALSE(store->pendingRemovalServer());
    // Read before run(): beta was selected, so the selection goes to alpha, the first row left.
    EXPECT_EQ(store->selectedServerID(), rowID("alpha")) << "at once, before the files go";
    run();

    store->setSelectedServerID(rowID("gamma"));
    remove("alpha");
    EXPECT_EQ(store->selectedServerID(), rowID("gamma")) << "another selection stays";
    run();
    remove("gamma");
    EXPECT_FALSE(store->selectedServerID()) << "no row left";
    run();
    EXPECT_EQ(fileCount(root / "servers"), 0u);
}

// Imported from Claude Code and also written into Cursor's file: Claude
// Code keeps its entry untouched, Cursor's goes as a deployment would
// change the file.
TEST_F(RemovalTest, TheEntryLeavesTheOtherClientsButNotItsSource) {
    // The uneven layout matters, because a parse and rewrite would change the bytes even if the
    // data stayed equal.
    const std::string claudeCodeText = R"({
  "theme": "dark",
  "mcpServers": {"github": {"command": "npx", "args": ["-y", "server"]}}
})";
    // Spelled "GitHub" here but "github" in the workspace, so the entry must be matched without
    // regard to case. The other keys have to survive.
    const std::string cursorText = R"({"mcpServers": {"GitHub": {"command": "npx"}, "keep": {"command": "keep-server"}},
 "other": [1, 2]})";
    writeClientFile(claudeCode, claudeCodeText);
    writeClientFile(cursor, cursorText);
    show({definition("github", {"Claude Code"}), definition("other")});

    remove("github");
    // One job is queued for the whole removal, at utility priority.
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::utility});
    run();

    EXPECT_FALSE(fs::exists(root / "servers/github.json"));
    EXPECT_EQ(testing::readFile(claudeCode), claudeCodeText) << "the source client's file is byte-identical";
    // Compared as parsed JSON because a rewritten file may be laid out differently.
    const auto cursorNow = json::parse(testing::readFile(cursor));
    EXPECT_EQ(cursorNow, json::parse(R"({"mcpServers": {"keep": {"command": "keep-server"}}, "other": [1, 2]})"));
    EXPECT_EQ(modeOf(cursor), 0600u);
    EXPECT_EQ(AppStore::genericAdapter("Cursor", fakes.home, root)->backupCount(workspace), 1);
    // Looks at the contents of the backups, so the test does not depend on how they are named.
    EXPECT_TRUE(std::any_of(fs::directory_iterator(root / "backups/cursor"), fs::directory_iterator(),
                            [&](const fs::directory_entry& backup) { return testing::readFile(backup) == cursorText; }))
        << "a backup holds the file as it was";
    // The source client's file was never rewritten, so it has no backup either.
    EXPECT_EQ(fileCount(root / "backups/claude-code"), 0u);

    ASSERT_FALSE(store->activity().empty());
    EXPECT_EQ(store->activity().front().title, "github removed");
    EXPECT_EQ(store->activity().front().detail, "Deleted from local workspace and Cursor");
    EXPECT_EQ(store->activity().front().symbol, "trash");
    EXPECT_EQ(store->workspaceNotice(), "github was removed from Velmo. Its source MCP Client entry is unchanged.");
    EXPECT_FALSE(store->workspaceError());
    EXPECT_EQ(store->workspaceSummary().serverCount, 1) << "the status refresh ran";
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
}

TEST_F(RemovalTest, AServerNoClientHeldIsRemovedFromTheWorkspaceOnly) {
    show({definition("solo")});
    remove("solo");
    run();
    // With no client entry removed and no source client, both the detail and the notice drop their
    // second part.
    EXPECT_EQ(store->activity().front().detail, "Deleted from local workspace");
    EXPECT_EQ(store->workspaceNotice(), "solo was removed from Velmo.");
}

TEST_F(RemovalTest, AClientFileThatCannotBeRewrittenIsNamed) {
    // Invalid JSON cannot be edited, so this client fails while Cursor's valid file is still
    // cleaned. The error names the first and the activity detail names only the second.
    writeClientFile(visualStudioCode, "{not json");
    writeClientFile(cursor, R"({"mcpServers": {"docs": {"command": "docs"}}})");
    show({definition("docs")});
    remove("docs");
    run();
    EXPECT_EQ(store->workspaceError(), "docs was removed, but its entry could not be rewritten in Visual Studio Code. "
                                       "Remove it there or it will be discovered again.");
    EXPECT_EQ(store->activity().front().title, "docs removed");
    EXPECT_EQ(store->activity().front().detail, "Deleted from local workspace and Cursor");
    EXPECT_EQ(testing::readFile(visualStudioCode), "{not json");
}

// The server's file stays: so do its entries in the clients, and its row
// comes back, with the reason shown.
TEST_F(RemovalTest, AFileThatCannotBeDeletedTouchesNoClient) {
    const std::string cursorText = R"({"mcpServers": {"pinned": {"command": "npx"}}})";
    writeClientFile(cursor, cursorText);
    show({definition("pinned"), definition("other")});
    ::chmod((root / "servers").c_str(), 0555);

    remove("pinned");
    // The row goes at confirmation, before the deletion is tried, and has to come back once it
    // fails.
    EXPECT_EQ(store->servers().size(), 1u);
    {
        // Deleting a file needs write permission on its folder, which mode 0555 removes. Root
        // ignores such bits, so the job runs under this guard, whose scope ends before the mode is
        // restored.
        testing::WithoutFilePrivileges unprivileged;
        run();
    }
    ::chmod((root / "servers").c_str(), 0755);

    ASSERT_TRUE(store->workspaceError());
    // rfind with position 0 tests for a prefix, leaving the rest of the message open.
    EXPECT_EQ(store->workspaceError()->rfind("pinned was not removed. Could not delete " +
                                                 (root / "servers/pinned.json").string(),
                                             0),
              0u)
        << *store->workspaceError();
    EXPECT_TRUE(fs::exists(root / "servers/pinned.json"));
    EXPECT_EQ(testing::readFile(cursor), cursorText);
    // Not even a backup was made, so the work stopped before reaching the client's file.
    EXPECT_EQ(fileCount(root / "backups/cursor"), 0u);
    EXPECT_TRUE(store->activity().empty()) << "no claim that it was removed";
    EXPECT_FALSE(store->workspaceNotice());
    EXPECT_NO_THROW(rowID("pinned")) << "the inventory shows what is stored";
}

} // namespace
} // namespace velmo
