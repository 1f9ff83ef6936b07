// At the end of a process, MCPChildProcess::stopEveryTree() stops every
// child while their owners (checks, sessions, the router's calls) still run
// on their own threads and only later let their children go, which may be
// after the process's own objects are gone.

#include "mcp/MCPChildProcess.h"

#include "ExitWhileThreadsRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velmo {
namespace {

using namespace std::chrono_literals;

TEST(ChildrenAtTheEndOfTheProcess, OwnersStillStartingAndLettingGoLeaveTheExitClean) {
    Subprocess::Options server;
    server.executable = "/bin/sleep";
    server.arguments = {"60"};
    const auto startOwners = [&server] {
        for (int thread = 0; thread < 4; ++thread) {
            // An owner that lets its child go once it finds it stopped.
            std::thread([server] {
                for (;;) {
                    try {
                        MCPChildProcess child(server);
                        while (child.isRunning()) std::this_thread::sleep_for(100us);
                    } catch (const std::exception&) {
                        std::this_thread::sleep_for(100us);
                    }
                }
            }).detach();
        }
    };
    EXPECT_EQ(testing::firstUncleanExit(startOwners, [] { MCPChildProcess::stopEveryTree(); }), std::nullopt);
}

} // namespace
} // namespace velmo
