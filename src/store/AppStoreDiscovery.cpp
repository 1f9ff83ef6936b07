#include "store/AppStore.h"

#include "discovery/DiscoveryResult.h"
#include "discovery/FullDiskAccessProbe.h"
#include "discovery/MCPDiscoveryService.h"
#include "platform/Text.h"
#include "store/AppStoreContinuation.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace velmo {
namespace {

// The one group of names that is one client: Windsurf, shown as Devin Desktop.
constexpr std::string_view devinDesktop = "Devin Desktop";
constexpr std::string_view windsurf = "Windsurf";

bool anyAliasMatches(const std::vector<std::string>& names, std::string_view clientName)
{
    const auto aliases = AppStore::clientNameAliases(clientName);
    return std::any_of(names.begin(), names.end(), [&aliases](const std::string& name) {
        return std::any_of(aliases.begin(), aliases.end(),
                           [&name](const std::string& alias) { return Text::equalsIgnoringCase(name, alias); });
    });
}

std::string scanActivityDetail(const DiscoverySummary& summary)
{
    return std::to_string(summary.installedClients) + " clients \u00B7 " + std::to_string(summary.uniqueServers) +
           " unique servers";
}

// The background work of one scan of this store's home and root.
auto discoveryScan(const StoreEnvironment& environment)
{
    MCPDiscoveryService scan;
    scan.home = environment.home;
    scan.systemRoot = environment.systemRoot;
    scan.processEnvironment = environment.processEnvironment;
    return [scan] { return scan.discover(); };
}

} // namespace

// The scan scanAheadOfStart() began: its outcome once it has come, and
// whether a refresh waits for it meanwhile.
struct AppStore::ScanAhead {
    std::optional<WorkspaceOperationResult<DiscoveryResult>> scanned;
    bool awaited = false;
};

void AppStore::refreshDiscovery()
{
    if (isDiscovering_)
        return;
    setIsDiscovering(true);
    setDiscoveryError(std::nullopt);
    if (const auto ahead = std::exchange(scanAhead_, nullptr)) {
        if (ahead->scanned)
            finishScan(std::move(*ahead->scanned));
        else
            ahead->awaited = true;
        return;
    }
    continueInBackground(TaskPriority::userInitiated, discoveryScan(environment_),
                         [this](auto scanned) { finishScan(std::move(scanned)); });
}

void AppStore::scanAheadOfStart()
{
    if (!showOnboarding_ || hasStarted_ || scanAhead_ || isDiscovering_ || lastDiscoveryDate_)
        return;
    auto ahead = std::make_shared<ScanAhead>();
    scanAhead_ = ahead;
    continueInBackground(TaskPriority::userInitiated, discoveryScan(environment_), [this, ahead](auto scanned) {
        if (ahead->awaited)
            finishScan(std::move(scanned));
        else
            ahead->scanned = std::move(scanned);
    });
}

void AppStore::finishScan(WorkspaceOperationResult<DiscoveryResult> scanned)
{
    if (!scanned.isSuccess()) {
        // The scan has no failure of its own; should it ever throw, the
        // flag must not stay set, or no scan could run again.
        setIsDiscovering(false);
        setDiscoveryError(scanned.failureMessage());
        return;
    }
    reconcileDiscovery(std::move(scanned.value()));
}

void AppStore::reconcileDiscovery(DiscoveryResult result)
{
    // Copied before the call: the next argument takes the result over.
    auto reconcile = [discovered = result.servers, workspace = workspaceService()] {
        return reconcileGlobalNPMCommands(discovered, workspace);
    };
    continueInBackground(TaskPriority::utility, std::move(reconcile),
                         [this, result = std::move(result)](auto reconciled) mutable {
                             publishDiscovery(std::move(result), reconciled.isSuccess() && reconciled.value());
                         });
}

void AppStore::publishDiscovery(DiscoveryResult result, bool commandsChanged)
{
    setClients(std::move(result.clients));
    applyClientSyncState();
    setDiscoveredServers(std::move(result.servers));
    setServers(withDiscovered(servers_, discoveredServers_));
    setDiscoverySummary(result.summary);
    setDiscoveryWarnings(std::move(result.warnings));
    setLastDiscoveryDate(environment_.runtime.wallNow());
    const auto& visible = visibleServers();
    setSelectedServerID(visible.empty() ? std::nullopt : std::optional<UUID>(visible.front().id()));
    // Setup's preview starts before the scan is said to be over, so that
    // setup never looks ready between the two.
    if (showOnboarding_)
        prepareOnboardingPreview();
    setIsDiscovering(false);

    // The scan's own clients; a file the scan read is not one the system
    // refuses.
    auto probe = [scanned = result.files] {
        return FullDiskAccessProbe::blockedClients(scanned->descriptors(), [&scanned](const std::filesystem::path& file) {
            if (!scanned->find(file))
                FullDiskAccessProbe::readWholeFile(file);
        });
    };
    continueInBackground(TaskPriority::utility, std::move(probe),
                         [this, summary = result.summary, commandsChanged, scanned = result.files](auto blocked) {
                             if (blocked.isSuccess())
                                 setPermissionBlockedClients(std::move(blocked.value()));
                             followDiscovery(summary, commandsChanged, scanned);
                         });
}

