/*
 * Pins the wording users see when a client is reloaded, imported, restored or unwired, and when an
 * eject fails. The expectations compare whole strings, so a changed space or full stop fails a
 * test just as a changed word does. The cases pass plain values to AppStore's static functions and
 * to ClientSyncTexts, with no store, home folder or keyring behind them, and can run in any order.
 */
#include "store/AppStore.h"
#include "store/ClientSyncTexts.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(ClientSyncTexts, EachClientHasItsReloadHintAndAnyOtherNameTheGeneralOne) {
    // Names are matched with their case: "Cursor" gets its own hint, "cursor" falls through to the
    // general one. Windsurf and Devin Desktop must give the same text.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"OpenAI Codex", "Start a new Codex session, or fully quit and reopen the Codex app."},
        {"Claude Desktop", "Fully quit Claude Desktop (not only close its window), then reopen it."},
        {"Claude Code", "Start a new Claude Code session, then run /mcp to confirm the servers."},
        {"Cursor", "Open Cursor Settings \u2192 MCP and refresh, or restart Cursor."},
        {"Visual Studio Code",
         "VS Code picks up mcp.json changes automatically; restart the server from the Extensions view if needed."},
        {"Devin Desktop", "Refresh MCP from Devin Desktop's plugin panel, or restart Devin Desktop."},
        {"Windsurf", "Refresh MCP from Devin Desktop's plugin panel, or restart Devin Desktop."},
        {"cursor", "Restart or reload the client after changing its configuration."},
        {"Antigravity", "Restart or reload the client after changing its configuration."},
    };
    for (const auto& [client, hint] : cases) {
        // Puts the client's name into a failure message, since all rows share one assertion.
        SCOPED_TRACE(client);
        EXPECT_EQ(AppStore::reloadInstruction(client), hint);
    }
}

TEST(ClientSyncTexts, SkippedLauncherEntriesAreNamedInOrderOneOrMany) {
    // No names must give an empty string rather than a sentence about nothing, so a caller can
    // append the result unconditionally.
    EXPECT_EQ(AppStore::orphanedLauncherNote({}), "");
    // The leading space belongs to the note: it separates the note from the sentence it is
    // appended to.
    EXPECT_EQ(AppStore::orphanedLauncherNote({"ghost"}),
              " Skipped ghost: its Velmo definition is missing, so remove it from the client or re-import the server.");
    // The names come out sorted whatever the input order, and two of them switch the whole
    // sentence to the plural.
    EXPECT_EQ(AppStore::orphanedLauncherNote({"zeta", "alpha"}),
              " Skipped alpha, zeta: their Velmo definitions are missing, so remove them from the client or re-import "
              "the servers.");
}

TEST(ClientSyncTexts, ConflictsAreNamedInTheOrderTheImportListsThem) {
    using ClientSyncTexts::importNotice;
    // Unlike the skipped launchers, conflicts keep the order given, B before A. The 2 is the
    // length of that list; the server count of 5 is not mentioned once there are conflicts.
    EXPECT_EQ(importNotice(ClientFamily::claudeDesktop, "Claude Desktop", 5, {"B", "A"}),
              "Imported Claude Desktop with 2 conflict(s): B, A. Existing canonical definitions were kept.");
    EXPECT_EQ(importNotice(ClientFamily::claudeDesktop, "Claude Desktop", 5, {}), "Imported 5 Claude Desktop servers.");
    EXPECT_EQ(importNotice(ClientFamily::claudeCode, "Claude Code", 3, {}), "Imported 3 Claude Code user-scoped servers.");
    // The plural is fixed, so one server still reads "1 Visual Studio Code servers".
    EXPECT_EQ(importNotice(ClientFamily::generic, "Visual Studio Code", 1, {}), "Imported 1 Visual Studio Code servers.");
    EXPECT_EQ(ClientSyncTexts::importDetail(ClientFamily::claudeDesktop, 5, 2), "5 servers \u00B7 2 conflicts");
}

TEST(ClientSyncTexts, RestoreAndUnwireSayWhichFileWentBackAndHowToReload) {
    using ClientSyncTexts::restoreNotice;
    using ClientSyncTexts::restoreTitle;
    // The last argument chooses between a plain restore (false) and an unwire (true). For the
    // Codex family the plain restore says "Codex", while the unwire uses the full client name; the
    // titles below follow the same split.
    EXPECT_EQ(restoreNotice(ClientFamily::codex, "OpenAI Codex", "config-20260101-090000-000.toml", false),
              "Restored config-20260101-090000-000.toml to Codex. Start a new Codex session, or fully quit and reopen "
              "the Codex app.");
    EXPECT_EQ(restoreNotice(ClientFamily::codex, "OpenAI Codex", "original.snapshot", true),
              "OpenAI Codex was unwired by restoring original.snapshot. Start a new Codex session, or fully quit and "
              "reopen the Codex app.");
    EXPECT_EQ(restoreTitle(ClientFamily::codex, "OpenAI Codex", false), "Codex configuration restored");
    EXPECT_EQ(restoreTitle(ClientFamily::codex, "OpenAI Codex", true), "OpenAI Codex unwired");
    EXPECT_EQ(restoreNotice(ClientFamily::generic, "Devin Desktop", "original.snapshot", true),
              "Devin Desktop was unwired by restoring original.snapshot. Refresh MCP from Devin Desktop's plugin "
              "panel, or restart Devin Desktop.");
    // A generic client has no shorter form, so its own name appears in the restore title as well.
    EXPECT_EQ(restoreTitle(ClientFamily::generic, "Cursor", false), "Cursor configuration restored");
}

TEST(ClientSyncTexts, TheEjectsFailureReportEndsEachSentenceOnce) {
    struct Row {
        const char* description;
        std::vector<std::string> failures;
        const char* expected;
    };
    // A failure's closing full stop is dropped before the reasons are joined with "; ", and the
    // joined text gets one back unless it ends in a question mark. So "Cursor: gone." and "Claude
    // Code: Is it there?" become "Cursor: gone; Claude Code: Is it there?", with nothing added
    // before the closing advice.
    const std::vector<Row> rows = {
        {"a reason with its own full stop", {"Claude Code: Review the backups before uninstalling."},
         "Not restored: Claude Code: Review the backups before uninstalling. Do not uninstall yet."},
        {"a reason without one", {"Cursor: permission denied"},
         "Not restored: Cursor: permission denied. Do not uninstall yet."},
        {"several, the last deciding", {"Cursor: gone.", "Claude Code: Is it there?"},
         "Not restored: Cursor: gone; Claude Code: Is it there? Do not uninstall yet."},
        {"several sentences, each with its full stop",
         {"Claude Code: Restore the correct configuration before uninstalling.", "Claude Desktop: Permission denied."},
         "Not restored: Claude Code: Restore the correct configuration before uninstalling; Claude Desktop: Permission "
         "denied. Do not uninstall yet."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(ClientSyncTexts::notRestoredSentence(row.failures), row.expected);
    }
}

} // namespace
} // namespace velmo
