#pragma once

#include "platform/UserFacingError.h"

#include <string>

namespace velmo {

// The error of every MCP session; each sentence names the server first.
class MCPSessionError : public UserFacingError {
public:
    enum class Kind { notStarted, startFailed, timedOut, rejected, cancelled };

    static MCPSessionError notStarted(const std::string& server);
    // The same case and text, for a session found stopped before anything
    // of the request was written: the server cannot have acted on it, so a
    // caller may send it again on a fresh session.
    static MCPSessionError notStartedBeforeSending(const std::string& server);
    static MCPSessionError startFailed(const std::string& server, const std::string& detail);
    static MCPSessionError timedOut(const std::string& server, const std::string& method);
    static MCPSessionError rejected(const std::string& server, const std::string& message);
    static MCPSessionError cancelled(const std::string& server);
    // A rejection whose detail is `responseTooDeep`.
    static MCPSessionError rejectedTooDeep(const std::string& server);

    // "MCP response nests deeper than 512 levels.": a reply no reader may
    // take, told apart from one that is merely not JSON.
    static std::string responseTooDeep();

    Kind kind() const { return kind_; }
    const std::string& serverName() const { return serverName_; }
    // The second payload: the launch detail, the method or the peer's message;
    // empty for the cases that carry none.
    const std::string& detail() const { return detail_; }
    // True only when the server is known never to have received the request.
    bool requestWasNotSent() const { return requestWasNotSent_; }

private:
    MCPSessionError(Kind kind, std::string server, std::string detail, bool requestWasNotSent = false);
    static std::string describe(Kind kind, const std::string& server, const std::string& detail);

    Kind kind_;
    std::string serverName_;
    std::string detail_;
    bool requestWasNotSent_;
};

} // namespace velmo
