// The three tools a routed client sees instead of every server's own:
// list_available_servers, search_tools and execute_tool.
#include "router/MCPRouterCore.h"

#include "mcp/MCPSessionError.h"
#include "platform/Dates.h"
#include "platform/JSONText.h"
#include "platform/Text.h"
#include "platform/WaitHandoff.h"
#include "router/MCPRouterToolError.h"
#include "router/RouterText.h"

#include <algorithm>

namespace velmo {

using nlohmann::json;

namespace {

// Caps the tool lines of one search_tools reply over all servers together, not per server. With 63
// matches the reply lists the first 50 and ends with "and 13 more".
constexpr std::size_t maximumSearchMatches = 50;

json property(const char* type, const char* description) {
    return {{"type", type}, {"description", description}};
}

json makeToolDefinitions() {
    return json::array({
        {{"name", "list_available_servers"},
         {"description", "List the locally managed MCP servers this router can reach."},
         {"inputSchema", {{"type", "object"}, {"properties", json::object()}}}},
        {{"name", "search_tools"},
         {"description", "Search every managed server's tools by name or description. Returns matching tools with the "
                         "server that provides them."},
         {"inputSchema",
          {{"type", "object"},
           {"properties", {{"query", property("string", "Keywords to match against tool names and descriptions.")}}},
           {"required", json::array({"query"})}}}},
        {{"name", "execute_tool"},
         {"description", "Execute a tool on one of the managed servers. Use search_tools first to find the server and "
                         "tool names."},
         {"inputSchema",
          {{"type", "object"},
           {"properties",
            {{"server", property("string", "Managed server name.")},
             {"tool", property("string", "Tool name on that server.")},
             {"arguments", property("object", "Arguments passed through to the tool.")}}},
           {"required", json::array({"server", "tool"})}}}},
    });
}

// A missing member, one of another type and a parent that is not an object all give the empty
// string, so callers cannot tell them apart. A call whose "name" is the number 7 is thus answered
// as an unknown tool with an empty name.
std::string stringMember(const json& object, const char* key) {
    if (object.is_object() && object.contains(key) && object.at(key).is_string()) return object.at(key).get<std::string>();
    return {};
}

// Returns a reference to spare a copy of possibly large arguments. It points either into `object`,
// which must therefore outlive its use, or to the static empty object, which lives as long as the
// program.
const json& objectMember(const json& object, const char* key) {
    static const json none = json::object();
    if (!object.is_object()) return none;
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? *found : none;
}

// The result shape of an MCP tool call. With isError set, the failure travels inside an ordinary
// response, where the client's model can read the message, and not as a JSON-RPC error.
json textResult(const std::string& text, bool isError) {
    return {{"content", json::array({{{"type", "text"}, {"text", text}}})}, {"isError", isError}};
}

// The separator depends on the text so far, not on the position, so empty lines at the start would
// vanish. Both callers begin with a non-empty line.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

// Keeps a search match on one line, however long the tool's description is; a description without
// text gives an empty string.
std::string firstNonEmptyLine(const std::string& text) {
    for (auto& line : RouterText::lines(text))
        if (!line.empty()) return line;
    return {};
}

// Terms are plain substrings, in any order: "file" and "read" both occur in "read_file", while
// "read" and "dir" do not. No terms at all counts as a match. The caller lowercases both sides, as
// find() is case-sensitive.
bool matchesEveryTerm(const std::string& haystack, const std::vector<std::string>& terms) {
    return std::all_of(terms.begin(), terms.end(),
                       [&](const std::string& term) { return haystack.find(term) != std::string::npos; });
}

// Case is ignored, so a disabled entry "Delete_File" also covers "delete_file". Search and
// execution both decide through this function, which keeps a tool hidden from the one also refused
// by the other.
bool namesAny(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& candidate) { return Text::equalsIgnoringCase(candidate, name); });
}

// The cast cuts off fractions, so a call of 0.9 ms is logged as 0.
std::int64_t millisecondsSince(std::chrono::system_clock::time_point started) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now() - started).count();
}

} // namespace

// What a tool call came to, in one of two forms: `result` holds the JSON built here, or `result`
// is null and `serializedResult` holds a server's own text. handleToolCall() passes both on, and
// logging reads only `ok` and `bytes`.
struct MCPRouterCore::ToolOutcome {
    json result;
    bool ok = false;
    // Empty for a failure, whose log entry then has no size.
    std::optional<std::int64_t> bytes;
    std::optional<MCPResultText> serializedResult;

