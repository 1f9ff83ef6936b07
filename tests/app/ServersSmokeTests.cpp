// The servers screens on the real executable, on a private display and a
// temporary home: a server added from Ctrl+N is saved in the workspace,
// its check against a real stdio server fills the inspector with its
// tools, and an edit of its command shows the new launch line; and the
// list follows what another process writes to servers/.
#include "AccessibleSmokeTest.h"

#include "platform/UUID.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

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

    CanonicalWorkspaceService workspace() const { return CanonicalWorkspaceService(home / ".corvane", home.path()); }

    static CanonicalMCPServer server(const std::string& name) {
        CanonicalMCPServer server;
        server.id = UUID::generate();
        server.name = name;
        server.command = minimalServer;
        return server;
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
    // A screen reader names the sheet by its heading.
    EXPECT_TRUE(waitFor([&] { return tree->shows(QStringLiteral("Add MCP Server"), QStringLiteral("dialog")); }))
        << showingControls();
    // The sheet's own button, beside the toolbar's of the same name, is
    // told disabled until the server has a name and a command.
    const auto disabledAddButtons = [&] {
        int disabled = 0;
        for (const auto& node : tree->nodes())
            disabled += node.name == QStringLiteral("Add MCP Server") && node.role == QStringLiteral("push button") &&
                        !node.isEnabled();
        return disabled;
    };
    EXPECT_TRUE(waitFor([&] { return disabledAddButtons() == 1; })) << showingControls();
    xdotool({"type", "--delay", "5", "fixture"});
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "5", minimalServer});
    EXPECT_TRUE(waitFor([&] { return disabledAddButtons() == 0; })) << showingControls();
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
    EXPECT_TRUE(waitFor([&] { return tree->shows(QStringLiteral("Edit MCP Server"), QStringLiteral("dialog")); }))
        << showingControls();
    xdotool({"key", "Tab"});
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "5", minimalServer + " --verbose"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitFor([&] { return log->contains("\"fixture\": " + minimalServer + " --verbose"); })) << log->text();
}

// A second store, in a process of its own, adds 25 servers one by one and
// removes 10 while the window shows the list of 21.
TEST_F(ServersSmokeTest, TheListFollowsServersAnotherProcessAddsAndRemoves) {
    std::vector<CanonicalMCPServer> servers;
    for (int index = 0; index < 21; ++index) servers.push_back(server("before-" + std::to_string(index)));
    workspace().saveServers(servers);
    writeSettings(R"({"tp.onboarding.completed": true})");
    ASSERT_NO_FATAL_FAILURE(startVelmo({{"QT_LOGGING_RULES", "velmo.shell.debug=true;velmo.servers.debug=true"}}));
    ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("MCP Servers")));
    ASSERT_TRUE(waitFor([&] { return log->contains("Servers page shows 21 MCP servers"); })) << log->text();

    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const auto other = workspace();
        for (int index = 0; index < 25; ++index) other.saveServer(server("added-" + std::to_string(index)));
        for (int index = 0; index < 10; ++index) other.removeServer("before-" + std::to_string(index));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto written = Clock::now();
    ASSERT_TRUE(waitFor([&] { return log->contains("Servers page shows 36 MCP servers"); })) << log->text();
    const auto took = Clock::now() - written;
    EXPECT_LE(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    // The list is in name order: the added servers come first now. The
    // accessibility tree hears of the new rows after the page has logged them.
    EXPECT_TRUE(waitFor([&] { return tree->shows(QStringLiteral("added-0")); })) << showingControls();
}

} // namespace
} // namespace velmo
