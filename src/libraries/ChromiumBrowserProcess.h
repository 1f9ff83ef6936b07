#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmo {

// The browser process behind the page engine: started from an argument
// vector with posix_spawn (no shell), in its own process group, with the
// DevTools pipe on its descriptors 3 and 4, standard input from /dev/null
// and both output streams into a log file. Always reaped: the destructor
// stops whatever is left.
class ChromiumBrowserProcess {
public:
    struct Options {
        std::string executable;  // full path
        std::vector<std::string> arguments;  // without argv[0]
        std::map<std::string, std::string> environment;  // the whole environment
        std::filesystem::path logFile;  // created 0600, emptied at start
    };

    // Throws PageEngineError::browserFailedToStart.
    explicit ChromiumBrowserProcess(const Options& options);
    ~ChromiumBrowserProcess();
    ChromiumBrowserProcess(const ChromiumBrowserProcess&) = delete;
    ChromiumBrowserProcess& operator=(const ChromiumBrowserProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Our ends of the pipe; each can be taken once, and the taker closes it.
    int takeCommandFD();
    int takeReplyFD();

    // The exit status once the browser has exited (128 + the signal when a
    // signal ended it); none while it still runs after `timeout`. Reaps it.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);

    // Gives the browser `grace` to exit by itself, then sends TERM to its
    // group and KILL two seconds later; reaps it, and ends what is left of
    // its group.
    void stop(std::chrono::milliseconds grace);

private:
    void stopGroup();

    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
    int commandFD_ = -1;
    int replyFD_ = -1;
};

} // namespace velmo
