/*
 * Starts a local server command as a child process, runs the MCP handshake over its pipes and
 * reports startup time, server name and tools. probe() drives the steps in protocol order:
 * resolve, start, initialize, the initialized notification, tools/list. ProbeChild owns the
 * process and both readers, and its destructor stops the child on every way out. Both requests
 * share one deadline. A failed initialize yields only a reason, while a failed listing leaves the
 * result healthy with a reason added.
 */
#include "MCPRuntimeProbe.h"

#include "mcp/MCPChildProcess.h"
#include "mcp/MCPLineReader.h"
#include "mcp/MCPProtocolVersion.h"
#include "mcp/MCPRequestID.h"
#include "mcp/MCPSessionError.h"
#include "mcp/PipeReadabilityHandler.h"
#include "mcp/StderrTail.h"
#include "platform/JSONDepth.h"
#include "platform/Text.h"
#include "platform/UserFacingError.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <variant>

namespace velmo {

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Waiting is cut into slices of this length because isCancelled can only be polled; it bounds how
// long one wait for a line puts off the next look.
constexpr auto waitSlice = std::chrono::milliseconds(250);
// How long an exited child's last error output may take to reach us.
constexpr auto stderrSettleTime = std::chrono::milliseconds(250);
constexpr std::size_t shortestMaskedEnvironmentValue = 6;
const std::string cancelledReason = "Health check cancelled.";

// Environment values long enough to be worth hiding, and every resolved
// secret value whatever its length: a short token is still a token.
std::vector<std::string> maskList(const std::map<std::string, std::string>& environment,
                                  const std::vector<std::string>& secretValues) {
    // Empty secrets are left out, as there is nothing in them to mask. Environment values count in
    // characters, not bytes: one of five is not masked, one of six is.
    std::vector<std::string> masks;
    for (const auto& [name, value] : environment)
        if (Text::characterCount(value) >= shortestMaskedEnvironmentValue) masks.push_back(value);
    for (const auto& value : secretValues)
        if (!value.empty()) masks.push_back(value);
    return masks;
}

MCPProbeResult failed(std::string reason) {
    MCPProbeResult result;
    result.failureReason = std::move(reason);
    return result;
}

Clock::time_point deadlineAfter(double seconds) {
    // A negative timeout becomes a deadline of now, and the upper bound keeps the cast to clock
    // ticks from overflowing.
    double bounded = std::clamp(seconds, 0.0, 1e9);
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bounded));
}

// None means the reply holds no error object; an error without a text message gives the fallback,
// so callers can tell the two apart.
std::optional<std::string> reasonOfError(const json& reply, const std::string& fallback) {
    if (!reply.contains("error") || !reply.at("error").is_object()) return std::nullopt;
    const json& error = reply.at("error");
    if (error.contains("message") && error.at("message").is_string()) return error.at("message").get<std::string>();
    return fallback;
}

const json& objectMember(const json& object, const char* key) {
    // Static, so that the reference returned for a missing member stays valid. Otherwise the
    // result points into `object`, which must outlive it.
    static const json empty = json::object();
    if (object.is_object() && object.contains(key) && object.at(key).is_object()) return object.at(key);
    return empty;
}

std::optional<std::string> stringMember(const json& object, const char* key) {
    // contains() is false for anything but an object, so array elements of any type may be passed
    // in.
    if (object.contains(key) && object.at(key).is_string()) return object.at(key).get<std::string>();
    return std::nullopt;
}

} // namespace

std::vector<MCPTool> MCPRuntimeProbe::displayedTools(const json& array) {
    std::vector<MCPTool> tools;
    for (const auto& element : array) {
        auto name = stringMember(element, "name");
        // Tools without a text name cannot be shown and are skipped, so this list may be shorter
        // than the server's.
        if (!name) continue;
        MCPTool tool;
        tool.name = *name;
        tool.summary = Text::trimmed(stringMember(element, "description").value_or(""));
        tool.enabled = true;
        tools.push_back(std::move(tool));
    }
    // Names that compare equal without regard to case keep the server's order.
    std::stable_sort(tools.begin(), tools.end(), [](const MCPTool& a, const MCPTool& b) {
        return Text::localizedCaseInsensitiveCompare(a.name, b.name) < 0;
    });
    return tools;
}

namespace {

json request(int id, const char* method, json params) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

// One probe's child with its readers; stopping it takes the whole tree.
class ProbeChild {
public:
    // Members are built in the order they are declared below, not as listed here: the process has
    // to exist before its descriptors are handed to the readers.
    ProbeChild(const Subprocess::Options& options, std::vector<std::string> masks)
        : masks_(std::move(masks)), process_(options),
          stderrReader_(process_.stderrFD(), [this](std::string_view chunk) { tail_.append(chunk); }),
          reader_(process_.stdoutFD(), MCPRuntimeProbe::maximumLineBytes) {}