    // The size is that of the text in bytes, without the JSON around it; a "·" in UTF-8 counts as
    // two.
    static ToolOutcome text(const std::string& text) {
        return {textResult(text, false), true, static_cast<std::int64_t>(text.size()), std::nullopt};
    }
    static ToolOutcome failure(const std::string& message) {
        return {toolErrorResult(message), false, std::nullopt, std::nullopt};
    }
    // A downstream result, passed on as the text it came as.
    static ToolOutcome relayed(MCPResultText resultJSON) {
        // `ok` means here that the server answered. The text is not parsed, so an error flag
        // inside the server's result does not change it.
        const auto size = static_cast<std::int64_t>(resultJSON.size());
        return {nullptr, true, size, std::move(resultJSON)};
    }
};

// Built on the first call and shared from then on. C++ makes that initialization safe when threads
// meet in it, and the reference stays valid until the program ends.
const json& MCPRouterCore::routerToolDefinitions() {
    static const json definitions = makeToolDefinitions();
    return definitions;
}

std::int64_t MCPRouterCore::routerSurfaceBytes() {
    try {
        // Measures the compact encoding, without indentation. The strict handler throws on invalid
        // UTF-8, in which case the size is given as 0.
        return static_cast<std::int64_t>(
            routerToolDefinitions().dump(-1, ' ', false, json::error_handler_t::strict).size());
    } catch (const json::exception&) {
        return 0;
    }
}

json MCPRouterCore::toolErrorResult(const std::string& message) {
    return textResult(message, true);
}

// Picks the tool by name and returns the reply together with a function that logs the call;
// nothing is logged until the caller runs it. A failing search or execution becomes a result with
// isError, while an unknown tool name becomes a JSON-RPC error. When `toolArguments` is given, it
// is the JSON text to relay, and the "arguments" inside `params` are not read for it.
MCPRouterReply MCPRouterCore::handleToolCall(const json* id, const json& params, const Token& cancellation,
                                             const std::string_view* toolArguments) {
    const std::string name = stringMember(params, "name");
    const json& arguments = objectMember(params, "arguments");
    const auto started = std::chrono::system_clock::now();

    // Turns an exception from the tool into a failed outcome, so that it still gets a reply and a
    // log record like a success.
    auto outcomeOf = [&](auto&& run) {
        try {
            return run();
        } catch (const std::exception& error) {
            return ToolOutcome::failure(error.what());
        }
    };

    if (name == "list_available_servers") {
        auto outcome = ToolOutcome::text(listAvailableServers());
        auto record = toolCallRecord(name, outcome, started, std::nullopt, std::nullopt);
        return {response(id, std::move(outcome.result)), std::nullopt, std::nullopt, std::move(record)};
    }
    if (name == "search_tools") {
        auto outcome = outcomeOf([&] { return ToolOutcome::text(searchTools(stringMember(arguments, "query"), cancellation)); });
        auto record = toolCallRecord(name, outcome, started, std::nullopt, std::nullopt);
        return {response(id, std::move(outcome.result)), std::nullopt, std::nullopt, std::move(record)};
    }
    if (name == "execute_tool") {
        // An absent server name arrives as an empty string and is left to executeTool(), which
        // throws when no managed server has that name.
        const std::string server = stringMember(arguments, "server");
        const std::string tool = stringMember(arguments, "tool");
        auto outcome = outcomeOf([&] {
            // Declared outside the conditional because the view may point into it: the encoded
            // text has to live until executeTool() returns.
            std::string encoded;
            const std::string_view argumentsJSON =
                toolArguments ? *toolArguments
                              : std::string_view(encoded = JSONText::compact(objectMember(arguments, "arguments")));
            return ToolOutcome::relayed(executeTool(server, tool, argumentsJSON, cancellation));
        });
        auto record = toolCallRecord(name, outcome, started, server, tool);
        // For a relayed outcome the response is built with a null result, and the server's text
        // goes beside it in the second member.
        return {response(id, std::move(outcome.result)), std::move(outcome.serializedResult), std::nullopt,
                std::move(record)};
    }
    // The null last member means that a call to an unknown tool leaves no log record.
    return {errorResponse(id, -32602, "Unknown tool: " + name), std::nullopt, std::nullopt, nullptr};
}

std::function<void()> MCPRouterCore::toolCallRecord(std::string action, const ToolOutcome& outcome, TimePoint started,
                                                    std::optional<std::string> serverArgument,
                                                    std::optional<std::string> toolArgument) {
    // The duration is taken now, while the lambda is being made, so it covers the tool's work but
    // not the time until the record is run. Everything else is captured by value, since the
    // outcome is moved from before that; only `this` must still be alive then.
    return [this, action = std::move(action), ok = outcome.ok, bytes = outcome.bytes,
            milliseconds = millisecondsSince(started), server = std::move(serverArgument),
            tool = std::move(toolArgument)] { logToolCall(action, ok, bytes, milliseconds, server, tool); };
}

