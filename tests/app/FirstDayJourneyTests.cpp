// A first day with Velmo, on the real window: what a user does across the
// screens, driven by keys and clicks (xdotool) on a private display, the
// controls found by the names a screen reader reads (the accessibility
// tree), and the outcome read back from the files, the keyring and the
// window.
#include "FirstDayJourney.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::barFocused;
using testing::FirstDayHome;
using testing::FirstDayJourney;

// The sidebar's sections, as their rows read.
const std::vector<QString> sidebarSections{
    QStringLiteral("Overview"),     QStringLiteral("MCP Servers"),    QStringLiteral("MCP Clients"),
    QStringLiteral("API Keys"),     QStringLiteral("Security Audit"), QStringLiteral("Skills"),
    QStringLiteral("Prompts"),      QStringLiteral("Instructions"),   QStringLiteral("Hotkeys"),
    QStringLiteral("Activity"),     QStringLiteral("Profiles"),       QStringLiteral("Settings")};

// Ctrl+K from every page: "sync", Down, Return runs the row the bar
// highlighted; then the global shortcut and a second start bring the
// window forward with the bar open.
TEST_F(FirstDayJourney, TheCommandBarRunsTheHighlightedRowFromEveryPage) {
    writeSettings(R"({"tp.onboarding.completed": true, "tp.globalShortcut": "control-space"})");
    ASSERT_NO_FATAL_FAILURE(startVelmo());
    const QString syncRows = QStringLiteral("Sync ");
    // Each sync row opens the page of what it syncs; the next page is
    // chosen only once that page shows, or the late page change would
    // take the bar's next rows away from under the keys.
    const std::map<std::string, std::string> pageOfRow{
        {"Sync Claude Desktop", "MCP Clients"}, {"Sync OpenAI Codex", "MCP Clients"}, {"Sync Skills", "Skills"}};
    for (const QString& section : sidebarSections) {
        SCOPED_TRACE(section.toStdString());
        ASSERT_NO_FATAL_FAILURE(showPage(section));
        const std::size_t beforeCtrlK = log->mark();
        xdotool({"key", "--clearmodifiers", "ctrl+k"});
        ASSERT_TRUE(logsSince(beforeCtrlK, barFocused)) << log->text();
        const std::size_t beforeTyping = log->mark();
        xdotool({"type", "sync"});
        // Down acts on the rows of the whole word, not on those of a letter
        // the bar had not caught up with.
        ASSERT_TRUE(logsSince(beforeTyping, "rows for \"sync\"")) << log->text();
        const auto first = waitFor([&] { return selectedRow(syncRows); });
        ASSERT_TRUE(first.has_value()) << "the bar highlighted no row for \"sync\"";
        const auto anotherRow = [&] {
            const auto row = selectedRow(syncRows);
            return row != first ? row : std::nullopt;
        };
        // The bar keeps the row it highlighted for a shorter query while the
        // whole word still lists it, so the row after it may be one that
        // syncs nothing: Down goes on (it wraps round) until another sync
        // row is highlighted, each press waited for before the next.
        std::optional<std::string> highlighted;
        for (int press = 0; press < 8 && !highlighted; ++press) {
            xdotool({"key", "Down"});
            highlighted = waitForWithin(10s, anotherRow);
        }
        ASSERT_TRUE(highlighted.has_value()) << "Down highlighted no other sync row:\n" << log->text();
        const std::string running = "Running " + *highlighted;
        const std::size_t beforeReturn = log->mark();
        xdotool({"key", "Return"});
        ASSERT_TRUE(logsSince(beforeReturn, running)) << log->text();
        if (const auto page = pageOfRow.find(*highlighted); page != pageOfRow.end())
            ASSERT_TRUE(waitFor([&] { return currentPage() == page->second; })) << log->text();
        xdotool({"key", "Escape"});
    }

    const std::size_t beforeShortcut = log->mark();
    ASSERT_TRUE(pressControlSpace([&] { return log->containsSince(beforeShortcut, barFocused); })) << log->text();
    xdotool({"key", "Escape"});
    const std::size_t beforeSecondStart = log->mark();
    const auto second = Subprocess::run(
        {.executable = testing::velmo, .arguments = {}, .environment = privateEnvironment(), .pipeStdin = false}, 60s);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(logsSince(beforeSecondStart, barFocused)) << "a second start did not open the bar:\n" << log->text();
}


