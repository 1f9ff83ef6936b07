#include "platform/DetachedLaunch.h"

#include "platform/Subprocess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace velmo::DetachedLaunch {
namespace {

// The spawn attributes and file actions of a detached start, released on
// every path.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes_);
        posix_spawn_file_actions_init(&actions_);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes_, &none);
        // This process ignores SIGPIPE; an ignored signal would stay ignored
        // across exec.
        posix_spawnattr_setsigdefault(&attributes_, &all);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        for (int stream = 0; stream <= 2; ++stream)
            posix_spawn_file_actions_addopen(&actions_, stream, "/dev/null", stream == 0 ? O_RDONLY : O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    std::optional<pid_t> spawn(const std::vector<std::string>& arguments)
    {
        if (arguments.empty())
            return std::nullopt;
        std::vector<char*> argv;
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t child = 0;
        // glibc reports a failed exec here, not in the child.
        if (posix_spawn(&child, argv[0], &actions_, &attributes_, argv.data(), environ) != 0)
            return std::nullopt;
        return child;
    }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
};

// Counted among the children this process waits for, so that a reaper of
// adopted orphans never takes its exit status.
std::optional<pid_t> spawnDetached(const std::vector<std::string>& arguments)
{
    SpawnSetup setup;
    return Subprocess::startOwnChild([&] { return setup.spawn(arguments); });
}

void reap(pid_t child, int& status)
{
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    Subprocess::forgetChild(child);
}

} // namespace

bool start(const std::vector<std::string>& arguments)
{
    const auto child = spawnDetached(arguments);
    if (!child)
        return false;
    // It stays our child until it ends; someone has to reap it then.
    std::thread([pid = *child] {
        int status = 0;
        reap(pid, status);
    }).detach();
    return true;
}

std::optional<int> run(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout)
{
    const auto child = spawnDetached(arguments);
    if (!child)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (true) {
        const pid_t done = waitpid(*child, &status, WNOHANG);
        if (done == *child) {
            Subprocess::forgetChild(*child);
            break;
        }
        if (done < 0 && errno != EINTR) {
            Subprocess::forgetChild(*child);
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(*child, SIGKILL);
            reap(*child, status);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace velmo::DetachedLaunch
