#pragma once

#include "PrivateKeyring.h"
#include "StoreTestFixture.h"

#include "store/ClientFamily.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmo {

// One client of each family, as the tests meet its files.
struct SyncedClient {
    std::string name;
    ClientFamily family;
    std::string fileInHome;      // the configuration file, under the home
    std::string backupFolder;    // under the workspace's backups/
    std::string backupExtension; // of the timestamped backups
    // A file the user kept before Velmo.
    std::string userText;
};

// Codex, Claude Desktop, Claude Code and Cursor (for the generic clients).
const std::vector<SyncedClient>& syncedClients();
const SyncedClient& syncedClient(std::string_view name);

// A store on a temporary home whose client files are real files there and
// whose secrets go into the private keyring of scripts/test-session
// (skipped outside it).
class ClientSyncTest : public StoreTest {
protected:
    void SetUp() override;

    std::filesystem::path root() const { return home.path() / ".corvane"; }
    CanonicalWorkspaceService workspace() const { return CanonicalWorkspaceService(root(), home.path()); }
    std::filesystem::path clientFile(const SyncedClient& client) const { return home.path() / client.fileInHome; }
    // The timestamped backups of the client, by name.
    std::vector<std::filesystem::path> backups(const SyncedClient& client) const;
    void run() { fakes.runtime.runUntilIdle(); }
    // Runs until the action holding the busy flag has applied its result;
    // the refreshes it starts wait for the next run().
    void finishAction();

    // Stored as the user's servers would be: a program with arguments.
    static CanonicalMCPServer server(std::string name, std::vector<std::string> arguments = {});
    void saveServers(const std::vector<CanonicalMCPServer>& servers, std::string_view importedClient = {}) const;
    // Puts the user's own file in place and the workspace's servers beside it.
    void prepareClient(const SyncedClient& client, const std::vector<CanonicalMCPServer>& servers) const;

    // Whether the client's preview is in its slot and shown.
    bool showsPreview(const SyncedClient& client) const;
    // Previews and applies through the store, as the sheet does; the
    // refreshes after the apply wait.
    void previewAndApply(const SyncedClient& client);

    static std::string uniqueKey(std::string_view stem);
    // The permission bits of a file.
    static unsigned fileMode(const std::filesystem::path& path);
};

} // namespace velmo
