/*
 * Matches the process table against the programs listed for a client name, and stops or restarts
 * what it finds. A lookup hands the caller a process id together with the executable path, and
 * that pair is the only record of the match: nothing is remembered here between calls. The quit
 * request and the quit check both read the process table afresh and compare it with the pair. No
 * call waits for the exit, so a caller asks for the quit, repeats the check until it holds, and
 * then reopens with the same pair.
 */
#include "store/DesktopClientApplications.h"

#include "platform/DetachedLaunch.h"
#include "platform/ProcessTable.h"
#include "platform/Subprocess.h"

#include <algorithm>
#include <csignal>
#include <set>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// Follows symbolic links, so a listed program that is a link compares equal to the file the
// process really runs. Parts that do not exist are tolerated, and on an error the path is compared
// as given.
fs::path resolved(const fs::path& path)
{
    std::error_code error;
    auto canonical = fs::weakly_canonical(path, error);
    return error ? path : canonical;
}

// The oldest process whose parent is not one of the others.
const RunningProcess* mainProcess(const std::vector<RunningProcess>& processes)
{
    // All ids are gathered first because a child may be listed before its parent. With 100 (parent
    // 1), 101 (parent 100) and 102 (parent 101), only 100 is left. The result points into the
    // given vector, and is null when that is empty.
    std::set<pid_t> ids;
    for (const auto& process : processes)
        ids.insert(process.processID);
    const RunningProcess* main = nullptr;
    for (const auto& process : processes) {
        if (ids.contains(process.parentProcessID))
            continue;
        // Equal start times are settled by the lower id, so the choice does not depend on list
        // order.
        if (!main || process.startTime < main->startTime ||
            (process.startTime == main->startTime && process.processID < main->processID))
            main = &process;
    }
    return main;
}

} // namespace

// The root is used for both the table and the member, so it is passed on without a move: arguments
// are evaluated in no fixed order.
DesktopClientApplications::DesktopClientApplications(fs::path home, fs::path systemRoot)
    : DesktopClientApplications(ClientApplicationTable::standard(systemRoot), std::move(home), systemRoot)
{
}

DesktopClientApplications::DesktopClientApplications(ClientApplicationTable table, fs::path home, fs::path systemRoot,
                                                     fs::path procRoot)
    : table_(std::move(table)), home_(std::move(home)), systemRoot_(std::move(systemRoot)),
      procRoot_(std::move(procRoot))
{
}

std::optional<RunningClientApplication> DesktopClientApplications::findRunning(const std::string& clientName)
{
    const auto* application = table_.application(clientName);
    if (!application)
        return std::nullopt;
    std::set<fs::path> programs;
    for (const auto& executable : application->executables)
        programs.insert(resolved(executable));
    const uid_t user = getuid();
    std::vector<RunningProcess> matching;
    for (auto& process : ProcessTable::list(procRoot_)) {
        if (process.user == user && !process.isZombie && !process.executable.empty() &&
            programs.contains(resolved(process.executable)))
            matching.push_back(std::move(process));
    }
    const auto* main = mainProcess(matching);
    if (!main)
        return std::nullopt;
    // Keeps the path as the process table reports it, not the resolved one, because isStillRunning
    // compares it with a fresh report.
    return RunningClientApplication{main->processID, main->executable};
}

bool DesktopClientApplications::isStillRunning(const RunningClientApplication& application) const
{
    const auto process = ProcessTable::process(application.processID, procRoot_);
    // A zombie has already exited and only waits for its parent to collect it, so it counts as
    // gone.
    return process && !process->isZombie && process->executable == application.executable;
}

void DesktopClientApplications::requestQuit(const RunningClientApplication& application)
{
    if (isStillRunning(application))
        ::kill(application.processID, SIGTERM);
}

bool DesktopClientApplications::hasQuit(const RunningClientApplication& application)
{
    return !isStillRunning(application);
}

std::vector<fs::path> DesktopClientApplications::desktopEntryFolders() const
{
    return {home_ / ".local/share/applications", systemRoot_ / "usr/local/share/applications",
            systemRoot_ / "usr/share/applications", systemRoot_ / "var/lib/snapd/desktop/applications",
            systemRoot_ / "var/lib/flatpak/exports/share/applications"};
}

bool DesktopClientApplications::launchDesktopEntry(const ClientApplication& application) const
{
    const auto gio = Subprocess::findExecutable("gio", std::nullopt);
    if (!gio)
        return false;
    for (const auto& id : application.desktopEntryIDs) {
        // Folders are the inner loop: an earlier id is tried in every folder before the next id
        // gets a turn. A failed launch moves on to the next entry.
        for (const auto& folder : desktopEntryFolders()) {
            const auto entry = folder / (id + ".desktop");
            std::error_code error;
            if (!fs::is_regular_file(entry, error))
                continue;
            if (DetachedLaunch::run({*gio, "launch", entry.string()}, launcherTimeout) == 0)
                return true;
        }
    }
    return false;
}

bool DesktopClientApplications::reopen(const std::string& clientName, const RunningClientApplication& previous)
{
    const auto* application = table_.application(clientName);
    if (!application)
        return false;
    if (launchDesktopEntry(*application))
        return true;
    // Reached without gio, without an entry file, or when no launch succeeded.
    return !previous.executable.empty() && DetachedLaunch::start({previous.executable.string()});
}

} // namespace velmo
