#pragma once

#include "workspace/AgentClient.h"
#include "workspace/DuplicateServerFile.h"
#include "workspace/MCPServer.h"
#include "workspace/WorkspaceIssue.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

namespace WorkspaceIssueBuilder {

// The headline of a server row's failure kind (its summary for the row's
// name), or none when the row has no failure kind. The MCP runtime owns the
// classifier, so the caller supplies it; this layer does not link upward.
using FailureHeadline = std::function<std::optional<std::string>(const MCPServer&)>;

// Whether a server row asks for attention: active, in warning or offline.
bool needsAttention(const MCPServer& server);
// The issue of a server row that asks for attention.
WorkspaceIssue serverIssue(const MCPServer& server, const FailureHeadline& failureHeadline);

// The issue of a server file a load set aside because another file holds
// the same server. Not one of build()'s: the store puts these first, after
// its own pending-sync issue, as they concern what the workspace stores.
WorkspaceIssue duplicateServerFileIssue(const DuplicateServerFile& duplicate);

// Server issues (active rows in warning or offline), then client issues
// (drifted rows), then one issue per discovery warning, each group in input
// order. Pure; nothing is sorted, merged or capped.
std::vector<WorkspaceIssue> build(const std::vector<MCPServer>& servers,
                                  const std::vector<AgentClient>& clients,
                                  const std::vector<std::string>& discoveryWarnings,
                                  const FailureHeadline& failureHeadline);

} // namespace WorkspaceIssueBuilder
} // namespace velmo
