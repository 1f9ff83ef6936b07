#include "platform/Subprocess.h"

#include "platform/FileIO.h"
#include "platform/ProcessTable.h"
#include "platform/UserFacingError.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace velmo {
namespace {

using Clock = std::chrono::steady_clock;

void ignoreSIGPIPEOnce() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

// The children that Subprocess values started and have not reaped yet. A
// process that is the subreaper of its descendants also gets their orphans
// as children, and reapAdoptedOrphans() must never take the exit status one
// of these is waiting for. A start holds `starting` shared from before the
// clone until its child is listed; the reaper holds it alone.
struct OwnChildren {
    std::shared_mutex starting;
    std::mutex lock;
    std::set<pid_t> pids;

    // Never destroyed: a thread left running at exit (the login shell's
    // PATH being read, a launched program being waited for) may still
    // start or reap a child after the process's own objects are gone.
    static OwnChildren& shared() {
        static auto* children = new OwnChildren;
        return *children;
    }
    void add(pid_t pid) {
        std::lock_guard guard(lock);
        pids.insert(pid);
    }
    void remove(pid_t pid) {
        std::lock_guard guard(lock);
        pids.erase(pid);
    }
    bool contains(pid_t pid) {
        std::lock_guard guard(lock);
        return pids.contains(pid);
    }
};

// This process's children as the kernel lists them, thread by thread.
std::vector<pid_t> childrenOfThisProcess() {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::istringstream listed(ProcessTable::readProcessFile(task.path() / "children").value_or(""));
        for (pid_t child = 0; listed >> child;) children.push_back(child);
    }
    return children;
}

struct Pipe {
    int read = -1, write = -1;
    void open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            throw UserFacingError(std::string("Could not create a pipe: ") + std::strerror(errno) + ".");
        }
        read = fds[0];
        write = fds[1];
    }
    void closeBoth() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
        read = write = -1;
    }
};

bool isExecutableFile(const std::string& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> environmentBlock(const std::map<std::string, std::string>& environment) {
    std::vector<std::string> block;
    block.reserve(environment.size());
    for (const auto& [name, value] : environment) block.push_back(name + "=" + value);
    return block;
}

// What the child needs, prepared by the parent: the child may only read it.
struct ChildStart {
    const char* executable;
    char* const* argv;
    char* const* envp;
    const char* workingDirectory; // null: stay where the parent is
    int stdinFD, stdoutFD, stderrFD;
    int errorFD;                  // the close-on-exec status pipe
    bool inheritStdio;
    bool dieWithParent;
    pid_t parent;
};

[[noreturn]] void reportAndExit(int errorFD) {
    int error = errno;
    (void)!::write(errorFD, &error, sizeof error);
    ::_exit(127);
}

// `fd` as the standard stream `target`, open across exec. dup2 onto itself
// would leave the close-on-exec flag set.
bool placeStream(int fd, int target) {
    if (fd == target) return ::fcntl(target, F_SETFD, 0) == 0;
    return ::dup2(fd, target) == target;
}

// Everything above the three standard streams closes at exec: a descriptor
// that whoever started this process left open, without close-on-exec,
// never reaches a server. Marked rather than closed, so the status pipe
// still reports a failed exec. Kernels before 5.11 know no such flag for
// close_range; each descriptor is marked on its own there.
void closeOthersAtExec() {
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    struct rlimit limit{};
    const rlim_t highest = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                               ? limit.rlim_cur
                               : 65536;
    for (rlim_t fd = 3; fd < highest; ++fd) ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}

// Runs in the child on the parent's memory until execve: only
// async-signal-safe calls, nothing that allocates or takes a lock. errno is
// the spawning thread's own, so failures travel back through the status pipe.
int execChild(void* data) {
    const auto& start = *static_cast<const ChildStart*>(data);
    // Out of the parent's group first, so no signal sent to that group
    // reaches the child from here on.
    ::setpgid(0, 0);
    // Every signal arrives blocked. A handler of the parent must never run
    // here, so each handled signal falls back to its default before any is
    // unblocked. Ignoring it on the way discards one sent to the parent's
    // group before the line above, which a forked child would have handled
    // and survived, rather than let it end the child. Ignored signals stay
    // ignored across exec, except SIGPIPE. glibc refuses its own two signals
    // here; it sends them only to the threads of this process, which the
    // child is not one of.
    for (int number = 1; number < NSIG; ++number) {
        struct sigaction current{};
        if (::sigaction(number, nullptr, &current) != 0) continue;
        if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN) continue;
        struct sigaction replacement{};
        replacement.sa_handler = SIG_IGN;
        ::sigaction(number, &replacement, nullptr);
        replacement.sa_handler = SIG_DFL;
        ::sigaction(number, &replacement, nullptr);
    }
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (start.dieWithParent) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != start.parent) ::_exit(127);
    }
    if (!start.inheritStdio) {
        if (!placeStream(start.stdinFD, 0) || !placeStream(start.stdoutFD, 1) || !placeStream(start.stderrFD, 2)) {
            reportAndExit(start.errorFD);
        }
    }
    closeOthersAtExec();
    if (start.workingDirectory && ::chdir(start.workingDirectory) != 0) reportAndExit(start.errorFD);
    ::execve(start.executable, start.argv, start.envp);
    reportAndExit(start.errorFD);
}

