// At the end of a process, MCPChildProcess::stopEveryTree() stops every
// child while their owners (checks, sessions, the router's calls) still run
// on their own threads and only later let their children go, which may be
// after the process's own objects are gone.

#include "mcp/MCPChildProcess.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace velmo {
namespace {

using namespace std::chrono_literals;

TEST(ChildrenAtTheEndOfTheProcess, OwnersStillStartingAndLettingGoLeaveTheExitClean) {
    Subprocess::Options server;
    server.executable = "/bin/sleep";
    server.arguments = {"60"};
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const pid_t ending = ::fork();
        if (ending == 0) {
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
            std::this_thread::sleep_for(20ms);
            MCPChildProcess::stopEveryTree();
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(ending, &status, 0), ending);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                    : "exited with " + std::to_string(WEXITSTATUS(status)));
    }
}

} // namespace
} // namespace velmo