void AppStore::followDiscovery(const DiscoverySummary& summary, bool commandsChanged,
                               std::shared_ptr<const ClientFileReads> scanned)
{
    recordActivity("Local MCP sources scanned", scanActivityDetail(summary), "magnifyingglass.circle.fill");
    // The managed rows shown stay unless servers/ changed elsewhere since
    // they were read: then (or after this scan's own write) they are read
    // again.
    if (commandsChanged)
        refreshServerInventory();
    else
        loadServerInventory(true);
    if (commandsChanged)
        refreshWorkspaceStatus();
    auditClientConfigurationChanges();
    runSecurityAudit(false, false, std::move(scanned));
}

void AppStore::applyClientSyncState()
{
    auto rows = clients_;
    for (auto& row : rows) {
        if (isClientExternallyChanged(row.name)) {
            row.syncState = ClientSyncState::drifted;
            continue;
        }
        const ClientSyncRecord* record = nullptr;
        for (const auto& alias : clientNameAliases(row.name)) {
            if (const auto found = clientSyncRecords_.find(alias); found != clientSyncRecords_.end()) {
                record = &found->second;
                break;
            }
        }
        if (!record)
            continue;
        if (record->lastResult == "Unwired") {
            row.state = ClientConnectionState::notWired;
            row.syncState = ClientSyncState::pending;
        } else if (record->lastResult == "Restored") {
            row.state = ClientConnectionState::wired;
            row.syncState = ClientSyncState::pending;
        } else if (record->lastSuccessfulSyncAt) {
            row.state = ClientConnectionState::wired;
            row.syncState = ClientSyncState::current;
        }
    }
    setClients(std::move(rows));
}

bool AppStore::isClientExternallyChanged(std::string_view clientName) const
{
    const std::vector<std::string> changed(externallyChangedClients_.begin(), externallyChangedClients_.end());
    return anyAliasMatches(changed, clientName);
}

std::vector<std::string> AppStore::clientNameAliases(std::string_view clientName)
{
    if (clientName == devinDesktop || clientName == windsurf)
        return {std::string(devinDesktop), std::string(windsurf)};
    return {std::string(clientName)};
}

std::vector<std::string> AppStore::disallowedSecretNames(const std::vector<std::string>& names,
                                                         std::string_view clientName,
                                                         const std::vector<ManagedSecret>& metadata)
{
    std::vector<std::string> disallowed;
    for (const auto& name : names) {
        const auto secret = std::find_if(metadata.begin(), metadata.end(), [&name](const ManagedSecret& candidate) {
            return Text::equalsIgnoringCase(candidate.environmentName, name);
        });
        if (secret == metadata.end() || secret->allowedClients.empty() ||
            anyAliasMatches(secret->allowedClients, clientName))
            continue;
        disallowed.push_back(name);
    }
    std::sort(disallowed.begin(), disallowed.end());
    return disallowed;
}

namespace {

// The global installations whose command is a full path, by the name of
// the managed server they may give it to.
std::vector<const MCPServer*> globalNPMCandidates(const std::vector<MCPServer>& discovered)
{
    std::vector<const MCPServer*> candidates;
    for (const auto& row : discovered) {
        if (row.isGlobalNPMInstallation && row.command.starts_with('/'))
            candidates.push_back(&row);
    }
    return candidates;
}

// Gives the servers their candidate's full path; whether anything changed.
bool pointAtGlobalExecutables(CanonicalWorkspaceService::ServerList& servers,
                              const std::vector<const MCPServer*>& candidates)
{
    bool changed = false;
    for (const auto* candidate : candidates) {
        const auto server = std::find_if(servers.begin(), servers.end(), [candidate](const CanonicalMCPServer& stored) {
            return Text::equalsIgnoringCase(stored.name, candidate->name);
        });
        if (server == servers.end())
            continue;
        const auto executableName = std::filesystem::path(candidate->command).filename().string();
        if (server->command != executableName)
            continue;
        server->command = candidate->command;
        changed = true;
    }
    return changed;
}

} // namespace

bool AppStore::reconcileGlobalNPMCommands(const std::vector<MCPServer>& discovered,
                                          const CanonicalWorkspaceService& workspace)
{
    const auto candidates = globalNPMCandidates(discovered);
    if (candidates.empty())
        return false;
    try {
        auto servers = workspace.snapshotServers();
        if (!pointAtGlobalExecutables(servers, candidates))
            return false;
        // Saved under the workspace lock from a fresh read, so that an edit
        // made meanwhile by another process is not lost.
        workspace.updateServers([&candidates](CanonicalWorkspaceService::ServerList current) {
            pointAtGlobalExecutables(current, candidates);
            return current;
        });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace velmo
