/*
 * Counts the workspace's status for display, settles conflicts between stored and incoming server
 * definitions, and creates the workspace service and client adapters. A status refresh counts
 * everything in one background pass and publishes it in one callback. Keeping an incoming
 * definition first moves its secrets to the keyring, then replaces the stored server inside
 * updateServers, and last drops the conflict and refreshes status and inventory. Conflicts are
 * matched by id, but the stored server a conflict concerns is found by name.
 */
#include "store/AppStore.h"

#include "adapters/ClaudeCodeAdapter.h"
#include "adapters/ClaudeDesktopAdapter.h"
#include "adapters/CursorAdapter.h"
#include "adapters/VSCodeAdapter.h"
#include "adapters/WindsurfAdapter.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "workspace/RoutingModeStore.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/SecretVaultService.h"
#include "store/AppStoreContinuation.h"
#include "store/PlainTextSecretLift.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/RestorePoints.h"

#include <algorithm>
#include <set>

namespace velmo {
namespace {

// What the status refresh publishes, counted in one background pass.
struct WorkspaceStatus {
    CanonicalWorkspaceSummary summary;
    std::int64_t claudeBackupCount = 0;
    std::int64_t claudeCodeBackupCount = 0;
    // Holds an entry for each managed client that genericAdapter serves, even when its count is 0.
    BackupCounts genericClientBackupCounts;
    // Empty when the restore points could not be counted, which is not the same as 0.
    std::optional<std::int64_t> restorePointCount;
};

WorkspaceStatus countWorkspaceStatus(const CanonicalWorkspaceService& workspace)
{
    const auto& home = workspace.homeDirectory();
    const auto& root = workspace.rootURL();
    WorkspaceStatus status;
    for (const auto& clientName : AppStore::managedSyncClients()) {
        // OpenAI Codex, Claude Desktop and Claude Code have no generic adapter and are passed
        // over; the two Claude clients are counted separately below.
        if (const auto adapter = AppStore::genericAdapter(clientName, home, root))
            status.genericClientBackupCounts[clientName] = adapter->backupCount(workspace);
    }
    status.summary = workspace.summary();
    const RoutingModeStore routing(root);
    const ClaudeDesktopAdapter claudeDesktop(Paths::claudeDesktopConfiguration(home), routing);
    const ClaudeCodeAdapter claudeCode(Paths::claudeCodeConfiguration(home), routing);
    status.claudeBackupCount = claudeDesktop.backupCount(workspace);
    status.claudeCodeBackupCount = claudeCode.backupCount(workspace);
    if (const auto points = countRestorePoints(root / "backups"))
        status.restorePointCount = static_cast<std::int64_t>(*points);
    return status;
}

// Only ids count: two conflicts with one id are the same even if their definitions differ, which
// lets merging replace the older one.
bool sameConflict(const ConfigurationConflict& a, const ConfigurationConflict& b)
{
    return a.id() == b.id();
}

std::vector<std::string> distinctSorted(std::vector<std::string> values)
{
    // std::unique drops only neighbouring duplicates, so the sort must come first: Cursor, Claude
    // Code, Cursor becomes Claude Code, Cursor.
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

// The incoming definition in the stored server's place: its identity, and
// every client and reference either side knew of.
CanonicalMCPServer keepingIncoming(const CanonicalMCPServer& stored, CanonicalMCPServer incoming,
                                   const std::string& incomingClient)
{
    // Whatever refers to the server by id, such as the selection, still finds it. Fields not
    // merged here, such as the URL, are the incoming ones.
    incoming.id = stored.id;
    auto clients = stored.sourceClients;
    clients.insert(clients.end(), incoming.sourceClients.begin(), incoming.sourceClients.end());
    // Added by hand in case the incoming definition does not list its own client; a repeat
    // disappears in distinctSorted.
    clients.push_back(incomingClient);
    incoming.sourceClients = distinctSorted(std::move(clients));
    auto references = stored.secretReferences;
    references.insert(references.end(), incoming.secretReferences.begin(), incoming.secretReferences.end());
    incoming.secretReferences = distinctSorted(std::move(references));
    return incoming;
}

// The incoming definition as an import would store it: any credential it
// still holds in plain text goes to the keyring (and the vault notes where
// it came from) before a definition that refers to it is written.
CanonicalMCPServer withSecretsInKeyring(const CanonicalMCPServer& incoming, const std::string& incomingClient,
                                        const SecretVaultService& vault)
{
    return liftPlainTextSecretsIntoKeyring(incoming, KeychainSecretStore(), [&](const std::string& name) {
        vault.noteImportedSecret(name, incomingClient);
    });
}

// Whether the canonical definition was replaced; false when no stored
// server has the conflict's name any more.
bool storeIncomingDefinition(const CanonicalWorkspaceService& workspace, const SecretVaultService& vault,
                             const ConfigurationConflict& conflict)
{
    // Ignores case, so a stored "GitHub" matches a conflict named "github".
    const auto named = [&conflict](const CanonicalMCPServer& server) {
        return Text::equalsIgnoringCase(server.name, conflict.serverName);
    };
    const auto servers = workspace.loadServers();
    // Looks before anything is moved, so a conflict whose server is gone puts no secret into the
    // keyring.
    if (std::none_of(servers.begin(), servers.end(), named))
        return false;
    // Needs incomingDefinition to be set, which resolveConflictKeepingIncoming checks before
    // starting the work.
    const auto incoming = withSecretsInKeyring(*conflict.incomingDefinition, conflict.incomingClient, vault);
    bool replaced = false;
    workspace.updateServers([&](CanonicalWorkspaceService::ServerList current) {
        // Searches again in the list the update hands over, as the server may have been removed
        // since the first look. In that case the list goes back unchanged and replaced stays
        // false.
        const auto stored = std::find_if(current.begin(), current.end(), named);
        if (stored != current.end()) {
            *stored = keepingIncoming(*stored, incoming, conflict.incomingClient);
            replaced = true;
        }
        return current;
    });
    return replaced;
}

} // namespace

// Services made while start() begins its refreshes share one look at the servers folder. Once
// startupFolderLook_ is reset, new ones are made without it.
CanonicalWorkspaceService AppStore::workspaceService() const
{
    CanonicalWorkspaceService workspace(environment_.workspaceRoot, environment_.home);
    if (startupFolderLook_)
        workspace.shareFolderLook(startupFolderLook_);
    return workspace;
}

// Sets no busy flag and clears no message, so it can run behind other work unnoticed. The service
// is made before the background step so that it can pick up the shared startup look.
void AppStore::refreshWorkspaceStatus()
{
    const auto workspace = workspaceService();
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::utility},
        [workspace] { return countWorkspaceStatus(workspace); },
        [this](WorkspaceStatus status) {
            setWorkspaceSummary(std::move(status.summary));
            setClaudeBackupCount(status.claudeBackupCount);
            setClaudeCodeBackupCount(status.claudeCodeBackupCount);
            setGenericClientBackupCounts(std::move(status.genericClientBackupCounts));
            setRestorePointCount(status.restorePointCount);
        });
}

