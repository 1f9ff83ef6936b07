// The servers screens on the real executable, on a private display and a
// temporary home: a server added from Ctrl+N is saved in the workspace,
// its check against a real stdio server fills the inspector with its
// tools, and an edit of its command shows the new launch line.
#include "AccessibleSmokeTest.h"

#include <filesystem>

namespace velmo {
namespace {

using namespace std::chrono_literals;

const std::string minimalServer = VELMO_BINARY_DIR "/tests/velmo-minimal-mcp-server";

class ServersSmokeTest : public testing::AccessibleSmokeTest {
protected:
    std::filesystem::path serversFolder() const { return home.path() / ".corvane/servers"; }

    bool serverFileExists() const {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(serversFolder(), error))
            if (entry.path().filename() == "fixture.json") return true;
        return false;
    }
};

TEST_F(ServersSmokeTest, AnAddedServerIsSavedCheckedAndEdited) {
    ASSERT_TRUE(std::filesystem::exists(minimalServer)) << minimalServer;
    writeSettings(R"({"tp.onboarding.completed": true})");
    ASSERT_NO_FATAL_FAILURE(startVelmo({{"QT_LOGGING_RULES", "velmo.shell.debug=true;velmo.servers.debug=true"}}));

    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("MCP Servers")));
    ASSERT_TRUE(waitFor([&] { return log->contains("Servers page shows 0 MCP servers"); })) << log->text();
    xdotool({"key", "ctrl+n"});
    ASSERT_TRUE(waitFor([&] { return log->contains("Showing addServerSheet"); })) << log->text();
    xdotool({"type", "--delay", "5", "fixture"});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "5", minimalServer});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return serverFileExists(); })) << log->text();
    ASSERT_TRUE(waitFor([&] { return log->contains("Inspector shows \"fixture\": " + minimalServer + " (no tools)"); }))
        << log->text();

    // The action bar's primary button runs the check.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Activate")));
    ASSERT_TRUE(waitFor([&] { return log->contains("\"fixture\": " + minimalServer + " (1 tool: echo)"); }))
        << log->text();

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Edit")));
    ASSERT_TRUE(waitFor([&] { return log->contains("Showing editServerSheet"); })) << log->text();
    xdotool({"key", "Tab"});
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "5", minimalServer + " --verbose"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return log->contains("\"fixture\": " + minimalServer + " --verbose"); })) << log->text();
}

} // namespace
} // namespace velmo
