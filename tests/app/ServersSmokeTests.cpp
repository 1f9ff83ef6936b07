// The servers screens on the real executable, on a private display and a
// temporary home: a server added from Ctrl+N is saved in the workspace,
// its check against a real stdio server fills the inspector with its
// tools, and an edit of its command shows the new launch line.
#include "WindowSmokeTest.h"

#include <filesystem>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::PrivateDisplaySmokeTest;

const std::string minimalServer = VELMO_BINARY_DIR "/tests/velmo-minimal-mcp-server";

class ServersSmokeTest : public PrivateDisplaySmokeTest {
protected:
    std::filesystem::path serversFolder() const { return home.path() / ".corvane/servers"; }

    bool serverFileExists() const {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(serversFolder(), error))
            if (entry.path().filename() == "fixture.json") return true;
        return false;
    }

    // A click at a point of the window, in its own coordinates: the window
    // has its fixed size, so the inspector's action bar has its place.
    void clickAt(const testing::X11Windows::MappedWindow& window, int x, int y) {
        const std::string id = std::to_string(window.window);
        xdotool({"mousemove", "--window", id, std::to_string(x), std::to_string(y)});
        xdotool({"click", "1"});
    }
};

TEST_F(ServersSmokeTest, AnAddedServerIsSavedCheckedAndEdited) {
    ASSERT_TRUE(std::filesystem::exists(minimalServer)) << minimalServer;
    writeSettings(R"({"tp.onboarding.completed": true})");
    auto process = start({{"QT_LOGGING_RULES", "velmo.shell.debug=true;velmo.servers.debug=true"}});
    ErrorLog log(process.stderrFD());
    const auto window = drawnWindow(process);
    ASSERT_TRUE(window.has_value());

    // The sidebar's "MCP Servers" row.
    clickAt(*window, 90, 175);
    ASSERT_TRUE(waitFor([&] { return log.contains("Servers page shows 0 MCP servers"); })) << log.text();
    xdotool({"key", "ctrl+n"});
    ASSERT_TRUE(waitFor([&] { return log.contains("Showing addServerSheet"); })) << log.text();
    xdotool({"type", "--delay", "5", "fixture"});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "5", minimalServer});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return serverFileExists(); })) << log.text();
    ASSERT_TRUE(waitFor([&] { return log.contains("Inspector shows \"fixture\": " + minimalServer + " (no tools)"); }))
        << log.text();

    // The action bar's primary button: "Activate" runs the check.
    clickAt(*window, 915, 272);
    ASSERT_TRUE(waitFor([&] { return log.contains("\"fixture\": " + minimalServer + " (1 tool: echo)"); }))
        << log.text();

    // Active now, the bar holds five buttons; the third is "Edit".
    clickAt(*window, 1030, 272);
    ASSERT_TRUE(waitFor([&] { return log.contains("Showing editServerSheet"); })) << log.text();
    xdotool({"key", "Tab"});
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "5", minimalServer + " --verbose"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return log.contains("\"fixture\": " + minimalServer + " --verbose"); })) << log.text();

    closeAndExpectStatus0(process, *window);
}

} // namespace
} // namespace velmo
