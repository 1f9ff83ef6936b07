#pragma once

#include "mcp/MCPDownstreamConnecting.h"
#include "mcp/MCPLineReader.h"

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class MCPChildProcess;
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
    // Splices the arguments into the request as they are, and cuts the
    // result out of the reply without parsing it when the server wrote it
    // compactly (as most do); otherwise the result is written anew.
    MCPResultText callToolRaw(const std::string& name, std::string_view argumentsJSON, double timeout) override;
    void cancelCurrentRequest() override;
    void terminate() override;
    // It waits only on its pipes, watching the handoff there.
    bool honoursWaitHandoff() const override { return true; }
    // Each wait for a reply looks at the pipe awake for up to `span` before
    // it sleeps (MCPLineReader::lookAwakeFirst). Set before start().
    void lookAwakeForReplies(std::chrono::microseconds span) { replyAwakeSpan_ = span; }

    static constexpr std::size_t maximumLineBytes = 32 * 1024 * 1024;
    static constexpr double initializeTimeout = 15.0;

private:
    struct Connection {
        std::shared_ptr<MCPChildProcess> process;
        std::shared_ptr<MCPLineReader> reader;
        std::shared_ptr<PipeReadabilityHandler> stderrDrain;
    };

    using TextPieces = std::initializer_list<std::string_view>;

    // A reply to one of our requests.
    struct Reply {
        // The whole message; when `resultText` is set, its "result" is an
        // empty object standing in for it, or the message is empty when it
        // was known to be the plain reply to our request without parsing.
        nlohmann::json message;
        // The result object as compact JSON text.
        std::optional<MCPResultText> resultText;
    };

    void launch();
    nlohmann::json request(const std::string& method, const nlohmann::json& params, double timeout);
    // `params` are the pieces of the params object's compact text.
    Reply exchange(const std::string& method, TextPieces params, double timeout, bool keepResultAsText);
    // tools/call with the arguments' compact text; an error reply fails.
    Reply toolCall(const std::string& name, std::string_view argumentsJSON, double timeout, bool keepResultAsText);
    void notify(const std::string& method);
    // Writes one line, given in pieces, to the child, reading its output
    // while the pipe is full.
    static bool send(const Connection& connection, std::span<const std::string_view> line);
    Reply awaitReply(const Connection& connection, std::int64_t id, const std::string& method,
                     std::chrono::steady_clock::time_point deadline, bool keepResultAsText);
    // The line as the reply to request `id`; none when it is something else.
    // Throws rejectedTooDeep for a line nested deeper than JSON may be here.
    std::optional<Reply> replyIn(MCPLineReader::Line line, const nlohmann::json& id, bool keepResultAsText) const;
    static void close(Connection& connection);

    const std::string serverName_;
    const std::string command_;
    const std::vector<std::string> arguments_;
    const std::string workingDirectory_;
    const std::map<std::string, std::string> environment_;
    std::chrono::microseconds replyAwakeSpan_{0};

    std::mutex stateLock_;
    Connection connection_;
    std::int64_t nextRequestID_ = 1;
    bool cancelRequested_ = false;
};

} // namespace velmo
