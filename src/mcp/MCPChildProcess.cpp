#include "MCPChildProcess.h"

#include "mcp/MCPProcessTree.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <unistd.h>

namespace velmo {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto stopGrace = std::chrono::seconds(1);

} // namespace

MCPChildProcess::MCPChildProcess(const Subprocess::Options& options)
    : process_(options), pid_(process_.pid()), stdoutFD_(process_.stdoutFD()), stderrFD_(process_.stderrFD()) {}

MCPChildProcess::~MCPChildProcess() {
    stopTree();
}

bool MCPChildProcess::isRunning() {
    if (stopping_) return false;
    std::lock_guard guard(processLock_);
    return process_.running();
}

std::optional<int> MCPChildProcess::terminationStatus() {
    std::lock_guard guard(processLock_);
    auto result = process_.poll();
    if (!result) return std::nullopt;
    if (result->exitCode) return result->exitCode;
    return result->signal;
}

bool MCPChildProcess::write(std::string_view bytes) {
    std::lock_guard guard(inputLock_);
    bool written = !inputClosed_;
    while (written && !bytes.empty()) {
        ssize_t count = ::write(process_.stdinFD(), bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            written = false;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    if (closeAfterWrite_) closeInputLocked();
    return written;
}

void MCPChildProcess::closeInput() {
    // A write blocked on a full pipe holds the lock; it ends once the child
    // reads or dies, and closes the input itself.
    std::unique_lock guard(inputLock_, std::try_to_lock);
    if (guard.owns_lock()) {
        closeInputLocked();
    } else {
        closeAfterWrite_ = true;
    }
}

void MCPChildProcess::closeInputLocked() {
    if (inputClosed_) return;
    process_.closeStdin();
    inputClosed_ = true;
}

void MCPChildProcess::stopTree() {
    stopping_ = true;
    std::lock_guard guard(processLock_);
    const bool running = process_.running();
    // Listed before the input closes or anything is signalled: a server
    // that exits on the end of its input, or a killed parent, hands its
    // children to init, and they could no longer be found.
    const std::vector<pid_t> descendants = running ? MCPProcessTree::descendants(pid_) : std::vector<pid_t>{};
    closeInput();
    if (!running) {
        process_.terminate(stopGrace); // whatever it left in its group
        return;
    }
    for (pid_t descendant : descendants) ::kill(descendant, SIGTERM);
    const auto deadline = Clock::now() + stopGrace;
    process_.terminate(stopGrace);
    MCPProcessTree::killSurvivorsAt(descendants, deadline);
}

} // namespace velmo
