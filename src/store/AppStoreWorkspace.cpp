#include "store/AppStore.h"

#include "mcp/ServerFailureClassifier.h"
#include "store/AttentionCount.h"
#include "workspace/WorkspaceIssueBuilder.h"

namespace velmo {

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
    const bool connected =
        isClientImported(client.name) || (!client.configPath && workspaceSummary_.serverCount != 0);
    return connected && hasPendingChanges(client.name);
}

void AppStore::settleDeploymentStatus()
{
    const bool anyAwaiting =
        std::any_of(clients_.begin(), clients_.end(), [this](const AgentClient& client) { return awaitsSync(client); });
    setDeploymentStatus(anyAwaiting ? DeploymentStatus::pending : DeploymentStatus::deployed);
}

// Kept for one revision of the whole store, so that it may read any value.
const std::vector<WorkspaceIssue>& AppStore::workspaceIssues() const
{
    if (workspaceIssuesCache_ && workspaceIssuesCache_->first == revision_)
        return workspaceIssuesCache_->second;
    auto issues = WorkspaceIssueBuilder::build(visibleServers(), clients_, discoveryWarnings_,
                                               ServerFailureClassifier::failureHeadline);
    if (deploymentStatus_ == DeploymentStatus::pending)
        issues.insert(issues.begin(), WorkspaceIssue::pendingSync());
    workspaceIssuesCache_.emplace(revision_, std::move(issues));
    return workspaceIssuesCache_->second;
}

std::size_t AppStore::attentionCount() const
{
    return velmo::attentionCount(permissionBlockedClients_.size(), auditReport_ ? auditReport_->findings.size() : 0,
                                 configurationConflicts_.size(), workspaceIssues().size());
}

void AppStore::openWorkspaceIssue(const WorkspaceIssue& issue)
{
    const auto& target = issue.target;
    switch (target.kind()) {
    case WorkspaceIssueTarget::Kind::server:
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
    activity_.insert(activity_.begin(), std::move(event));
    if (activity_.size() > activityLimit)
        activity_.pop_back();
    didChange(Field::activity);
}

} // namespace velmo
