#pragma once

#include "platform/UserFacingError.h"

#include <string>

namespace velmo {

// The error of every MCP session; each sentence names the server first.
class MCPSessionError : public UserFacingError {
public:
    enum class Kind { notStarted, startFailed, timedOut, rejected, cancelled };

    static MCPSessionError notStarted(const std::string& server);
    static MCPSessionError startFailed(const std::string& server, const std::string& detail);
    static MCPSessionError timedOut(const std::string& server, const std::string& method);
    static MCPSessionError rejected(const std::string& server, const std::string& message);
    static MCPSessionError cancelled(const std::string& server);

    Kind kind() const { return kind_; }
    const std::string& serverName() const { return serverName_; }
    // The second payload: the launch detail, the method or the peer's message;
    // empty for the cases that carry none.
    const std::string& detail() const { return detail_; }

private:
    MCPSessionError(Kind kind, std::string server, std::string detail);
    static std::string describe(Kind kind, const std::string& server, const std::string& detail);

    Kind kind_;
    std::string serverName_;
    std::string detail_;
};

} // namespace velmo
