#pragma once

#include "mcp/MCPDownstreamConnecting.h"
#include "platform/HTTPClient.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The client side of one remote MCP server over Streamable HTTP: every
// JSON-RPC message is one POST to the server's URL, answered by one JSON
// object or by an event stream whose "data:" lines carry messages. Never
// opens a GET stream, never sends DELETE, follows no redirects. Operations
// block the calling thread; cancelCurrentRequest() and terminate() may come
// from any thread and take effect within 0.1 seconds.
class MCPRemoteSession final : public MCPDownstreamConnecting {
public:
    // Built afresh for every POST; may throw, which fails that POST before
    // anything is sent.
    using CredentialHeaders = std::function<std::map<std::string, std::string>()>;

    // `headers` are sent only when there is no `credentialHeaders`. A
    // `budget` (seconds) bounds start() and listTools() together. The
    // transport "sse", in any letter case, is refused on every operation.
    MCPRemoteSession(std::string serverName, std::string url, std::map<std::string, std::string> headers = {},
                     std::function<bool()> isCancelled = {}, std::optional<double> budget = std::nullopt,
                     std::string protocolTransport = "streamable-http", CredentialHeaders credentialHeaders = {});
    MCPRemoteSession(const MCPRemoteSession&) = delete;
    MCPRemoteSession& operator=(const MCPRemoteSession&) = delete;

    const std::string& serverName() const override { return serverName_; }
    // initialize, then notifications/initialized.
    void start() override;
    // Pages through "nextCursor" (at most 100 pages, no repeated cursor).
    std::vector<nlohmann::json> listTools(double timeout) override;
    nlohmann::json callTool(const std::string& name, const nlohmann::json& arguments, double timeout) override;
    void cancelCurrentRequest() override;
    // Forgets the session id and fails every later request as cancelled.
    void terminate() override;

    // Posts a client's message unchanged and returns the server's reply to
    // it; none for a notification or a reply, whose answer is not read.
    // Error replies are returned like any other. Throws MCPSessionError,
    // and HTTPError (timed out, cancelled, transport) unchanged.
    std::optional<nlohmann::json> forward(const nlohmann::json& message, double timeout);

    // The message of an event stream whose id matches `id`; none when there
    // is none or the body is not UTF-8.
    static std::optional<nlohmann::json> responseFromEventStream(const std::string& body, const nlohmann::json& id);

    static constexpr double initializeTimeout = 30.0;
    static constexpr double notificationTimeout = 5.0;
    static constexpr int maximumToolPages = 100;

private:
    using Clock = std::chrono::steady_clock;

    nlohmann::json request(const std::string& method, const nlohmann::json& params, double timeout);
    void notify(const std::string& method);
    HTTPResponse post(const nlohmann::json& message, double timeout);
    HTTPRequest preparedRequest(std::string body);
    void refuseLegacyTransport() const;
    void throwIfCancelledAfterReply();
    bool isCancelled();
    void noteInitializeReply(const nlohmann::json& reply);
    double allowance(double wanted) const;

    const std::string serverName_;
    const std::string url_;
    const std::map<std::string, std::string> extraHeaders_;
    const std::function<bool()> externalIsCancelled_;
    const std::optional<Clock::time_point> deadline_;
    const std::string protocolTransport_;
    const CredentialHeaders credentialHeaders_;

    std::mutex stateLock_;
    std::optional<std::string> sessionID_;
    std::optional<std::string> protocolVersion_;
    std::int64_t nextRequestID_ = 1;
    bool requestCancelled_ = false;
};

} // namespace velmo
