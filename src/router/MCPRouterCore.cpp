/*
 * Turns one JSON-RPC message into at most one reply. A static table maps the method name to a
 * handler; except for a cancellation, the server list is refreshed when due and idle sessions are
 * closed before the handler runs. Running tool calls are kept in inFlight_ by canonical id, so
 * that a cancellation, a reused id or a shutdown can reach their tokens. Those tokens and the
 * lanes are collected under stateLock_ but cancelled and invalidated only after it is released.
 */
#include "router/MCPRouterCore.h"

#include "mcp/MCPProtocolVersion.h"
#include "mcp/MCPRequestID.h"
#include "platform/WaitHandoff.h"

#include <utility>

namespace velmo {

using nlohmann::json;

namespace {

// The result points into `object` and lives no longer than it. A key holding JSON null still gives
// a pointer, so a null id counts as present while a missing one does not.
const json* member(const json& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) return nullptr;
    return &object.at(key);
}

const json* objectMember(const json& object, const char* key) {
    const json* value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

std::optional<std::string> canonicalID(const json* id) {
    if (!id) return std::nullopt;
    return MCPRequestID::canonical(*id);
}

std::optional<MCPRouterReply> plainReply(std::optional<json> message) {
    if (!message) return std::nullopt;
    return MCPRouterReply{std::move(*message), std::nullopt, std::nullopt, nullptr};
}

constexpr const char* instructions =
    "Routes tool calls to locally managed MCP servers. Use search_tools to find a capability, then execute_tool to "
    "run it.";

} // namespace

MCPRouterCore::MCPRouterCore(Configuration configuration)
    : sessionFactory_(std::move(configuration.sessionFactory)),
      serverLoader_(std::move(configuration.serverLoader)),
      activityLog_(std::move(configuration.activityLog)),
      debugLog_(std::move(configuration.debugLog)),
      schemaCache_(std::move(configuration.schemaCache)),
      reloadInterval_(configuration.reloadInterval),
      idleSessionTimeout_(configuration.idleSessionTimeout),
      now_(std::move(configuration.now)),
      toolListTimeout_(configuration.toolListTimeout),
      toolCallTimeout_(configuration.toolCallTimeout) {
    // Runs without stateLock_, since no other thread can use this object before its constructor
    // returns.
    adoptServers(std::move(configuration.servers));
}

std::optional<json> MCPRouterCore::handle(const json& message) {
    auto answer = reply(message);
    if (!answer) return std::nullopt;
    return std::move(*answer).toJSON();
}

std::optional<MCPRouterReply> MCPRouterCore::reply(const json& message) {
    return reply(MCPRouterMessage{message, std::nullopt, std::nullopt, nullptr});
}

// What a handler gets of one message.
struct MCPRouterCore::MethodCall {
    // These pointers reach into the received message, so a handler may use them only while that
    // message lives.
    const json* id;
    const json* params; // none unless an object
    const std::string_view* toolArguments;
};

struct MCPRouterCore::Method {
    std::optional<MCPRouterReply> (*handle)(MCPRouterCore& core, const MethodCall& call);
    // A cancellation is handled at once; every other message first reloads
    // the server list when it is due and closes idle sessions.
    bool checksServers = true;
};

const std::map<std::string, MCPRouterCore::Method, std::less<>>& MCPRouterCore::methods() {
    // Built once, on first use, and only read afterwards, so threads can share it without a lock.
    // std::less<> lets a string_view be looked up without building a string.
    static const std::map<std::string, Method, std::less<>> table{
        {"initialize",
         {[](MCPRouterCore& core, const MethodCall& call) {
             return plainReply(core.handleInitialize(call.id, call.params));
         }}},
        {"notifications/initialized",
         {[](MCPRouterCore&, const MethodCall&) -> std::optional<MCPRouterReply> { return std::nullopt; }}},
        {"notifications/cancelled",
         {[](MCPRouterCore& core, const MethodCall& call) -> std::optional<MCPRouterReply> {
              // Without object params this passes null, which cancelRequest() ignores.
              core.cancelRequest(call.params ? member(*call.params, "requestId") : nullptr);
              return std::nullopt;
          },
          false}},
        {"ping",
         {[](MCPRouterCore&, const MethodCall& call) { return plainReply(response(call.id, json::object())); }}},
        {"tools/list",
         {[](MCPRouterCore&, const MethodCall& call) {
             return plainReply(response(call.id, {{"tools", routerToolDefinitions()}}));
         }}},
        {"tools/call",
         {[](MCPRouterCore& core, const MethodCall& call) {
             return core.handleToolsCall(call.id, call.params, call.toolArguments);
         }}},
    };
    return table;
}

std::optional<MCPRouterReply> MCPRouterCore::reply(const MCPRouterMessage& received) {
    auto answer = replyRecordingLater(received);
    // Emptied before it runs, so the returned reply carries no record that a caller could run a
    // second time.
    if (answer && answer->record) std::exchange(answer->record, nullptr)();
    return answer;
}

std::optional<MCPRouterReply> MCPRouterCore::replyRecordingLater(const MCPRouterMessage& received) {
    const json& message = received.value;
    // A missing or non-string method becomes an empty name, which the table lacks: the message
    // gets error -32601 if it has an id, and no reply otherwise.
    const json* methodValue = member(message, "method");
    const std::string_view method = methodValue && methodValue->is_string()
                                        ? std::string_view(methodValue->get_ref<const std::string&>())
                                        : std::string_view();
    const MethodCall call{member(message, "id"), objectMember(message, "params"),
                          received.toolArguments ? &*received.toolArguments : nullptr};

    const auto entry = methods().find(method);
    // An unknown method has no entry to ask, so it takes the refresh as well; the end test must
    // come first.
    if (entry == methods().end() || entry->second.checksServers) {
        refreshServersIfNeeded();
        reapIdleSessions();
    }
    std::optional<MCPRouterReply> answer;
    if (entry != methods().end())
        answer = entry->second.handle(*this, call);
    else if (call.id)
        answer = plainReply(errorResponse(call.id, -32601, "Method not supported: " + std::string(method)));
    if (answer) answer->idText = received.idText;
    return answer;
}

std::optional<json> MCPRouterCore::handleInitialize(const json* id, const json* params) {
    if (params) {
        const json* clientInfo = objectMember(*params, "clientInfo");
        const json* name = clientInfo ? member(*clientInfo, "name") : nullptr;
        // A client that gives no name as a string leaves the earlier one in place, at first
        // "unknown client".
        if (name && name->is_string()) {
            std::lock_guard guard(stateLock_);
            clientName_ = name->get<std::string>();
        }
    }
    json result = {
        {"protocolVersion", MCPProtocolVersion::negotiated(params ? member(*params, "protocolVersion") : nullptr)},
        {"capabilities", {{"tools", json::object()}}},
        {"serverInfo", {{"name", "Velmo Router"}, {"version", "1.0"}}},
        {"instructions", instructions},
    };
    return response(id, std::move(result));
}

std::optional<MCPRouterReply> MCPRouterCore::handleToolsCall(const json* id, const json* params,
                                                             const std::string_view* toolArguments) {
    static const json noParams = json::object();
    // Registered before the work starts, so that a cancellation arriving on another thread
    // meanwhile finds the token. Both the normal and the throwing path remove it again.
    Token token = registerRequest(id);
    std::optional<MCPRouterReply> reply;
    try {
        reply = handleToolCall(id, params ? *params : noParams, token, toolArguments);
    } catch (...) {
        forgetRequest(id, token);
        throw;
    }
    // A cancellation that lands after this test no longer drops the reply here.
    if (token->isCancelled()) {
        // No reply goes out, but the call is recorded all the same.
        if (reply->record) reply->record();
        reply.reset();
    }
    forgetRequest(id, token);
    return reply;
}

void MCPRouterCore::forgetRequest(const json* id, const Token& token) {
    auto key = canonicalID(id);
    if (!key) return;
    std::lock_guard guard(stateLock_);
    // Only this very token: a newer request with the same id keeps its entry.
    if (auto found = inFlight_.find(*key); found != inFlight_.end() && found->second == token) inFlight_.erase(found);
}

MCPRouterCore::Token MCPRouterCore::registerRequest(const json* id) {
    auto token = std::make_shared<MCPRouterCancellationToken>();
    auto key = canonicalID(id);
    // Without a canonical id the call still gets a token, but one that is not in inFlight_, so
    // neither cancelRequest() nor shutdown() reaches it.
    if (!key) return token;
    Token replaced;
    {
        std::lock_guard guard(stateLock_);
        // Creates an empty slot for a new key, so `replaced` is set only when a call is still
        // registered under this id.
        auto& slot = inFlight_[*key];
        replaced = std::move(slot);
        slot = token;
    }
    // A second call under the same id supersedes the first, whose reply
    // the client could no longer tell apart; stopping its session may take
    // a while.
    if (replaced) {
        // If this thread still holds a duty such as reading standard input, it passes it on before
        // it may wait; otherwise this does nothing.
        WaitHandoff::handOff();
        replaced->cancel();
    }
    return token;
}

void MCPRouterCore::cancelRequest(const json* id) {
    auto key = canonicalID(id);
    if (!key) return;
    Token token;
    {
        std::lock_guard guard(stateLock_);
        auto found = inFlight_.find(*key);
        // A call that has already finished, or an id never seen, is ignored and leaves no log
        // entry.
        if (found == inFlight_.end()) return;
        // Sharing ownership keeps the token alive if the call ends and is forgotten before
        // cancel() runs. The entry itself stays for handleToolsCall() to remove.
        token = found->second;
    }
    record("request_cancelled");
    token->cancel();
}

void MCPRouterCore::shutdown() {
    std::vector<std::shared_ptr<MCPRouterSessionLane>> lanes;
    std::vector<Token> tokens;
    {
        std::lock_guard guard(stateLock_);
        if (isShuttingDown_) return;
        isShuttingDown_ = true;
        // Moved out under the lock so that the slow stopping below happens without it; the maps
        // are then cleared of the emptied pointers.
        for (auto& [key, lane] : sessionLanes_) lanes.push_back(std::move(lane));
        for (auto& [key, token] : inFlight_) tokens.push_back(std::move(token));
        sessionLanes_.clear();
        toolCache_.clear();
        inFlight_.clear();
    }
    // Tokens go first: a call that fails because its lane was stopped then finds its token
    // cancelled, and handleToolsCall() drops the reply instead of sending an error.
    for (const auto& token : tokens) token->cancel();
    for (const auto& lane : lanes) lane->invalidate();
    record("router_shutdown", {{"sessions", std::to_string(lanes.size())}});
}

json MCPRouterCore::response(const json* id, json result) {
    // Member by member: every reply passes here, and an initializer list
    // copies each value once more.
    json message(json::value_t::object);
    message["jsonrpc"] = "2.0";
    // An absent id and an explicit null both come out as null.
    message["id"] = id ? *id : json(nullptr);
    message["result"] = std::move(result);
    return message;
}

json MCPRouterCore::errorResponse(const json* id, int code, std::string message) {
    return {{"jsonrpc", "2.0"},
            {"id", id ? *id : json(nullptr)},
            {"error", {{"code", code}, {"message", std::move(message)}}}};
}

// Returns a copy, because an "initialize" on another thread may replace the name once the lock is
// released.
std::string MCPRouterCore::clientName() const {
    std::lock_guard guard(stateLock_);
    return clientName_;
}

void MCPRouterCore::record(std::string_view event, const RouterDebugLog::Fields& fields) const {
    if (debugLog_) debugLog_->record(event, fields);
}

} // namespace velmo
