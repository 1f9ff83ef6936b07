#pragma once

#include "mcp/MCPDownstreamConnecting.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmo {

class MCPChildProcess;
class MCPLineReader;
class PipeReadabilityHandler;

// The client side of one MCP server run as a child process, speaking
// newline-delimited JSON-RPC 2.0 on its standard input and output. One
// request at a time; terminate() from any thread.
class MCPDownstreamSession final : public MCPDownstreamConnecting {
public:
    // `command` that begins with "/" is run as it is; anything else through
    // /usr/bin/env, so that the child's PATH finds it. `environment` is laid
    // over this process's environment. An empty working directory inherits
    // ours. Nothing starts until start().
    MCPDownstreamSession(std::string serverName, std::string command, std::vector<std::string> arguments,
                         std::string workingDirectory, std::map<std::string, std::string> environment);
    // Stops a child that is still running, with its whole tree.
    ~MCPDownstreamSession() override;
    MCPDownstreamSession(const MCPDownstreamSession&) = delete;
    MCPDownstreamSession& operator=(const MCPDownstreamSession&) = delete;

    const std::string& serverName() const override { return serverName_; }
    void start() override;
    // Follows "nextCursor" page by page until the server gives none; the
    // timeout covers all pages together.
    std::vector<nlohmann::json> listTools(double timeout) override;
    nlohmann::json callTool(const std::string& name, const nlohmann::json& arguments, double timeout) override;
    void cancelCurrentRequest() override;
    void terminate() override;

    static constexpr std::size_t maximumLineBytes = 32 * 1024 * 1024;
    static constexpr double initializeTimeout = 15.0;

private:
    struct Connection {
        std::shared_ptr<MCPChildProcess> process;
        std::shared_ptr<MCPLineReader> reader;
        std::shared_ptr<PipeReadabilityHandler> stderrDrain;
    };

    void launch();
    nlohmann::json request(const std::string& method, const nlohmann::json& params, double timeout);
    void notify(const std::string& method);
    nlohmann::json awaitReply(const Connection& connection, std::int64_t id, const std::string& method,
                              std::chrono::steady_clock::time_point deadline);
    static void close(Connection& connection);

    const std::string serverName_;
    const std::string command_;
    const std::vector<std::string> arguments_;
    const std::string workingDirectory_;
    const std::map<std::string, std::string> environment_;

    std::mutex stateLock_;
    Connection connection_;
    std::int64_t nextRequestID_ = 1;
    bool cancelRequested_ = false;
};

} // namespace velmo
