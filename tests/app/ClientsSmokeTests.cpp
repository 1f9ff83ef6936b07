// The clients screens on the real executable, driven by xdotool on a
// private display over a temporary home whose Claude Desktop file holds two
// servers and one key in plain text: connect the client, review its
// deployment and apply it, review again, then restore its file.
#include "WindowSmokeTest.h"

#include "platform/FileIO.h"

#include <filesystem>
#include <sstream>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::PrivateDisplaySmokeTest;
using testing::X11Windows::MappedWindow;

constexpr std::string_view plainTextKey = "ghp_smokeTestPlainTextValue0123456789";

std::string claudeDesktopFile() {
    return "{\n  \"mcpServers\": {\n    \"github\": {\n      \"command\": \"npx\",\n"
           "      \"args\": [\"-y\", \"@modelcontextprotocol/server-github\"],\n"
           "      \"env\": {\"GITHUB_PERSONAL_ACCESS_TOKEN\": \"" + std::string(plainTextKey) + "\"}\n    },\n"
           "    \"fetch\": {\"command\": \"uvx\", \"args\": [\"mcp-server-fetch\"]}\n  },\n"
           "  \"globalShortcut\": \"\"\n}\n";
}

class ClientsSmokeTest : public PrivateDisplaySmokeTest {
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

    // The list's order, from the page's log line.
    static int rowIndex(const std::string& log, const std::string& name) {
        const std::string marker = "Clients listed: ";
        const std::size_t at = log.rfind(marker);
        if (at == std::string::npos) return -1;
        std::istringstream names(log.substr(at + marker.size(), log.find('\n', at) - at - marker.size()));
        int index = 0;
        for (std::string entry; std::getline(names, entry, ',');) {
            if (entry.starts_with(' ')) entry.erase(0, 1);
            if (entry == name) return index;
            ++index;
        }
        return -1;
    }

    void click(const MappedWindow& window, int x, int y) {
        xdotool({"mousemove", "--window", std::to_string(window.window), std::to_string(x), std::to_string(y)});
        xdotool({"click", "1"});
    }

    // Does `act` again every few seconds until `done`: on a loaded machine
    // the window may still be laying out the control when the first press
    // arrives. Within the wall-clock minute of waitFor.
    bool repeatUntil(const std::function<void()>& act, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < deadline) {
            act();
            const auto retry = std::chrono::steady_clock::now() + 4s;
            while (std::chrono::steady_clock::now() < retry) {
                if (done()) return true;
                std::this_thread::sleep_for(50ms);
            }
        }
        return done();
    }
};

// Window positions at 1200 × 760: the sidebar's MCP Clients row; a list
// row's action button (rows are 62 tall with a hairline between them); the
// inspector's Review and Restore.
constexpr int clientsSidebarX = 88, clientsSidebarY = 214;
constexpr int rowActionX = 790, firstRowCentreY = 174, rowPitch = 63;
constexpr int reviewX = 984, restoreX = 1049, stripY = 248;

TEST_F(ClientsSmokeTest, ReviewApplyReviewAgainAndRestoreAClaudeDesktopFile) {
    const std::string original = claudeDesktopFile();
    FileIO::writeAtomically(configuration(), original);
    writeSettings(R"({"tp.onboarding.completed": true})");
    Subprocess process = start({{"QT_LOGGING_RULES", "velmo.shell.debug=true;velmo.clients.debug=true"}});
    ErrorLog log(process.stderrFD());
    const auto window = drawnWindow(process);
    ASSERT_TRUE(window.has_value()) << "no window was drawn within a minute";

    ASSERT_TRUE(repeatUntil([&] { click(*window, clientsSidebarX, clientsSidebarY); },
                            [&] { return log.contains("Client Claude Desktop: Not connected"); }))
        << log.text();
    const int row = rowIndex(log.text(), "Claude Desktop");
    ASSERT_GE(row, 0) << log.text();
    const int rowY = firstRowCentreY + row * rowPitch;

    ASSERT_TRUE(repeatUntil([&] { click(*window, rowActionX, rowY); }, [&] { // Connect
        return log.contains("Client Claude Desktop: Changes ready to sync") ||
               log.contains("Client Claude Desktop: Up to date");
    })) << log.text();

    ASSERT_TRUE(repeatUntil([&] { click(*window, reviewX, stripY); },
                            [&] { return log.contains("Preview of Claude Desktop: changed"); }))
        << log.text();
    ASSERT_TRUE(waitFor([&] { return log.contains("Showing claudePreviewSheet"); })) << log.text();
    ASSERT_TRUE(repeatUntil([&] { xdotool({"key", "Return"}); }, // Apply Changes
                            [&] { return log.contains("Client Claude Desktop: Synced"); }))
        << log.text();
    EXPECT_EQ(fileText().find(plainTextKey), std::string::npos) << "the key's value left the file";
    EXPECT_NE(fileText().find("--launch-mcp"), std::string::npos) << fileText();
    EXPECT_GE(filesUnder(home.path() / ".corvane/backups/claude-desktop"), 1u) << "a backup was taken first";

    ASSERT_TRUE(repeatUntil([&] { click(*window, reviewX, stripY); },
                            [&] { return log.contains("Preview of Claude Desktop: unchanged"); }))
        << log.text();
    ASSERT_TRUE(waitFor([&] { return log.text().rfind("Showing claudePreviewSheet") > log.text().find("Showing claudePreviewSheet"); }));
    xdotool({"key", "Return"}); // Close

    ASSERT_TRUE(repeatUntil([&] { click(*window, restoreX, stripY); }, [&] { return fileText() == original; }))
        << "the original bytes came back:\n" << fileText();
    EXPECT_GE(filesUnder(home.path() / ".corvane/backups", "before-restore"), 1u)
        << "the file as it was before the restore is kept";

    closeAndExpectStatus0(process, *window);
}

} // namespace
} // namespace velmo
