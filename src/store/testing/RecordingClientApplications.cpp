/*
 * Simulates quitting and restarting by editing the `running` map, which the lookups read, and logs
 * each request whatever its outcome.
 */
#include "store/testing/RecordingClientApplications.h"

#include <algorithm>

namespace velmo {

std::optional<RunningClientApplication> RecordingClientApplications::findRunning(const std::string& clientName)
{
    const auto found = running.find(clientName);
    return found != running.end() ? std::optional(found->second) : std::nullopt;
}

void RecordingClientApplications::requestQuit(const RunningClientApplication& application)
{
    quitRequests.push_back(application);
    for (auto entry = running.begin(); entry != running.end(); ++entry) {
        if (entry->second == application && !refusesToQuit.contains(entry->first)) {
            // Returning at once matters: the erase invalidates the iterator the loop would step
            // on.
            running.erase(entry);
            return;
        }
    }
}

bool RecordingClientApplications::hasQuit(const RunningClientApplication& application)
{
    // Also true for an application that was never in the map.
    return std::none_of(running.begin(), running.end(), [&](const auto& entry) { return entry.second == application; });
}

bool RecordingClientApplications::reopen(const std::string& clientName, const RunningClientApplication& previous)
{
    reopened.push_back(clientName);
    if (!reopenSucceeds)
        return false;
    // The counter starts at 1000 and rises first, so the first reopened client gets 1001, with the
    // executable it had before.
    running[clientName] = RunningClientApplication{++lastProcessID_, previous.executable};
    return true;
}

} // namespace velmo
