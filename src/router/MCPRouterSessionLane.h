#pragma once

#include "mcp/MCPDownstreamConnecting.h"
#include "router/MCPRouterCancellationToken.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace velmo {

// The router's way to one downstream server: starts the server's session
// on first use, lets one operation at a time run on it, and drops it when a
// request is cancelled, the definition changes, it sits idle too long or
// the router stops. A dropped session is stopped outside every lane lock
// but the operation lock, so the thread waiting on it wakes at once.
class MCPRouterSessionLane : public std::enable_shared_from_this<MCPRouterSessionLane> {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Clock = std::function<TimePoint()>;
    using Session = std::shared_ptr<MCPDownstreamConnecting>;
    using Factory = std::function<Session()>;
    using Operation = std::function<void(MCPDownstreamConnecting&)>;

    MCPRouterSessionLane(std::string serverName, Clock now);

    const std::string& serverName() const { return serverName_; }

    // Runs `operation` on the live session, starting one with `factory`
    // when there is none. Throws the factory's, the start's or the
    // operation's error, or MCPSessionError::cancelled.
    void perform(const std::shared_ptr<MCPRouterCancellationToken>& cancellation, const Factory& factory,
                 const Operation& operation);

    template <typename Value>
    Value perform(const std::shared_ptr<MCPRouterCancellationToken>& cancellation, const Factory& factory,
                  const std::function<Value(MCPDownstreamConnecting&)>& operation) {
        std::optional<Value> value;
        perform(cancellation, factory, [&](MCPDownstreamConnecting& session) { value = operation(session); });
        return std::move(*value);
    }

    // Both drop the session from any thread, even while an operation runs on
    // it; the first interrupts its current request, the second ends it.
    void cancelCurrentRequest();
    void invalidate();

    // Ends the session when no operation runs or waits and it has been
    // unused for `idleSeconds`; true when it did. Never waits.
    bool closeIfIdle(TimePoint now, double idleSeconds);

private:
    Session takeSession();
    void forget(const Session& session);
    Session startedSession(const std::shared_ptr<MCPRouterCancellationToken>& cancellation, const Factory& factory);
    void touch();

    const std::string serverName_;
    std::mutex operationLock_;
    std::mutex stateLock_;
    const Clock now_;
    Session session_;
    TimePoint lastUsed_;
};

} // namespace velmo
