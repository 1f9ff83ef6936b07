// The clients screens on the real executable, driven by xdotool on a
// private display over a temporary home whose Claude Desktop file holds two
// servers and one key in plain text: connect the client, review its
// deployment and apply it, review again, then restore its file.
#include "AccessibleSmokeTest.h"

#include "platform/FileIO.h"

#include <filesystem>
#include <sys/stat.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view plainTextKey = "ghp_smokeTestPlainTextValue0123456789";

std::string claudeDesktopFile() {
    return "{\n  \"mcpServers\": {\n    \"github\": {\n      \"command\": \"npx\",\n"
           "      \"args\": [\"-y\", \"@modelcontextprotocol/server-github\"],\n"
           "      \"env\": {\"GITHUB_PERSONAL_ACCESS_TOKEN\": \"" + std::string(plainTextKey) + "\"}\n    },\n"
           "    \"fetch\": {\"command\": \"uvx\", \"args\": [\"mcp-server-fetch\"]}\n  },\n"
           "  \"globalShortcut\": \"\"\n}\n";
}

class ClientsSmokeTest : public testing::AccessibleSmokeTest {
protected:
    std::filesystem::path configuration() const { return home.path() / ".config/Claude/claude_desktop_config.json"; }

    std::string fileText() const { return FileIO::readTextIfExists(configuration()).value_or(""); }

    std::size_t filesUnder(const std::filesystem::path& folder, std::string_view containing = {}) const {
        std::size_t count = 0;
        if (!std::filesystem::exists(folder)) return 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename().string().find(containing) != std::string::npos)
                ++count;
        return count;
    }
};

TEST_F(ClientsSmokeTest, ReviewApplyReviewAgainAndRestoreAClaudeDesktopFile) {
    const std::string original = claudeDesktopFile();
    FileIO::writeAtomically(configuration(), original);
    writeSettings(R"({"tp.onboarding.completed": true})");
    ASSERT_NO_FATAL_FAILURE(startVelmo({{"QT_LOGGING_RULES", "velmo.shell.debug=true;velmo.clients.debug=true"}}));

    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("MCP Clients")));
    ASSERT_TRUE(waitFor([&] { return log->contains("Client Claude Desktop: Not connected"); })) << log->text();
    // The row's button, named with its client.
    const std::size_t beforeConnect = log->mark();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Connect Claude Desktop")));
    ASSERT_TRUE(waitFor([&] {
        return log->containsSince(beforeConnect, "Client Claude Desktop: Changes ready to sync") ||
               log->containsSince(beforeConnect, "Client Claude Desktop: Up to date");
    })) << log->text();

    const std::size_t beforeReview = log->mark();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Review")));
    ASSERT_TRUE(logsSince(beforeReview, "Preview of Claude Desktop: changed")) << log->text();
    // The diff's bar opens from the accessibility bus as from a click.
    const auto details = waitFor([&] { return tree->find(QStringLiteral("Technical details"), QStringLiteral("push button")); });
    ASSERT_TRUE(details.has_value()) << showingControls();
    ASSERT_TRUE(tree->press(*details));
    EXPECT_TRUE(waitFor([&] {
        const auto bar = tree->find(QStringLiteral("Technical details"), QStringLiteral("push button"));
        return bar && bar->isChecked();
    })) << "the press did not open the technical details";
    const std::size_t beforeApply = log->mark();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Apply Changes")));
    ASSERT_TRUE(logsSince(beforeApply, "Client Claude Desktop: Synced")) << log->text();
    EXPECT_EQ(fileText().find(plainTextKey), std::string::npos) << "the key's value left the file";
    EXPECT_NE(fileText().find("--launch-mcp"), std::string::npos) << fileText();
    EXPECT_GE(filesUnder(home.path() / ".corvane/backups/claude-desktop"), 1u) << "a backup was taken first";

    const std::size_t beforeSecondReview = log->mark();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Review")));
    ASSERT_TRUE(logsSince(beforeSecondReview, "Preview of Claude Desktop: unchanged")) << log->text();
    // An unchanged preview ends by its "Close", the default action.
    xdotool({"key", "Return"});

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Restore")));
    ASSERT_TRUE(waitFor([&] { return fileText() == original; })) << "the original bytes came back:\n" << fileText();
    EXPECT_GE(filesUnder(home.path() / ".corvane/backups", "before-restore"), 1u)
        << "the file as it was before the restore is kept";

    // A row is selected from the accessibility bus as by a click.
    const auto cursorRow = waitFor([&] { return tree->findStarting(QStringLiteral("Cursor, "), QStringLiteral("list item")); });
    ASSERT_TRUE(cursorRow.has_value()) << showingControls();
    ASSERT_TRUE(tree->press(*cursorRow));
    EXPECT_TRUE(waitFor([&] { return selectedRow(QStringLiteral("Cursor, ")).has_value(); })) << showingControls();
}

// A FIFO where Cursor's file belongs has no writer: a read that waited
// for one would hold discovery, the drift check and the quit for ever.
// The clients are listed all the same, Cursor with the rest, and Ctrl+Q
// ends the process with status 0.
TEST_F(ClientsSmokeTest, AFIFOWhereAClientFileBelongsHoldsNothingUp) {
    const auto fifo = home.path() / ".cursor/mcp.json";
    std::filesystem::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    writeSettings(R"({"tp.onboarding.completed": true})");
    ASSERT_NO_FATAL_FAILURE(startVelmo({{"QT_LOGGING_RULES", "velmo.shell.debug=true;velmo.clients.debug=true"}}));

    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("MCP Clients")));
    ASSERT_TRUE(waitFor([&] { return log->contains("Client Cursor: "); })) << log->text();
    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("MCP Servers")));

    xdotool({"key", "ctrl+q"});
    const auto ended = waitFor([&] { return process->poll(); });
    ASSERT_TRUE(ended.has_value()) << "Ctrl+Q did not end the process";
    EXPECT_EQ(ended->exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

} // namespace
} // namespace velmo
