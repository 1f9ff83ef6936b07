/*
 * Restarts a client's application so that it loads newly synced settings. The steps form a chain
 * of callbacks: a quit request, repeated checks in waitForQuit, then reopenClient and
 * confirmReopened, with both kinds of failure going through retryReopen. A shared RestartRun
 * travels along the chain, while the poll and attempt counters are passed by value. The client
 * leaves clientsNeedingRestart_ only when it was not running at the start or is confirmed running
 * again.
 */
#include "store/AppStore.h"

#include "store/AppStoreContinuation.h"
#include "store/ClientApplicationTable.h"
#include "store/ClientApplications.h"

#include <algorithm>

namespace velmo {

// One restart of one client's application, from the quit request on.
struct AppStore::RestartRun {
    std::string clientName;
    // The application as it was found before quitting. Its executable is what confirmReopened
    // compares with, so it must not be replaced during the run.
    RunningClientApplication application;
};

void AppStore::restartClient(const std::string& clientName)
{
    // A client without an entry in the table has no application to restart, and the call ends
    // without a notice.
    if (!ClientApplicationTable::standard(environment_.systemRoot).application(clientName))
        return;
    auto& applications = environment_.clientApplications;
    const auto running = applications.findRunning(clientName);
    if (!running) {
        auto restart = clientsNeedingRestart_;
        restart.erase(clientName);
        setClientsNeedingRestart(std::move(restart));
        recordActivity(clientName + " will load changes on next launch",
                       "The app is not running, so no restart was needed.", "arrow.triangle.2.circlepath");
        return;
    }
    applications.requestQuit(*running);
    // The first check is made at once, so the number passed counts the waits and not the checks: a
    // value of 3 would give checks with 3, 2, 1 and 0 polls left.
    waitForQuit(std::make_shared<RestartRun>(RestartRun{clientName, *running}), restartQuitPolls);
}

// Returns nullopt for a client the table does not know, which differs from an empty list for a
// known client without executables.
std::optional<std::vector<std::string>> AppStore::restartCandidateAppNames(std::string_view clientName) const
{
    const auto table = ClientApplicationTable::standard(environment_.systemRoot);
    const ClientApplication* application = table.application(clientName);
    if (!application)
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto& executable : application->executables) {
        std::string name = executable.filename().string();
        // Executables in different directories can share a file name: /usr/bin/app and
        // /opt/app/app give "app" once, at the place of the first.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    return names;
}

void AppStore::waitForQuit(std::shared_ptr<RestartRun> run, int pollsLeft)
{
    // Tested before the poll count, so an application that quits during the last wait is still
    // reopened.
    if (environment_.clientApplications.hasQuit(run->application)) {
        // The callback may run after the store is gone, and a captured `this` does not keep it
        // alive. The weak pointer to lifetime_ must therefore be tested before any member is
        // touched; the other delayed steps do the same.
        environment_.runtime.runOnMainAfter(restartPause, [this, lifetime = std::weak_ptr<char>(lifetime_), run] {
            if (!lifetime.expired())
                reopenClient(run, 1);
        });
        return;
    }
    if (pollsLeft == 0) {
        setWorkspaceNotice(run->clientName +
                           " declined to quit, likely to protect unsaved work. Quit it manually and reopen to load "
                           "the new setup.");
        return;
    }
    environment_.runtime.runOnMainAfter(restartQuitPollInterval,
                                        [this, lifetime = std::weak_ptr<char>(lifetime_), run, pollsLeft] {
                                            if (!lifetime.expired())
                                                waitForQuit(run, pollsLeft - 1);
                                        });
}

void AppStore::reopenClient(std::shared_ptr<RestartRun> run, int attempt)
{
    // Starting a desktop entry can take a moment: not on the main executor.
    auto& applications = environment_.clientApplications;
    // The work lambda holds `applications` by reference, so that object has to outlive the
    // background call. The run is shared and keeps itself alive.
    continueInBackground(
        TaskPriority::userInitiated, [&applications, run] { return applications.reopen(run->clientName, run->application); },
        [this, run, attempt](auto opened) {
            // A call that failed and a call that returned false are treated alike: both count as a
            // failed attempt.
            if (opened.isSuccess() && opened.value()) {
                environment_.runtime.runOnMainAfter(restartPause, [this, lifetime = std::weak_ptr<char>(lifetime_), run, attempt] {
                    if (!lifetime.expired())
                        confirmReopened(run, attempt);
                });
                return;
            }
            retryReopen(run, attempt);
        });
}

void AppStore::confirmReopened(std::shared_ptr<RestartRun> run, int attempt)
{
    const auto running = environment_.clientApplications.findRunning(run->clientName);
    // Another executable of the same client does not count as the reopened one; that case is
    // retried like an application that is not running.
    if (running && running->executable == run->application.executable) {
        auto restart = clientsNeedingRestart_;
        restart.erase(run->clientName);
        setClientsNeedingRestart(std::move(restart));
        recordActivity("Restarted " + run->clientName, "Reopened with the newly synced MCP configuration.",
                       "arrow.triangle.2.circlepath");
        return;
    }
    retryReopen(run, attempt);
}

void AppStore::retryReopen(std::shared_ptr<RestartRun> run, int attempt)
{
    // Attempts are numbered from 1, so a limit of 3 means three calls of reopenClient and then the
    // notice. A failed start and a failed confirmation draw on the same count.
    if (attempt < restartReopenAttempts) {
        environment_.runtime.runOnMainAfter(restartPause, [this, lifetime = std::weak_ptr<char>(lifetime_), run, attempt] {
            if (!lifetime.expired())
                reopenClient(run, attempt + 1);
        });
        return;
    }
    setWorkspaceNotice(run->clientName +
                       " quit but could not be reopened automatically. Open it manually; it will load the new setup.");
}

} // namespace velmo
