/*
 * Switches clients between the router and direct entries, stores which tools of a server are
 * enabled, and measures how much context the router saves. Each operation copies its inputs into a
 * work lambda passed to perform, and a result lambda then updates the store's state. Routed mode
 * needs a stored server that runs the router, so choosing it for a client first asks for that
 * entry when servers_ has none. A fresh savings estimate is shown and then passed to a second
 * operation that adds it to the history.
 */
#include "store/AppStore.h"

#include "mcp/ServerHealthSnapshot.h"
#include "platform/Text.h"
#include "platform/UserFacingError.h"
#include "router/MCPRouterCore.h"
#include "router/RoutedActivityLog.h"
#include "workspace/RoutingModeStore.h"
#include "router/SavingsSnapshotStore.h"
#include "router/ToolSchemaCache.h"
#include "workspace/WorkerRuntime.h"
#include "store/AppStoreOperation.h"
#include "store/RouterEntry.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>

namespace velmo {
namespace {

using ServerList = CanonicalWorkspaceService::ServerList;

// Names are compared with this one without regard to case, so a stored "Velmo-Router" also counts
// as holding the name.
constexpr std::string_view routerEntryName = "velmo-router";
constexpr std::string_view routedModeSymbol = "point.3.connected.trianglepath.dotted";

CanonicalMCPServer routerEntry(const std::string& launcherPath, Dates::TimePoint now)
{
    CanonicalMCPServer entry;
    entry.name = std::string(routerEntryName);
    entry.transport = "stdio";
    entry.command = launcherPath;
    entry.arguments = {"--router"};
    entry.enabled = true;
    entry.importedAt = now;
    return entry;
}

// The stored server that holds the router entry's name, if any.
std::optional<CanonicalMCPServer> namedLikeRouterEntry(const ServerList& servers)
{
    const auto named = std::find_if(servers.begin(), servers.end(), [](const CanonicalMCPServer& server) {
        return Text::equalsIgnoringCase(server.name, routerEntryName);
    });
    if (named == servers.end())
        return std::nullopt;
    return *named;
}

// A server of that name that runs something else is not the router: taking
// it for one would report routed mode on while no client could be routed.
void refuseImpostor(const std::optional<CanonicalMCPServer>& named)
{
    if (named && !isRouterEntry(*named))
        throw UserFacingError("A server named \u201Cvelmo-router\u201D is already in the local workspace but does not "
                              "run the router. Rename or remove it, then turn on routed mode again.");
}

// True when the entry was added; false when the workspace has it already.
bool storeRouterEntry(const CanonicalWorkspaceService& workspace, const CanonicalMCPServer& entry)
{
    // This first look spares an update when the entry is already stored, and it raises the name
    // conflict before anything is changed.
    const auto present = namedLikeRouterEntry(workspace.loadServers());
    refuseImpostor(present);
    if (present)
        return false;
    bool added = false;
    workspace.updateServers([&](ServerList servers) {
        // The list handed to the update may differ from the one loaded above if something else
        // wrote in between, so both checks run again on it. Without them a second router entry
        // could be added.
        const auto named = namedLikeRouterEntry(servers);
        refuseImpostor(named);
        if (!named) {
            servers.push_back(entry);
            added = true;
        }
        return servers;
    });
    return added;
}

void storeToolChoice(const CanonicalWorkspaceService& workspace, const UUID& serverID, const std::string& toolName,
                     bool enabled)
{
    workspace.updateServers([&](ServerList servers) {
        const auto server = std::find_if(servers.begin(), servers.end(),
                                         [&serverID](const CanonicalMCPServer& stored) { return stored.id == serverID; });
        // The server may have been removed since the user's click. Throwing tells the user so,
        // where a plain return would look like a stored choice.
        if (server == servers.end())
            throw UserFacingError("This server is no longer in the local workspace.");
        auto& disabled = server->disabledTools;
        // Erasing the name first serves both directions: enabling ends here, and disabling cannot
        // leave two spellings behind. With "Read" and "write" disabled, disabling "read" erases
        // "Read", appends "read" and sorts, which gives "read", "write".
        std::erase_if(disabled, [&toolName](const std::string& name) { return Text::equalsIgnoringCase(name, toolName); });
        if (!enabled) {
            disabled.push_back(toolName);
            std::sort(disabled.begin(), disabled.end());
        }
        return servers;
    });
}

std::optional<ContextSavingsEstimate> estimateContextSavings(const CanonicalWorkspaceService& workspace,
                                                             const ToolSchemaCache& cache)
{
    // The shared pointer lets the snapshot be read without copying the list. The catch block must
    // fill it too, since it is dereferenced below on both paths.
    std::shared_ptr<const ServerList> servers;
    try {
        servers = workspace.sharedSnapshotServers();
    } catch (const std::exception&) {
        // Unreadable definitions are measured as none.
        servers = std::make_shared<const ServerList>();
    }
    return ContextSavingsEstimate::compute(*servers, cache, MCPRouterCore::routerSurfaceBytes());
}

// One point of the savings history: whole tokens spared, and the share of the measured schema
// bytes that this makes, where 0.6 means 60 percent.
struct SavingsRecord {
    std::int64_t savedTokens = 0;
    double savedFraction = 0;
};

// Today's point of the history: only a router that spares at least one
// whole token of what was measured.
std::optional<SavingsRecord> savingsRecord(const std::optional<ContextSavingsEstimate>& estimate)
{
    // Requiring at least one measured byte also keeps the division below from a zero denominator.
    if (!estimate || estimate->downstreamSchemaBytes < 1)
        return std::nullopt;
    const auto savedBytes = estimate->downstreamSchemaBytes - estimate->routerSurfaceBytes;
    if (savedBytes < ContextSavingsEstimate::bytesPerToken)
        return std::nullopt;
    // With 1000 schema bytes and a router surface of 400, savedBytes is 600 and the fraction 0.6.
    // The token count is 600 divided by bytesPerToken with the remainder dropped; the check above
    // makes it at least 1.
    return SavingsRecord{savedBytes / ContextSavingsEstimate::bytesPerToken,
                         static_cast<double>(savedBytes) / static_cast<double>(estimate->downstreamSchemaBytes)};
}

std::vector<SavingsSnapshot> recordAndLoadHistory(const SavingsSnapshotStore& history,
                                                  const std::optional<SavingsRecord>& record, Dates::TimePoint now)
{
    // The new point is written before the history is loaded, so the returned list can include it.
    // Without a record the history is still loaded and returned.
    if (record)
        history.record(record->savedTokens, record->savedFraction, now);
    const auto state = history.loadState();
    // A state that holds no loaded value gives an empty history, not an error.
    return state.loaded() ? state.loaded()->value : std::vector<SavingsSnapshot>{};
}

} // namespace

std::optional<MCPServer> AppStore::routerServer() const
{
    // The router is recognised by isRouterEntry and not by its name. The search covers the rows in
    // servers_, which can lag behind the stored workspace.
    const auto router =
        std::find_if(servers_.begin(), servers_.end(), [](const MCPServer& row) { return isRouterEntry(row); });
    if (router == servers_.end())
        return std::nullopt;
    return *router;
}

void AppStore::enableRoutedMode()
{
    // This is a shortcut on the rows in memory. The check that decides is made in
    // storeRouterEntry, against the stored servers.
    if (routerServer())
        return;
    const auto launcherPath = WorkerRuntime::launcherExecutablePath();
    if (!launcherPath) {
        setWorkspaceError("The app executable path could not be determined.");
        return;
    }
    const auto workspace = workspaceService();
    const auto entry = routerEntry(*launcherPath, Dates::wholeSeconds(environment_.runtime.wallNow()));
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::userInitiated,
         .document = workspace.serversDirectory()},
        [workspace, entry] { return storeRouterEntry(workspace, entry); },
        [this](bool) {
            setWorkspaceNotice("Routed mode is on. Sync your clients to deploy the router entry; disable direct "
                               "servers you want reached only through the router.");
            recordActivity("Routed mode enabled", "Router added as a managed server. Sync clients to deploy",
                           std::string(routedModeSymbol));
            refreshWorkspaceStatus();
            refreshServerInventory();
        });
}

