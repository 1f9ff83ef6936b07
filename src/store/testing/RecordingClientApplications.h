#pragma once

#include "store/ClientApplications.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmo {

// Client applications that exist only in the test: `running` says which
// client runs as what, `refusesToQuit` which of them ignore a quit request,
// `reopenSucceeds` whether starting one again works (it then runs with a
// new process id).
class RecordingClientApplications final : public ClientApplications {
public:
    std::optional<RunningClientApplication> findRunning(const std::string& clientName) override;
    void requestQuit(const RunningClientApplication& application) override;
    bool hasQuit(const RunningClientApplication& application) override;
    bool reopen(const std::string& clientName, const RunningClientApplication& previous) override;

    std::map<std::string, RunningClientApplication> running;
    std::set<std::string> refusesToQuit;
    bool reopenSucceeds = true;

    std::vector<RunningClientApplication> quitRequests;
    std::vector<std::string> reopened;

private:
    pid_t lastProcessID_ = 1000;
};

} // namespace velmo
