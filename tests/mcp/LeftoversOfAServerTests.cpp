// A server may leave a daemon behind: it double-forks, the daemon ignores
// TERM and runs in a session of its own, and its parent has exited by the
// time the check or session ends. In a process that is the subreaper of its
// descendants, as the window, the router and the launcher are, the daemon
// comes to that process, and the end of its check or session stops it.
#include "mcp/MCPDownstreamSession.h"
#include "mcp/MCPProcessTree.h"
#include "mcp/MCPRuntimeProbe.h"

#include "MCPTestFixtures.h"
#include "TemporaryDirectory.h"
#include "platform/Subprocess.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<pid_t> pidsIn(const fs::path& file) {
    std::vector<pid_t> pids;
    std::ifstream in(file);
    for (pid_t pid = 0; in >> pid;) pids.push_back(pid);
    return pids;
}

// Runs `run` in a forked subreaper; its exit status says what it found:
// 0 all stopped and reaped, 1 no daemon started, 2 the daemon left running,
// 3 stopped but never reaped.
int leftoverStatus(const fs::path& pidFile, const std::function<void()>& run) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        try {
            run();
        } catch (...) {
        }
        const auto pids = pidsIn(pidFile);
        if (pids.size() < 2) ::_exit(1);
        const pid_t daemon = pids.at(1);
        if (MCPProcessTree::isAlive(daemon)) {
            ::kill(daemon, SIGKILL);
            ::_exit(2);
        }
        ::_exit(fs::exists("/proc/" + std::to_string(daemon)) ? 3 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Until the pid file names the server and its daemon.
void awaitDaemon(const fs::path& pidFile) {
    for (const auto deadline = Clock::now() + std::chrono::seconds(10);
         pidsIn(pidFile).size() < 2 && Clock::now() < deadline;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(LeftoversOfAServer, ADaemonLeftByAServerIsStoppedWhenItsCheckOrSessionEnds) {
    testing::TemporaryDirectory home;
    const std::vector<std::string> daemonizing = {testing::fakeServerScript().string(), "--daemon", "--pid-file",
                                                  (home / "pids").string()};
    const struct {
        const char* description;
        std::function<void()> run;
    } rows[] = {
        {"a health check",
         [&] {
             MCPRuntimeProbe probe;
             probe.resolver.home = home.path();
             probe.resolver.processEnvironment = Subprocess::currentEnvironment();
             probe.resolver.loginShellPATH = [] { return std::optional<std::string>(); };
             const auto result = probe.probe(testing::python, daemonizing, "", {}, [] { return false; }, [] {});
             if (!result.healthy) throw std::runtime_error("the check failed");
         }},
        {"a session",
         [&] {
             MCPDownstreamSession session("Daemonizing", testing::python, daemonizing, "", {});
             session.start();
             awaitDaemon(home / "pids");
             session.listTools(30);
             session.terminate();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        fs::remove(home / "pids");
        EXPECT_EQ(leftoverStatus(home / "pids", row.run), 0);
    }
}

} // namespace
} // namespace velmo
