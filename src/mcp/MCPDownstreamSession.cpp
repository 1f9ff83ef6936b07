#include "MCPDownstreamSession.h"

#include "mcp/MCPChildProcess.h"
#include "mcp/MCPLineReader.h"
#include "mcp/MCPProtocolVersion.h"
#include "mcp/MCPRequestID.h"
#include "mcp/MCPSessionError.h"
#include "mcp/PipeReadabilityHandler.h"
#include "platform/JSONDepth.h"
#include "platform/JSONSpanScan.h"
#include "platform/Subprocess.h"
#include "platform/UserFacingError.h"

#include <algorithm>
#include <set>

namespace velmo {

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Short slices so that the death of a child is noticed quickly: the line
// reader is not told about the end of the child's output.
constexpr auto waitSlice = std::chrono::milliseconds(250);

Clock::time_point deadlineAfter(double seconds) {
    if (seconds <= 0) return Clock::now();
    // Clamp absurd values rather than overflow the clock.
    double bounded = std::min(seconds, 1e9);
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded));
}

// None when a string in the value is not UTF-8.
std::optional<std::string> compactText(const json& value) {
    try {
        return value.dump(-1, ' ', false, json::error_handler_t::strict);
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

// A string's compact JSON text; none when it is not UTF-8. Names and
// methods are mostly printable ASCII without quotes or backslashes, which
// dump() writes as they are: those need no serialiser.
std::optional<std::string> stringText(const std::string& text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char byte) {
        return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
    });
    if (plain) return '"' + text + '"';
    return compactText(text);
}

// What comes before the params' text in one request line, its members in
// the order dump() writes them; the params follow in their pieces and then
// the closing brace and line feed, so that a large one is never copied.
std::string requestHead(std::int64_t id, const std::string& method) {
    return "{\"id\":" + std::to_string(id) + ",\"jsonrpc\":\"2.0\",\"method\":" + stringText(method).value() +
           ",\"params\":";
}

