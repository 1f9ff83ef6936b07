/*
 * Builds the errors of MCP sessions: a named factory picks the kind, the private constructor has
 * describe turn kind, server and detail into the sentence shown to the user, and the parts are
 * kept beside it for callers that branch on them.
 */
#include "MCPSessionError.h"

#include "platform/JSONDepth.h"

namespace velmo {

// The base is initialized before the members, so describe reads server and detail while they are
// still whole; the moves that empty them come after.
MCPSessionError::MCPSessionError(Kind kind, std::string server, std::string detail, bool requestWasNotSent)
    : UserFacingError(describe(kind, server, detail)),
      kind_(kind), serverName_(std::move(server)), detail_(std::move(detail)), requestWasNotSent_(requestWasNotSent) {}

std::string MCPSessionError::describe(Kind kind, const std::string& server, const std::string& detail) {
    switch (kind) {
    case Kind::notStarted: return server + " is not running.";
    case Kind::startFailed: return server + " could not be started: " + detail;
    // Here detail is the method name, so "files" and "tools/list" give "files did not answer
    // tools/list before the timeout."
    case Kind::timedOut: return server + " did not answer " + detail + " before the timeout.";
    case Kind::rejected: return server + " rejected the request: " + detail;
    case Kind::cancelled: return "Health check for " + server + " was cancelled.";
    }
    // Reached just for a value outside the enumerators; it gives the function a result on that
    // path too.
    return server;
}

MCPSessionError MCPSessionError::notStarted(const std::string& server) {
    return {Kind::notStarted, server, {}};
}

MCPSessionError MCPSessionError::notStartedBeforeSending(const std::string& server) {
    return {Kind::notStarted, server, {}, true};
}

MCPSessionError MCPSessionError::startFailed(const std::string& server, const std::string& detail) {
    return {Kind::startFailed, server, detail};
}

MCPSessionError MCPSessionError::timedOut(const std::string& server, const std::string& method) {
    return {Kind::timedOut, server, method};
}

MCPSessionError MCPSessionError::rejected(const std::string& server, const std::string& message) {
    return {Kind::rejected, server, message};
}

MCPSessionError MCPSessionError::cancelled(const std::string& server) {
    return {Kind::cancelled, server, {}};
}

MCPSessionError MCPSessionError::rejectedTooDeep(const std::string& server) {
    return rejected(server, responseTooDeep());
}

std::string MCPSessionError::responseTooDeep() {
    return "MCP response nests deeper than " + std::to_string(JSONDepth::maximum) + " levels.";
}

} // namespace velmo
