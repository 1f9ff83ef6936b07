/*
 * Changes the list of servers kept in the local workspace: adding, editing, duplicating and
 * enabling. The public methods gather what they need from the store's members and hand perform a
 * work function that captures values only, so the work never reaches into AppStore. That work
 * calls one of the helpers in the unnamed namespace, which load, change and return the list
 * through updateServers. What the helper returns goes to a completion that records activity and
 * refreshes the status and inventory, except for the enabled flag, where there is nothing left to
 * do. Adding and enabling also have a failure handler, because their rows run ahead of what is
 * stored.
 */
#include "store/AppStore.h"

#include "mcp/ServerHealthSnapshotStore.h"
#include "platform/Text.h"
#include "platform/UserFacingError.h"
#include "router/ToolSchemaCache.h"
#include "secrets/KeychainSecretStore.h"
#include "store/AppStoreOperation.h"
#include "store/PlainTextSecretLift.h"
#include "store/ServerCommandLine.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>
#include <set>

namespace velmo {
namespace {

constexpr std::string_view noLongerStored = "This server is no longer in the local workspace.";
constexpr std::string_view onlyStoredCanBeDuplicated = "Only servers saved in the local workspace can be duplicated.";

using ServerList = CanonicalWorkspaceService::ServerList;

// The names of the servers but the one with this id.
std::vector<std::string> namesBesides(const ServerList& servers, const UUID& id)
{
    std::vector<std::string> names;
    for (const auto& server : servers) {
        if (server.id != id)
            names.push_back(server.name);
    }
    return names;
}

// Throws the caller's text as a UserFacingError when the id is not in the list, so inside an
// updateServers callback no changed list is returned. The iterator points into the list passed in
// and must not be used after that list grows.
ServerList::iterator storedServer(ServerList& servers, const UUID& id, std::string_view missing)
{
    const auto found =
        std::find_if(servers.begin(), servers.end(), [&id](const CanonicalMCPServer& server) { return server.id == id; });
    if (found == servers.end())
        throw UserFacingError(std::string(missing));
    return found;
}

// Whether the add moved credentials into the keyring; the secret list then
// has names to show.
bool storeNewServer(const CanonicalWorkspaceService& workspace, const CanonicalMCPServer& definition)
{
    bool movedSecrets = false;
    // Runs before the list is touched, so an exception here leaves the stored servers as they
    // were. From here on the returned definition is the one to store, not the one passed in.
    const auto stored = liftPlainTextSecretsIntoKeyring(definition, KeychainSecretStore(),
                                                        [&movedSecrets](const std::string&) { movedSecrets = true; });
    std::vector<std::string> others;
    workspace.updateServers([&stored, &others](ServerList servers) {
        // The new server takes the place of a stored one of the same name.
        std::erase_if(servers, [&stored](const CanonicalMCPServer& server) {
            return Text::localizedCaseInsensitiveCompare(server.name, stored.name) == 0;
        });
        // Taken after the erase, so the name of a replaced server is not among the others: adding
        // "files" over a stored "Files" leaves neither spelling in it.
        others = namesBesides(servers, stored.id);
        servers.push_back(stored);
        return servers;
    });
    // Whatever is cached under the name is of an earlier definition.
    ToolSchemaCache(workspace.rootURL()).forget(stored.name, others);
    return movedSecrets;
}

std::string storeEditedServer(const CanonicalWorkspaceService& workspace, const ServerHealthSnapshotStore& health,
                              const UUID& id, const std::string& name, const ServerCommandLine& line,
                              const std::string& workingDirectory)
{
    // Both are filled inside the callback and read once updateServers has returned. They have to
    // come from the list being changed, as the name on screen may be older.
    std::string oldName;
    std::vector<std::string> others;
    workspace.updateServers([&](ServerList servers) {
        auto server = storedServer(servers, id, noLongerStored);
        oldName = server->name;
        others = namesBesides(servers, id);
        server->name = name;
        // An address edited in place stays on the transport it spoke: an
        // SSE server would not answer Streamable HTTP.
        if (!(line.isRemote && server->transport == "sse"))
            server->transport = line.derivedTransport();
        line.applyTo(*server);
        server->workingDirectory = workingDirectory;
        // An edited server is switched off whichever field changed, and has to be enabled again.
        server->enabled = false;
        return servers;
    });
    // Reached only when the update did not throw, so a server that has gone missing leaves the
    // cache alone.
    ToolSchemaCache(workspace.rootURL()).followRename(oldName, name, others);
    // The last check was of the old definition.
    try {
        // The edit is already stored at this point, so a failure to drop the old health result is
        // swallowed rather than reported as a failed edit.
        health.remove(id);
    } catch (const std::exception&) {
    }
    return name;
}

// A copy starts afresh: no headers, clients, tool choices or sign-in of
// the original.
CanonicalMCPServer copyOf(const CanonicalMCPServer& source, std::string name, Dates::TimePoint now)
{
    // Everything is copied first and then reset field by field, so a field not named below carries
    // over, as the environment does. A field added to CanonicalMCPServer later is also copied
    // unless it is reset here.
    CanonicalMCPServer copy = source;
    // Servers are looked up by id. With a shared one, storedServer would find only the first of
    // the two and storeEnabledFlag would switch both.
    copy.id = UUID::generate();
    copy.name = std::move(name);
    copy.enabled = false;
    copy.headers.clear();
    copy.sourceClients.clear();
    copy.importedAt = now;
    copy.disabledTools.clear();
    copy.codexOptions.clear();
    copy.usesOAuth = false;
    return copy;
}

std::string storeDuplicate(const CanonicalWorkspaceService& workspace, const UUID& id, Dates::TimePoint now)
{
    std::string copyName;
    workspace.updateServers([&](ServerList servers) {
        // Held by value, so it stays valid when push_back moves the list's elements.
        const auto source = *storedServer(servers, id, onlyStoredCanBeDuplicated);
        std::vector<std::string> taken;
        for (const auto& server : servers)
            taken.push_back(server.name);
        // The name is chosen from the list being updated, not from the rows on screen, so servers
        // stored in the meantime count as taken.
        copyName = AppStore::availableCopyName(source.name, taken);
        servers.push_back(copyOf(source, copyName, now));
        return servers;
    });
    return copyName;
}

// Whether the server is stored; one that is not (a row found only in a
// client's file) has nothing to keep, and nothing is written.
bool storeEnabledFlag(const CanonicalWorkspaceService& workspace, const UUID& id, bool enabled)
{
    const auto servers = workspace.loadServers();
    if (std::none_of(servers.begin(), servers.end(), [&id](const CanonicalMCPServer& server) { return server.id == id; }))
        return false;
    // Set again from the list being updated, since the server may have been removed after the
    // check above; the result is then false.
    bool stored = false;
    workspace.updateServers([&](ServerList servers) {
        for (auto& server : servers) {
            if (server.id == id) {
                server.enabled = enabled;
                stored = true;
            }
        }
        return servers;
    });
    return stored;
}

} // namespace

void AppStore::addServer(const std::string& name, const std::string& command, const std::string& workingDirectory,
                         const std::map<std::string, std::string>& environment,
                         const std::map<std::string, std::string>& headers, const std::optional<std::string>& transport)
{
    const auto line = ServerCommandLine::split(command);
    CanonicalMCPServer definition;
    definition.name = name;
    // A transport given by the caller wins; the one derived from the command is only the fallback.
    definition.transport = transport.value_or(line.derivedTransport());
    line.applyTo(definition);
    definition.workingDirectory = workingDirectory;
    definition.enabled = false;
    definition.environment = environment;
    definition.headers = headers;
    definition.importedAt = Dates::wholeSeconds(environment_.runtime.wallNow());

    // Remembered before the new row is selected, so that a failed save can put it back.
    const auto previousSelection = selectedServerID_;
    auto rows = servers_;
    // The row is shown before anything is stored. It shares its id with the definition, which is
    // how the failure handler finds it again.
    rows.insert(rows.begin(), model(definition));
    setServers(std::move(rows));
    setSelectedServerID(definition.id);

    const auto workspace = workspaceService();
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::userInitiated,
         .document = workspace.serversDirectory(),
         .onFailure =
             [this, id = definition.id, previousSelection](const std::string& message) {
                 withdrawProvisionalServer(id, previousSelection);
                 setWorkspaceError(message);
             }},
        [workspace, definition] { return storeNewServer(workspace, definition); },
        [this, name](bool movedSecrets) {
            recordActivity(name + " added", "Saved to the local workspace", "plus.circle.fill");
            refreshWorkspaceStatus();
            refreshServerInventory();
            if (movedSecrets)
                refreshSecretNames();
        });
}

