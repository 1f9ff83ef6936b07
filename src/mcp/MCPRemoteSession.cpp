/*
 * Speaks JSON-RPC to a remote server, one blocking POST per message. The session's own calls go
 * through request() and a client's messages through forward(); both use post(), then check for
 * cancellation, the HTTP status and the reply's id, in that order. The session id from a response
 * header and the protocol version from the initialize reply are kept under stateLock_ and sent
 * with later requests, so initialize has to come first. Once terminate() has set its flag, nothing
 * clears it, and a new session is needed.
 */
#include "mcp/MCPRemoteSession.h"

#include "mcp/MCPProtocolVersion.h"
#include "mcp/MCPRequestID.h"
#include "mcp/MCPSessionError.h"
#include "platform/FileIO.h"
#include "platform/JSONDepth.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace velmo {
namespace {

using nlohmann::json;

constexpr std::string_view legacyTransportSentence =
    "Legacy SSE is not supported by Velmo health checks or routing. Use the provider's Streamable HTTP endpoint "
    "or a compatible client's direct connection.";

// Now plus the seconds, kept within what the clock can hold; NaN counts as 0.
std::chrono::steady_clock::time_point timeAfter(double seconds) {
    // NaN is caught first because clamp would hand it on unchanged. The bound, about 31 years
    // either way, keeps the cast to the clock's integer ticks from overflowing.
    const double bounded = std::isnan(seconds) ? 0.0 : std::clamp(seconds, -1.0e9, 1.0e9);
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(bounded));
}

std::optional<std::chrono::steady_clock::time_point> deadlineAfter(std::optional<double> budget) {
    if (!budget) return std::nullopt;
    // A negative budget counts as zero: the deadline has then already come, and post() refuses the
    // first message as timed out.
    return timeAfter(std::max(*budget, 0.0));
}

double secondsUntil(std::chrono::steady_clock::time_point end) {
    return std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
}

// A search, not a comparison, so that "text/event-stream; charset=utf-8" counts as well.
bool isEventStream(const HTTPResponse& response) {
    const auto type = response.header("Content-Type");
    return type && type->find("text/event-stream") != std::string::npos;
}

bool isSuccess(const HTTPResponse& response) { return response.status >= 200 && response.status <= 299; }