// The child's own stack while it shares the parent's memory, with an
// unmapped page below it so an overflow faults instead of writing into the
// parent's data.
class ChildStack {
public:
    ChildStack() {
        void* mapping = ::mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK | MAP_NORESERVE, -1, 0);
        if (mapping == MAP_FAILED) return;
        base_ = static_cast<char*>(mapping);
        ::mprotect(base_, guardSize, PROT_NONE);
    }
    ~ChildStack() { if (base_) ::munmap(base_, mappedSize); }
    ChildStack(const ChildStack&) = delete;
    ChildStack& operator=(const ChildStack&) = delete;
    bool mapped() const { return base_ != nullptr; }
    void* top() const { return base_ + mappedSize; }

private:
    // The child needs a few kilobytes; a first call through the PLT, bound
    // lazily, saves the vector registers on this stack too.
    static constexpr std::size_t guardSize = 4096;
    static constexpr std::size_t mappedSize = guardSize + (128 << 10);
    char* base_ = nullptr;
};

// Blocks every signal of the calling thread, glibc's own two (cancellation
// and set*id across threads) included, which sigfillset leaves out; the
// clone child starts with this mask.
class AllSignalsBlocked {
public:
    AllSignalsBlocked() {
        sigset_t everything;
        std::memset(&everything, 0xff, sizeof everything);
        ::syscall(SYS_rt_sigprocmask, SIG_BLOCK, &everything, &previous_, _NSIG / 8);
    }
    ~AllSignalsBlocked() { ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &previous_, nullptr, _NSIG / 8); }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

// Starts the child on the caller's address space (CLONE_VM) and suspends
// the calling thread until the child has executed or exited (CLONE_VFORK):
// no page table is copied and no later write of this process becomes a
// copy-on-write fault, however large the process is. Returns the child's
// pid, or -1 with `error` set. errno is not read on success: the child
// wrote into it.
pid_t startChild(const ChildStart& start, int& error) {
    ChildStack stack;
    if (!stack.mapped()) {
        error = errno;
        return -1;
    }
    AllSignalsBlocked blocked;
    const pid_t pid = ::clone(execChild, stack.top(), CLONE_VM | CLONE_VFORK | SIGCHLD,
                              const_cast<ChildStart*>(&start));
    error = errno;
    return pid;
}

int openNull(int flags) {
    int fd = ::open("/dev/null", flags | O_CLOEXEC);
    if (fd < 0) throw UserFacingError(std::string("Could not open /dev/null: ") + std::strerror(errno) + ".");
    return fd;
}

} // namespace

bool Subprocess::groupHasLiveMembers(pid_t group) {
    if (::kill(-group, 0) != 0) return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A member may end while it is looked at; its file then reads as none.
        const std::string text = ProcessTable::readProcessFile(entry.path() / "stat").value_or("");
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos || close + 2 > text.size()) continue;
        std::istringstream fields(text.substr(close + 2));
        char state = 0;
        pid_t parent = 0, processGroup = 0;
        fields >> state >> parent >> processGroup;
        if (processGroup == group && state != 'Z' && state != 'X') return true;
    }
    return false;
}

void Subprocess::reapAdoptedOrphans() {
    auto& own = OwnChildren::shared();
    std::unique_lock starting(own.starting);
    for (pid_t child : childrenOfThisProcess()) {
        if (own.contains(child)) continue;
        int status = 0;
        ::waitpid(child, &status, WNOHANG);
    }
}

std::vector<pid_t> Subprocess::adoptedOrphans() {
    int subreaper = 0;
    if (::prctl(PR_GET_CHILD_SUBREAPER, &subreaper) != 0 || !subreaper) return {};
    auto& own = OwnChildren::shared();
    std::unique_lock starting(own.starting);
    std::vector<pid_t> orphans = childrenOfThisProcess();
    std::erase_if(orphans, [&own](pid_t child) { return own.contains(child); });
    return orphans;
}

