#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the tray icon and its panel show, from a few of the store's values:
// the attention count, the status line and tooltip, the attention rows and
// the action rows, in this platform's words.
namespace velmo::MenuBarPanelContent {

struct MenuBarState {
    std::size_t auditFindingCount = 0; // 0 also when no audit has run
    std::size_t permissionBlockedClientCount = 0;
    std::size_t workspaceIssueCount = 0; // the pending-sync issue included
    bool busy = false;                   // the workspace is busy or discovery runs
    std::size_t activeServerCount = 0;

    bool operator==(const MenuBarState&) const = default;
};

// One for any audit finding, one for any blocked client, one per issue.
std::size_t attentionCount(const MenuBarState& state);

// "Syncing…", "3 items need attention" or "Synced · 6 active".
std::string statusLine(const MenuBarState& state);

enum class StatusTone { interactive, warning, healthy };
StatusTone statusTone(const MenuBarState& state);

// "Velmo · syncing…", "Velmo · 1 item needs attention" or "Velmo · synced".
std::string tooltip(const MenuBarState& state);

// The count drawn into the tray icon: none while busy or when nothing needs
// attention; counts past 9 read "9+": a small corner badge holds two
// characters and still leaves the mark visible at 16 px.
std::optional<std::string> iconBadge(const MenuBarState& state);

enum class AttentionRowKind { exposedCredentials, fileAccess, workspaceIssues };
enum class RowTone { error, warning };

struct AttentionRow {
    AttentionRowKind kind;
    std::string_view name; // the row's name in the views ("workspaceIssues")
    std::string_view symbol;
    RowTone tone;
    std::string title;
    std::string_view actionTitle;
};

// The rows present under their conditions, in the panel's order; empty
// when nothing needs attention (the panel then shows the clear row).
std::vector<AttentionRow> attentionRows(const MenuBarState& state);

enum class MenuAction { openApp, runSecurityAudit, refresh, quit };

struct ActionRow {
    MenuAction action;
    std::string_view name; // "openApp"
    std::string_view title;
    std::string_view symbol;
    std::string shortcutHint; // "Ctrl+O"; empty for none (shown only, never handled)
    bool secondaryTint;       // the title in the secondary text colour
};

// The four rows under the divider, always present.
std::vector<ActionRow> actionRows();

} // namespace velmo::MenuBarPanelContent
