#pragma once

#include "platform/UUID.h"

#include <optional>
#include <string>

namespace velmo {

// Where the action of an issue leads: a workspace server or a client row by
// id, running discovery again, or the clients section for undeployed changes.
class WorkspaceIssueTarget {
public:
    enum class Kind { server, client, discovery, pendingSync };

    static WorkspaceIssueTarget server(UUID id) { return {Kind::server, id}; }
    static WorkspaceIssueTarget client(UUID id) { return {Kind::client, id}; }
    static WorkspaceIssueTarget discovery() { return {Kind::discovery, std::nullopt}; }
    static WorkspaceIssueTarget pendingSync() { return {Kind::pendingSync, std::nullopt}; }

    Kind kind() const { return kind_; }
    // The server's or client's id; none for discovery and pendingSync.
    const std::optional<UUID>& entityID() const { return entityID_; }

    bool operator==(const WorkspaceIssueTarget&) const = default;

private:
    WorkspaceIssueTarget(Kind kind, std::optional<UUID> entityID) : kind_(kind), entityID_(entityID) {}

    Kind kind_;
    std::optional<UUID> entityID_{};
};

// One item of the attention queue. `id` is a stable key (the issue's
// identity), so the same problem keeps its row across rebuilds.
struct WorkspaceIssue {
    std::string id{};
    std::string title{};
    std::string detail{};
    std::string symbol{};
    std::string category{};
    std::string actionTitle{};
    WorkspaceIssueTarget target;

    // The application store's own issue, shown first while the workspace has
    // changes not yet deployed.
    static WorkspaceIssue pendingSync();

    bool operator==(const WorkspaceIssue&) const = default;
};

} // namespace velmo
