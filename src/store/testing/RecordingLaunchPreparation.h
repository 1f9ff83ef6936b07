#pragma once

#include "store/LaunchPreparation.h"

#include <mutex>
#include <string>
#include <vector>

namespace velmo {

// Remembers each preparation asked for ("refreshWorker",
// "warmLoginShellPATH"), in order, and does none of them. Safe to use from
// a background thread.
class RecordingLaunchPreparation final : public LaunchPreparation {
public:
    void refreshWorker() override { record("refreshWorker"); }
    void warmLoginShellPATH() override { record("warmLoginShellPATH"); }

    std::vector<std::string> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void record(std::string call)
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

} // namespace velmo
