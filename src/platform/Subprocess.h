#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <sys/types.h>

namespace velmo {

// A child process started from an argument vector (never through a shell),
// in its own process group, with close-on-exec pipes; it gets only its
// three standard streams, whatever else this process has open. The
// destructor stops the whole group (TERM, then KILL after one second) and reaps the child.
//
// The child is cloned onto this process's address space with the calling
// thread suspended until it executes (CLONE_VM | CLONE_VFORK, as glibc's
// posix_spawn does), not forked: a fork of the large, many-threaded window
// process copies its page tables and then turns every write of the GUI
// thread into a copy-on-write fault until the child executes. posix_spawn
// itself cannot set PR_SET_PDEATHSIG, hence the clone of our own.
class Subprocess {
public:
    struct Options {
        std::string executable;                  // full path, or a name searched on PATH of `environment`
        std::vector<std::string> arguments;      // without argv[0]
        // The child's whole environment; none inherits this process's.
        std::optional<std::map<std::string, std::string>> environment;
        std::optional<std::filesystem::path> workingDirectory;
        bool pipeStdin = true;   // false: /dev/null
        bool pipeStdout = true;  // false: /dev/null
        bool pipeStderr = true;  // false: /dev/null
        bool inheritStdio = false; // true: share this process's standard streams
        // PR_SET_PDEATHSIG(SIGTERM). Linux sends it when the spawning *thread*
        // ends, so spawn long-lived children from long-lived threads.
        bool dieWithParent = true;
    };

    struct Result {
        std::optional<int> exitCode;   // none when killed by a signal
        std::optional<int> signal;
        std::string standardOutput;
        std::string standardError;
        bool timedOut = false;
    };

    // Throws UserFacingError when the program cannot be started.
    explicit Subprocess(const Options& options);
    ~Subprocess();
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    pid_t pid() const { return pid_; }
    int stdinFD() const { return stdin_; }   // -1 when not piped
    int stdoutFD() const { return stdout_; }
    int stderrFD() const { return stderr_; }
    void closeStdin();

    // Blocks until the child exits; returns its wait status decoded.
    Result wait();
    // Non-blocking; nullopt while it runs.
    std::optional<Result> poll();
    // TERM to the group, KILL after `grace`, then reaps.
    Result terminate(std::chrono::milliseconds grace = std::chrono::seconds(1));
    bool running();

    // Starts, writes `input`, collects stdout and stderr until exit or the
    // deadline (then the group is stopped and timedOut set). Output past
    // `outputLimit` bytes per stream is dropped.
    static Result run(const Options& options, std::chrono::milliseconds timeout,
                      const std::string& input = {}, std::size_t outputLimit = 16 << 20);

    // Searches `name` on the PATH of `environment` (this process's when none).
    static std::optional<std::string> findExecutable(
        const std::string& name, const std::optional<std::map<std::string, std::string>>& environment);

    // This process's environment as a map.
    static std::map<std::string, std::string> currentEnvironment();

    // Whether the process group still has a member that is not a zombie.
    // Zombies stay members until someone reaps them, which for orphans is
    // init, whenever it gets to it; they hold nothing, so they do not count.
    static bool groupHasLiveMembers(pid_t group);

    // For a process that is the subreaper of its descendants and starts
    // its own children only through Subprocess: reaps the orphans that came
    // to it and have exited, and leaves alone every child a Subprocess
    // value is waiting for.
    static void reapAdoptedOrphans();

    // For such a process: its children that no Subprocess value started,
    // the orphans that came to it (zombies included). Empty, at the cost of
    // one call, in a process that is no subreaper.
    static std::vector<pid_t> adoptedOrphans();
    // Reaps those of `orphans` that have exited and are still no child a
    // Subprocess value waits for; those also among `ending`, already made to
    // end, are waited for.
    static void reapExitedOrphans(const std::vector<pid_t>& orphans, const std::vector<pid_t>& ending);

    // For a child started otherwise, whose exit status its starter waits
    // for: `spawn` runs where no reaper of orphans can take the child it
    // starts, and that child is left alone until its starter calls
    // forgetChild after reaping it.
    static std::optional<pid_t> startOwnChild(const std::function<std::optional<pid_t>()>& spawn);
    static void forgetChild(pid_t pid);

private:
    Result finish(int status);
    void stopGroup(std::chrono::milliseconds grace);
    // Until the child has exited (not reaped) or the deadline has passed.
    void awaitExit(std::chrono::steady_clock::time_point deadline);
    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1, stderr_ = -1;
    std::optional<Result> finished_;
};

} // namespace velmo