std::optional<json> parseObject(std::string_view line) {
    json parsed = json::parse(line, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

// Whether what is left of a reply once its result is cut out answers the
// numeric request `id` as we wrote it, with no error member: most replies
// are just that, {"id":7,"jsonrpc":"2.0","result":{}}, and need no parse.
// A key could name "error" only through that text or an escape.
bool isPlainReplyTo(std::string_view rest, const json& id) {
    if (!id.is_number_integer() || rest.find('\\') != std::string_view::npos ||
        rest.find("\"error\"") != std::string_view::npos)
        return false;
    const auto scan = JSONSpanScan::of(rest, {"id"});
    return scan.value && scan.valueText(rest) == std::to_string(id.get<std::int64_t>());
}

bool hasErrorObject(const json& reply) {
    return reply.contains("error") && reply.at("error").is_object();
}

// The peer's own words for a refusal, or ours when it gave none.
std::string errorMessage(const json& reply, const std::string& fallback) {
    const json& error = reply.at("error");
    if (error.contains("message") && error.at("message").is_string()) return error.at("message").get<std::string>();
    return fallback;
}

} // namespace

MCPDownstreamSession::MCPDownstreamSession(std::string serverName, std::string command,
                                           std::vector<std::string> arguments, std::string workingDirectory,
                                           std::map<std::string, std::string> environment)
    : serverName_(std::move(serverName)), command_(std::move(command)), arguments_(std::move(arguments)),
      workingDirectory_(std::move(workingDirectory)), environment_(std::move(environment)) {}

MCPDownstreamSession::~MCPDownstreamSession() {
    terminate();
}

void MCPDownstreamSession::start() {
    Connection exited;
    {
        std::lock_guard guard(stateLock_);
        if (connection_.process && connection_.process->isRunning()) return;
        if (cancelRequested_) throw MCPSessionError::cancelled(serverName_);
        exited = std::move(connection_);
        connection_ = {};
    }
    close(exited); // a child that ended by itself: let its readers go before a new one starts
    launch();
    json reply = request("initialize",
                         {{"protocolVersion", std::string(MCPProtocolVersion::latest)},
                          {"capabilities", json::object()},
                          {"clientInfo", {{"name", "Velmo Router"}, {"version", "1.0"}}}},
                         initializeTimeout);
    if (hasErrorObject(reply)) {
        std::string message = errorMessage(reply, "initialize failed");
        terminate();
        throw MCPSessionError::rejected(serverName_, message);
    }
    notify("notifications/initialized");
}

void MCPDownstreamSession::launch() {
    Subprocess::Options options;
    if (command_.starts_with("/")) {
        options.executable = command_;
        options.arguments = arguments_;
    } else {
        // "--" so that a command beginning with "-" is run, never taken as
        // one of env's own options (-S would split it into a command line).
        options.executable = "/usr/bin/env";
        options.arguments = {"--", command_};
        options.arguments.insert(options.arguments.end(), arguments_.begin(), arguments_.end());
    }
    if (!workingDirectory_.empty()) options.workingDirectory = workingDirectory_;
    auto environment = Subprocess::currentEnvironment();
    for (const auto& [name, value] : environment_) environment[name] = value;
    options.environment = std::move(environment);

    Connection connection;
    try {
        connection.process = std::make_shared<MCPChildProcess>(options);
        // A talkative server must never block on a full error pipe; what it
        // says there is not kept.
        connection.stderrDrain =
            std::make_shared<PipeReadabilityHandler>(connection.process->stderrFD(), [](std::string_view) {});
        connection.reader = std::make_shared<MCPLineReader>(connection.process->stdoutFD(), maximumLineBytes,
                                                            MCPLineReader::InvalidUTF8::leftToTheJSONReader);
        connection.reader->lookAwakeFirst(replyAwakeSpan_);
    } catch (const UserFacingError& error) {
        close(connection);
        throw MCPSessionError::startFailed(serverName_, error.what());
    }
    bool cancelled = false;
    {
        std::lock_guard guard(stateLock_);
        cancelled = cancelRequested_;
        if (!cancelled) {
            connection_ = connection;
            nextRequestID_ = 1;
        }
    }
    if (cancelled) {
        close(connection);
        throw MCPSessionError::cancelled(serverName_);
    }
}

json MCPDownstreamSession::request(const std::string& method, const json& params, double timeout) {
    auto paramsJSON = compactText(params);
    if (!paramsJSON) throw MCPSessionError::rejected(serverName_, "request could not be encoded");
    return exchange(method, {*paramsJSON}, timeout, false).message;
}

MCPDownstreamSession::Reply MCPDownstreamSession::exchange(const std::string& method, TextPieces params,
                                                           double timeout, bool keepResultAsText) {
    Connection connection;
    std::int64_t id = 0;
    {
        std::lock_guard guard(stateLock_);
        if (!connection_.process || !connection_.reader)
            throw MCPSessionError::notStartedBeforeSending(serverName_);
        connection = connection_;
        id = nextRequestID_++;
    }
    // A limit of zero or less fails before anything is sent: a tool call we
    // would never wait for must not run behind the caller's back.
    if (timeout <= 0) throw MCPSessionError::timedOut(serverName_, method);
    // A write fails only once the child has closed its input, by dying as a
    // rule; what it may have read by then ends without a line feed, so it
    // never got a request it could act on. That failure is what tells a
    // child gone before the request: asking the system about the child
    // first would cost every call a wait, and a child gone whose input
    // another process still holds may have handed the request on.
    const std::string head = requestHead(id, method);
    std::vector<std::string_view> line{head};
    line.insert(line.end(), params.begin(), params.end());
    line.push_back("}\n");
    if (!send(connection, line))
        throw MCPSessionError::notStartedBeforeSending(serverName_);
    return awaitReply(connection, id, method, deadlineAfter(timeout), keepResultAsText);
}

MCPDownstreamSession::Reply MCPDownstreamSession::awaitReply(const Connection& connection, std::int64_t id,
                                                             const std::string& method, Clock::time_point deadline,
                                                             bool keepResultAsText) {
    const json expectedID = id;
    for (;;) {
        auto line = connection.reader->nextLineWithRuns(std::min(Clock::now() + waitSlice, deadline));
        if (line) {
            // Refused before anything parses it: a reply nested this deep is
            // one nobody can take, and the only request waiting for a reply
            // is this one. A relayed result's scan bounds the depth itself.
            if (!keepResultAsText && JSONDepth::nestsDeeperThan(line->text))
                throw MCPSessionError::rejectedTooDeep(serverName_);
            // The first object that carries our id ends the wait, whatever
            // else it holds; everything else the server says is not answered.
            if (auto reply = replyIn(std::move(*line), expectedID, keepResultAsText)) return std::move(*reply);
        } else {
            if (auto failure = connection.reader->storedFailure())
                throw MCPSessionError::rejected(serverName_, failure->description());
            // Replies written before the child exited still count. A reader
            // that was stopped means the session is being terminated.
            bool childGone = !connection.reader->isReading() || !connection.process->isRunning();
            if (childGone && connection.reader->queuedLineCount() == 0)
                throw MCPSessionError::notStarted(serverName_);
        }
        if (Clock::now() >= deadline) throw MCPSessionError::timedOut(serverName_, method);
    }
}

std::optional<MCPDownstreamSession::Reply> MCPDownstreamSession::replyIn(MCPLineReader::Line received,
                                                                         const json& id, bool keepResultAsText) const {
    std::string& line = received.text;
    if (keepResultAsText) {
        // One pass over a result that may run to megabytes, stepping over
        // what was looked at as it came: the scan fails on nesting deeper
        // than the bound, and only then is the depth looked at.
        const auto scan = JSONSpanScan::of(line, {"result"}, JSONSpanScan::Syntax::strict, received.plainRuns);
        if (!scan.isValidJSON && JSONDepth::nestsDeeperThan(line)) throw MCPSessionError::rejectedTooDeep(serverName_);
        if (!scan.isValidJSON || !scan.rootIsObject) return std::nullopt;
        if (scan.value && line[scan.value->start] == '{') {
            const std::string rest = scan.textWithoutValue(line);
            const bool plain = isPlainReplyTo(rest, id);
            json message = plain ? json::object() : json::parse(rest);
            if (!plain && !MCPRequestID::matches(message, id)) return std::nullopt;
            // Written anew only when the server's text is not what dump()
            // would write: the text stands for the object, size included.
            if (!scan.valueIsCompact)
                return Reply{std::move(message), MCPResultText(json::parse(scan.valueText(line)).dump())};
            // Left in the line: neither a second buffer of its size nor a
            // move of its bytes to the line's start.
            const auto [start, end] = *scan.value;
            return Reply{std::move(message), MCPResultText(std::move(line), start, end - start)};
        }
    }
    auto message = parseObject(line);
    if (!message || !MCPRequestID::matches(*message, id)) return std::nullopt;
    return Reply{std::move(*message), std::nullopt};
}

void MCPDownstreamSession::notify(const std::string& method) {
    Connection connection;
    {
        std::lock_guard guard(stateLock_);
        connection = connection_;
    }
    if (!connection.process || !connection.reader) return;
    if (auto line = compactText({{"jsonrpc", "2.0"}, {"method", method}})) {
        line->push_back('\n');
        const std::string_view pieces[] = {*line};
        send(connection, pieces);
    }
}

bool MCPDownstreamSession::send(const Connection& connection, std::span<const std::string_view> line) {
    return connection.process->write(line, [&reader = *connection.reader](int inputFD) {
        reader.readUntilWritable(inputFD);
    });
}

std::vector<json> MCPDownstreamSession::listTools(double timeout) {
    const auto deadline = deadlineAfter(timeout);
    std::vector<json> tools;
    std::set<std::string> cursorsSeen;
    json params = json::object();
    for (;;) {
        double remaining = std::chrono::duration<double>(deadline - Clock::now()).count();
        json reply = request("tools/list", params, remaining);
        if (hasErrorObject(reply)) throw MCPSessionError::rejected(serverName_, errorMessage(reply, "tools/list failed"));
        json result = reply.contains("result") && reply.at("result").is_object() ? reply.at("result") : json::object();
        if (result.contains("tools") && result.at("tools").is_array())
            for (const auto& tool : result.at("tools"))
                if (tool.is_object()) tools.push_back(tool);
        // A server that hands back a cursor it gave before would keep us
        // paging for ever.
        const json* cursor = result.contains("nextCursor") ? &result.at("nextCursor") : nullptr;
        if (!cursor || !cursor->is_string() || cursor->get_ref<const std::string&>().empty() ||
            !cursorsSeen.insert(cursor->get<std::string>()).second)
            return tools;
        params = {{"cursor", *cursor}};
    }
}

json MCPDownstreamSession::callTool(const std::string& name, const json& arguments, double timeout) {
    auto argumentsJSON = compactText(arguments);
    if (!argumentsJSON) throw MCPSessionError::rejected(serverName_, "request could not be encoded");
    const json message = toolCall(name, *argumentsJSON, timeout, false).message;
    if (message.contains("result") && message.at("result").is_object()) return message.at("result");
    return json::object();
}

MCPResultText MCPDownstreamSession::callToolRaw(const std::string& name, std::string_view argumentsJSON,
                                                double timeout) {
    Reply reply = toolCall(name, argumentsJSON, timeout, true);
    if (reply.resultText) return std::move(*reply.resultText);
    const json& message = reply.message;
    if (message.contains("result") && message.at("result").is_object())
        return MCPResultText(message.at("result").dump());
    return MCPResultText("{}");
}

MCPDownstreamSession::Reply MCPDownstreamSession::toolCall(const std::string& name, std::string_view argumentsJSON,
                                                           double timeout, bool keepResultAsText) {
    auto nameJSON = stringText(name);
    if (!nameJSON) throw MCPSessionError::rejected(serverName_, "request could not be encoded");
    Reply reply = exchange("tools/call", {"{\"arguments\":", argumentsJSON, ",\"name\":", *nameJSON, "}"}, timeout,
                           keepResultAsText);
    if (hasErrorObject(reply.message))
        throw MCPSessionError::rejected(serverName_, errorMessage(reply.message, "tools/call failed"));
    return reply;
}

void MCPDownstreamSession::cancelCurrentRequest() {
    terminate();
}

void MCPDownstreamSession::terminate() {
    Connection connection;
    {
        std::lock_guard guard(stateLock_);
        connection = std::move(connection_);
        connection_ = {};
        cancelRequested_ = true;
    }
    close(connection);
}

void MCPDownstreamSession::close(Connection& connection) {
    // Readers first, so that a waiting request wakes at once and nothing is
    // read from pipes that are about to close.
    if (connection.reader) connection.reader->stopReading();
    if (connection.stderrDrain) connection.stderrDrain->remove();
    if (connection.process) connection.process->stopTree();
    connection = {};
}

} // namespace velmo
