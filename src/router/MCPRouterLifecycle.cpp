/*
 * Runs one thread that sleeps in poll() on an eventfd, a signalfd and a timerfd, and turns what
 * wakes it into a shutdown, the reaping of orphans or a sweep of idle sessions. Requests to shut
 * down meet in markShuttingDown(), whose flag under lock_ lets only the first one through to the
 * core and the reader. stop() writes to the eventfd and joins the thread before it closes the
 * descriptors, so watch() never polls a closed one.
 */
#include "router/MCPRouterLifecycle.h"

#include "platform/Subprocess.h"
#include "router/MCPRouterCore.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace velmo {

namespace {

sigset_t watchedSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGCHLD);
    return signals;
}

void closeIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

MCPRouterLifecycle::MCPRouterLifecycle(std::shared_ptr<MCPRouterCore> core, std::function<void()> wakeReader)
    : core_(std::move(core)), wakeReader_(std::move(wakeReader)), initialParentPID_(::getppid()) {}

MCPRouterLifecycle::~MCPRouterLifecycle() {
    stop();
}

void MCPRouterLifecycle::blockWatchedSignals() {
    const sigset_t signals = watchedSignals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void MCPRouterLifecycle::start() {
    const sigset_t signals = watchedSignals();
    signalFD_ = ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
    stopFD_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Started by init, or with no parent at all: nothing to watch for, and
    // idle sessions are closed only when requests come.
    if (initialParentPID_ >= 2) {
        timerFD_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
        // Interval first, then the first expiry; a zero first expiry would leave the timer
        // disarmed.
        const itimerspec everySecond{{1, 0}, {1, 0}};
        if (timerFD_ >= 0) ::timerfd_settime(timerFD_, 0, &everySecond, nullptr);
    }
    thread_ = std::thread([this] { watch(); });
}

void MCPRouterLifecycle::watch() {
    for (;;) {
        // Without a timer its descriptor is -1, which poll() skips, leaving its revents at 0.
        pollfd descriptors[3] = {{stopFD_, POLLIN, 0}, {signalFD_, POLLIN, 0}, {timerFD_, POLLIN, 0}};
        int ready = ::poll(descriptors, 3, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || descriptors[0].revents != 0) return;
        if (descriptors[1].revents != 0) {
            signalfd_siginfo info{};
            // Reads until the non-blocking descriptor is empty, so one wake-up handles all pending
            // signals.
            while (::read(signalFD_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
                // The children that Subprocess values wait for are left to them.
                if (info.ssi_signo == SIGCHLD)
                    Subprocess::reapAdoptedOrphans();
                else
                    beginShutdown();
            }
        }
        if (descriptors[2].revents != 0) {
            // The read resets the expiry count, without which poll() would return at once again.
            // Several missed ticks make one sweep.
            std::uint64_t ticks = 0;
            (void)!::read(timerFD_, &ticks, sizeof ticks);
            if (parentIsGone()) beginShutdown();
            else if (!isShuttingDown()) core_->reapIdleSessions();
        }
    }
}

bool MCPRouterLifecycle::parentIsGone() const {
    errno = 0;
    // EPERM: it is there, we just may not signal it.
    if (::kill(initialParentPID_, 0) != 0 && errno != EPERM) return true;
    // Re-parented: the process that started us has ended.
    return ::getppid() != initialParentPID_;
}

void MCPRouterLifecycle::beginShutdown() {
    // After an earlier markShuttingDown() this returns too, so whoever made that call has to shut
    // the core down.
    if (!markShuttingDown()) return;
    core_->shutdown();
    wakeReader_();
}

bool MCPRouterLifecycle::markShuttingDown() {
    std::lock_guard guard(lock_);
    if (shuttingDown_) return false;
    shuttingDown_ = true;
    return true;
}

bool MCPRouterLifecycle::isShuttingDown() const {
    std::lock_guard guard(lock_);
    return shuttingDown_;
}

void MCPRouterLifecycle::stop() {
    // False before start() and after an earlier stop(), so the destructor may call this again.
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        (void)!::write(stopFD_, &one, sizeof one);
        thread_.join();
    }
    closeIfOpen(timerFD_);
    closeIfOpen(signalFD_);
    closeIfOpen(stopFD_);
}

} // namespace velmo
