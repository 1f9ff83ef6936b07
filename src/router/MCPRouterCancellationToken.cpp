/*
 * Settles the race between cancelling a request and installing its interrupt handler by deciding
 * both under one lock.
 */
#include "router/MCPRouterCancellationToken.h"

namespace velmo {

void MCPRouterCancellationToken::cancel() {
    Handler handler;
    {
        std::lock_guard guard(lock_);
        if (cancelled_) return;
        cancelled_ = true;
        // Moved out so that the handler can call back into this token, whose mutex is not
        // recursive, without deadlocking.
        handler = std::move(handler_);
        handler_ = nullptr;
    }
    if (handler) handler();
}

bool MCPRouterCancellationToken::isCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
}

bool MCPRouterCancellationToken::installHandler(Handler handler) {
    std::lock_guard guard(lock_);
    if (cancelled_) return false;
    handler_ = std::move(handler);
    return true;
}

void MCPRouterCancellationToken::clearHandler() {
    std::lock_guard guard(lock_);
    handler_ = nullptr;
}

} // namespace velmo
