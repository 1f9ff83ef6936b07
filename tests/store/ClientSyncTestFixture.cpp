/*
 * Sets up and drives the client-sync tests on real files in a temporary home. prepareClient writes
 * a client's own file and then the workspace's servers; previewAndApply takes that client through
 * the store's preview and apply, calling finishAction after each request to pump the fake runtime.
 * The results are then read from disk, through backups and fileMode. The global environment at the
 * end polls for the login shell's PATH before the first test starts.
 */
#include "ClientSyncTestFixture.h"

#include "platform/LoginShellPATH.h"
#include "platform/Text.h"

#include <algorithm>
#include <sys/stat.h>
#include <thread>

namespace velmo {

const std::vector<SyncedClient>& syncedClients()
{
    // Built on the first call and kept until the process ends, so references into it stay valid
    // across tests.
    static const std::vector<SyncedClient> clients{
        {"OpenAI Codex", ClientFamily::codex, ".codex/config.toml", "codex", "toml", "model = \"o3\"\n"},
        {"Claude Desktop", ClientFamily::claudeDesktop, ".config/Claude/claude_desktop_config.json", "claude-desktop",
         "json", "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {}\n}\n"},
        {"Claude Code", ClientFamily::claudeCode, ".claude.json", "claude-code", "json",
         "{\n  \"numStartups\": 4,\n  \"mcpServers\": {},\n  \"projects\": {}\n}\n"},
        {"Cursor", ClientFamily::generic, ".cursor/mcp.json", "cursor", "json", "{\n  \"mcpServers\": {}\n}\n"},
    };
    return clients;
}

const SyncedClient& syncedClient(std::string_view name)
{
    const auto& clients = syncedClients();
    // The name has to match a table entry exactly, case included: "Cursor" is found, while
    // "cursor" leaves no entry to refer to.
    return *std::find_if(clients.begin(), clients.end(), [name](const SyncedClient& client) { return client.name == name; });
}

void ClientSyncTest::SetUp()
{
    if (!testing::insidePrivateKeyringSession())
        GTEST_SKIP() << "needs the private keyring of scripts/test-session";
}

std::vector<std::filesystem::path> ClientSyncTest::backups(const SyncedClient& client) const
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    // With the error code, a folder that can't be opened gives an empty range, so a client without
    // backups yields an empty list instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(root() / "backups" / client.backupFolder, error)) {
        const auto name = entry.path().filename().string();
        // extension() includes the dot, so "toml" is compared as ".toml".
        // config-20260101-090000-000.toml passes for Codex; original.snapshot does not.
        if (name.starts_with("config-") && entry.path().extension() == "." + client.backupExtension)
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

void ClientSyncTest::finishAction()
{
    auto& runtime = fakes.runtime;
    runtime.runMainUntilIdle();
    // The job count ends the loop if the flag stays set with nothing left to run. Jobs still
    // queued once the flag clears are left alone.
    while (store->isWorkspaceBusy() && runtime.pendingBackgroundJobCount() > 0) {
        runtime.runBackgroundJob();
        runtime.runMainUntilIdle();
    }
}

CanonicalMCPServer ClientSyncTest::server(std::string name, std::vector<std::string> arguments)
{
    CanonicalMCPServer server;
    server.name = std::move(name);
    server.command = "/opt/tools/server";
    server.arguments = std::move(arguments);
    return server;
}

void ClientSyncTest::saveServers(const std::vector<CanonicalMCPServer>& servers, std::string_view importedClient) const
{
    workspace().saveServers(servers, importedClient);
}

void ClientSyncTest::prepareClient(const SyncedClient& client, const std::vector<CanonicalMCPServer>& servers) const
{
    testing::writeFile(clientFile(client), client.userText);
    saveServers(servers);
}

bool ClientSyncTest::showsPreview(const SyncedClient& client) const
{
    switch (client.family) {
    case ClientFamily::codex:
        return store->codexPreview() && store->showCodexPreview();
    case ClientFamily::claudeDesktop:
        return store->claudePreview() && store->showClaudePreview();
    case ClientFamily::claudeCode:
        return store->claudeCodePreview() && store->showClaudeCodePreview();
    // The generic clients share one slot, so the name must match too; another client's preview
    // there doesn't count.
    case ClientFamily::generic:
        return store->genericClientPreview() && store->showGenericClientPreview() &&
               store->genericClientPreview()->clientName == client.name;
    }
    return false;
}

void ClientSyncTest::previewAndApply(const SyncedClient& client)
{
    store->previewClient(client.name);
    finishAction();
    // A fatal assertion leaves only this helper, so the calling test carries on after it.
    ASSERT_TRUE(showsPreview(client)) << store->workspaceError().value_or("no error");
    store->applyClientPreview(client.name);
    finishAction();
    ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
}

std::string ClientSyncTest::uniqueKey(std::string_view stem)
{
    return Text::uppercased(testing::uniqueKeyringName(stem));
}

unsigned ClientSyncTest::fileMode(const std::filesystem::path& path)
{
    struct stat status {};
    // The mask drops the file type: 0100600 becomes 0600. A failed stat gives 0, the same as a
    // file without permission bits.
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

namespace {

// Direct entries carry the login shell's PATH once it has been learned in
// the background; learning it before the first test keeps two previews of
// one run identical.
class LoginShellWarmup : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Waits at most 100 times 50 ms, about five seconds, then lets the tests run even without
        // a PATH.
        for (int attempt = 0; attempt < 100 && !LoginShellPATH::cached(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
};

// Registered during static initialisation, before the tests run. GoogleTest owns and deletes the
// object; the pointer exists only to make the call happen.
[[maybe_unused]] const auto* const warmup = ::testing::AddGlobalTestEnvironment(new LoginShellWarmup);

} // namespace

} // namespace velmo
