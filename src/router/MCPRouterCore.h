#pragma once

#include "mcp/MCPDownstreamConnecting.h"
#include "router/MCPRouterCancellationToken.h"
#include "router/MCPRouterMessage.h"
#include "router/MCPRouterReply.h"
#include "router/MCPRouterSessionLane.h"
#include "router/RoutedActivityLog.h"
#include "router/RouterDebugLog.h"
#include "router/ToolSchemaCache.h"
#include "workspace/CanonicalMCPServer.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The heart of one router process: answers the client's JSON-RPC messages,
// keeps the workspace's server list current, and runs the three router
// tools over one lane per downstream server. Shared by the reader, the
// request workers and the lifecycle thread.
//
// Locks: stateLock_ guards the fields below it and is never held across a
// downstream call, a log write or a cancellation handler, nor together
// with a lane's or a token's lock. The reload only ever tries reloadLock_.
class MCPRouterCore {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Session = MCPRouterSessionLane::Session;
    using Token = std::shared_ptr<MCPRouterCancellationToken>;
    using SessionFactory = std::function<Session(const CanonicalMCPServer&)>;
    using ServerLoader = std::function<std::vector<CanonicalMCPServer>()>;

    struct Configuration {
        std::vector<CanonicalMCPServer> servers;
        SessionFactory sessionFactory = keychainSessionFactory;
        std::optional<RoutedActivityLog> activityLog;
        std::optional<RouterDebugLog> debugLog;
        ToolSchemaCache schemaCache;
        ServerLoader serverLoader; // none: the list never changes
        double reloadInterval = 5.0;
        double idleSessionTimeout = 600.0;
        std::function<TimePoint()> now = [] { return std::chrono::system_clock::now(); };
        // The limits of the two downstream operations, in seconds.
        double toolListTimeout = 20.0;
        double toolCallTimeout = 60.0;
    };

    explicit MCPRouterCore(Configuration configuration);
    MCPRouterCore(const MCPRouterCore&) = delete;
    MCPRouterCore& operator=(const MCPRouterCore&) = delete;

    // Request handling. Ids are passed as the message carried them; a null
    // pointer is an absent id, answered as JSON null.

    // The reply to write for one message, or none.
    std::optional<nlohmann::json> handle(const nlohmann::json& message);
    // The same, with a downstream result's text kept for writing.
    std::optional<MCPRouterReply> reply(const nlohmann::json& message);
    // The same for a message as the reader passes it on, tool arguments
    // kept as text. The call is recorded before it returns.
    std::optional<MCPRouterReply> reply(const MCPRouterMessage& message);
    // The same, the call's record left to the caller: it runs the reply's
    // `record` once the reply is written.
    std::optional<MCPRouterReply> replyRecordingLater(const MCPRouterMessage& message);
    // Cancels running tool calls and stops every downstream session; only
    // the first call does anything.
    void shutdown();

    Token registerRequest(const nlohmann::json* id);
    void cancelRequest(const nlohmann::json* id);

    static nlohmann::json response(const nlohmann::json* id, nlohmann::json result);
    static nlohmann::json errorResponse(const nlohmann::json* id, int code, std::string message);

    std::string clientName() const;

    // The server set, lanes and sessions.

    // Enabled servers other than the router's own entry, in list order.
    std::vector<CanonicalMCPServer> routableServers() const;
    // Reloads the list at most every reloadInterval seconds and drops the
    // lanes and cached tools of every server whose definition changed.
    void refreshServersIfNeeded();
    // Closes the sessions unused for idleSessionTimeout seconds.
    void reapIdleSessions();

    // The key of lanes and cached tools: case and accents folded, so names
    // that differ only there are one server to the router.
    static std::string foldedKey(std::string_view serverName);
    // One server's definition, shared by the maps that hold it and by the
    // calls that use it, so that a call copies and compares no definition.
    using Definition = std::shared_ptr<const CanonicalMCPServer>;
    // Later servers replace earlier ones of the same key.
    static std::map<std::string, Definition> serversByKey(const std::vector<Definition>& servers);

    template <typename Value>
    Value withSession(const CanonicalMCPServer& server, const Token& cancellation,
                      const std::function<Value(MCPDownstreamConnecting&)>& operation) {
        return lane(server)->perform(cancellation, sessionFactoryFor(server), operation);
    }

    // A new, not yet started session for the server: a child process with
    // the server's keyring secrets in its environment, or a remote session.
    static Session keychainSessionFactory(const CanonicalMCPServer& server);

