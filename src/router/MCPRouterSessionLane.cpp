/*
 * Runs the requests of one server one at a time through a session that is started on demand and
 * kept for the next request. perform() holds operationLock_ for the whole request, while
 * stateLock_ is held only briefly around session_ and lastUsed_. A cancellation or invalidate()
 * can therefore take the session out of the lane while a request is using it. Whenever session_ is
 * empty, the next request starts a new session through the factory.
 */
#include "router/MCPRouterSessionLane.h"

#include "mcp/MCPSessionError.h"
#include "platform/WaitHandoff.h"

namespace velmo {

namespace {

// A session whose request timed out may answer it later, and one whose
// child died cannot answer at all: neither is fit for the next request.
bool leavesSessionUnusable(const MCPSessionError& error) {
    switch (error.kind()) {
    case MCPSessionError::Kind::timedOut:
    case MCPSessionError::Kind::notStarted: return true;
    case MCPSessionError::Kind::startFailed:
    case MCPSessionError::Kind::rejected:
    case MCPSessionError::Kind::cancelled: return false;
    }
    return false;
}

} // namespace

MCPRouterSessionLane::MCPRouterSessionLane(std::string serverName, Clock now)
    : serverName_(std::move(serverName)), now_(std::move(now)), lastUsed_(now_()) {}

void MCPRouterSessionLane::perform(const std::shared_ptr<MCPRouterCancellationToken>& cancellation,
                                   const Factory& factory, const Operation& operation) {
    std::unique_lock operationGuard(operationLock_, std::try_to_lock);
    if (!operationGuard.owns_lock()) {
        // Behind another request of this server, for as long as it runs.
        WaitHandoff::handOff();
        operationGuard.lock();
    }
    // The request may have been cancelled while it waited for the lock.
    if (cancellation->isCancelled()) throw MCPSessionError::cancelled(serverName_);

    // A weak reference, so that the handler kept in the token does not keep the lane alive.
    std::weak_ptr<MCPRouterSessionLane> weakLane = weak_from_this();
    if (!cancellation->installHandler([weakLane] {
            if (auto lane = weakLane.lock()) lane->cancelCurrentRequest();
        }))
        cancelCurrentRequest();

    // Destroyed before operationGuard, also when an exception leaves perform(): the handler is
    // gone before the next request can get the lane, so a late cancellation cannot hit that one's
    // session.
    struct Cleanup {
        MCPRouterSessionLane& lane;
        MCPRouterCancellationToken& token;
        ~Cleanup() {
            token.clearHandler();
            lane.touch();
        }
    } cleanup{*this, *cancellation};

    Session session = startedSession(cancellation, factory);
    if (cancellation->isCancelled()) throw MCPSessionError::cancelled(serverName_);
    if (!session->honoursWaitHandoff()) WaitHandoff::handOff();
    try {
        operation(*session);
    } catch (const MCPSessionError& error) {
        if (leavesSessionUnusable(error)) {
            WaitHandoff::handOff(); // stopping a tree may take its grace period
            // Out of the lane first, so that a cancellation or invalidate() arriving now no longer
            // finds it.
            forget(session);
            session->terminate();
        }
        throw;
    }
}

MCPRouterSessionLane::Session MCPRouterSessionLane::startedSession(
    const std::shared_ptr<MCPRouterCancellationToken>& cancellation, const Factory& factory) {
    {
        std::lock_guard guard(stateLock_);
        if (session_) return session_;
    }
    // Starting reads the keyring and waits for the server's handshake.
    WaitHandoff::handOff();
    Session session = factory();
    {
        std::lock_guard guard(stateLock_);
        // Stored before start(), so that a cancellation during the handshake finds the session.
        session_ = session;
    }
    // A cancellation that came before the session was stored found the lane empty and did nothing;
    // it is caught here.
    if (cancellation->isCancelled()) {
        session->cancelCurrentRequest();
        forget(session);
        throw MCPSessionError::cancelled(serverName_);
    }
    try {
        session->start();
    } catch (...) {
        forget(session);
        session->terminate();
        throw;
    }
    touch();
    return session;
}

void MCPRouterSessionLane::cancelCurrentRequest() {
    if (Session session = takeSession()) session->cancelCurrentRequest();
}

void MCPRouterSessionLane::invalidate() {
    // Does not wait for operationLock_, so a request in progress may have its session ended under
    // it.
    if (Session session = takeSession()) session->terminate();
}

bool MCPRouterSessionLane::closeIfIdle(TimePoint now, double idleSeconds) {
    // A lane with a request in progress is not idle, and the caller is not made to wait for it.
    std::unique_lock operationGuard(operationLock_, std::try_to_lock);
    if (!operationGuard.owns_lock()) return false;
    Session session;
    {
        std::lock_guard guard(stateLock_);
        if (!session_) return false;
        // With idleSeconds at 300, a session last used 299 seconds ago stays and one at exactly
        // 300 is closed.
        if (std::chrono::duration<double>(now - lastUsed_).count() < idleSeconds) return false;
        session = std::move(session_);
        session_ = nullptr;
    }
    WaitHandoff::handOff();
    // operationLock_ is still held, so a new request waits until the old session has been
    // terminated.
    session->terminate();
    return true;
}

MCPRouterSessionLane::Session MCPRouterSessionLane::takeSession() {
    // Of several callers at once, one gets the session and the others an empty one, so they do
    // nothing.
    std::lock_guard guard(stateLock_);
    Session session = std::move(session_);
    session_ = nullptr;
    return session;
}

void MCPRouterSessionLane::forget(const Session& session) {
    std::lock_guard guard(stateLock_);
    if (session_ == session) session_ = nullptr;
}

void MCPRouterSessionLane::touch() {
    std::lock_guard guard(stateLock_);
    lastUsed_ = now_();
}

} // namespace velmo
