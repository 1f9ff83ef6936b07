#pragma once

#include "store/ClientApplications.h"

namespace velmo {

// Until the running clients are looked up in /proc, no client application
// is found running, so none is quit or reopened.
class UnavailableClientApplications final : public ClientApplications {
public:
    std::optional<RunningClientApplication> findRunning(const std::string&) override { return std::nullopt; }
    void requestQuit(const RunningClientApplication&) override {}
    bool hasQuit(const RunningClientApplication&) override { return true; }
    bool reopen(const std::string&, const RunningClientApplication&) override { return false; }
};

} // namespace velmo
