#pragma once

#include <functional>
#include <mutex>

namespace velmo {

// The cancellation flag of one running "tools/call". Whoever runs the
// request's downstream operation installs a handler that interrupts it; a
// cancellation that comes before the handler is never lost, because the
// installer sees the flag and interrupts at once instead.
class MCPRouterCancellationToken {
public:
    using Handler = std::function<void()>;

    // Sets the flag once and runs the installed handler, outside the lock.
    void cancel();
    bool isCancelled() const;

    // Stores `handler` unless the token is already cancelled; returns false
    // then, and the caller carries out the cancellation itself.
    bool installHandler(Handler handler);
    void clearHandler();

private:
    mutable std::mutex lock_;
    bool cancelled_ = false;
    Handler handler_;
};

} // namespace velmo
