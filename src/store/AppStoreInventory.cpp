#include "store/AppStore.h"

#include "mcp/ServerHealthSnapshotStore.h"
#include "platform/Text.h"
#include "router/ToolSchemaCache.h"
#include "secrets/KeychainSecretStore.h"
#include "workspace/WorkerRuntime.h"
#include "store/AppStoreContinuation.h"
#include "store/PlainTextSecretLift.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/PlainTextCredentials.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <iterator>
#include <map>
#include <set>

namespace velmo {
namespace {

// Migrated servers start without their old health.
void dropSnapshots(const ServerHealthSnapshotStore& health, const std::vector<UUID>& migrated)
{
    for (const auto& id : migrated) {
        try {
            health.remove(id);
        } catch (const std::exception&) {
        }
    }
}

std::map<UUID, ServerHealthSnapshot> loadSnapshots(const ServerHealthSnapshotStore& health)
{
    try {
        return health.load();
    } catch (const std::exception&) {
        return {};
    }
}

bool holdsPlainTextCredentials(const CanonicalMCPServer& server)
{
    return !PlainTextCredentials::of(server).empty();
}

// Whether `current` is still the definition `read`. A file without
// "importedAt" reads as the time of reading, so that field is left out.
bool stillAsRead(const CanonicalMCPServer& current, const CanonicalMCPServer& read)
{
    auto comparable = current;
    comparable.importedAt = read.importedAt;
    return comparable == read;
}

struct CredentialMove {
    std::vector<CanonicalMCPServer> servers; // as stored afterwards
    // Said when credentials had to stay in plain text; none when all moved.
    std::optional<std::string> notice;
};

std::string credentialsLeftNotice(const std::vector<std::string>& serverNames, const std::string& reason)
{
    return "Keys stay in plain text in the server files of " + Text::joined(serverNames, ", ") +
           " until the keyring takes them. " + reason;
}

// A credential that a definition holds in plain text (written by hand, or
// left by an older import) goes to the keyring whenever the store loads it,
// as a pasted one does, and the definition keeps a reference. The keyring
// is asked outside the workspace lock and never prompts: a locked keyring
// keeps neither this load (and the servers' lane behind it) nor another
// process's write waiting. Only a definition still as it was read is then
// replaced, under the lock: another writer's change in between wins, and
// the next load moves its credential. A keyring that refuses leaves the
// rest as they are; their client entries are launcher entries all the
// same, which pass the value on without asking the keyring for it.
CredentialMove movingPlainTextCredentials(const CanonicalWorkspaceService& workspace,
                                          std::vector<CanonicalMCPServer> loaded)
{
    CredentialMove move{std::move(loaded), std::nullopt};
    const KeychainSecretStore keyring(SecretBackend::Prompting::never);
    std::vector<std::pair<CanonicalMCPServer, CanonicalMCPServer>> lifts; // as read, as lifted
    std::vector<std::string> left;
    std::optional<std::string> refusal;
    for (const auto& server : move.servers) {
        if (!holdsPlainTextCredentials(server))
            continue;
        try {
            lifts.emplace_back(server, liftPlainTextSecretsIntoKeyring(server, keyring));
        } catch (const std::exception& error) {
            if (!refusal)
                refusal = error.what();
            left.push_back(server.name);
        }
    }
    if (refusal)
        move.notice = credentialsLeftNotice(left, *refusal);
    if (lifts.empty())
        return move;
    try {
        workspace.updateServers([&](std::vector<CanonicalMCPServer> servers) {
            for (auto& server : servers) {
                const auto lift = std::find_if(lifts.begin(), lifts.end(), [&server](const auto& candidate) {
                    return stillAsRead(server, candidate.first);
                });
                if (lift != lifts.end())
                    server = lift->second;
            }
            move.servers = servers;
            return servers;
        });
    } catch (const std::exception&) {
    }
    return move;
}

// The names of the tool cache's files, listed once, so that a server with
// no cached tools costs no open of a file that is not there; none when the
// folder cannot be listed (each server's file is then tried).
std::optional<std::set<std::string>> cachedToolFileNames(const ToolSchemaCache& tools)
{
    const auto folder = tools.fileURL("server").parent_path();
    std::error_code error;
    std::set<std::string> names;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return error == std::errc::no_such_file_or_directory ? std::optional(names) : std::nullopt;
    for (const auto& entry : entries)
        names.insert(entry.path().filename().string());
    return names;
}

struct Inventory {
    std::vector<MCPServer> rows;
    SecretServerUsages keyUsage;
    ServerFolderSnapshot::Stamp folder; // taken before the read
    std::optional<std::string> credentialsLeftNotice;
};

// The canonical servers as rows: the stored health of each, else its cached
// tools; and their key usage, from the same read of servers/. On the way a
// router entry whose command no longer runs is pointed at the launcher and
// local npx GitHub servers become the hosted one, each repair ignoring its
// own failure. Throws when the server files cannot be loaded.
Inventory loadInventory(const CanonicalWorkspaceService& workspace, const ServerHealthSnapshotStore& health,
                        const ToolSchemaCache& tools, ServerFolderSnapshot::Stamp folder)
{
    auto repaired = workspace.loadRepairingServers(WorkerRuntime::launcherExecutablePath());
    auto moved = movingPlainTextCredentials(workspace, std::move(repaired.servers));
    repaired.servers = std::move(moved.servers);
    dropSnapshots(health, repaired.migratedIDs);
    const auto snapshots = loadSnapshots(health);
    const auto cachedFiles = cachedToolFileNames(tools);
    const auto mayHaveCachedTools = [&](const std::string& name) {
        // An empty folder spares every server the making of its file name.
        return !cachedFiles || (!cachedFiles->empty() && cachedFiles->contains(tools.fileURL(name).filename().string()));
    };
    std::vector<MCPServer> rows;
    for (const auto& definition : repaired.servers) {
        auto row = AppStore::model(definition);
        if (const auto snapshot = snapshots.find(row.id()); snapshot != snapshots.end())
            row = snapshot->second.applying(row);
        else if (mayHaveCachedTools(row.name)) {
            if (auto cached = tools.loadTools(row.name, definition.disabledTools))
                row.tools = std::move(*cached);
        }
        rows.push_back(std::move(row));
    }
    return {std::move(rows), AppStore::keyUsage(repaired.servers), std::move(folder), std::move(moved.notice)};
}

// None when the folder went from `shown` to what it is now by the store's
// own writes alone: the rows show those already, or the operation that
// wrote refreshes them itself. With nothing shown yet it loads.
std::optional<Inventory> loadInventoryIfChangedElsewhere(const CanonicalWorkspaceService& workspace,
                                                         const ServerHealthSnapshotStore& health,
                                                         const ToolSchemaCache& tools,
                                                         const std::optional<ServerFolderSnapshot::Stamp>& shown)
{
    auto folder = workspace.serversFolderStamp();
    if (shown && ServerFolderSnapshot::reachedByOwnWrites(workspace.serversDirectory(), *shown, folder))
        return std::nullopt;
    return loadInventory(workspace, health, tools, std::move(folder));
}

// A check that finished while the rebuild read the disk is newer than what
// the rebuild found stored: the shown row keeps it.
bool hasNewerCheck(const MCPServer& shown, const MCPServer& rebuilt)
{
    if (!shown.lastCheckedAt)
        return false;
    return !rebuilt.lastCheckedAt || *shown.lastCheckedAt > *rebuilt.lastCheckedAt;
}

void keepNewerChecks(std::vector<MCPServer>& rows, const std::vector<MCPServer>& shown)
{
    for (auto& row : rows) {
        const auto current = std::find_if(shown.begin(), shown.end(),
                                          [&row](const MCPServer& candidate) { return candidate.id() == row.id(); });
        if (current == shown.end() || !hasNewerCheck(*current, row))
            continue;
        row.health = current->health;
        row.tools = current->tools;
        row.lastCheckedAt = current->lastCheckedAt;
        row.startupMilliseconds = current->startupMilliseconds;
        row.healthDetail = current->healthDetail;
    }
}

// The discovered servers the workspace does not manage (names compared
// lower-cased), in discovery's order.
void appendUnmanaged(std::vector<MCPServer>& rows, const std::vector<MCPServer>& discovered)
{
    std::set<std::string> managed;
    for (const auto& row : rows)
        managed.insert(Text::lowercased(row.name));
    for (const auto& row : discovered) {
        if (!managed.contains(Text::lowercased(row.name)))
            rows.push_back(row);
    }
}


} // namespace

void AppStore::refreshServerInventory()
{
    loadServerInventory(false);
}

void AppStore::noteServersFolderChanged()
{
    // Changes that come while a look waits are the look's to see.
    if (isServersFolderLookPending_)
        return;
    isServersFolderLookPending_ = true;
    environment_.runtime.runOnMainAfter(serversFolderSettling, [this, lifetime = std::weak_ptr<char>(lifetime_)] {
        if (lifetime.expired())
            return;
        isServersFolderLookPending_ = false;
        loadServerInventory(true);
    });
}

void AppStore::loadServerInventory(bool onlyIfChangedElsewhere)
{
    const auto workspace = workspaceService();
    const ServerHealthSnapshotStore health(environment_.workspaceRoot);
    const ToolSchemaCache tools(environment_.workspaceRoot);
    const auto ticket = onlyIfChangedElsewhere ? inventoryLoads_.beginLook() : inventoryLoads_.beginLoad();
    const auto shown = onlyIfChangedElsewhere ? inventoryFolderStamp_ : std::nullopt;
    continueOnLane(
        serversDocument(), TaskPriority::utility,
        [workspace, health, tools, shown, onlyIfChangedElsewhere]() -> std::optional<Inventory> {
            if (onlyIfChangedElsewhere)
                return loadInventoryIfChangedElsewhere(workspace, health, tools, shown);
            return loadInventory(workspace, health, tools, workspace.snapshotStamp());
        },
        [this, ticket](auto loaded) {
            if (loaded.isSuccess() && !loaded.value())
                return;
            switch (inventoryLoads_.finish(ticket)) {
            case InventoryLoadOrder::Outcome::discard:
                return;
            case InventoryLoadOrder::Outcome::reload:
                return refreshServerInventory();
            case InventoryLoadOrder::Outcome::apply:
                break;
            }
            if (!loaded.isSuccess()) {
                // The shown rows stay: a damaged file must not look like an
                // empty workspace. The message names the file.
                inventoryLoadError_ = loaded.failureMessage();
                setWorkspaceError(loaded.failureMessage());
                return;
            }
            if (inventoryLoadError_ && workspaceError_ == inventoryLoadError_)
                setWorkspaceError(std::nullopt);
            inventoryLoadError_.reset();
            auto& inventory = *loaded.value();
            inventoryFolderStamp_ = std::move(inventory.folder);
            applyServerInventory(std::move(inventory.rows), std::move(inventory.keyUsage));
            noteCredentialsLeftInPlainText(inventory.credentialsLeftNotice);
        });
}

void AppStore::noteCredentialsLeftInPlainText(const std::optional<std::string>& notice)
{
    // Every load meets the same locked keyring; saying so on each would
    // bury whatever else the notice has to tell.
    if (!notice) {
        isCredentialsLeftNoticeShown_ = false;
        return;
    }
    if (isCredentialsLeftNoticeShown_)
        return;
    isCredentialsLeftNoticeShown_ = true;
    setWorkspaceNotice(*notice);
}

std::vector<MCPServer> AppStore::withDiscovered(const std::vector<MCPServer>& rows,
                                                const std::vector<MCPServer>& discovered)
{
    std::vector<MCPServer> managed;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(managed),
                 [](const MCPServer& row) { return !row.isDiscovered; });
    appendUnmanaged(managed, discovered);
    return managed;
}