void AppStore::withdrawProvisionalServer(const UUID& id, const std::optional<UUID>& previousSelection)
{
    auto rows = servers_;
    std::erase_if(rows, [&id](const MCPServer& row) { return row.id() == id; });
    setServers(std::move(rows));
    // The old selection returns only if the withdrawn server is still selected; a choice made
    // while the save was running is kept.
    if (selectedServerID_ == id)
        setSelectedServerID(previousSelection);
}

void AppStore::beginEditingServer(const UUID& id)
{
    const auto row = std::find_if(servers_.begin(), servers_.end(), [&id](const MCPServer& candidate) {
        return candidate.id() == id;
    });
    // An id without a row, or a discovered row, is ignored without an error.
    if (row == servers_.end() || row->isDiscovered)
        return;
    setEditingServer(*row);
}

// Rows are not touched here; the edit shows up once the inventory is refreshed after a successful
// save. A failed save therefore has no row to undo.
void AppStore::updateServer(const UUID& id, const std::string& name, const std::string& command,
                            const std::string& workingDirectory)
{
    const auto line = ServerCommandLine::split(command);
    const auto workspace = workspaceService();
    const ServerHealthSnapshotStore health(environment_.workspaceRoot);
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::userInitiated,
         .document = workspace.serversDirectory()},
        [workspace, health, id, name, line, workingDirectory] {
            return storeEditedServer(workspace, health, id, name, line, workingDirectory);
        },
        [this](const std::string& storedName) {
            recordActivity(storedName + " updated", "Canonical definition saved to the local workspace",
                           "pencil.circle.fill");
            refreshWorkspaceStatus();
            refreshServerInventory();
        });
}