// A conflict already held is replaced in its place by the newer one, and others are appended.
// Because the search covers the growing list, repeats within incoming collapse too, the last one
// winning.
std::vector<ConfigurationConflict> AppStore::merging(std::vector<ConfigurationConflict> current,
                                                     const std::vector<ConfigurationConflict>& incoming)
{
    for (const auto& conflict : incoming) {
        const auto same = std::find_if(current.begin(), current.end(), [&conflict](const ConfigurationConflict& held) {
            return sameConflict(held, conflict);
        });
        if (same != current.end())
            *same = conflict;
        else
            current.push_back(conflict);
    }
    // Stable, so conflicts whose server names compare equal, say from two clients, keep their
    // relative order.
    std::stable_sort(current.begin(), current.end(),
                     [](const ConfigurationConflict& a, const ConfigurationConflict& b) {
                         return Text::localizedCaseInsensitiveCompare(a.serverName, b.serverName) < 0;
                     });
    return current;
}

void AppStore::dismissConfigurationConflict(const ConfigurationConflict& conflict)
{
    // Erasing from a copy keeps the conflict argument valid while it is compared, even if it
    // refers to an element of configurationConflicts_. An id that is not held changes nothing.
    auto remaining = configurationConflicts_;
    std::erase_if(remaining, [&conflict](const ConfigurationConflict& held) { return sameConflict(held, conflict); });
    setConfigurationConflicts(std::move(remaining));
}

void AppStore::resolveConflictKeepingIncoming(const ConfigurationConflict& conflict)
{
    // Without an incoming definition there is nothing to store, and storeIncomingDefinition would
    // dereference an empty value.
    if (!conflict.incomingDefinition)
        return;
    const auto workspace = workspaceService();
    const SecretVaultService vault(environment_.workspaceRoot);
    perform(
        {.busy = Field::isWorkspaceBusy, .clears = Clears::error, .priority = TaskPriority::userInitiated,
         .document = workspace.serversDirectory()},
        [workspace, vault, conflict] { return storeIncomingDefinition(workspace, vault, conflict); },
        [this, conflict](bool replaced) {
            // Dropped even when nothing was replaced: the stored server is gone then, so there is
            // nothing left to settle. Only a replacement is announced and marks the deployment
            // pending.
            dismissConfigurationConflict(conflict);
            if (replaced) {
                recordActivity(conflict.serverName + " conflict resolved",
                               "Kept the " + conflict.incomingClient + " definition", "arrow.triangle.merge");
                setDeploymentStatus(DeploymentStatus::pending);
                setWorkspaceNotice(conflict.serverName + " now uses the " + conflict.incomingClient +
                                   " definition. Sync clients to apply it.");
            }
            // Runs in both cases, since a false result means the stored servers no longer match
            // what the conflict was raised against.
            refreshWorkspaceStatus();
            refreshServerInventory();
        });
}

// Returns null for a client without a generic adapter, so callers must test the result. It takes
// the paths as arguments and needs no store, which lets the background count use it.
std::unique_ptr<ClientConfigurationAdapter> AppStore::genericAdapter(std::string_view clientName,
                                                                     const std::filesystem::path& home,
                                                                     const std::filesystem::path& workspaceRoot)
{
    const RoutingModeStore routing(workspaceRoot);
    if (clientName == "Cursor")
        return std::make_unique<CursorAdapter>(Paths::cursorConfiguration(home), routing);
    if (clientName == "Visual Studio Code")
        return std::make_unique<VSCodeAdapter>(Paths::visualStudioCodeConfiguration(home), routing);
    // Both names lead to the same configuration file.
    if (clientName == "Devin Desktop" || clientName == "Windsurf")
        return std::make_unique<WindsurfAdapter>(Paths::devinDesktopConfiguration(home), routing);
    return nullptr;
}

// Names are matched exactly, case included, by awaitsSync. The set is built once and never
// changed, so the background count and the store can both read it.
const std::set<std::string>& AppStore::managedSyncClients()
{
    static const std::set<std::string> clients{
        "OpenAI Codex", "Claude Desktop", "Claude Code", "Cursor", "Visual Studio Code", "Devin Desktop",
    };
    return clients;
}

} // namespace velmo