void Subprocess::reapExitedOrphans(const std::vector<pid_t>& orphans, const std::vector<pid_t>& ending) {
    auto& own = OwnChildren::shared();
    std::unique_lock starting(own.starting);
    for (pid_t orphan : orphans) {
        if (own.contains(orphan)) continue;
        const bool dying = std::find(ending.begin(), ending.end(), orphan) != ending.end();
        int status = 0;
        while (::waitpid(orphan, &status, dying ? 0 : WNOHANG) < 0 && errno == EINTR) {
        }
    }
}

std::optional<pid_t> Subprocess::startOwnChild(const std::function<std::optional<pid_t>()>& spawn) {
    auto& own = OwnChildren::shared();
    std::shared_lock starting(own.starting);
    const auto child = spawn();
    if (child) own.add(*child);
    return child;
}

void Subprocess::forgetChild(pid_t pid) {
    OwnChildren::shared().remove(pid);
}

std::map<std::string, std::string> Subprocess::currentEnvironment() {
    std::map<std::string, std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        size_t equals = text.find('=');
        if (equals == std::string_view::npos || equals == 0) continue;
        environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return environment;
}

std::optional<std::string> Subprocess::findExecutable(
    const std::string& name, const std::optional<std::map<std::string, std::string>>& environment) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) {
        return isExecutableFile(name) ? std::optional(name) : std::nullopt;
    }
    std::string path;
    if (environment) {
        if (auto found = environment->find("PATH"); found != environment->end()) path = found->second;
    } else if (const char* value = std::getenv("PATH")) {
        path = value;
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string folder = path.substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + name;
            if (isExecutableFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

Subprocess::Subprocess(const Options& options) {
    ignoreSIGPIPEOnce();
    auto executable = findExecutable(options.executable, options.environment);
    if (!executable) {
        throw FileIO::operationError("start", options.executable, std::error_code(ENOENT, std::generic_category()));
    }
    std::vector<std::string> argumentTexts{options.executable};
    argumentTexts.insert(argumentTexts.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (auto& text : argumentTexts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts =
        environmentBlock(options.environment ? *options.environment : currentEnvironment());
    std::vector<char*> envp;
    for (auto& text : environmentTexts) envp.push_back(text.data());
    envp.push_back(nullptr);

    Pipe in, out, err, status;
    int childIn = -1, childOut = -1, childErr = -1;
    std::vector<int> nullFDs;
    try {
        status.open();
        if (!options.inheritStdio) {
            if (options.pipeStdin) { in.open(); childIn = in.read; } else { childIn = openNull(O_RDONLY); nullFDs.push_back(childIn); }
            if (options.pipeStdout) { out.open(); childOut = out.write; } else { childOut = openNull(O_WRONLY); nullFDs.push_back(childOut); }
            if (options.pipeStderr) { err.open(); childErr = err.write; } else { childErr = openNull(O_WRONLY); nullFDs.push_back(childErr); }
        }
    } catch (...) {
        in.closeBoth(); out.closeBoth(); err.closeBoth(); status.closeBoth();
        for (int fd : nullFDs) ::close(fd);
        throw;
    }

    ChildStart start{executable->c_str(), argv.data(), envp.data(),
                     options.workingDirectory ? options.workingDirectory->c_str() : nullptr,
                     childIn, childOut, childErr, status.write, options.inheritStdio, options.dieWithParent,
                     ::getpid()};
    int startError = 0;
    {
        std::shared_lock starting(OwnChildren::shared().starting);
        pid_ = startChild(start, startError);
        if (pid_ > 0) OwnChildren::shared().add(pid_);
    }
    // The child set its group before this thread resumed; setting it here
    // as well keeps the group certain before anyone signals it.
    if (pid_ > 0) ::setpgid(pid_, pid_);
    ::close(status.write);
    if (in.read >= 0) ::close(in.read);
    if (out.write >= 0) ::close(out.write);
    if (err.write >= 0) ::close(err.write);
    for (int fd : nullFDs) ::close(fd);
    stdin_ = in.write;
    stdout_ = out.read;
    stderr_ = err.read;

    if (pid_ < 0) {
        ::close(status.read);
        closeStdin();
        if (stdout_ >= 0) ::close(stdout_);
        if (stderr_ >= 0) ::close(stderr_);
        throw FileIO::operationError("start", options.executable, std::error_code(startError, std::generic_category()));
    }
    int childError = 0;
    ssize_t count;
    do { count = ::read(status.read, &childError, sizeof childError); } while (count < 0 && errno == EINTR);
    ::close(status.read);
    if (count == static_cast<ssize_t>(sizeof childError)) {
        int waitStatus = 0;
        ::waitpid(pid_, &waitStatus, 0);
        OwnChildren::shared().remove(pid_);
        finished_ = Result{};
        closeStdin();
        if (stdout_ >= 0) { ::close(stdout_); stdout_ = -1; }
        if (stderr_ >= 0) { ::close(stderr_); stderr_ = -1; }
        throw FileIO::operationError("start", options.executable, std::error_code(childError, std::generic_category()));
    }
}

Subprocess::~Subprocess() {
    if (!finished_) {
        terminate();
    } else if (pid_ > 0 && groupHasLiveMembers(pid_)) {
        // The leader is gone but its descendants still hold the group.
        stopGroup(std::chrono::seconds(1));
    }
    closeStdin();
    if (stdout_ >= 0) ::close(stdout_);
    if (stderr_ >= 0) ::close(stderr_);
}

void Subprocess::closeStdin() {
    if (stdin_ >= 0) ::close(stdin_);
    stdin_ = -1;
}

Subprocess::Result Subprocess::finish(int status) {
    OwnChildren::shared().remove(pid_);
    Result result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    finished_ = result;
    return result;
}

Subprocess::Result Subprocess::wait() {
    if (finished_) return *finished_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) return finish(0);
    }
    return finish(status);
}

std::optional<Subprocess::Result> Subprocess::poll() {
    if (finished_) return finished_;
    int status = 0;
    pid_t reaped = ::waitpid(pid_, &status, WNOHANG);
    if (reaped == pid_) return finish(status);
    if (reaped < 0 && errno == ECHILD) return finish(0);
    return std::nullopt;
}

bool Subprocess::running() { return !poll().has_value(); }

void Subprocess::awaitExit(std::chrono::steady_clock::time_point deadline) {
    if (finished_) return;
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (exited < 0) return; // a kernel before 5.3: the caller looks again and again
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{exited, POLLIN, 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready >= 0 || errno != EINTR) break;
    }
    ::close(exited);
}

void Subprocess::stopGroup(std::chrono::milliseconds grace) {
    ::kill(-pid_, SIGTERM);
    auto deadline = Clock::now() + grace;
    // The leader's exit is told by the kernel; the rest of the group, if any
    // is left, is looked at often at first, then less often.
    awaitExit(deadline);
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        bool leaderDone = poll().has_value();
        if (leaderDone && !groupHasLiveMembers(pid_)) return;
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(5));
    }
    ::kill(-pid_, SIGKILL);
}