// A first start: setup detects the three clients and imports the servers
// each keeps at its top level (Claude Code's project server stays with its
// project, which Velmo does not manage); the key goes to the keyring and
// into no file of the home but setup's own backup; no client's file
// changes before the user syncs it.
TEST_F(FirstDayJourney, SetupImportsTheClientsAndMovesTheKeyToTheKeyring) {
    const std::string claudeDesktop = fileBytes(firstDay.claudeDesktopFile());
    const std::string claudeCode = fileBytes(firstDay.claudeCodeFile());
    const std::string cursor = fileBytes(firstDay.cursorFile());
    ASSERT_NO_FATAL_FAILURE(walkSetup());

    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("MCP Servers")));
    for (const std::string& server : FirstDayHome::topLevelServerNames())
        EXPECT_TRUE(waitFor([&] { return tree->findStarting(QString::fromStdString(server)).has_value(); }))
            << server << " is not listed";
    EXPECT_FALSE(tree->findStarting(QStringLiteral("tracker")).has_value());
    std::vector<std::string> expected = FirstDayHome::topLevelServerNames();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(firstDay.workspaceServerNames(), expected);

    EXPECT_TRUE(testing::keyringHolds(FirstDayHome::openAIKey)) << "the key is in no keyring item";
    for (const std::string& file : firstDay.filesHolding(FirstDayHome::openAIKey)) {
        if (file == ".config/Claude/claude_desktop_config.json") continue;
        EXPECT_TRUE(file.starts_with(".corvane/backups/onboarding/")) << file << " holds the key";
    }
    EXPECT_EQ(fileBytes(firstDay.claudeDesktopFile()), claudeDesktop);
    EXPECT_EQ(fileBytes(firstDay.claudeCodeFile()), claudeCode);
    EXPECT_EQ(fileBytes(firstDay.cursorFile()), cursor);
}

// Syncing Claude Desktop from its inspector: the preview shows the change,
// Apply writes the file after a backup with launcher entries and no key,
// and an entry started by hand, as the client starts it, gets the key.
TEST_F(FirstDayJourney, SyncingClaudeDesktopWritesLauncherEntriesThatInjectTheKey) {
    ASSERT_NO_FATAL_FAILURE(walkSetup());
    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("MCP Clients")));
    ASSERT_NO_FATAL_FAILURE(clickStarting(QStringLiteral("Claude Desktop, "), QStringLiteral("list item")));
    // The inspector's Review: the rows offer only Sync or Connect.
    const std::size_t beforeReview = log->mark();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Review")));
    ASSERT_TRUE(logsSince(beforeReview, "Preview of Claude Desktop: changed")) << log->text();
    ASSERT_TRUE(logsSince(beforeReview, "Showing claudePreviewSheet")) << log->text();
    const std::size_t beforeApply = log->mark();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Apply Changes")));
    ASSERT_TRUE(logsSince(beforeApply, "Client Claude Desktop: Synced")) << log->text();

    const std::string written = fileBytes(firstDay.claudeDesktopFile());
    EXPECT_EQ(written.find(FirstDayHome::openAIKey), std::string::npos) << "the key is in the file";
    EXPECT_TRUE(std::filesystem::exists(home.path() / ".corvane/backups/claude-desktop")) << "no backup was taken";
    const auto document = nlohmann::json::parse(written);
    const auto entry = testing::ClientEntry::fromJSON(document["mcpServers"]["search"]);
    ASSERT_TRUE(entry.has_value()) << written;
    EXPECT_TRUE(entry->command.ends_with("velmo-worker")) << entry->command;
    ASSERT_GE(entry->arguments.size(), 2u);
    EXPECT_EQ(entry->arguments[0], "--launch-mcp");

    const auto answers = testing::askEntry(*entry, home.path(), FirstDayHome::keyName);
    EXPECT_TRUE(answers.initialized) << answers.standardError;
    EXPECT_FALSE(answers.tools.empty()) << answers.standardError;
    EXPECT_EQ(answers.environmentValue, FirstDayHome::openAIKey) << answers.standardError;
}

} // namespace
} // namespace velmo