void AppStore::applyServerInventory(std::vector<MCPServer> rows, SecretServerUsages usage)
{
    keepNewerChecks(rows, servers_);
    appendUnmanaged(rows, discoveredServers_);
    // An empty folder empties the list (every server removed, here or by
    // another process); a folder that cannot be read never comes here.
    setServers(std::move(rows));
    const auto& visible = visibleServers();
    const bool selectionVisible =
        selectedServerID_ && std::any_of(visible.begin(), visible.end(), [this](const MCPServer& row) {
            return row.id() == *selectedServerID_;
        });
    if (!selectionVisible)
        setSelectedServerID(visible.empty() ? std::nullopt : std::optional<UUID>(visible.front().id()));
    setKeyUsageByName(std::move(usage));
}

MCPServer AppStore::model(const CanonicalMCPServer& definition)
{
    MCPServer row(definition.id);
    row.name = definition.name;
    row.command = MCPServer::displayCommand(definition.command, definition.arguments, definition.url);
    row.category = inferCategory(row.name, row.command);
    row.summary = definition.sourceClients.empty() ? "Local definition"
                                                   : "Imported from " + Text::joined(definition.sourceClients, ", ");
    row.isActive = definition.enabled;
    row.health = HealthState::unchecked;
    row.assignedClients = static_cast<std::int64_t>(definition.sourceClients.size());
    row.transport = definition.transport;
    row.workingDirectory = definition.workingDirectory.empty() ? "Inherited" : definition.workingDirectory;
    row.sourceClients = definition.sourceClients;
    std::sort(row.sourceClients.begin(), row.sourceClients.end());
    row.secretNames = definition.exposedSecretNames();
    row.isDiscovered = false;
    row.isGlobalNPMInstallation = false;
    return row;
}

std::string AppStore::inferCategory(std::string_view name, std::string_view command)
{
    struct Rule {
        std::array<std::string_view, 3> keywords; // empty ones never match
        std::string_view category;
    };
    // In order: the first rule with a keyword in the text decides.
    static constexpr std::array<Rule, 6> rules{{
        {{"browser", "playwright"}, "Browser"},
        {{"github", "gitlab"}, "Source Control"},
        {{"cloudflare", "deploy"}, "Deployment"},
        {{"docs", "context7"}, "Documentation"},
        {{"postgres", "sql", "database"}, "Database"},
        {{"xcode", "swift"}, "Apple Native"},
    }};
    const auto text = Text::lowercased(std::string(name) + " " + std::string(command));
    for (const auto& rule : rules) {
        for (const auto keyword : rule.keywords) {
            if (!keyword.empty() && text.find(keyword) != std::string::npos)
                return std::string(rule.category);
        }
    }
    return "Utility";
}

} // namespace velmo