void MCPRouterCore::logToolCall(const std::string& action, bool ok, std::optional<std::int64_t> bytes,
                                std::int64_t milliseconds, const std::optional<std::string>& serverArgument,
                                const std::optional<std::string>& toolArgument) {
    const std::string client = clientName();
    if (activityLog_) {
        // Names, timing, outcome and size only: never the arguments or
        // what the tool returned.
        json entry = {{"at", Dates::iso8601(std::chrono::system_clock::now())},
                      {"client", client},
                      {"action", action},
                      {"ms", milliseconds},
                      {"ok", ok}};
        // Present for execute_tool only; the other two tools pass nullopt for both.
        if (serverArgument) entry["server"] = *serverArgument;
        if (toolArgument) entry["tool"] = *toolArgument;
        if (ok && bytes) entry["bytes"] = *bytes;
        try {
            // Without indentation, dump() escapes line breaks inside strings, so each entry takes
            // exactly one line. The strict handler throws on invalid UTF-8, for instance in a tool
            // name the client sent, which is why the encoding is inside the try as well.
            activityLog_->appendLocked(entry.dump(-1, ' ', false, json::error_handler_t::strict) + "\n");
        } catch (const std::exception&) {
            // A lost log line never changes the reply.
        }
    }
    // The fields are made only while the debug log is on.
    if (serverArgument && toolArgument && debugLog_ && debugLog_->configuration().isEnabled())
        record("tool_call_completed", {{"server", *serverArgument},
                                       {"tool", *toolArgument},
                                       {"outcome", ok ? "succeeded" : "failed"},
                                       {"milliseconds", std::to_string(milliseconds)}});
}

// Reports from the cache alone and starts no server to find its tools. The counts leave out
// disabled tools, as cachedTools() removes them before it stores a list.
std::string MCPRouterCore::listAvailableServers() const {
    const auto servers = reachableServers();
    if (servers.empty()) return "No managed stdio servers are enabled in the local workspace.";
    std::vector<std::string> lines{"Managed servers reachable through this router:"};
    // Taken only after reachableServers() has returned, because that call locks stateLock_ itself.
    std::lock_guard guard(stateLock_);
    for (const auto& server : servers) {
        auto cached = toolCache_.find(foldedKey(server.name));
        lines.push_back("- " + server.name + " (" +
                        (cached == toolCache_.end() ? std::string("tools not loaded yet")
                                                    : std::to_string(cached->second.size()) + " tools") +
                        ")");
    }
    return joined(lines);
}

// Asks the reachable servers one after another. One that fails is named at the end of the reply
// and does not stop the search.
std::string MCPRouterCore::searchTools(const std::string& query, const Token& cancellation) {
    const std::vector<std::string> terms = RouterText::alphanumericRuns(Text::lowercased(query));
    std::vector<std::string> matches;
    std::vector<std::string> failures;
    for (const auto& server : reachableServers()) {
        // Thrown outside the try below, so a cancelled search ends here and is not listed as one
        // server's failure.
        if (cancellation->isCancelled()) throw MCPSessionError::cancelled(server.name);
        std::vector<json> tools;
        try {
            tools = cachedTools(server, cancellation);
        } catch (const std::exception& error) {
            failures.push_back(server.name + ": " + error.what());
            continue;
        }
        for (const auto& tool : tools) {
            const std::string name = stringMember(tool, "name");
            const std::string description = stringMember(tool, "description");
            // A query that yields no terms, such as an empty one, lists every tool.
            if (!terms.empty() && !matchesEveryTerm(Text::lowercased(name + " " + description), terms)) continue;
            matches.push_back("- " + server.name + " \u00B7 " + name + ": " + firstNonEmptyLine(description));
        }
    }

    std::vector<std::string> lines;
    if (matches.empty()) {
        lines.push_back("No tools matched \u201C" + query + "\u201D.");
    } else {
        lines.push_back("Matching tools (server \u00B7 tool):");
        // The min() keeps the end iterator inside `matches` when there are fewer than the maximum.
        lines.insert(lines.end(), matches.begin(),
                     matches.begin() + static_cast<std::ptrdiff_t>(std::min(matches.size(), maximumSearchMatches)));
        if (matches.size() > maximumSearchMatches)
            lines.push_back("\u2026and " + std::to_string(matches.size() - maximumSearchMatches) +
                            " more. Narrow the query.");
    }
    if (!failures.empty()) {
        lines.push_back("Servers that could not be searched:");
        for (const auto& failure : failures) lines.push_back("- " + failure);
    }
    return joined(lines);
}

