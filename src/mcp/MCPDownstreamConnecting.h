#pragma once

#include "mcp/MCPResultText.h"
#include "platform/JSONDepth.h"
#include "platform/JSONText.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// What the router needs of a connection to one downstream MCP server,
// whether it runs as a child process or is reached over HTTP. Every
// operation blocks its caller; timeouts are in seconds. Failures are
// MCPSessionError.
class MCPDownstreamConnecting {
public:
    virtual ~MCPDownstreamConnecting() = default;

    virtual const std::string& serverName() const = 0;
    // Connects and performs the initialize handshake.
    virtual void start() = 0;
    // The server's tools, each the JSON object it sent.
    virtual std::vector<nlohmann::json> listTools(double timeout) = 0;
    // The call's "result" object; a tool's own failure is inside it.
    virtual nlohmann::json callTool(const std::string& name, const nlohmann::json& arguments, double timeout) = 0;
    // The same call for a relay: the arguments are the compact JSON text of
    // an object, and the result comes back as compact JSON text, so that a
    // connection that has both as text need not parse and write them again.
    virtual MCPResultText callToolRaw(const std::string& name, std::string_view argumentsJSON, double timeout) {
        return MCPResultText(JSONText::compact(callTool(name, JSONDepth::parseBounded(argumentsJSON), timeout)));
    }
    // Ends the connection as terminate() does, from any thread, while
    // another thread may be waiting in an operation; the owner then
    // discards the connection and makes a new one.
    virtual void cancelCurrentRequest() = 0;
    // Ends the connection for good; never fails.
    virtual void terminate() = 0;
    // True when every wait of its operations hands a pending WaitHandoff
    // on first, or watches it; otherwise it is handed on before them.
    virtual bool honoursWaitHandoff() const { return false; }
};

} // namespace velmo
