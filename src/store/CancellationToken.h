#pragma once

#include <atomic>
#include <memory>

namespace velmo {

// A flag shared by the one who may stop a piece of work and the work itself:
// a timer that should not fire any more, a background body that looks now
// and then whether it is still wanted. Copies share the flag; it can be set
// from any thread and never cleared.
class CancellationToken {
public:
    CancellationToken() : cancelled_(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { cancelled_->store(true); }
    bool isCancelled() const { return cancelled_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

} // namespace velmo
