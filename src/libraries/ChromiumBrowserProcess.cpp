/*
 * Starts a browser as the leader of its own process group, connects it through two pipes, and ends
 * it together with its helpers. The constructor prepares the pipes and a log file, places them on
 * fixed descriptors in the child, and either leaves a running process or throws. Callers may take
 * over the parent's pipe ends; the destructor closes those not taken. stop escalates from waiting
 * to SIGTERM to SIGKILL, and the reaped status is kept for later waitForExit calls.
 */
#include "libraries/ChromiumBrowserProcess.h"

#include "libraries/PageEngineError.h"
#include "platform/Subprocess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace velmo {
namespace {

constexpr int commandDescriptor = 3;
constexpr int replyDescriptor = 4;
constexpr auto termGrace = std::chrono::seconds(2);
constexpr auto groupGrace = std::chrono::seconds(1);

// Writes to a browser that has gone must fail with EPIPE, not end us.
void ignoreSIGPIPEOnce() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

[[noreturn]] void failToStart(const std::string& what) {
    throw PageEngineError::browserFailedToStart(what + ": " + std::strerror(errno) + ".");
}

// A copy at 10 or above, so that placing the pipe on 3 and 4 in the child
// cannot overwrite another of the descriptors being placed.
int movedHigh(int fd) {
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    // close may overwrite errno, which the caller still needs to report a failed fcntl.
    const int error = errno;
    ::close(fd);
    errno = error;
    return moved;
}

void closeIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

int decodedStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // The shell's convention for death by signal: SIGKILL, number 9, gives 137.
    return 128 + WTERMSIG(status);
}

bool waitForGroupToEmpty(pid_t group, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (Subprocess::groupHasLiveMembers(group)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

ChromiumBrowserProcess::ChromiumBrowserProcess(const Options& options) {
    ignoreSIGPIPEOnce();
    int toBrowser[2];
    int fromBrowser[2];
    if (::pipe2(toBrowser, O_CLOEXEC) != 0) failToStart("Could not create a pipe");
    if (::pipe2(fromBrowser, O_CLOEXEC) != 0) {
        ::close(toBrowser[0]);
        ::close(toBrowser[1]);
        failToStart("Could not create a pipe");
    }
    commandFD_ = toBrowser[1];
    replyFD_ = fromBrowser[0];
    int childCommands = movedHigh(toBrowser[0]);
    int childReplies = movedHigh(fromBrowser[1]);
    int log = ::open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (log >= 0) log = movedHigh(log);
    const auto closeChildEnds = [&] {
        closeIfOpen(childCommands);
        closeIfOpen(childReplies);
        closeIfOpen(log);
    };
    // A constructor that throws gets no destructor call, so the descriptors must be closed by hand
    // here and after a failed spawn.
    if (childCommands < 0 || childReplies < 0 || log < 0) {
        const int error = errno;
        closeChildEnds();
        closeIfOpen(commandFD_);
        closeIfOpen(replyFD_);
        errno = error;
        failToStart("Could not prepare its pipe and log file");
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, log, 1);
    posix_spawn_file_actions_adddup2(&actions, log, 2);
    // dup2 leaves the target without close-on-exec. All the other descriptors opened here carry
    // that flag, so the browser inherits only 0 to 4 of them.
    posix_spawn_file_actions_adddup2(&actions, childCommands, commandDescriptor);
    posix_spawn_file_actions_adddup2(&actions, childReplies, replyDescriptor);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaultSignals;
    sigemptyset(&defaultSignals);
    // An ignored signal stays ignored across exec, so without this the browser would inherit our
    // SIG_IGN for SIGPIPE.
    sigaddset(&defaultSignals, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
    // Group 0 makes the child's pid its group id, which is what lets stop signal the whole group
    // through -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argumentTexts{options.executable};
    argumentTexts.insert(argumentTexts.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    // Pointers are taken only once argumentTexts is complete; a later insertion could move the
    // strings and leave argv dangling. The environment below follows the same order.
    for (auto& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts;
    for (const auto& [name, value] : options.environment) environmentTexts.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& text : environmentTexts) envp.push_back(text.data());
    envp.push_back(nullptr);

    const int spawned = ::posix_spawn(&pid_, options.executable.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent must drop its copy of the reply pipe's write end, or a reader would not see end
    // of file after the browser exits.
    closeChildEnds();
    if (spawned != 0) {
        pid_ = -1;
        closeIfOpen(commandFD_);
        closeIfOpen(replyFD_);
        // posix_spawn returns its error instead of setting errno, which failToStart reads.
        errno = spawned;
        failToStart("Could not start " + options.executable);
    }
}

ChromiumBrowserProcess::~ChromiumBrowserProcess() {
    stop(std::chrono::milliseconds(0));
    closeIfOpen(commandFD_);
    closeIfOpen(replyFD_);
}

// Ownership passes to the caller, who must close the descriptor; a second call gives -1.
int ChromiumBrowserProcess::takeCommandFD() { return std::exchange(commandFD_, -1); }

int ChromiumBrowserProcess::takeReplyFD() { return std::exchange(replyFD_, -1); }

std::optional<int> ChromiumBrowserProcess::waitForExit(std::chrono::milliseconds timeout) {
    // A process can be reaped only once, so the stored status answers later calls, also after stop
    // has reset pid_.
    if (exitStatus_ || pid_ < 0) return exitStatus_;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t reaped = ::waitpid(pid_, &status, WNOHANG);
        if (reaped == pid_) {
            exitStatus_ = decodedStatus(status);
            return exitStatus_;
        }
        if (reaped < 0 && errno != EINTR) {
            // Someone else reaped it; it is gone all the same.
            exitStatus_ = 128;
            return exitStatus_;
        }
        // Checked after the poll, so a timeout of zero still looks once.
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ChromiumBrowserProcess::stop(std::chrono::milliseconds grace) {
    if (pid_ < 0) return;
    // The grace period is for a browser already leaving by itself; no signal is sent until it has
    // passed.
    if (!waitForExit(grace)) {
        ::kill(-pid_, SIGTERM);
        if (!waitForExit(termGrace)) {
            ::kill(-pid_, SIGKILL);
            waitForExit(std::chrono::hours(1));
        }
    }
    // Runs even when the browser left by itself, because helpers in its group can outlive it.
    stopGroup();
    // Makes a further stop do nothing, such as the destructor's after an explicit one, so a reused
    // pid is not signalled.
    pid_ = -1;
}

void ChromiumBrowserProcess::stopGroup() {
    // The browser ends its helpers as it leaves; whatever lingers is stopped.
    if (waitForGroupToEmpty(pid_, groupGrace)) return;
    ::kill(-pid_, SIGTERM);
    if (waitForGroupToEmpty(pid_, groupGrace)) return;
    ::kill(-pid_, SIGKILL);
}

} // namespace velmo
