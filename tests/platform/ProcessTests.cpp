#include "platform/DocumentLock.h"
#include "platform/FileIO.h"
#include "platform/Subprocess.h"
#include "platform/UserFacingError.h"

#include "TemporaryDirectory.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmo {
namespace {
using namespace std::chrono_literals;

Subprocess::Options shell(const std::string& script) {
    Subprocess::Options options;
    options.executable = "/bin/sh";
    options.arguments = {"-c", script};
    return options;
}

TEST(Subprocess, RunsWithInputAndCollectsBothStreams) {
    auto result = Subprocess::run(shell("read line; echo \"got $line\"; echo oops >&2; exit 3"), 5s, "hello\n");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.standardOutput, "got hello\n");
    EXPECT_EQ(result.standardError, "oops\n");
    EXPECT_FALSE(result.timedOut);
}

TEST(Subprocess, GivesTheChildExactlyItsEnvironment) {
    auto options = shell("echo \"$ONLY:${HOME:-none}\"");
    options.environment = std::map<std::string, std::string>{{"ONLY", "this"}};
    EXPECT_EQ(Subprocess::run(options, 5s).standardOutput, "this:none\n");
}

TEST(Subprocess, StopsTheWholeGroupAtTheDeadline) {
    velmo::testing::TemporaryDirectory dir;
    auto pidFile = dir / "grandchild.pid";
    auto result = Subprocess::run(shell("sleep 30 & echo $! > " + pidFile.string() + "; wait"), 300ms);
    EXPECT_TRUE(result.timedOut);
    pid_t grandchild = std::stoi(testing::readFile(pidFile));
    // The grandchild was in the group and is gone (or a zombie awaiting init).
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(::kill(grandchild, 0) != 0 || errno == ESRCH ||
                testing::readFile("/proc/" + std::to_string(grandchild) + "/stat").find(") Z") != std::string::npos);
}

TEST(Subprocess, SeesAGroupLiveUntilItsLastMemberEnds) {
    Subprocess child(shell("sleep 30 & echo started; wait"));
    char byte = 0;
    ASSERT_EQ(::read(child.stdoutFD(), &byte, 1), 1) << "the grandchild has started";
    ::kill(child.pid(), SIGKILL);
    child.wait();
    EXPECT_TRUE(Subprocess::groupHasLiveMembers(child.pid())) << "the grandchild outlives its reaped parent";
    ::kill(-child.pid(), SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (Subprocess::groupHasLiveMembers(child.pid()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(Subprocess::groupHasLiveMembers(child.pid())) << "a zombie awaiting init does not count";
}

TEST(Subprocess, ReportsAProgramThatCannotStart) {
    Subprocess::Options options;
    options.executable = "/nonexistent/program";
    EXPECT_THROW(Subprocess child(options), UserFacingError);
    options.executable = "surely-not-a-command-here";
    EXPECT_THROW(Subprocess child(options), UserFacingError);
}

TEST(Subprocess, UnblocksSignalsForTheChild) {
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    Subprocess child(shell("sleep 30"));
    auto result = child.terminate(2s);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    EXPECT_EQ(result.signal, SIGTERM);
}

TEST(DocumentLock, SerialisesReadModifyWriteAcrossProcesses) {
    velmo::testing::TemporaryDirectory dir;
    auto counter = dir / "counter";
    FileIO::writeAtomically(counter, "0");
    auto increment = [&] {
        for (int i = 0; i < 50; ++i) {
            DocumentLock lock(counter);
            int value = std::stoi(FileIO::read(counter));
            FileIO::writeAtomically(counter, std::to_string(value + 1));
        }
    };
    pid_t child = ::fork();
    if (child == 0) {
        increment();
        ::_exit(0);
    }
    std::thread sibling(increment);
    increment();
    sibling.join();
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(FileIO::read(counter), "150");
}

} // namespace
} // namespace velmo
