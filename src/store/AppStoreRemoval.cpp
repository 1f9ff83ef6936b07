/*
 * Takes a server out of the list in memory and then out of the workspace, the cached tool lists
 * and the clients' files. A request stores the row in pendingRemovalServer_, a confirmation passes
 * its id on, and removeServer drops the row from servers_ before handing the deletion to perform.
 * The work lambda holds copies of what it needs and does not touch the store; the result lambda
 * reports to the user and refreshes the lists. After a failure a refresh of the inventory brings
 * the row back.
 */
#include "store/AppStore.h"

#include "discovery/ServerRemovalCleanup.h"
#include "platform/Text.h"
#include "router/ToolSchemaCache.h"
#include "store/AppStoreOperation.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>
#include <set>

namespace velmo {
namespace {

// The removed server's tool list goes with it, unless a server still
// stored shares its cache file; an unreadable workspace keeps the file.
void forgetCachedTools(const CanonicalWorkspaceService& workspace, const std::string& name)
{
    std::vector<std::string> remaining;
    try {
        for (const auto& server : workspace.loadServers())
            remaining.push_back(server.name);
    } catch (const std::exception&) {
        return;
    }
    ToolSchemaCache(workspace.rootURL()).forget(name, remaining);
}

// The server's own file goes first: when it cannot be deleted the server
// stays, and its entries in the clients' files must stay with it, or a
// server that still exists would vanish from the clients.
ServerRemovalCleanup::Result removeEverywhere(const CanonicalWorkspaceService& workspace, const std::string& name,
                                              const UUID& id, const std::set<std::string>& sourceClients)
{
    workspace.removeServer(name);
    forgetCachedTools(workspace, name);
    const ServerRemovalCleanup cleanup{.rootURL = workspace.rootURL(), .home = workspace.homeDirectory(),
                                       .removeSignIn = {}};
    return cleanup.removeEverywhere(name, id, sourceClients);
}

} // namespace

void AppStore::requestServerRemoval(const UUID& id)
{
    const auto row = std::find_if(servers_.begin(), servers_.end(), [&id](const MCPServer& candidate) {
        return candidate.id() == id;
    });
    // An id that matches no row clears the pending removal, so a later confirmation cannot act on
    // an earlier request.
    setPendingRemovalServer(row == servers_.end() ? std::nullopt : std::optional<MCPServer>(*row));
}

void AppStore::confirmPendingServerRemoval()
{
    if (!pendingRemovalServer_)
        return;
    // The id is copied out first, because clearing the pending server on the next line ends the
    // object it is read from.
    const auto id = pendingRemovalServer_->id();
    setPendingRemovalServer(std::nullopt);
    removeServer(id);
}

void AppStore::removeServer(const UUID& id)
{
    const auto row = std::find_if(servers_.begin(), servers_.end(), [&id](const MCPServer& candidate) {
        return candidate.id() == id;
    });
    if (row == servers_.end())
        return;
    // Name and source clients are copied before setServers replaces the rows that the iterator
    // points into. The lambdas below still need both values.
    const auto name = row->name;
    const std::set<std::string> sourceClients(row->sourceClients.begin(), row->sourceClients.end());

    auto rows = servers_;
    std::erase_if(rows, [&id](const MCPServer& candidate) { return candidate.id() == id; });
    setServers(std::move(rows));
    // The selection moves only when it was on the removed row. visibleServers() is asked after
    // setServers so that the choice is made from the shortened list; with nothing visible the
    // selection becomes empty.
    if (selectedServerID_ == id) {
        const auto visible = visibleServers();
        setSelectedServerID(visible.empty() ? std::nullopt : std::optional<UUID>(visible.front().id()));
    }

    const auto workspace = workspaceService();
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::utility,
         .document = workspace.serversDirectory(),
         .onFailure =
             [this, name](const std::string& message) {
                 setWorkspaceError(name + " was not removed. " + message);
                 // The row comes back: the server is still stored.
                 refreshServerInventory();
             }},
        [workspace, name, id, sourceClients] { return removeEverywhere(workspace, name, id, sourceClients); },
        [this, name, hadSourceClients = !sourceClients.empty()](const ServerRemovalCleanup::Result& cleaned) {
            recordActivity(name + " removed",
                           cleaned.clients.empty() ? "Deleted from local workspace"
                                                   : "Deleted from local workspace and " + Text::joined(cleaned.clients, ", "),
                           "trash");
            setWorkspaceNotice(hadSourceClients
                                   ? name + " was removed from Velmo. Its source MCP Client entry is unchanged."
                                   : name + " was removed from Velmo.");
            // This is a partial success: the server has left the workspace, so the notice above
            // stands and the error names the clients whose files still hold the entry.
            if (!cleaned.unreachableClients.empty())
                setWorkspaceError(name + " was removed, but its entry could not be rewritten in " +
                                  Text::joined(cleaned.unreachableClients, ", ") +
                                  ". Remove it there or it will be discovered again.");
            refreshWorkspaceStatus();
            refreshServerInventory();
        });
}

} // namespace velmo
