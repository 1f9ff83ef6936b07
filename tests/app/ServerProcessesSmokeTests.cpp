// The window and the processes its checks start, on the real executable: a
// quit, however asked for, ends a running check with everything its server
// started within two seconds, and a check that ends leaves nothing running.
#include "AccessibleSmokeTest.h"

#include "platform/ProcessTable.h"
#include "platform/UUID.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <csignal>
#include <filesystem>
#include <fstream>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string python = "/usr/bin/python3";
const fs::path fakeServer = fs::path(VELMO_SOURCE_DIR) / "tests/fixtures/fake-mcp-server.py";

class ServerProcessesSmokeTest : public testing::AccessibleSmokeTest {
protected:
    // In Velmo's environment, so in that of everything it starts: what is
    // alive with it after the test is Velmo's leftover.
    const std::string mark = "VELMO_SMOKE_MARK=" + UUID::generate().text();

    fs::path pidFile() const { return home.path() / "server.pids"; }

    CanonicalWorkspaceService workspace() const { return CanonicalWorkspaceService(home / ".corvane", home.path()); }

    CanonicalMCPServer server(const std::string& name, std::vector<std::string> arguments) const {
        CanonicalMCPServer server;
        server.id = UUID::generate();
        server.name = name;
        server.command = python;
        server.arguments = {fakeServer.string()};
        server.arguments.insert(server.arguments.end(), arguments.begin(), arguments.end());
        return server;
    }

    // Velmo on its servers page, showing the one server.
    void startWithServer(const std::vector<std::string>& arguments) {
        workspace().saveServer(server("stubborn", arguments));
        writeSettings(R"({"tp.onboarding.completed": true})");
        const auto equals = mark.find('=');
        ASSERT_NO_FATAL_FAILURE(startVelmo({{mark.substr(0, equals), mark.substr(equals + 1)},
                                            {"QT_LOGGING_RULES", "velmo.shell.debug=true;velmo.servers.debug=true"}}));
        ASSERT_NO_FATAL_FAILURE(showPage(QStringLiteral("MCP Servers")));
        ASSERT_TRUE(waitFor([&] { return log->contains("Servers page shows 1 MCP server"); })) << log->text();
    }

    // The pids the server wrote once everything it starts is running.
    std::vector<pid_t> serverTree(std::size_t count) {
        std::vector<pid_t> pids;
        waitFor([&] {
            pids.clear();
            std::ifstream in(pidFile());
            for (pid_t pid = 0; in >> pid;) pids.push_back(pid);
            return pids.size() >= count;
        });
        return pids;
    }

    // The live processes other than Velmo that carry the mark.
    std::vector<pid_t> marked() const {
        std::vector<pid_t> found;
        for (const auto& process : ProcessTable::list()) {
            if (process.isZombie || (this->process && process.processID == this->process->pid())) continue;
            const auto environment = ProcessTable::readProcessFile(
                fs::path("/proc") / std::to_string(process.processID) / "environ");
            if (environment && environment->find(mark + '\0') != std::string::npos) found.push_back(process.processID);
        }
        return found;
    }
};

// The server never answers, so its check is still running; it has started
// a child in a session of its own and a daemon, both ignoring TERM.
TEST_F(ServerProcessesSmokeTest, AQuitDuringACheckEndsWithinTwoSecondsAndLeavesNothing) {
    const struct {
        const char* description;
        std::function<void(Subprocess&)> quit;
    } rows[] = {
        {"SIGTERM", [](Subprocess& velmo) { ::kill(velmo.pid(), SIGTERM); }},
        {"SIGINT", [](Subprocess& velmo) { ::kill(velmo.pid(), SIGINT); }},
        {"SIGHUP", [](Subprocess& velmo) { ::kill(velmo.pid(), SIGHUP); }},
        {"Ctrl+Q", [this](Subprocess&) { xdotool({"key", "ctrl+q"}); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        fs::remove(pidFile());
        ASSERT_NO_FATAL_FAILURE(startWithServer(
            {"--silent", "--grandchild", "own-session", "--daemon", "--pid-file", pidFile().string()}));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Activate")));
        const auto tree = serverTree(3);
        ASSERT_EQ(tree.size(), 3u) << log->text();

        const auto asked = Clock::now();
        row.quit(*process);
        const auto result = waitFor([&] { return process->poll(); });
        const auto took = Clock::now() - asked;
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->exitCode, 0) << log->text();
        EXPECT_LE(took, 2s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
        EXPECT_EQ(marked(), std::vector<pid_t>{}) << "left running";
        for (pid_t pid : marked()) ::kill(pid, SIGKILL);
        process.reset();
        window.reset();
        fs::remove_all(home / ".corvane");
    }
}

// The daemon is nobody's child but Velmo's once its parent has gone: the
// end of the check still finds and stops it.
TEST_F(ServerProcessesSmokeTest, ACheckThatEndsLeavesNothingOfItsServerRunning) {
    ASSERT_NO_FATAL_FAILURE(startWithServer({"--daemon", "--pid-file", pidFile().string()}));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Activate")));
    const auto tree = serverTree(2);
    ASSERT_EQ(tree.size(), 2u) << log->text();
    // The check is over once the inspector lists the tools it found.
    ASSERT_TRUE(waitFor([&] { return log->contains(" tools: "); })) << log->text();
    EXPECT_TRUE(waitFor([&] { return marked().empty(); })) << "the daemon outlived its check";
    EXPECT_FALSE(process->poll().has_value());
}

} // namespace
} // namespace velmo
