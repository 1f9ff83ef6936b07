#pragma once

#include "platform/Subprocess.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// An MCP server's child process, shared by the thread that talks to it and
// any thread that may stop it meanwhile (a cancel from the user, the
// router's shutdown). Stopping takes the whole tree with it: the process
// group, every descendant that left the group and, in a process that is
// the subreaper of its descendants, the orphans the tree left with it.
class MCPChildProcess {
public:
    // Throws UserFacingError when the program cannot be started, or once
    // stopEveryTree() has run.
    explicit MCPChildProcess(const Subprocess::Options& options);
    ~MCPChildProcess();
    MCPChildProcess(const MCPChildProcess&) = delete;
    MCPChildProcess& operator=(const MCPChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    int stdoutFD() const { return stdoutFD_; }
    int stderrFD() const { return stderrFD_; }

    // False once the child has exited or stopping has begun; never blocks on
    // a stop in progress.
    bool isRunning();
    // After the child has exited: its exit code, or the number of the signal
    // that ended it.
    std::optional<int> terminationStatus();

    // Called while the child's input pipe is full, with its descriptor; it
    // returns once that can be written to. The child's own output is read
    // meanwhile, so a child blocked on it cannot block the write.
    using WhileInputFull = std::function<void(int inputFD)>;

    // Writes all bytes to the child's standard input. False when that fails,
    // a closed input included; never raises SIGPIPE.
    bool write(std::string_view bytes, const WhileInputFull& whileFull = nullptr);
    // The same for bytes in pieces, written one after another with as few
    // system calls as the pipe allows: a large piece is never copied into
    // one buffer with the rest.
    bool write(std::span<const std::string_view> pieces, const WhileInputFull& whileFull = nullptr);
    // Closes the child's standard input so it sees the end of its input. A
    // write still in progress finishes (or fails) first and closes it then.
    void closeInput();

    // Closes the input, sends TERM to every descendant and to the process
    // group, gives them one second, KILLs what is left and reaps the child.
    // A child that has already exited is not signalled; whatever it left in
    // its group is still stopped.
    void stopTree();

    // For the end of the process: stops every child's tree at once, as
    // stopTree() does, and refuses any later start. Their owners then find
    // them stopped.
    static void stopEveryTree();

    // The environment entry ("NAME=value") every process of the tree starts
    // with, unless one clears it: it tells this child's orphans from those
    // of other children once they have lost their parent.
    const std::string& treeMark() const { return treeMark_; }

private:
    void closeInputLocked();
    // The tree's processes other than the child, listed before anything is
    // signalled: what the child started while it runs, and what carries
    // its mark among the orphans this process adopted and their descendants.
    std::vector<pid_t> otherProcessesOfTree(bool childRunning, const std::vector<pid_t>& orphans) const;

    const std::string treeMark_;
    Subprocess process_;
    const pid_t pid_;
    const int stdoutFD_;
    const int stderrFD_;
    std::mutex processLock_; // guards process_'s wait state
    std::mutex inputLock_;   // guards the input descriptor while a write runs
    bool inputClosed_ = false;
    std::atomic<bool> closeAfterWrite_{false};
    std::atomic<bool> stopping_{false};
};

} // namespace velmo
