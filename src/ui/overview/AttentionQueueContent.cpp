/*
 * Builds the whole attention queue from one set of inputs: rows, count, overflow line and footer.
 * `queue` adds rows in a fixed order: file access, conflicts, credentials, then issues. All
 * blocked clients share one row and so do all credential findings, while each conflict has its own
 * and issues stop at `shownIssueLimit`. The total therefore comes from the inputs rather than from
 * the rows. The detail functions word the second line of their rows.
 */
#include "ui/overview/AttentionQueueContent.h"

#include "platform/Text.h"
#include "store/AttentionCount.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace velmo::AttentionQueueContent {
namespace {

// A `std::set` holds each value once in ascending order, so this keeps the two that sort first, or
// fewer if there are fewer.
std::vector<std::string> firstTwo(const std::set<std::string>& sorted) {
    std::vector<std::string> kept;
    for (const std::string& value : sorted) {
        if (kept.size() == 2) break;
        kept.push_back(value);
    }
    return kept;
}

// Files are not readable for lack of permission here; the folder that
// holds the refused file is where that is changed.
AttentionRow fileAccessRow(const std::vector<std::string>& blocked) {
    // `blocked` must not be empty because `front()` is read below; `queue` checks that first.
    // Designated initializers have to follow the field order of AttentionRow, and the fields left
    // out keep their defaults.
    return {.kind = RowKind::fileAccess,
            .id = "fileAccess",
            .symbol = "lock.doc",
            .tint = RowTint::warning,
            .title = "Allow file access",
            .detail = "Velmo can't read " + Text::joined(blocked, ", ") +
                      "'s config. Fix the file's permissions, then refresh.",
            .actionTitle = "Open Folder",
            .actionAccessibleName = "Open the folder of " + blocked.front() + "'s config"};
}

AttentionRow conflictRow(const ConfigurationConflict& conflict, bool busy) {
    // "Use" needs an incoming definition as well as an idle workspace, while "Keep Current" needs
    // only the latter.
    return {.kind = RowKind::conflict,
            .id = conflict.id(),
            .symbol = "arrow.triangle.merge",
            .tint = RowTint::warning,
            .title = conflict.serverName + " differs between clients",
            .detail = conflictDetail(conflict),
            .actionTitle = "Use " + conflict.incomingClient,
            .prominent = true,
            .actionEnabled = !busy && conflict.incomingDefinition.has_value(),
            .actionAccessibleName = "Use " + conflict.incomingClient + " definition for " + conflict.serverName,
            .secondaryActionTitle = "Keep Current",
            .secondaryActionEnabled = !busy,
            .secondaryAccessibleName = "Keep current definition for " + conflict.serverName};
}

AttentionRow credentialsRow(const std::vector<SecurityAuditFinding>& findings) {
    // Counts findings, not distinct secrets: one name found in three files makes three in the
    // title but appears once in the detail.
    const std::size_t count = findings.size();
    return {.kind = RowKind::credentials,
            .id = "credentials",
            .symbol = "exclamationmark.triangle",
            .tint = RowTint::error,
            .title = Text::counted(count, "plaintext credential", "plaintext credentials") + " in client configs",
            .detail = auditDetail(findings),
            .actionTitle = "Review & Fix",
            .prominent = true,
            .actionAccessibleName = "Review and fix plaintext credentials"};
}

// The issue's own action title is not used: the target decides.
AttentionRow issueRow(const WorkspaceIssue& issue, const QueueInputs& inputs) {
    // The tint and the action come from one case so that they stay matched. Only a pending sync
    // gets the interactive tint; the other kinds are warnings.
    const auto [tint, actionTitle] = [&issue]() -> std::pair<RowTint, std::string> {
        switch (issue.target.kind()) {
        case WorkspaceIssueTarget::Kind::server:
            return {RowTint::warning, "Open"};
        case WorkspaceIssueTarget::Kind::client:
            return {RowTint::warning, "Review & Sync"};
        case WorkspaceIssueTarget::Kind::discovery:
            return {RowTint::warning, "Scan Again"};
        case WorkspaceIssueTarget::Kind::pendingSync:
            return {RowTint::interactive, "Sync Clients"};
        }
        return {RowTint::warning, "Open"};
    }();
    return {.kind = RowKind::issue,
            .id = issue.id,
            .symbol = issue.symbol,
            .tint = tint,
            .title = issue.title,
            .detail = issueDetail(issue, inputs.clients, inputs.driftSummary),
            .actionTitle = actionTitle,
            .actionAccessibleName = actionTitle + ": " + issue.title};
}

std::size_t totalCount(const QueueInputs& inputs) {
    // A missing audit report counts as zero findings, the same as an empty one.
    return attentionCount(inputs.permissionBlockedClients.size(),
                          inputs.auditReport ? inputs.auditReport->findings.size() : 0, inputs.conflicts.size(),
                          inputs.issues.size());
}

} // namespace

