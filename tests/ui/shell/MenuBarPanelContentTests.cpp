/*
 * Checks the wording, tones, counts and rows that the tray panel derives from a small state of
 * numbers and a busy flag. Everything under test is a plain function of that state, so each case
 * is a table row with no store or window. The status line, tooltip and badge are tested side by
 * side because they must agree on one count. The attention rows come from the same state but
 * follow their own conditions.
 */
#include "ui/shell/MenuBarPanelContent.h"

#include "ui/symbols/SymbolGlyph.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = MenuBarPanelContent;
using State = Content::MenuBarState;

// The parts of an attention row the tests compare, held as strings of its own. The defaulted
// equality lets whole lists be compared at once, order included. The symbol is left out and has
// its own test.
struct Row {
    std::string name;
    std::string title;
    std::string actionTitle;
    Content::RowTone tone;
    bool operator==(const Row&) const = default;
};

std::vector<Row> rows(const State& state) {
    std::vector<Row> shown;
    for (const auto& row : Content::attentionRows(state))
        shown.push_back({std::string(row.name), row.title, std::string(row.actionTitle), row.tone});
    return shown;
}

// Looks for the exact name among the glyphs that can be drawn.
bool hasGlyph(std::string_view symbol) {
    const auto glyphs = symbolGlyphs();
    return std::any_of(glyphs.begin(), glyphs.end(), [&](const SymbolGlyph& glyph) { return glyph.name == symbol; });
}

// The count adds one if there are any findings, one if any client is blocked, and every workspace
// issue. Four findings, two blocked clients and three issues give 1 + 1 + 3 = 5, not 9.
TEST(MenuBarPanelContent, CountsStatusTooltipAndBadgeFollowOneFormula) {
    const struct {
        const char* description;
        State state;
        std::size_t count;
        const char* statusLine;
        Content::StatusTone tone;
        const char* tooltip;
        // No value means no badge, which is expected when nothing needs attention and also while
        // busy. Counts up to 9 appear as they are; from 10 on the badge reads 9+, while the status
        // line and the tooltip keep the full number.
        std::optional<std::string> badge;
    } cases[] = {
        {"nothing needs attention", {.activeServerCount = 6}, 0, "Synced \u00B7 6 active", Content::StatusTone::healthy,
         "Velmo \u00B7 synced", std::nullopt},
        {"only the pending-sync issue", {.workspaceIssueCount = 1}, 1, "1 item needs attention",
         Content::StatusTone::warning, "Velmo \u00B7 1 item needs attention", "1"},
        {"two issues and one finding", {.auditFindingCount = 1, .workspaceIssueCount = 2}, 3,
         "3 items need attention", Content::StatusTone::warning, "Velmo \u00B7 3 items need attention", "3"},
        {"many findings and blocked clients count once each",
         {.auditFindingCount = 4, .permissionBlockedClientCount = 2, .workspaceIssueCount = 3}, 5,
         "5 items need attention", Content::StatusTone::warning, "Velmo \u00B7 5 items need attention", "5"},
        {"nine still fits", {.workspaceIssueCount = 9}, 9, "9 items need attention", Content::StatusTone::warning,
         "Velmo \u00B7 9 items need attention", "9"},
        {"busy hides the count whatever needs attention", {.workspaceIssueCount = 2, .busy = true}, 2,
         "Syncing\u2026", Content::StatusTone::interactive, "Velmo \u00B7 syncing\u2026", std::nullopt},
        {"more than the icon holds", {.workspaceIssueCount = 120}, 120, "120 items need attention",
         Content::StatusTone::warning, "Velmo \u00B7 120 items need attention", "9+"},
        {"ten is past it", {.workspaceIssueCount = 10}, 10, "10 items need attention", Content::StatusTone::warning,
         "Velmo \u00B7 10 items need attention", "9+"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // Being busy changes the words, the tone and the badge but not the count, which stays 2 in
        // the busy case.
        EXPECT_EQ(Content::attentionCount(row.state), row.count);
        EXPECT_EQ(Content::statusLine(row.state), row.statusLine);
        EXPECT_EQ(Content::statusTone(row.state), row.tone);
        EXPECT_EQ(Content::tooltip(row.state), row.tooltip);
        EXPECT_EQ(Content::iconBadge(row.state), row.badge);
    }
}

// Each kind of trouble gets at most one row, in the fixed order of credentials, file access,
// issues. The titles for credentials and issues carry the real number, so five findings read as 5
// although they add only one to the count; the file access title names no number even for two
// clients. Being busy hides no row.
TEST(MenuBarPanelContent, AttentionRowsAppearUnderTheirConditionsInOrder) {
    using Tone = Content::RowTone;
    const struct {
        const char* description;
        State state;
        std::vector<Row> rows;
    } cases[] = {
        {"nothing: the clear row instead", {.activeServerCount = 3}, {}},
        {"the pending-sync issue alone", {.workspaceIssueCount = 1},
         {{"workspaceIssues", "1 workspace issue", "Review", Tone::warning}}},
        {"one of each", {.auditFindingCount = 1, .permissionBlockedClientCount = 2, .workspaceIssueCount = 3},
         {{"exposedCredentials", "1 exposed credential", "Fix", Tone::error},
          {"fileAccess", "No file access", "Open Folder", Tone::warning},
          {"workspaceIssues", "3 workspace issues", "Review", Tone::warning}}},
        {"plural findings while busy", {.auditFindingCount = 5, .busy = true},
         {{"exposedCredentials", "5 exposed credentials", "Fix", Tone::error}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // Compares whole lists, so a row too many or out of order fails as well.
        EXPECT_EQ(rows(row.state), row.rows);
    }
}

// These rows take no state, so the full list is fixed and compared in order. Only quitting has the
// secondary tint.
TEST(MenuBarPanelContent, TheActionRowsShowTheirKeysInLinuxForm) {
    std::vector<std::tuple<std::string, std::string, std::string, bool>> shown;
    for (const auto& row : Content::actionRows())
        shown.emplace_back(std::string(row.name), std::string(row.title), row.shortcutHint, row.secondaryTint);
    // The outer parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(shown, (decltype(shown){{"openApp", "Open Velmo", "Ctrl+O", false},
                                      {"runSecurityAudit", "Run Security Audit", "", false},
                                      {"refresh", "Refresh", "Ctrl+R", false},
                                      {"quit", "Quit Velmo", "Ctrl+Q", true}}));
}

// The rows name their symbols in C++, where the check of the QML files
// does not look.
TEST(MenuBarPanelContent, EverySymbolOfThePanelHasAGlyph) {
    // One of each trouble brings out all three attention rows; a kind left at zero would have its
    // symbol go unchecked.
    const State everything{.auditFindingCount = 1, .permissionBlockedClientCount = 1, .workspaceIssueCount = 1};
    for (const auto& row : Content::attentionRows(everything)) EXPECT_TRUE(hasGlyph(row.symbol)) << row.symbol;
    for (const auto& row : Content::actionRows()) EXPECT_TRUE(hasGlyph(row.symbol)) << row.symbol;
}

} // namespace
} // namespace velmo