void AppStore::setClientRoutingMode(ClientRoutingMode mode, const std::string& clientName)
{
    // A routed client needs a router entry to point at, so one is requested when it is missing.
    // Going back to direct mode leaves the router entry in place.
    if (mode == ClientRoutingMode::routed && !routerServer())
        enableRoutedMode();
    const RoutingModeStore routing(environment_.workspaceRoot);
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::userInitiated,
         .document = routing.fileURL()},
        [routing, mode, clientName] {
            routing.setMode(mode, clientName);
            return mode;
        },
        [this, clientName](ClientRoutingMode stored) {
            // Direct mode is expressed by the absence of the client from the map, so switching
            // back erases the key and stores no value for it.
            auto modes = clientRoutingModes_;
            const bool routed = stored == ClientRoutingMode::routed;
            if (routed)
                modes[clientName] = ClientRoutingMode::routed;
            else
                modes.erase(clientName);
            setClientRoutingModes(std::move(modes));
            setDeploymentStatus(DeploymentStatus::pending);
            // This client's file holds the other mode's entries now, even
            // when it was the last one synced.
            auto synced = clientsSyncedSinceWorkspaceChange_;
            // The set may hold the client under another of its names, so each alias is erased. One
            // left behind would make the client still count as synced.
            for (const auto& alias : clientNameAliases(clientName))
                synced.erase(alias);
            setClientsSyncedSinceWorkspaceChange(std::move(synced));
            setWorkspaceNotice(routed ? clientName + " will use the router. Sync it to replace its direct entries."
                                      : clientName + " will use direct entries. Sync it to restore them.");
            recordActivity(clientName + " set to " + (routed ? "Routed" : "Direct") + " mode",
                           "Sync the client to apply", std::string(routedModeSymbol));
        });
}

