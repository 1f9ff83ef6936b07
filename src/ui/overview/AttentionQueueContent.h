#pragma once

#include "secrets/SecurityAuditService.h"
#include "workspace/AgentClient.h"
#include "workspace/ConfigurationConflict.h"
#include "workspace/WorkspaceIssue.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::AttentionQueueContent {

enum class RowKind { fileAccess, conflict, credentials, issue };
enum class RowTint { warning, error, interactive };

// One row of the queue. `id` names what the row acts on: the conflict's or
// the issue's id, or the row's kind for the two single rows.
struct AttentionRow {
    RowKind kind;
    std::string id;
    std::string symbol;
    RowTint tint;
    std::string title;
    std::string detail;
    std::string actionTitle;
    bool prominent = false;
    bool actionEnabled = true;
    std::string actionAccessibleName;
    // Only conflict rows: "Keep Current".
    std::string secondaryActionTitle;
    bool secondaryActionEnabled = true;
    std::string secondaryAccessibleName;
    // Another row follows in the queue.
    bool dividerBelow = false;

    bool operator==(const AttentionRow&) const = default;
};

struct QueueInputs {
    const std::vector<std::string>& permissionBlockedClients;
    const std::optional<SecurityAuditReport>& auditReport;
    const std::vector<ConfigurationConflict>& conflicts;
    const std::vector<WorkspaceIssue>& issues;
    const std::vector<AgentClient>& clients;
    // The store's drift summary of a client by its name.
    std::function<std::optional<std::string>(std::string_view)> driftSummary;
    bool workspaceBusy = false;
};

struct Queue {
    std::size_t totalCount = 0;
    std::string label;  // "Needs Attention · 3"
    std::vector<AttentionRow> rows;
    // The issues beyond the three shown; the "+ N more" line shows when > 0.
    std::size_t hiddenIssueCount = 0;
    std::string overflowText;
    std::string footer;

    bool operator==(const Queue&) const = default;
};

inline constexpr std::size_t shownIssueLimit = 3;

Queue queue(const QueueInputs& inputs);

// "GITHUB_TOKEN, OPENAI_API_KEY and 1 more readable in claude_desktop_config.json and mcp.json"
std::string auditDetail(const std::vector<SecurityAuditFinding>& findings);
// A client issue shows the client's drift summary when it has one.
std::string issueDetail(const WorkspaceIssue& issue, const std::vector<AgentClient>& clients,
                        const std::function<std::optional<std::string>(std::string_view)>& driftSummary);
// "Using Claude Desktop, Cursor; Codex differs by command, arguments."
std::string conflictDetail(const ConfigurationConflict& conflict);

} // namespace velmo::AttentionQueueContent