Queue queue(const QueueInputs& inputs) {
    Queue queue;
    queue.totalCount = totalCount(inputs);
    queue.label = "Needs Attention \u00B7 " + std::to_string(queue.totalCount);
    if (!inputs.permissionBlockedClients.empty()) queue.rows.push_back(fileAccessRow(inputs.permissionBlockedClients));
    for (const ConfigurationConflict& conflict : inputs.conflicts)
        queue.rows.push_back(conflictRow(conflict, inputs.workspaceBusy));
    if (inputs.auditReport && !inputs.auditReport->findings.empty())
        queue.rows.push_back(credentialsRow(inputs.auditReport->findings));
    for (std::size_t index = 0; index < inputs.issues.size() && index < shownIssueLimit; ++index)
        queue.rows.push_back(issueRow(inputs.issues[index], inputs));
    // Runs after the last row is added, because the final row must have no divider. Writing `index
    // + 1 < size` rather than `index < size - 1` matters for an empty queue, where the unsigned
    // subtraction would wrap around.
    for (std::size_t index = 0; index + 1 < queue.rows.size(); ++index) queue.rows[index].dividerBelow = true;
    // Five issues show three rows, hide two and give "+ 2 more". With three or fewer the count
    // stays 0 and the text empty.
    if (inputs.issues.size() > shownIssueLimit) {
        queue.hiddenIssueCount = inputs.issues.size() - shownIssueLimit;
        queue.overflowText = "+ " + std::to_string(queue.hiddenIssueCount) + " more";
    }
    // The footer depends on the total: only at zero does it state that nothing is waiting;
    // otherwise it quotes that message as what will appear.
    queue.footer = queue.totalCount == 0 ? "Nothing needs you. Velmo is watching."
                                         : "When this queue is empty: \u201CNothing needs you. Velmo is watching.\u201D";
    return queue;
}

std::string auditDetail(const std::vector<SecurityAuditFinding>& findings) {
    // Sets drop repeats, as one secret may be found in several files and one file may hold several
    // secrets.
    std::set<std::string> names;
    std::set<std::string> files;
    for (const SecurityAuditFinding& finding : findings) {
        names.insert(finding.secretName);
        // Only the file name is kept, so equally named files in different folders appear as one.
        files.insert(std::filesystem::path(finding.configPath).filename().string());
    }
    std::string namesPart = Text::joined(firstTwo(names), ", ");
    // Names A, B and C found in x.json and y.json give "A, B and 1 more readable in x.json and
    // y.json". With two names or fewer nothing is added.
    if (names.size() > 2) namesPart += " and " + std::to_string(names.size() - 2) + " more";
    return namesPart + " readable in " + Text::joined(firstTwo(files), " and ");
}

std::string issueDetail(const WorkspaceIssue& issue, const std::vector<AgentClient>& clients,
                        const std::function<std::optional<std::string>(std::string_view)>& driftSummary) {
    // The issue's own detail is the fallback throughout: for other targets, a target without an
    // id, an unknown client, or a client without a drift summary. Checking the id here also allows
    // the search below to dereference it.
    if (issue.target.kind() != WorkspaceIssueTarget::Kind::client || !issue.target.entityID()) return issue.detail;
    const auto client = std::find_if(clients.begin(), clients.end(), [&issue](const AgentClient& candidate) {
        return candidate.id() == *issue.target.entityID();
    });
    if (client == clients.end()) return issue.detail;
    // The summary is looked up by the client's name, not its id. `driftSummary` must hold a
    // function, since calling an empty `std::function` throws.
    return driftSummary(client->name).value_or(issue.detail);
}

std::string conflictDetail(const ConfigurationConflict& conflict) {
    // With no existing clients, an incoming "Codex" and the summary "differs by command", the text
    // is "Using the current definition; Codex differs by command."
    const std::string existing =
        conflict.existingClients.empty() ? "the current definition" : Text::joined(conflict.existingClients, ", ");
    return "Using " + existing + "; " + conflict.incomingClient + " " + conflict.differenceSummary() + ".";
}

} // namespace velmo::AttentionQueueContent
