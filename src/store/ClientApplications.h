#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace velmo {

// A running client application as the restart finds it.
struct RunningClientApplication {
    pid_t processID = 0;
    std::filesystem::path executable;

    bool operator==(const RunningClientApplication&) const = default;
};

// Finds, quits and reopens the desktop applications of the clients, so that
// a client reads its new configuration. Processes are matched by the
// executable path of the client's application (never by a name alone) among
// the processes of this user.
class ClientApplications {
public:
    virtual ~ClientApplications() = default;

    // The client's main running process, or none when it is not running or
    // the client has no application to restart.
    virtual std::optional<RunningClientApplication> findRunning(const std::string& clientName) = 0;
    // Asks the application to quit (SIGTERM only: it may refuse).
    virtual void requestQuit(const RunningClientApplication& application) = 0;
    virtual bool hasQuit(const RunningClientApplication& application) = 0;
    // Starts the client's application again, through its desktop entry when
    // it has one; false when it could not be started.
    virtual bool reopen(const std::string& clientName, const RunningClientApplication& previous) = 0;
};

} // namespace velmo
