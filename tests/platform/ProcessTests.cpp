#include "platform/DocumentLock.h"
#include "platform/FileIO.h"
#include "platform/Subprocess.h"
#include "platform/UserFacingError.h"

#include "ExitWhileThreadsRun.h"
#include "TemporaryDirectory.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// A signal that the starter handles, sent to the starter's whole group while
// its children start, is the starter's: it ends none of them. The starter is
// a forked copy of this test in a group of its own, so the signals reach
// nothing else.
TEST(Subprocess, ASignalToTheStartersGroupEndsNoChildItIsStarting) {
    const pid_t starter = ::fork();
    if (starter == 0) {
        ::setpgid(0, 0);
        ::signal(SIGUSR1, [](int) {});
        std::atomic<bool> done{false};
        std::thread signaller([&] {
            while (!done) {
                ::kill(0, SIGUSR1);
                std::this_thread::sleep_for(50us);
            }
        });
        Subprocess::Options options;
        options.executable = "/bin/true";
        int ended = 0;
        for (int start = 0; start < 300; ++start) ended += Subprocess::run(options, 5s).signal.has_value();
        done = true;
        signaller.join();
        ::_exit(ended == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(starter, &status, 0), starter);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a child was ended by its starter's signal";
}

// The descriptors this process holds, to see that a failed start leaves none.
std::size_t openDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

TEST(Subprocess, ReportsWhatTheChildFailedAtBeforeItsProgramRan) {
    velmo::testing::TemporaryDirectory dir;
    const auto notAProgram = dir / "not-a-program";
    testing::writeFile(notAProgram, "neither a program nor a script\n");
    std::filesystem::permissions(notAProgram, std::filesystem::perms::owner_all);
    auto missingFolder = shell("true");
    missingFolder.workingDirectory = dir / "missing";
    Subprocess::Options unexecutable;
    unexecutable.executable = notAProgram.string();
    struct Case {
        const char* name;
        Subprocess::Options options;
        std::string sentence;
    };
    const std::vector<Case> cases{
        {"a working folder that does not exist", missingFolder, "Could not start /bin/sh: No such file or directory."},
        {"a file the system cannot execute", unexecutable,
         "Could not start " + notAProgram.string() + ": Exec format error."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::size_t descriptorsBefore = openDescriptorCount();
        try {
            Subprocess child(row.options);
            ADD_FAILURE() << "the child started";
        } catch (const UserFacingError& error) {
            EXPECT_EQ(std::string(error.what()), row.sentence);
        }
        EXPECT_EQ(openDescriptorCount(), descriptorsBefore) << "no pipe of the failed start stays open";
    }
}

TEST(Subprocess, StartsTheChildInItsOwnGroupAndFolderWithTheStreamsAsked) {
    velmo::testing::TemporaryDirectory dir;
    auto options = shell("pwd -P; readlink /proc/self/fd/0 /proc/self/fd/2; exec sleep 30");
    options.workingDirectory = dir.path();
    options.pipeStdin = false;
    options.pipeStderr = false;
    Subprocess child(options);
    EXPECT_EQ(child.stdinFD(), -1);
    EXPECT_EQ(child.stderrFD(), -1);
    std::string output;
    char buffer[256];
    for (ssize_t count; std::count(output.begin(), output.end(), '\n') < 3 &&
                        (count = ::read(child.stdoutFD(), buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(count));
    EXPECT_EQ(output, std::filesystem::canonical(dir.path()).string() + "\n/dev/null\n/dev/null\n");
    EXPECT_EQ(::getpgid(child.pid()), child.pid());
    EXPECT_EQ(child.terminate(2s).signal, SIGTERM);
}

// One mask of /proc/<pid>/status ("SigBlk", "SigIgn"), as bits.
std::uint64_t signalMask(const std::string& status, const std::string& field) {
    const std::size_t start = status.find(field + ":\t");
    if (start == std::string::npos) return ~std::uint64_t{0};
    return std::stoull(status.substr(start + field.size() + 2, 16), nullptr, 16);
}

constexpr std::uint64_t signalBit(int signal) { return std::uint64_t{1} << (signal - 1); }

TEST(Subprocess, StartsTheChildWithNothingBlockedAndSIGPIPEAtItsDefault) {
    sigset_t blocked, previousMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &previousMask);
    struct sigaction ignore{}, previousAction{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGUSR2, &ignore, &previousAction);
    Subprocess::Options options;
    options.executable = "/bin/cat";
    options.arguments = {"/proc/self/status"};
    const auto status = Subprocess::run(options, 5s).standardOutput;
    ::sigaction(SIGUSR2, &previousAction, nullptr);
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    EXPECT_EQ(signalMask(status, "SigBlk"), 0u);
    EXPECT_EQ(signalMask(status, "SigIgn") & signalBit(SIGPIPE), 0u) << "this process ignores SIGPIPE; the child not";
    EXPECT_NE(signalMask(status, "SigIgn") & signalBit(SIGUSR2), 0u) << "an ignored signal stays so, as across any exec";
}

// Whatever this process holds open without close-on-exec (as a process
// that started it may leave it), its children get the three standard
// streams and nothing else, however they get them.
TEST(Subprocess, TheChildGetsOnlyItsThreeStandardStreams) {
    velmo::testing::TemporaryDirectory dir;
    const int leftOpen = ::open((dir / "left-open").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(leftOpen, 3);
    const int highUp = ::dup2(leftOpen, 200);
    ASSERT_EQ(highUp, 200);
    // The child's own descriptors, listed by the program it becomes: without
    // a pipeline, whose pipes the shell may still hold while ls reads, and
    // without a saved descriptor, which exec's redirection does not keep.
    // ls reads the folder through the lowest free descriptor, 3.
    const std::string listOwn = "exec ls /proc/self/fd > " + (dir / "listed").string();
    const struct {
        const char* description;
        bool inheritStdio;
        bool piped;
    } cases[] = {
        {"piped streams", false, true},
        {"streams on /dev/null", false, false},
        {"this process's own streams", true, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        auto options = shell(listOwn);
        options.inheritStdio = row.inheritStdio;
        options.pipeStdin = options.pipeStdout = options.pipeStderr = row.piped;
        Subprocess child(options);
        child.closeStdin();
        EXPECT_EQ(child.wait().exitCode, 0);
        EXPECT_EQ(testing::readFile(dir / "listed"), "0\n1\n2\n3\n");
    }
    ::close(highUp);
    ::close(leftOpen);
}

bool isZombie(pid_t pid) {
    return testing::readFile("/proc/" + std::to_string(pid) + "/stat").find(") Z") != std::string::npos;
}

// What a subreaper's orphans look like to it: exited children that no
// Subprocess started. They are reaped; a child a Subprocess waits for keeps
// its exit status for it.
TEST(Subprocess, ReapsExitedChildrenNoSubprocessStartedAndNoOther) {
    Subprocess own(shell("exit 7"));
    const pid_t stray = ::fork();
    if (stray == 0) ::_exit(0);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!(isZombie(own.pid()) && isZombie(stray)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(isZombie(own.pid()) && isZombie(stray));
    Subprocess::reapAdoptedOrphans();
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(stray))) << "the stray child was reaped";
    EXPECT_EQ(own.wait().exitCode, 7) << "the status was left to its Subprocess";
}

// A thread the process leaves running (reading the login shell's PATH,
// waiting for a launched program, finishing a write) may still start and
// reap children or lock a document while the process exits; it must end as
// it asked, not crash on its way out.
TEST(ProcessExit, ChildrenStartedAndDocumentsLockedMeanwhileLeaveItClean) {
    const testing::TemporaryDirectory folder;
    const auto document = folder / "document.json";
    const auto startThreads = [&document] {
        for (int thread = 0; thread < 4; ++thread) {
            std::thread([document, thread] {
                for (;;) {
                    try {
                        if (thread % 2)
                            DocumentLock lock(document);
                        else
                            Subprocess::run(shell("exit 0"), 5s);
                    } catch (const std::exception&) {
                    }
                }
            }).detach();
        }
    };
    EXPECT_EQ(testing::firstUncleanExit(startThreads), std::nullopt);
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