std::optional<json> parsedObject(const std::string& body) {
    json parsed = JSONDepth::parseBoundedOrDiscarded(body);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

// A reply body nested too deep is named as such; any other body without a
// usable reply fails as `otherwise`.
MCPSessionError unlessTooDeep(const std::string& body, const std::string& server, MCPSessionError otherwise) {
    return JSONDepth::nestsDeeperThan(body) ? MCPSessionError::rejectedTooDeep(server) : std::move(otherwise);
}

bool hasErrorObject(const json& reply) { return reply.contains("error") && reply.at("error").is_object(); }

// Call only after hasErrorObject() said yes: at() throws when "error" is missing.
std::string errorMessage(const json& reply, const std::string& fallback) {
    const json& error = reply.at("error");
    if (error.contains("message") && error.at("message").is_string()) return error.at("message").get<std::string>();
    return fallback;
}

// A missing or odd result becomes an empty object, which listTools() reads as a last page without
// tools.
json resultOf(const json& reply) {
    return reply.contains("result") && reply.at("result").is_object() ? reply.at("result") : json::object();
}

// The lines of an event stream: the format ends lines at CR LF, LF or CR
// only, so a JSON text that holds U+2028 or NEL stays one line.
std::vector<std::string_view> eventStreamLines(std::string_view body) {
    // The views point into `body`, which must outlive them. The empty lines between events are
    // dropped.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < body.size()) {
        const auto end = std::min(body.find_first_of("\r\n", start), body.size());
        if (end > start) lines.push_back(body.substr(start, end - start));
        // In "a\r\nb" the first line ends at 1 and the next starts at 3. At the end of the body
        // compare() sees an empty rest, so start moves past the end and the loop stops.
        start = end + (body.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

} // namespace

// The budget starts to run here, not at start(). An empty isCancelled is replaced by one that says
// no, so later code can call it unchecked.
MCPRemoteSession::MCPRemoteSession(std::string serverName, std::string url, std::map<std::string, std::string> headers,
                                   std::function<bool()> isCancelled, std::optional<double> budget,
                                   std::string protocolTransport, CredentialHeaders credentialHeaders)
    : serverName_(std::move(serverName)), url_(std::move(url)), extraHeaders_(std::move(headers)),
      externalIsCancelled_(isCancelled ? std::move(isCancelled) : [] { return false; }),
      deadline_(deadlineAfter(budget)), protocolTransport_(std::move(protocolTransport)),
      credentialHeaders_(std::move(credentialHeaders)) {}

void MCPRemoteSession::start() {
    refuseLegacyTransport();
    json reply;
    try {
        reply = request("initialize",
                        {{"protocolVersion", std::string(MCPProtocolVersion::latest)},
                         {"capabilities", json::object()},
                         {"clientInfo", {{"name", "Velmo Router"}, {"version", "1.0"}}}},
                        allowance(initializeTimeout));
    } catch (const HTTPError& error) {
        // A server that cannot be reached never started: say which one.
        throw MCPSessionError::startFailed(serverName_, error.what());
    }
    if (hasErrorObject(reply)) throw MCPSessionError::rejected(serverName_, errorMessage(reply, "initialize failed"));
    // Sent only after an accepted initialize; start() succeeds even when this notification gets
    // lost.
    notify("notifications/initialized");
}

std::vector<json> MCPRemoteSession::listTools(double timeout) {
    // Fixed before the first page, so all pages share one timeout: with 10 seconds and a first
    // page that took 4, the second gets about 6. Once it is used up, the next request fails as
    // timed out and the tools gathered so far are dropped.
    const auto localEnd = timeAfter(timeout);
    std::vector<json> tools;
    std::set<std::string> cursorsSeen;
    json params = json::object();
    for (int page = 1;; ++page) {
        json reply = request("tools/list", params, allowance(page == 1 ? timeout : secondsUntil(localEnd)));
        if (hasErrorObject(reply)) throw MCPSessionError::rejected(serverName_, errorMessage(reply, "tools/list failed"));
        const json result = resultOf(reply);
        if (result.contains("tools") && result.at("tools").is_array()) {
            for (const auto& tool : result.at("tools"))
                if (tool.is_object()) tools.push_back(tool);
        }
        // A cursor that is absent, empty or no string marks the last page.
        if (!result.contains("nextCursor") || !result.at("nextCursor").is_string() ||
            result.at("nextCursor").get_ref<const std::string&>().empty())
            return tools;
        const std::string cursor = result.at("nextCursor").get<std::string>();
        // A server that hands out a cursor twice would send the loop round the same pages again.
        if (!cursorsSeen.insert(cursor).second)
            throw MCPSessionError::rejected(serverName_, "tools/list returned a repeated pagination cursor");
        // Reached only when page 100 names yet another cursor; a listing of exactly 100 pages is
        // returned.
        if (page == maximumToolPages) throw MCPSessionError::rejected(serverName_, "tools/list exceeded 100 pages");
        params = {{"cursor", cursor}};
    }
}

json MCPRemoteSession::callTool(const std::string& name, const json& arguments, double timeout) {
    // The timeout goes in as given: the session's budget does not shorten tool calls.
    json reply = request("tools/call", {{"name", name}, {"arguments", arguments}}, timeout);
    if (hasErrorObject(reply)) throw MCPSessionError::rejected(serverName_, errorMessage(reply, "tools/call failed"));
    return resultOf(reply);
}

// Cancelling one request ends the whole session, as the flag is not tied to a request id.
void MCPRemoteSession::cancelCurrentRequest() {
    terminate();
}

// Waits for no running request; that one sees the flag when isCancelled() is next asked, at the
// latest after its reply.
void MCPRemoteSession::terminate() {
    std::lock_guard guard(stateLock_);
    sessionID_.reset();
    requestCancelled_ = true;
}

std::optional<json> MCPRemoteSession::forward(const json& message, double timeout) {
    refuseLegacyTransport();
    // HTTPError is let through here, whereas request() turns timeouts and cancellations into
    // MCPSessionError.
    const HTTPResponse response = post(message, timeout);
    // Cancellation wins over a reply that has already arrived.
    throwIfCancelledAfterReply();
    if (!isSuccess(response)) throw MCPSessionError::rejected(serverName_, "HTTP " + std::to_string(response.status));
    // Only a request is answered: a notification's, or a reply's, POST gets
    // 202 Accepted and nothing to read.
    if (!message.contains("id") || !message.contains("method")) return std::nullopt;
    const json& id = message.at("id");
    const json& method = message.at("method");
    std::optional<json> reply;
    // A stream may carry other messages before the reply, so it is searched by id; one that ends
    // without the reply counts as a timeout.
    if (isEventStream(response)) {
        reply = responseFromEventStream(response.body, id);
        const std::string awaited = method.is_string() ? method.get<std::string>() : "request";
        if (!reply) throw unlessTooDeep(response.body, serverName_, MCPSessionError::timedOut(serverName_, awaited));
    } else {
        reply = parsedObject(response.body);
        if (!reply)
            throw unlessTooDeep(response.body, serverName_,
                                MCPSessionError::rejected(serverName_, "unreadable response"));
        // Without the first test an id such as null would match a reply that has no id, since two
        // empty optionals compare equal.
        const auto expected = MCPRequestID::canonical(id);
        if (!expected || MCPRequestID::canonicalIDOf(*reply) != expected)
            throw MCPSessionError::rejected(serverName_, "response id did not match the request");
    }
    // A client's own initialize passes through here, and its session must name the chosen version
    // later on just as ours does.
    if (method == "initialize") noteInitializeReply(*reply);
    return reply;
}

json MCPRemoteSession::request(const std::string& method, const json& params, double timeout) {
    // Asks only the caller's callback; requestCancelled_ is looked at through isCancelled(),
    // during the POST and after it.
    if (externalIsCancelled_()) throw MCPSessionError::cancelled(serverName_);
    std::int64_t id = 0;
    {
        // Taken under the lock so that calls from two threads never share an id.
        std::lock_guard guard(stateLock_);
        id = nextRequestID_++;
    }
    HTTPResponse response;
    try {
        response = post({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}, timeout);
    } catch (const HTTPError& error) {
        // These two kinds gain the server's name; the others go on unchanged, and start() reports
        // them as a failed start.
        if (error.kind() == HTTPError::Kind::timedOut) throw MCPSessionError::timedOut(serverName_, method);
        if (error.kind() == HTTPError::Kind::cancelled) throw MCPSessionError::cancelled(serverName_);
        throw;
    }
    throwIfCancelledAfterReply();
    if (!isSuccess(response))
        throw MCPSessionError::rejected(serverName_, "HTTP " + std::to_string(response.status) + " for " + method);
    std::optional<json> reply;
    if (isEventStream(response)) {
        reply = responseFromEventStream(response.body, id);
        if (!reply) throw unlessTooDeep(response.body, serverName_, MCPSessionError::timedOut(serverName_, method));
    } else {
        reply = parsedObject(response.body);
        if (!reply)
            throw unlessTooDeep(response.body, serverName_,
                                MCPSessionError::rejected(serverName_, "unreadable response for " + method));
        // A plain JSON body holds a single message, so a wrong id is an error here and not
        // something to read past.
        if (!MCPRequestID::matches(*reply, id))
            throw MCPSessionError::rejected(serverName_, "response id did not match " + method);
    }
    if (method == "initialize") noteInitializeReply(*reply);
    return *reply;
}

void MCPRemoteSession::notify(const std::string& method) {
    // This also swallows a failure to build the credentials, and the response's HTTP status is not
    // looked at.
    try {
        post({{"jsonrpc", "2.0"}, {"method", method}}, allowance(notificationTimeout));
    } catch (const std::exception&) {
        // A notification has no answer to wait for, and so nothing to fail.
    }
}

HTTPResponse MCPRemoteSession::post(const json& message, double timeout) {
    refuseLegacyTransport();
    // Written as a negation so that NaN is refused along with zero and negative values. An
    // allowance() of 0 ends here, before anything is sent.
    if (!(timeout > 0)) throw HTTPError(HTTPError::Kind::timedOut);
    std::string body;
    try {
        // The strict handler makes dump() throw on text that is not valid UTF-8 instead of
        // altering the message.
        body = message.dump(-1, ' ', false, json::error_handler_t::strict);
    } catch (const json::exception&) {
        throw MCPSessionError::rejected(serverName_, "request could not be encoded");
    }
    HTTPRequest request = preparedRequest(std::move(body));
    // A server may keep its event stream open after the reply: stop reading
    // as soon as the reply to this request has come.
    if (message.contains("id") && message.contains("method")) {
        // Judges the whole body received so far. A half-received "data:" line does not parse, so
        // the answer stays no until the rest of it has come. A plain JSON body is left to be read
        // to its end.
        request.isComplete = [id = message.at("id")](const HTTPResponse& soFar) {
            return isEventStream(soFar) && responseFromEventStream(soFar.body, id).has_value();
        };
    }
    HTTPResponse response = HTTPClient::shared().execute(request, timeout, [this] { return isCancelled(); });
    // A response without this header leaves the known session id in place.
    if (auto sessionID = response.header("Mcp-Session-Id")) {
        std::lock_guard guard(stateLock_);
        sessionID_ = std::move(sessionID);
    }
    return response;
}

HTTPRequest MCPRemoteSession::preparedRequest(std::string body) {
    HTTPRequest request;
    request.method = "POST";
    request.url = url_;
    request.body = std::move(body);
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Accept", "application/json, text/event-stream");
    {
        // The lock covers only these two reads. credentialHeaders_ is the caller's code and runs
        // after its release, so it may be slow, or call terminate(), without a deadlock.
        std::lock_guard guard(stateLock_);
        if (sessionID_) request.setHeader("Mcp-Session-Id", *sessionID_);
        if (protocolVersion_) request.setHeader("MCP-Protocol-Version", *protocolVersion_);
    }
    const auto credentials = credentialHeaders_ ? credentialHeaders_() : extraHeaders_;
    for (const auto& [name, value] : credentials) request.setHeader(name, value);
    return request;
}

void MCPRemoteSession::refuseLegacyTransport() const {
    // Part of post(), so no message leaves over this transport; start() and forward() ask earlier
    // only to fail before doing other work.
    if (Text::lowercased(protocolTransport_) == "sse")
        throw MCPSessionError::rejected(serverName_, std::string(legacyTransportSentence));
}

void MCPRemoteSession::throwIfCancelledAfterReply() {
    if (isCancelled()) throw MCPSessionError::cancelled(serverName_);
}

// The caller's callback runs with stateLock_ held, so it must not call terminate() or anything
// else here that takes the lock.
bool MCPRemoteSession::isCancelled() {
    std::lock_guard guard(stateLock_);
    return requestCancelled_ || externalIsCancelled_();
}

// A reply without a usable version, an error reply for one, leaves protocolVersion_ as it was.
void MCPRemoteSession::noteInitializeReply(const json& reply) {
    // Later requests name the protocol version the server chose, as
    // Streamable HTTP asks of a client after initialisation.
    if (!reply.is_object() || !reply.contains("result") || !reply.at("result").is_object()) return;
    const json& result = reply.at("result");
    if (!result.contains("protocolVersion") || !result.at("protocolVersion").is_string()) return;
    std::lock_guard guard(stateLock_);
    protocolVersion_ = result.at("protocolVersion").get<std::string>();
}

double MCPRemoteSession::allowance(double wanted) const {
    if (!deadline_) return wanted;
    // With 30 seconds wanted and 12 left of the budget this gives 12; past the deadline it gives
    // 0, never a negative number.
    return std::max(0.0, std::min(wanted, secondsUntil(*deadline_)));
}

std::optional<json> MCPRemoteSession::responseFromEventStream(const std::string& body, const json& id) {
    if (!FileIO::isValidUTF8(body)) return std::nullopt;
    for (const std::string_view line : eventStreamLines(body)) {
        // Other fields, such as "event:" or "id:", are skipped, and each "data:" line is parsed by
        // itself as one whole message.
        if (!line.starts_with("data:")) continue;
        auto message = parsedObject(std::string(Text::trimmingSpaceSeparators(line.substr(5))));
        // Notifications and messages with other ids are passed over; the first match is returned.
        if (message && MCPRequestID::matches(*message, id)) return message;
    }
    return std::nullopt;
}

} // namespace velmo