    // The router tools.

    static const nlohmann::json& routerToolDefinitions();
    // What a routed client pays in context for the definitions: the length
    // of their compact JSON text.
    static std::int64_t routerSurfaceBytes();
    // The whole reply to one "tools/call". `toolArguments`, when given, is
    // the compact text of the arguments execute_tool passes on, and stands
    // for the params' own.
    MCPRouterReply handleToolCall(const nlohmann::json* id, const nlohmann::json& params, const Token& cancellation,
                                  const std::string_view* toolArguments = nullptr);

private:
    struct ToolOutcome;
    struct MethodCall;
    struct Method;

    // The one table from JSON-RPC method name to handler that reply()
    // dispatches through.
    static const std::map<std::string, Method, std::less<>>& methods();

    std::optional<nlohmann::json> handleInitialize(const nlohmann::json* id, const nlohmann::json* params);
    std::optional<MCPRouterReply> handleToolsCall(const nlohmann::json* id, const nlohmann::json* params,
                                                  const std::string_view* toolArguments);
    void forgetRequest(const nlohmann::json* id, const Token& token);

    // The routable servers with one definition per folded key, the one that
    // owns the key's lane and cached tools.
    std::vector<CanonicalMCPServer> reachableServers() const;
    // Among the routable servers, the definition owning the key of the
    // first whose name is `name` ignoring letter case: execute_tool's server.
    Definition routableServerNamed(const std::string& name) const;
    // Replaces the list and the maps kept with it; under stateLock_.
    void adoptServers(std::vector<CanonicalMCPServer> servers);
    std::shared_ptr<MCPRouterSessionLane> lane(const CanonicalMCPServer& server);
    MCPRouterSessionLane::Factory sessionFactoryFor(const CanonicalMCPServer& server) const;
    void record(std::string_view event, const RouterDebugLog::Fields& fields = {}) const;

    std::string listAvailableServers() const;
    std::string searchTools(const std::string& query, const Token& cancellation);
    // The downstream result as compact JSON text; `argumentsJSON` is the
    // compact text of the arguments.
    MCPResultText executeTool(const std::string& serverArgument, const std::string& toolArgument,
                            std::string_view argumentsJSON, const Token& cancellation);
    std::vector<nlohmann::json> cachedTools(const CanonicalMCPServer& server, const Token& cancellation);
    // `delivered` is false afterwards only when the server is known never
    // to have received the call.
    MCPResultText callOnce(const CanonicalMCPServer& server, const std::string& tool, std::string_view argumentsJSON,
                         const Token& cancellation, bool& delivered);
    void dropSessionAndTools(const CanonicalMCPServer& server);
    // The record of one router tool call, to run once its reply is written.
    std::function<void()> toolCallRecord(std::string action, const ToolOutcome& outcome, TimePoint started,
                                         std::optional<std::string> serverArgument,
                                         std::optional<std::string> toolArgument);
    void logToolCall(const std::string& action, bool ok, std::optional<std::int64_t> bytes, std::int64_t milliseconds,
                     const std::optional<std::string>& serverArgument, const std::optional<std::string>& toolArgument);
    static nlohmann::json toolErrorResult(const std::string& message);

    const SessionFactory sessionFactory_;
    const ServerLoader serverLoader_;
    const std::optional<RoutedActivityLog> activityLog_;
    const std::optional<RouterDebugLog> debugLog_;
    const ToolSchemaCache schemaCache_;
    const double reloadInterval_;
    const double idleSessionTimeout_;
    const std::function<TimePoint()> now_;
    const double toolListTimeout_;
    const double toolCallTimeout_;

    std::mutex reloadLock_;
    mutable std::mutex stateLock_;
    std::vector<CanonicalMCPServer> servers_;
    // serversByKey of servers_ and of its routable servers, kept with it: a
    // call finds its definition without folding every name again.
    std::map<std::string, Definition> owners_;
    std::map<std::string, Definition> routableOwners_;
    std::map<std::string, std::shared_ptr<MCPRouterSessionLane>> sessionLanes_;
    std::map<std::string, std::vector<nlohmann::json>> toolCache_;
    std::string clientName_ = "unknown client";
    std::map<std::string, Token> inFlight_;
    std::optional<TimePoint> lastReloadCheck_; // none: never, so the first message checks
    bool isShuttingDown_ = false;
};

} // namespace velmo
