/*
 * Fills the one issue that depends on no server, client or warning: its texts, id and target are
 * constant, so the results of two calls compare equal.
 */
#include "workspace/WorkspaceIssue.h"

namespace velmo {

WorkspaceIssue WorkspaceIssue::pendingSync()
{
    return WorkspaceIssue{
        .id = "pending-sync",
        .title = "New changes are not in your MCP Clients yet",
        .detail = "Sync each connected client, then restart that agent; MCP clients only read their config at startup.",
        .symbol = "arrow.triangle.2.circlepath",
        .category = "Sync",
        .actionTitle = "Open MCP Clients",
        .target = WorkspaceIssueTarget::pendingSync(),
    };
}

} // namespace velmo