Subprocess::Result Subprocess::terminate(std::chrono::milliseconds grace) {
    if (!finished_ || groupHasLiveMembers(pid_)) stopGroup(grace);
    return wait();
}

Subprocess::Result Subprocess::run(const Options& options, std::chrono::milliseconds timeout,
                                   const std::string& input, std::size_t outputLimit) {
    Options piped = options;
    piped.inheritStdio = false;
    piped.pipeStdin = !input.empty();
    piped.pipeStdout = true;
    piped.pipeStderr = true;
    Subprocess child(piped);
    const auto deadline = Clock::now() + timeout;
    std::string output, errors;
    size_t written = 0;
    if (child.stdin_ >= 0) ::fcntl(child.stdin_, F_SETFL, O_NONBLOCK);
    bool timedOut = false;
    while (child.stdout_ >= 0 || child.stderr_ >= 0) {
        auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (remaining.count() <= 0) { timedOut = true; break; }
        pollfd fds[3];
        nfds_t count = 0;
        auto add = [&](int fd, short events) { if (fd >= 0) fds[count++] = pollfd{fd, events, 0}; };
        add(child.stdout_, POLLIN);
        add(child.stderr_, POLLIN);
        add(child.stdin_, POLLOUT);
        int ready = ::poll(fds, count, static_cast<int>(remaining.count()));
        if (ready < 0 && errno != EINTR) break;
        for (nfds_t i = 0; i < count && ready > 0; ++i) {
            if (!fds[i].revents) continue;
            int& fd = fds[i].fd == child.stdout_ ? child.stdout_ : fds[i].fd == child.stderr_ ? child.stderr_ : child.stdin_;
            if (&fd == &child.stdin_) {
                ssize_t n = ::write(fd, input.data() + written, input.size() - written);
                if (n > 0) written += static_cast<size_t>(n);
                if (n < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
                if (written >= input.size()) child.closeStdin();
                continue;
            }
            char buffer[65536];
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                std::string& sink = &fd == &child.stdout_ ? output : errors;
                sink.append(buffer, std::min(static_cast<size_t>(n), outputLimit - std::min(outputLimit, sink.size())));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    Result result;
    if (timedOut) {
        result = child.terminate();
    } else {
        // Output is closed; give the child until the deadline to exit.
        while (!child.poll() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        timedOut = !child.poll().has_value();
        result = timedOut ? child.terminate() : *child.poll();
    }
    result.standardOutput = std::move(output);
    result.standardError = std::move(errors);
    result.timedOut = timedOut;
    return result;
}

} // namespace velmo