// Looks in the cache, asks the server without holding stateLock_, then locks again to store. Two
// callers that both miss may both ask, and the later list stays. Since the stored list is already
// filtered by `disabledTools`, a changed definition needs its entry erased, as
// refreshServersIfNeeded() does.
std::vector<json> MCPRouterCore::cachedTools(const CanonicalMCPServer& server, const Token& cancellation) {
    const std::string key = foldedKey(server.name);
    {
        std::lock_guard guard(stateLock_);
        if (auto cached = toolCache_.find(key); cached != toolCache_.end()) return cached->second;
    }
    const double timeout = toolListTimeout_;
    std::vector<json> tools = withSession<std::vector<json>>(
        server, cancellation, [timeout](MCPDownstreamConnecting& session) { return session.listTools(timeout); });
    WaitHandoff::handOff();
    // Saved before the filter below, so the schema cache also receives the disabled tools.
    schemaCache_.save(server.name, tools);
    std::erase_if(tools, [&](const json& tool) {
        // The order matters: at() throws for a missing key, and contains() is false for an entry
        // that is not an object, so malformed entries are dropped here.
        return !tool.contains("name") || !tool.at("name").is_string() ||
               namesAny(server.disabledTools, tool.at("name").get<std::string>());
    });
    std::lock_guard guard(stateLock_);
    toolCache_[key] = tools;
    return tools;
}

MCPResultText MCPRouterCore::executeTool(const std::string& serverArgument, const std::string& toolArgument,
                                       std::string_view argumentsJSON, const Token& cancellation) {
    // The definition that owns the name's folded key, as its lane does: a
    // session is never used for a definition it was not started from.
    const auto owner = routableServerNamed(serverArgument);
    if (!owner) throw MCPRouterToolError::notManagedServer(serverArgument);
    // `owner` shares ownership of the definition, so this reference holds through both attempts
    // even if a reload replaces the list meanwhile.
    const CanonicalMCPServer& server = *owner;
    // Checked before any session is used, because a client can name a tool that search_tools never
    // showed it.
    if (namesAny(server.disabledTools, toolArgument))
        throw MCPSessionError::rejected(server.name, "the tool \u201C" + toolArgument + "\u201D is disabled in Velmo");
    if (cancellation->isCancelled()) throw MCPSessionError::cancelled(server.name);

    // Stays false when no session could be had at all, for instance when the server failed to
    // start; such a call may be tried again.
    bool delivered = false;
    try {
        return callOnce(server, toolArgument, argumentsJSON, cancellation, delivered);
    } catch (const std::exception&) {
        // Comes before the retry decision: a cancelled call is reported as cancelled, whatever
        // error the cancelling caused, and is not sent again.
        if (cancellation->isCancelled()) throw MCPSessionError::cancelled(server.name);
        // A request the server may have received is never sent twice: it
        // could act on it twice. Only one that never left us is retried.
        if (delivered) throw;
    }
    WaitHandoff::handOff(); // the dropped session's tree is stopped
    record("downstream_retry", {{"server", server.name}, {"tool", toolArgument}});
    dropSessionAndTools(server);
    // Outside the try, so a second failure goes to the caller and there are at most two attempts.
    return callOnce(server, toolArgument, argumentsJSON, cancellation, delivered);
}

MCPResultText MCPRouterCore::callOnce(const CanonicalMCPServer& server, const std::string& tool,
                                    std::string_view argumentsJSON, const Token& cancellation, bool& delivered) {
    const double timeout = toolCallTimeout_;
    return withSession<MCPResultText>(server, cancellation, [&](MCPDownstreamConnecting& session) {
        // Set before the call, so that an exception of any other type counts as delivered. Only an
        // MCPSessionError that says the request was not sent sets it back to false and lets
        // executeTool() retry.
        delivered = true;
        try {
            return session.callToolRaw(tool, argumentsJSON, timeout);
        } catch (const MCPSessionError& error) {
            // A session found dead before the write never passed the call on.
            delivered = !error.requestWasNotSent();
            throw;
        }
    });
}

void MCPRouterCore::dropSessionAndTools(const CanonicalMCPServer& server) {
    const std::string key = foldedKey(server.name);
    std::shared_ptr<MCPRouterSessionLane> lane;
    {
        std::lock_guard guard(stateLock_);
        toolCache_.erase(key);
        // The lane is copied out and invalidated after the lock is released, so ending a session
        // does not hold up other users of stateLock_. It keeps its place in the map.
        if (auto found = sessionLanes_.find(key); found != sessionLanes_.end()) lane = found->second;
    }
    if (lane) lane->invalidate();
}

} // namespace velmo