void AppStore::duplicateServer(const UUID& id)
{
    const auto workspace = workspaceService();
    const auto now = Dates::wholeSeconds(environment_.runtime.wallNow());
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::userInitiated,
         .document = workspace.serversDirectory()},
        [workspace, id, now] { return storeDuplicate(workspace, id, now); },
        [this](const std::string& copyName) {
            recordActivity(copyName + " created", "Duplicated in the local workspace", "plus.square.on.square");
            refreshWorkspaceStatus();
            refreshServerInventory();
        });
}

// Leaves the row alone on the way in and expects the caller to have switched it already. An id
// that is not stored counts as success, so its row keeps the new state.
void AppStore::persistServerEnabled(const UUID& serverID, bool enabled)
{
    const auto workspace = workspaceService();
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::utility,
         .document = workspace.serversDirectory(),
         .onFailure =
             [this, serverID, enabled](const std::string& message) {
                 // The row must not claim a state the workspace does not hold.
                 auto rows = servers_;
                 // Goes back to the opposite of the requested value, not to a remembered one: if
                 // enabling fails, the row becomes inactive.
                 for (auto& row : rows) {
                     if (row.id() == serverID)
                         row.isActive = !enabled;
                 }
                 setServers(std::move(rows));
                 setWorkspaceError(message);
             }},
        [workspace, serverID, enabled] { return storeEnabledFlag(workspace, serverID, enabled); }, [](bool) {});
}

std::string AppStore::availableCopyName(std::string_view baseName, const std::vector<std::string>& taken)
{
    // Names are compared in lower case because storeNewServer treats names that differ only in
    // case as the same server.
    std::set<std::string> lowered;
    for (const auto& name : taken)
        lowered.insert(Text::lowercased(name));
    const std::string base(baseName);
    // The first candidate carries no number. With "Files", "files COPY" and "Files copy 2" taken,
    // base "Files" gives "Files copy 3". The suffix is added to whatever the base is, so copying
    // "Files copy" starts at "Files copy copy". The loop ends because the taken names are finite.
    for (int number = 1;; ++number) {
        auto candidate = number == 1 ? base + " copy" : base + " copy " + std::to_string(number);
        if (!lowered.contains(Text::lowercased(candidate)))
            return candidate;
    }
}

} // namespace velmo
