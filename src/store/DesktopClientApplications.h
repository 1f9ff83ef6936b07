#pragma once

#include "store/ClientApplicationTable.h"
#include "store/ClientApplications.h"

#include <chrono>
#include <filesystem>

namespace velmo {

// The client applications of this desktop: a client runs when a process of
// this user runs one of the programs of its table entry; of its processes
// (an Electron application has many) the main one is the oldest whose
// parent is not one of them. Quitting sends SIGTERM to that process only;
// reopening goes through the client's desktop entry with `gio launch`, else
// starts the program it ran, detached.
class DesktopClientApplications final : public ClientApplications {
public:
    // The standard table, desktop entries under `home` and `systemRoot`.
    explicit DesktopClientApplications(std::filesystem::path home, std::filesystem::path systemRoot = "/");
    DesktopClientApplications(ClientApplicationTable table, std::filesystem::path home,
                              std::filesystem::path systemRoot, std::filesystem::path procRoot = "/proc");

    std::optional<RunningClientApplication> findRunning(const std::string& clientName) override;
    void requestQuit(const RunningClientApplication& application) override;
    bool hasQuit(const RunningClientApplication& application) override;
    bool reopen(const std::string& clientName, const RunningClientApplication& previous) override;

    // How long `gio launch` may take to hand the application over.
    static constexpr std::chrono::seconds launcherTimeout{10};

private:
    // Whether the process is still the application found (its id may have
    // been given to another program since).
    bool isStillRunning(const RunningClientApplication& application) const;
    std::vector<std::filesystem::path> desktopEntryFolders() const;
    bool launchDesktopEntry(const ClientApplication& application) const;

    ClientApplicationTable table_;
    std::filesystem::path home_;
    std::filesystem::path systemRoot_;
    std::filesystem::path procRoot_;
};

} // namespace velmo