void AppStore::refreshClientRoutingModes()
{
    const RoutingModeStore routing(environment_.workspaceRoot);
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::utility,
         .document = routing.fileURL()},
        [routing] { return routing.modes(); },
        [this](ClientRoutingModes modes) { setClientRoutingModes(std::move(modes)); });
}

void AppStore::refreshContextSavings()
{
    const auto workspace = workspaceService();
    const ToolSchemaCache cache(environment_.workspaceRoot);
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::utility,
         .generation = &contextSavingsGeneration_},
        [workspace, cache] { return estimateContextSavings(workspace, cache); },
        [this](std::optional<ContextSavingsEstimate> estimate) {
            // The estimate is set before the history is touched, so the current figures do not
            // depend on the history file being writable.
            setContextSavings(estimate);
            recordContextSavings(estimate);
        });
}

void AppStore::recordContextSavings(const std::optional<ContextSavingsEstimate>& estimate)
{
    const SavingsSnapshotStore history(environment_.workspaceRoot);
    const auto record = savingsRecord(estimate);
    // The time is read here and carried into the work, so the point is dated by the request and
    // not by the moment it is written.
    const auto now = environment_.runtime.wallNow();
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::utility,
         .document = history.fileURL()},
        [history, record, now] { return recordAndLoadHistory(history, record, now); },
        [this](std::vector<SavingsSnapshot> snapshots) {
            setSavingsHistory(std::move(snapshots));
            setSavingsMilestone(std::nullopt);
        });
}

void AppStore::setTool(const std::string& toolName, bool enabled, const UUID& serverID)
{
    const auto workspace = workspaceService();
    perform(
        {.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::userInitiated,
         .document = workspace.serversDirectory()},
        [workspace, serverID, toolName, enabled] {
            // The choice is stored first and shown afterwards. If storing throws, the tool's state
            // in the list stays as it was. The id is handed on so that the result lambda can find
            // the row again.
            storeToolChoice(workspace, serverID, toolName, enabled);
            return serverID;
        },
        [this, toolName, enabled](const UUID& id) {
            auto rows = servers_;
            const auto row = std::find_if(rows.begin(), rows.end(), [&id](const MCPServer& candidate) {
                return candidate.id() == id;
            });
            // The rows may have changed while the choice was being stored. A missing row or tool
            // only means there is nothing to update on screen; the stored choice stands.
            if (row == rows.end())
                return;
            // Tool names are matched without regard to case, as in storeToolChoice, so the row
            // shown and the stored list agree on which tool is meant.
            const auto tool = std::find_if(row->tools.begin(), row->tools.end(), [&toolName](const MCPTool& candidate) {
                return Text::equalsIgnoringCase(candidate.name, toolName);
            });
            if (tool == row->tools.end())
                return;
            tool->enabled = enabled;
            // The snapshot must be taken before rows is moved away, because row points into it. It
            // is built after the flag is set, so it carries the new choice.
            const ServerHealthSnapshot snapshot(*row);
            setServers(std::move(rows));

            saveHealthSnapshot(snapshot, id);
        });
}

void AppStore::loadRoutedActivity(std::function<void(std::vector<RoutedActivityEntry>)> deliver)
{
    const RoutedActivityLog log(environment_.workspaceRoot);
    // The entries go straight to the caller's deliver function and are not kept in the store.
    // routedActivityLimit bounds how many are asked for.
    perform({.busy = std::nullopt, .clears = Clears::nothing, .priority = TaskPriority::utility},
            [log] { return log.recentEntries(routedActivityLimit); },
            [deliver = std::move(deliver)](std::vector<RoutedActivityEntry> entries) { deliver(std::move(entries)); });
}

} // namespace velmo