    // Both readers stop before the child is taken down, while the process_ whose pipes they read
    // still exists.
    ~ProbeChild() {
        reader_.stopReading();
        stderrReader_.remove();
        process_.stopTree();
    }

    bool send(const json& message) {
        std::string line;
        try {
            // The newline ends the message for the child; compact JSON escapes line breaks within
            // strings, so there is no other one in the line. Text that is not valid UTF-8 throws
            // and counts as not sent.
            line = message.dump(-1, ' ', false, json::error_handler_t::strict) + "\n";
        } catch (const json::exception&) {
            return false;
        }
        return process_.write(line);
    }

    // The initialize reply, or the sentence that says why none came.
    std::variant<json, std::string> initialize(Clock::time_point deadline, const std::function<bool()>& isCancelled) {
        const json message = request(1, "initialize",
                                     {{"protocolVersion", std::string(MCPProtocolVersion::latest)},
                                      {"capabilities", json::object()},
                                      {"clientInfo", {{"name", "Velmo"}, {"version", "1.0"}}}});
        // A failed write does not say why: the child may have exited or merely closed its input,
        // and the two get different sentences.
        if (!send(message)) {
            return withStderrTail(isRunningAfterBrokenInput() ? "The server closed its input during initialize."
                                                             : exitText());
        }
        auto reply = awaitResponse(1, deadline, isCancelled);
        if (!reply) {
            // No reply can mean cancelled, timed out or exited. Cancellation is asked first, so
            // that a user's stop is not blamed on the server.
            if (isCancelled()) return cancelledReason;
            return withStderrTail(process_.isRunning() ? "No initialize response before the timeout." : exitText());
        }
        if (auto refusal = reasonOfError(*reply, "unknown error")) return "Initialize was rejected: " + *refusal;
        return std::move(*reply);
    }

    // The tools/list reply, or none when it could not be asked or did not come.
    std::optional<json> listTools(Clock::time_point deadline, const std::function<bool()>& isCancelled) {
        // Carries id 2, so a stray second answer to initialize, with id 1, is not taken for the
        // listing.
        if (!send(request(2, "tools/list", json::object()))) return std::nullopt;
        return awaitResponse(2, deadline, isCancelled);
    }

private:
    std::optional<json> awaitResponse(int id, Clock::time_point deadline, const std::function<bool()>& isCancelled) {
        const json expected = id;
        for (;;) {
            // Tested before each read, so a line still queued when the deadline passes is not
            // looked at.
            if (Clock::now() >= deadline || isCancelled()) return std::nullopt;
            // With 100 ms left the slice is 100 ms, not 250, so the wait does not run past the
            // deadline.
            auto sliceEnd = std::min(Clock::now() + waitSlice, deadline);
            if (auto line = reader_.nextLine(sliceEnd)) {
                json message = JSONDepth::parseBoundedOrDiscarded(*line);
                // Log output, notifications and replies to other ids fall through to the continue
                // below and are dropped.
                if (!message.is_discarded() && MCPRequestID::matches(message, expected)) return message;
                // Taken as the refusal of the one request waiting, with a
                // reason the user can act on, instead of waiting out the limit.
                if (message.is_discarded() && JSONDepth::nestsDeeperThan(*line))
                    return json{{"error", {{"message", MCPSessionError::responseTooDeep()}}}};
                continue;
            }
            // A failed reader answers at once; sit out the slice instead of
            // spinning until the deadline or the child's exit.
            if (reader_.storedFailure()) std::this_thread::sleep_until(sliceEnd);
            // An exited child may have left its reply in the queue, so waiting ends only once the
            // queue is empty too.
            if (!process_.isRunning() && reader_.queuedLineCount() == 0) return std::nullopt;
        }
    }

