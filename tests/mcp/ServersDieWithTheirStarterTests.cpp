// A process that starts MCP servers may itself be killed outright (the
// application force-quit, a launcher killed by its client) and then gets no
// chance to stop them. Each server is started to die with the thread that
// started it, so none outlives a killed Velmo process.
//
// The server here is /bin/sleep: it never reads its input, so the end of its
// standard input does not stop it. Only the death signal does.

#include "mcp/MCPDownstreamSession.h"
#include "mcp/MCPProcessTree.h"
#include "mcp/MCPRuntimeProbe.h"

#include "MCPTestFixtures.h"
#include "TemporaryDirectory.h"
#include "platform/Subprocess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace velmo {
namespace {

using Clock = std::chrono::steady_clock;

const std::string sleeper = "/bin/sleep";

// Whether the process runs "sleep 60", whatever path it was started by.
bool isSleeper(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::string program, argument;
    std::getline(in, program, '\0');
    std::getline(in, argument, '\0');
    return std::filesystem::path(program).filename() == "sleep" && argument == "60";
}

// Starts `startServer` in a forked process, waits until that process has
// started the server, kills the process with SIGKILL and returns the
// server's process id; 0 when no server appeared.
pid_t serverOfKilledStarter(const std::function<void()>& startServer) {
    const pid_t starter = ::fork();
    if (starter < 0) return 0;
    if (starter == 0) {
        try {
            startServer();
        } catch (...) {
        }
        ::_exit(0);
    }
    pid_t server = 0;
    for (const auto deadline = Clock::now() + std::chrono::seconds(10); server == 0 && Clock::now() < deadline;) {
        for (const pid_t descendant : MCPProcessTree::descendants(starter))
            if (isSleeper(descendant)) server = descendant;
        if (server == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(starter, SIGKILL);
    ::waitpid(starter, nullptr, 0);
    return server;
}

RuntimeResolver isolatedResolver(const std::filesystem::path& home) {
    RuntimeResolver resolver;
    resolver.home = home;
    resolver.processEnvironment = Subprocess::currentEnvironment();
    resolver.bundledRuntimeBin = std::nullopt;
    resolver.loginShellPATH = [] { return std::optional<std::string>(); };
    return resolver;
}

TEST(ServersDieWithTheirStarterTest, AKilledStarterTakesItsServerWithIt) {
    testing::TemporaryDirectory home;
    struct Row {
        const char* description;
        std::function<void()> startServer;
    };
    const std::vector<Row> rows{
        {"a session waiting for initialize",
         [] { MCPDownstreamSession("Sleeper", sleeper, {"60"}, "", {}).start(); }},
        {"a health check waiting for initialize",
         [&] {
             MCPRuntimeProbe probe;
             probe.resolver = isolatedResolver(home.path());
             probe.timeout = 60.0;
             probe.probe(sleeper, {"60"}, "", {}, [] { return false; }, [] {}, {});
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        const pid_t server = serverOfKilledStarter(row.startServer);
        ASSERT_NE(server, 0) << "no server was started";
        EXPECT_TRUE(testing::allGone({server})) << "the server outlived the process that started it";
        if (MCPProcessTree::isAlive(server)) ::kill(server, SIGKILL);
    }
}

} // namespace
} // namespace velmo
