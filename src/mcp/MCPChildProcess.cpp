#include "MCPChildProcess.h"

#include "mcp/MCPProcessTree.h"
#include "platform/UserFacingError.h"
#include "platform/WaitHandoff.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmo {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto stopGrace = std::chrono::seconds(1);
constexpr std::string_view treeMarkName = "VELMO_PROCESS_TREE";

// Unique among the descendants of this process, the only processes it is
// ever looked for in.
std::string newTreeMark() {
    static std::atomic<std::uint64_t> count{0};
    return std::string(treeMarkName) + "=" + std::to_string(::getpid()) + "-" + std::to_string(++count);
}

// Every child alive in this process, for a quit that must stop them all at
// once. Once closed, no child starts any more.
struct LiveChildren {
    std::mutex lock;
    std::set<MCPChildProcess*> children;
    bool closed = false;

    // Never destroyed: owners let their children go after stopEveryTree(),
    // on their own threads, which may be after the process's own objects
    // are gone.
    static LiveChildren& shared() {
        static auto* live = new LiveChildren;
        return *live;
    }
};

Subprocess::Options withTreeMark(Subprocess::Options options, const std::string& mark) {
    auto environment = options.environment ? std::move(*options.environment) : Subprocess::currentEnvironment();
    environment[std::string(treeMarkName)] = mark.substr(treeMarkName.size() + 1);
    options.environment = std::move(environment);
    return options;
}

} // namespace

MCPChildProcess::MCPChildProcess(const Subprocess::Options& options)
    : treeMark_(newTreeMark()), process_(withTreeMark(options, treeMark_)), pid_(process_.pid()),
      stdoutFD_(process_.stdoutFD()), stderrFD_(process_.stderrFD()) {
    // Never blocked in the write itself: a full pipe is waited for in
    // poll, where the child's output can be read meanwhile.
    if (const int input = process_.stdinFD(); input >= 0)
        ::fcntl(input, F_SETFL, ::fcntl(input, F_GETFL) | O_NONBLOCK);
    auto& live = LiveChildren::shared();
    std::unique_lock guard(live.lock);
    if (live.closed) {
        guard.unlock();
        stopTree();
        throw UserFacingError("Velmo is quitting.");
    }
    live.children.insert(this);
}

MCPChildProcess::~MCPChildProcess() {
    {
        // Waits for a stop of every child that is under way.
        auto& live = LiveChildren::shared();
        std::lock_guard guard(live.lock);
        live.children.erase(this);
    }
    stopTree();
}

void MCPChildProcess::stopEveryTree() {
    auto& live = LiveChildren::shared();
    std::lock_guard guard(live.lock);
    live.closed = true;
    // Side by side, so that all of them are done within one grace period.
    std::vector<std::thread> stops;
    for (MCPChildProcess* child : live.children) stops.emplace_back([child] { child->stopTree(); });
    for (auto& stop : stops) stop.join();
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

bool MCPChildProcess::write(std::string_view bytes, const WhileInputFull& whileFull) {
    return write(std::span(&bytes, 1), whileFull);
}

bool MCPChildProcess::write(std::span<const std::string_view> pieces, const WhileInputFull& whileFull) {
    std::vector<iovec> vectors;
    vectors.reserve(pieces.size());
    for (std::string_view piece : pieces)
        if (!piece.empty()) vectors.push_back({const_cast<char*>(piece.data()), piece.size()});
    std::lock_guard guard(inputLock_);
    bool written = !inputClosed_;
    const int fd = process_.stdinFD();
    std::size_t next = 0;
    while (written && next < vectors.size()) {
        const int count = static_cast<int>(std::min<std::size_t>(vectors.size() - next, IOV_MAX));
        ssize_t done = ::writev(fd, vectors.data() + next, count);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0 && errno == EAGAIN) {
            if (whileFull) {
                whileFull(fd);
            } else {
                WaitHandoff::handOff();
                pollfd writable{fd, POLLOUT, 0};
                ::poll(&writable, 1, -1);
            }
            continue;
        }
        if (done <= 0) {
            written = false;
            break;
        }
        for (auto left = static_cast<std::size_t>(done); left > 0;) {
            iovec& vector = vectors[next];
            const std::size_t taken = std::min(left, vector.iov_len);
            vector.iov_base = static_cast<char*>(vector.iov_base) + taken;
            vector.iov_len -= taken;
            left -= taken;
            if (vector.iov_len == 0) ++next;
        }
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
    // Listed before the input closes or anything is signalled: a server
    // that exits on the end of its input, or a killed parent, hands its
    // children on, and only their mark would still tell them.
    const std::vector<pid_t> orphans = Subprocess::adoptedOrphans();
    const std::vector<pid_t> others = otherProcessesOfTree(process_.running(), orphans);
    closeInput();
    for (pid_t process : others) ::kill(process, SIGTERM);
    const auto deadline = Clock::now() + stopGrace;
    // A child that has already exited is not signalled; whatever it left in
    // its group is.
    process_.terminate(stopGrace);
    MCPProcessTree::killSurvivorsAt(others, deadline);
    // Those it stopped are gone or KILLed by now: their zombies are ours.
    if (!orphans.empty()) Subprocess::reapExitedOrphans(orphans, others);
}

std::vector<pid_t> MCPChildProcess::otherProcessesOfTree(bool childRunning, const std::vector<pid_t>& orphans) const {
    // The pid of a child already reaped may name another process by now.
    std::vector<pid_t> others = childRunning ? MCPProcessTree::descendants(pid_) : std::vector<pid_t>{};
    if (orphans.empty()) return others;
    std::vector<pid_t> orphanTrees = orphans;
    for (pid_t orphan : orphans) {
        const auto below = MCPProcessTree::descendants(orphan);
        orphanTrees.insert(orphanTrees.end(), below.begin(), below.end());
    }
    for (pid_t marked : MCPProcessTree::carrying(orphanTrees, treeMark_)) {
        if (marked != pid_ && std::find(others.begin(), others.end(), marked) == others.end())
            others.push_back(marked);
    }
    return others;
}

} // namespace velmo
