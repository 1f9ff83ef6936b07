/*
 * Turns servers, clients and discovery warnings into rows for the attention queue. build() filters
 * the servers with needsAttention and the clients by their drifted state, and passes each hit to
 * the function that words its kind. Each id joins a prefix for the kind with something that
 * identifies the source, which keeps a server and a client apart. build() does not call
 * duplicateServerFileIssue.
 */
#include "workspace/WorkspaceIssueBuilder.h"

namespace velmo::WorkspaceIssueBuilder {
namespace {

WorkspaceIssue clientIssue(const AgentClient& client)
{
    return WorkspaceIssue{
        .id = "client-" + client.id().text(),
        .title = client.name + " has local changes",
        .detail = "Review the detected configuration drift before synchronizing this client.",
        .symbol = "arrow.triangle.2.circlepath",
        .category = "MCP Client",
        .actionTitle = "Review MCP Client",
        .target = WorkspaceIssueTarget::client(client.id()),
    };
}

// The id holds position and text, as in "discovery-0-timeout", so it changes when an earlier
// warning goes away.
WorkspaceIssue discoveryIssue(std::size_t position, const std::string& warning)
{
    // The position keeps two identical warnings apart.
    return WorkspaceIssue{
        .id = "discovery-" + std::to_string(position) + "-" + warning,
        .title = "Discovery needs attention",
        .detail = warning,
        .symbol = "exclamationmark.triangle.fill",
        .category = "Discovery",
        .actionTitle = "Scan Again",
        .target = WorkspaceIssueTarget::discovery(),
    };
}

} // namespace

bool needsAttention(const MCPServer& server)
{
    return server.isActive && (server.health == HealthState::warning || server.health == HealthState::offline);
}

// The id comes from the file set aside, so two spare copies of one server give two issues, both
// leading to the same server.
WorkspaceIssue duplicateServerFileIssue(const DuplicateServerFile& duplicate)
{
    const auto kept = "servers/" + duplicate.keptFile;
    return WorkspaceIssue{
        .id = "server-file-" + duplicate.setAsideFile,
        .title = duplicate.serverName + " is stored twice",
        .detail = "servers/" + duplicate.setAsideFile + " holds the same server as " + kept + ". Velmo uses " + kept +
                  " and removes the other file at the next save.",
        .symbol = "exclamationmark.triangle.fill",
        .category = "MCP Server",
        .actionTitle = "Open MCP Server",
        .target = WorkspaceIssueTarget::server(duplicate.id),
    };
}

WorkspaceIssue serverIssue(const MCPServer& server, const FailureHeadline& failureHeadline)
{
    // Any health but offline gets the milder wording and symbol; filtering with needsAttention is
    // left to the caller.
    const bool isOffline = server.health == HealthState::offline;
    // An empty FailureHeadline is allowed and acts like one that returns none: an offline server
    // named "files" then reads "files is offline".
    auto title = failureHeadline ? failureHeadline(server) : std::nullopt;
    if (!title)
        title = server.name + (isOffline ? " is offline" : " needs attention");
    return WorkspaceIssue{
        .id = "server-" + server.id().text(),
        .title = std::move(*title),
        .detail = server.healthDetail.value_or("Review the latest MCP health check before using this server."),
        .symbol = isOffline ? "xmark.circle.fill" : "exclamationmark.triangle.fill",
        .category = "MCP Server",
        .actionTitle = "Open MCP Server",
        .target = WorkspaceIssueTarget::server(server.id()),
    };
}

std::vector<WorkspaceIssue> build(const std::vector<MCPServer>& servers, const std::vector<AgentClient>& clients,
                                  const std::vector<std::string>& discoveryWarnings,
                                  const FailureHeadline& failureHeadline)
{
    std::vector<WorkspaceIssue> issues;
    for (const auto& server : servers) {
        if (needsAttention(server))
            issues.push_back(serverIssue(server, failureHeadline));
    }
    for (const auto& client : clients) {
        if (client.syncState == ClientSyncState::drifted)
            issues.push_back(clientIssue(client));
    }
    // Unlike servers and clients, every warning becomes an issue; its index, counted from 0, goes
    // into the id.
    for (std::size_t position = 0; position < discoveryWarnings.size(); ++position)
        issues.push_back(discoveryIssue(position, discoveryWarnings[position]));
    return issues;
}

} // namespace velmo::WorkspaceIssueBuilder