    // A child whose input broke is usually on its way out; it closes its
    // pipes a moment before it can be reaped, so give it that moment before
    // telling "closed its input" from "exited".
    bool isRunningAfterBrokenInput() {
        const auto settled = Clock::now() + stderrSettleTime;
        // Polls every 5 ms, for 250 ms at most, and returns as soon as the child is gone.
        while (process_.isRunning()) {
            if (Clock::now() >= settled) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::string exitText() {
        return "The server exited immediately (status " + std::to_string(process_.terminationStatus().value_or(0)) +
               ").";
    }

    // The reason followed by the end of what the server said on standard
    // error, secrets masked.
    std::string withStderrTail(std::string reason) {
        // Only an exited child is waited for: a running one may keep its standard error open, and
        // the wait would gain nothing.
        if (!process_.isRunning()) stderrReader_.waitForEnd(Clock::now() + stderrSettleTime);
        if (auto summary = tail_.summary(masks_, MCPRuntimeProbe::stderrSummaryLines))
            reason += " It reported: " + *summary;
        return reason;
    }

    // The order of these members matters. The stderr reader's callback appends to tail_, and both
    // readers use descriptors of process_, so those two are declared first and destroyed last.
    std::vector<std::string> masks_;
    StderrTail tail_;
    MCPChildProcess process_;
    PipeReadabilityHandler stderrReader_;
    MCPLineReader reader_;
};

} // namespace

Subprocess::Options MCPRuntimeProbe::childOptions(const ResolvedCommand& resolved, const std::string& workingDirectory,
                                                  const std::map<std::string, std::string>& environment) const {
    Subprocess::Options options;
    options.executable = resolved.executable;
    options.arguments = resolved.arguments;
    // An empty directory leaves the option unset instead of passing on an empty path.
    if (!workingDirectory.empty()) options.workingDirectory = workingDirectory;
    // Ours, then the PATH the resolver searched, then the server's own
    // variables, a PATH among them included.
    auto childEnvironment = resolver.processEnvironment;
    childEnvironment["PATH"] = resolver.childPATH();
    for (const auto& [name, value] : environment) childEnvironment[name] = value;
    options.environment = std::move(childEnvironment);
    return options;
}

MCPProbeResult MCPRuntimeProbe::probe(const std::string& command, const std::vector<std::string>& arguments,
                                      const std::string& workingDirectory,
                                      const std::map<std::string, std::string>& environment,
                                      const std::function<bool()>& isCancelled,
                                      const std::function<void()>& willListTools,
                                      const std::vector<std::string>& secretValues) const {
    if (isCancelled()) return failed(cancelledReason);
    ResolvedCommand resolved = resolver.resolve(command, arguments);
    if (resolved.failure) return failed(resolved.failure->message());

    // Taken before the child is started, so the reported startup time includes creating the
    // process.
    const auto start = Clock::now();
    // Optional so that the child can be built inside the try block and still live after it; the
    // catch then covers starting it and nothing later.
    std::optional<ProbeChild> child;
    try {
        child.emplace(childOptions(resolved, workingDirectory, environment), maskList(environment, secretValues));
    } catch (const UserFacingError& error) {
        return failed(std::string("The command could not be started: ") + error.what());
    }
    if (isCancelled()) return failed(cancelledReason);
    // Counted from after the start, so creating the process does not use up the timeout.
    const auto deadline = deadlineAfter(timeout);

    auto handshake = child->initialize(deadline, isCancelled);
    if (auto* reason = std::get_if<std::string>(&handshake)) return failed(std::move(*reason));
    // A reference into `handshake`, as are the members read from it below, so `handshake` has to
    // stay unchanged until they have been copied.
    const json& reply = std::get<json>(handshake);
    MCPProbeResult result;
    result.healthy = true;
    result.startupMilliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    const json& serverInfo = objectMember(objectMember(reply, "result"), "serverInfo");
    result.serverName = stringMember(serverInfo, "name");
    result.serverVersion = stringMember(serverInfo, "version");

    // The outcome is not checked: when the pipe is broken, sending tools/list next fails as well
    // and is reported there.
    child->send({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}});
    willListTools();
    // Gets what initialize left of the time: with a timeout of 10 seconds and a handshake of 7,
    // about 3 remain.
    auto listing = child->listTools(deadline, isCancelled);
    if (!listing) {
        // Cancelling at this point discards the healthy result, while a mere timeout keeps it with
        // its startup time and server name.
        if (isCancelled()) return failed(cancelledReason);
        result.failureReason = "No tools/list response before the timeout.";
        return result;
    }
    const json& listed = objectMember(*listing, "result");
    // A single element that is no object rejects the whole list. An empty array passes, giving a
    // healthy server with no tools and no failure reason.
    const bool hasToolObjects = listed.contains("tools") && listed.at("tools").is_array() &&
                                std::all_of(listed.at("tools").begin(), listed.at("tools").end(),
                                            [](const json& tool) { return tool.is_object(); });
    if (hasToolObjects) {
        // The shown tools are sorted and named; rawTools keeps each object as sent, in the
        // server's order, nameless ones included.
        result.tools = displayedTools(listed.at("tools"));
        result.rawTools.assign(listed.at("tools").begin(), listed.at("tools").end());
    } else {
        result.failureReason = reasonOfError(*listing, "tools/list failed");
    }
    return result;
}

} // namespace velmo
