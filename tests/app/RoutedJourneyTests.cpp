// Routed mode on the real window, after setup: the user switches Cursor to
// routed mode in its inspector and syncs it; Cursor's file then holds the
// router's entry alone, the router started from it by hand, as Cursor
// starts it, offers its three tools and runs a tool of a server it fronts;
// once the servers' checks have measured their tools, the overview's routed
// tile shows that call.
#include "FirstDayJourney.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace velmo {
namespace {

using testing::FirstDayHome;

class RoutedJourney : public testing::FirstDayJourney {
protected:
    // The tile's line of today's calls, as the overview's log reports it.
    std::optional<std::string> routedTileLine() {
        log->contains("");
        const std::string opening = "velmo.overview: Routed tile: ";
        const auto start = log->text().rfind(opening);
        if (start == std::string::npos) return std::nullopt;
        const auto end = log->text().find('\n', start);
        return log->text().substr(start + opening.size(), end - start - opening.size());
    }

    // Selects the server on the servers page and runs its check from the
    // inspector, until the inspector lists its tools.
    void checkServer(const std::string& name) {
        const std::string shown = "Inspector shows \"" + name + "\"";
        ASSERT_NO_FATAL_FAILURE(click(QString::fromStdString(name)));
        ASSERT_TRUE(waitFor([&] { return log->contains(shown); })) << log->text();
        // Each unchecked row has an "Activate" of its own; the inspector's,
        // for the selected server, comes last.
        ASSERT_NO_FATAL_FAILURE(clickFound(
            [&]() -> std::optional<testing::AccessibilityTree::Node> {
                std::optional<testing::AccessibilityTree::Node> last;
                for (const auto& node : tree->nodes())
                    if (node.name == QStringLiteral("Activate") && node.role == QStringLiteral("push button")) last = node;
                return last;
            },
            QStringLiteral("the inspector's Activate")));
        ASSERT_TRUE(waitFor([&] {
            log->contains("");
            const auto at = log->text().rfind(shown);
            return at != std::string::npos && log->text().find(" tools: ", at) < log->text().find('\n', at);
        })) << name << " was not checked:\n" << log->text() << "\nThe window shows:\n" << showingControls();
    }

    static constexpr std::string_view unmeasured = " (shown once measured)";
};

TEST_F(RoutedJourney, CursorInRoutedModeGetsTheRouterWhichRunsAManagedServersTool) {
    ASSERT_NO_FATAL_FAILURE(walkSetup());
    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("MCP Clients")));
    ASSERT_NO_FATAL_FAILURE(clickStarting(QStringLiteral("Cursor, "), QStringLiteral("list item")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Switch to Routed Mode")));
    ASSERT_TRUE(waitFor([&] { return tree->shows(QStringLiteral("Switch to Direct Mode")); }))
        << "the inspector does not say Cursor is routed; it shows:\n" << showingControls();

    const std::size_t beforeReview = log->mark();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Review")));
    ASSERT_TRUE(logsSince(beforeReview, "Preview of Cursor: changed")) << log->text();
    ASSERT_NO_FATAL_FAILURE(applyAndWaitForSyncRecord("Cursor"));

    const std::string written = fileBytes(firstDay.cursorFile());
    const auto servers = nlohmann::json::parse(written, nullptr, false).value("mcpServers", nlohmann::json::object());
    ASSERT_EQ(servers.size(), 1u) << "Cursor's file holds more than the router's entry:\n" << written;
    const auto entry = testing::ClientEntry::fromJSON(servers.begin().value());
    ASSERT_TRUE(entry.has_value()) << written;
    EXPECT_TRUE(entry->command.ends_with("velmo-worker")) << entry->command;
    EXPECT_EQ(entry->arguments, std::vector<std::string>{"--router"});

    const auto answers = testing::askRouter(*entry, home.path(), "Cursor", "search", FirstDayHome::keyName);
    EXPECT_TRUE(answers.initialized) << answers.standardError;
    EXPECT_EQ(answers.tools, (std::vector<std::string>{"list_available_servers", "search_tools", "execute_tool"}))
        << answers.standardError;
    EXPECT_EQ(answers.environmentValue, FirstDayHome::openAIKey)
        << "the search server, run through the router, did not get its key:\n" << answers.standardError;

    const std::string calls = fileBytes(home.path() / ".corvane/activity/routed.jsonl");
    const auto call = nlohmann::json::parse(calls.substr(0, calls.find('\n')), nullptr, false);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1) << calls;
    EXPECT_EQ(call.value("client", ""), "Cursor") << calls;
    EXPECT_EQ(call.value("server", ""), "search") << calls;
    EXPECT_EQ(call.value("tool", ""), "env") << calls;
    EXPECT_EQ(calls.find(FirstDayHome::openAIKey), std::string::npos) << "the call's log holds the key";

    // The tile shows its figures once the servers' tool lists are measured,
    // which their health checks do.
    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("MCP Servers")));
    for (const char* server : {"notes", "search", "files"}) ASSERT_NO_FATAL_FAILURE(checkServer(server));

    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("Overview")));
    const auto shown = waitFor([&]() -> std::optional<std::string> {
        const auto line = routedTileLine();
        return line && line->find(" today") != std::string::npos && !line->ends_with(unmeasured) ? line : std::nullopt;
    });
    ASSERT_TRUE(shown.has_value()) << "the routed tile does not show the call:\n" << log->text();
    EXPECT_TRUE(shown->starts_with("1 routed call today") || shown->find(" received today") != std::string::npos)
        << *shown;
}

} // namespace
} // namespace velmo
