/*
 * Works out what still needs the user's attention. hasPendingChanges feeds awaitsSync, which
 * settleDeploymentStatus asks of the clients to choose between pending and deployed; that status
 * is in turn an input of workspaceIssues. The issue list is cached against field revisions, so a
 * change that did not move its field's revision would leave the list stale. openWorkspaceIssue
 * acts on a chosen issue, and recordActivity keeps a bounded log.
 */
#include "store/AppStore.h"

#include "mcp/ServerFailureClassifier.h"
#include "store/ListFilters.h"
#include "workspace/WorkspaceIssueBuilder.h"

namespace velmo {

// After a change and a sync of Cursor alone, Cursor gives false while Claude Code still gives
// true, even if the status already reads deployed.
bool AppStore::hasPendingChanges(std::string_view clientName) const
{
    // Syncing one client marks the workspace deployed; the others still lack
    // the change until they are synced themselves.
    return (deploymentStatus_ == DeploymentStatus::pending || workspaceChangedSinceStart_) &&
           !clientsSyncedSinceWorkspaceChange_.contains(std::string(clientName));
}

// A client whose row offers a sync for the latest change: one Velmo writes,
// found on this machine, and connected (or with no file yet for the servers).
bool AppStore::awaitsSync(const AgentClient& client) const
{
    if (client.state == ClientConnectionState::notInstalled || !managedSyncClients().contains(client.name))
        return false;
    // A client without a file counts only when there is at least one server to write into it.
    const bool connected =
        isClientImported(client.name) || (!client.configPath && workspaceSummary_.serverCount != 0);
    return connected && hasPendingChanges(client.name);
}

// awaitsSync reads the current deploymentStatus_, so the set of synced clients must be up to date
// before this is called.
void AppStore::settleDeploymentStatus()
{
    const bool anyAwaiting =
        std::any_of(clients_.begin(), clients_.end(), [this](const AgentClient& client) { return awaitsSync(client); });
    setDeploymentStatus(anyAwaiting ? DeploymentStatus::pending : DeploymentStatus::deployed);
}

// Kept until one of its inputs changes. A change of servers at known
// positions looks at those servers alone: the queue changes only where one
// of them asked or asks for attention.
const std::vector<WorkspaceIssue>& AppStore::workspaceIssues() const
{
    const Revision servers = fieldRevision(Field::servers);
    const std::array<Revision, 4> others{fieldRevision(Field::clients), fieldRevision(Field::discoveryWarnings),
                                         fieldRevision(Field::deploymentStatus), fieldRevision(Field::workspaceSummary)};
    auto& cache = workspaceIssuesCache_;
    if (cache && cache->servers == servers && cache->others == others)
        return cache->issues;
    // Brings the attention rows up to date first; the in-place update below asks this cache what
    // changed and indexes into its rows.
    const auto& attention = attentionServersCache_.rows(
        servers_, {servers, 0},
        [this](Revision since) { return changedPositionsSince(Field::servers, since); },
        [](const MCPServer& server) {
            return WorkspaceIssueBuilder::needsAttention(server) && ListFilters::isVisibleServer(server);
        });
    const bool pending = deploymentStatus_ == DeploymentStatus::pending;
    const auto& duplicates = workspaceSummary_.duplicateServerFiles;
    // The offset of the first server issue: pending with two duplicate files gives 3, so attention
    // row 0 is issues[3]. The rebuild below must keep that order, with server issues first in what
    // build returns.
    const std::size_t storeIssues = (pending ? 1 : 0) + duplicates.size();
    const auto* changedRows =
        cache && cache->others == others ? attentionServersCache_.rowsChangedInPlaceSince({cache->servers, 0}) : nullptr;
    // Null when another input changed or rows did not merely change in place; the whole list is
    // then rebuilt.
    if (changedRows) {
        for (std::size_t row : *changedRows)
            cache->issues[row + storeIssues] =
                WorkspaceIssueBuilder::serverIssue(attention[row], ServerFailureClassifier::failureHeadline);
        cache->servers = servers;
        return cache->issues;
    }
    std::vector<WorkspaceIssue> issues;
    if (pending)
        issues.push_back(WorkspaceIssue::pendingSync());
    for (const auto& duplicate : duplicates)
        issues.push_back(WorkspaceIssueBuilder::duplicateServerFileIssue(duplicate));
    auto built = WorkspaceIssueBuilder::build(attention, clients_, discoveryWarnings_,
                                              ServerFailureClassifier::failureHeadline);
    issues.insert(issues.end(), std::make_move_iterator(built.begin()), std::make_move_iterator(built.end()));
    cache = WorkspaceIssues{servers, others, std::move(issues)};
    return cache->issues;
}

void AppStore::openWorkspaceIssue(const WorkspaceIssue& issue)
{
    const auto& target = issue.target;
    switch (target.kind()) {
    case WorkspaceIssueTarget::Kind::server:
        // The item is selected before its section is shown, here and for clients.
        setSelectedServerID(target.entityID());
        setSelection(AppSection::servers);
        return;
    case WorkspaceIssueTarget::Kind::client:
        setSelectedClientID(target.entityID());
        setSelection(AppSection::clients);
        return;
    case WorkspaceIssueTarget::Kind::discovery:
        refreshDiscovery();
        return;
    case WorkspaceIssueTarget::Kind::pendingSync:
        setSelection(AppSection::clients);
        return;
    }
}

void AppStore::recordActivity(std::string title, std::string detail, std::string symbol)
{
    ActivityEvent event;
    event.title = std::move(title);
    event.detail = std::move(detail);
    event.symbol = std::move(symbol);
    event.timestamp = environment_.runtime.wallNow();
    // Newest first. The list is edited directly, without a setter, so didChange has to be called
    // by hand.
    activity_.insert(activity_.begin(), std::move(event));
    // Each call adds one event, so dropping one, the oldest, is enough to hold the limit.
    if (activity_.size() > activityLimit)
        activity_.pop_back();
    didChange(Field::activity);
}

} // namespace velmo
