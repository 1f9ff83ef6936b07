/*
 * Derives the texts, tones and rows of the tray icon and its panel from one MenuBarState, without
 * keeping any state of its own. The status line, tone, tooltip and badge share attentionCount, so
 * they agree on whether something needs attention. In those four, busy is tested first and hides
 * the count. The attention rows ignore busy and stay listed during a sync.
 */
#include "ui/shell/MenuBarPanelContent.h"

#include "platform/PlatformTerms.h"
#include "platform/Text.h"

namespace velmo::MenuBarPanelContent {
namespace {

constexpr std::size_t largestBadge = 9;

// "1 item needs attention", "4 items need attention".
std::string attentionSentence(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " item needs" : " items need") + " attention";
}

} // namespace

// Findings and blocked clients count once per kind, issues one by one: 12 findings, 3 blocked
// clients and 2 issues give 1 + 1 + 2 = 4.
std::size_t attentionCount(const MenuBarState& state) {
    return (state.auditFindingCount > 0 ? 1 : 0) + (state.permissionBlockedClientCount > 0 ? 1 : 0) +
           state.workspaceIssueCount;
}

std::string statusLine(const MenuBarState& state) {
    if (state.busy) return "Syncing\u2026";
    if (const std::size_t count = attentionCount(state)) return attentionSentence(count);
    return "Synced \u00B7 " + std::to_string(state.activeServerCount) + " active";
}

StatusTone statusTone(const MenuBarState& state) {
    if (state.busy) return StatusTone::interactive;
    return attentionCount(state) > 0 ? StatusTone::warning : StatusTone::healthy;
}

std::string tooltip(const MenuBarState& state) {
    if (state.busy) return "Velmo \u00B7 syncing\u2026";
    if (const std::size_t count = attentionCount(state)) return "Velmo \u00B7 " + attentionSentence(count);
    return "Velmo \u00B7 synced";
}

std::optional<std::string> iconBadge(const MenuBarState& state) {
    const std::size_t count = attentionCount(state);
    if (state.busy || count == 0) return std::nullopt;
    // A count of 9 still reads "9"; 10 is the first to read "9+".
    return count > largestBadge ? std::to_string(largestBadge) + "+" : std::to_string(count);
}

// Each condition adds one row at most, so there can be fewer rows than attentionCount says: 5
// workspace issues count as 5 but share one row. The titles carry the full numbers, so 12 findings
// that add 1 to the badge are listed as 12.
std::vector<AttentionRow> attentionRows(const MenuBarState& state) {
    std::vector<AttentionRow> rows;
    if (state.auditFindingCount > 0) {
        rows.push_back({AttentionRowKind::exposedCredentials, "exposedCredentials", "exclamationmark.triangle.fill",
                        RowTone::error, Text::counted(state.auditFindingCount, "exposed credential", "exposed credentials"),
                        "Fix"});
    }
    // There is no Full Disk Access here: the files are kept from the user
    // by their permissions, which are changed in the file manager.
    if (state.permissionBlockedClientCount > 0) {
        rows.push_back({AttentionRowKind::fileAccess, "fileAccess", "lock.doc", RowTone::warning, "No file access",
                        "Open Folder"});
    }
    if (state.workspaceIssueCount > 0) {
        rows.push_back({AttentionRowKind::workspaceIssues, "workspaceIssues", "exclamationmark.circle",
                        RowTone::warning, Text::counted(state.workspaceIssueCount, "workspace issue", "workspace issues"),
                        "Review"});
    }
    return rows;
}

// The name, title and symbol are views onto string literals, which outlive the returned rows. The
// hint is built at run time, so it has to be an owned string.
std::vector<ActionRow> actionRows() {
    const auto hint = [](std::string_view key) { return PlatformTerms::localize("\u2318" + std::string(key)); };
    return {
        {MenuAction::openApp, "openApp", "Open Velmo", "macwindow", hint("O"), false},
        {MenuAction::runSecurityAudit, "runSecurityAudit", "Run Security Audit", "checkmark.shield", {}, false},
        {MenuAction::refresh, "refresh", "Refresh", "arrow.clockwise", hint("R"), false},
        {MenuAction::quit, "quit", "Quit Velmo", "power", hint("Q"), true},
    };
}

} // namespace velmo::MenuBarPanelContent
