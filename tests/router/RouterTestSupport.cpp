/*
 * Gives the router tests their two kinds of peer and the bounded waits they lean on. FakeSession
 * stands in for a downstream server inside the test process and reports what happens to it in the
 * counters of a shared FakeDownstream. RouterProcess runs the real executable and exchanges one
 * JSON message per line, setting aside messages that arrive before the awaited reply. Waits for
 * state outside the pipes go through eventually, which polls until a condition holds or time runs
 * out.
 */
#include "RouterTestSupport.h"

#include "mcp/MCPProcessTree.h"
#include "mcp/MCPSessionError.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <cerrno>
#include <fstream>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace velmo::testing {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

fs::path fakeServerScript() {
    return fs::path(VELMO_SOURCE_DIR) / "tests" / "fixtures" / "fake-mcp-server.py";
}

fs::path peersFolder() {
    return fs::path(VELMO_SOURCE_DIR) / "tests" / "peers";
}

// Looks for one file from each of two packages, so a partial install counts as none.
bool nodePeersInstalled() {
    const auto modules = peersFolder() / "node_modules" / "@modelcontextprotocol";
    return fs::exists(modules / "server-everything" / "dist" / "index.js") && fs::exists(modules / "sdk" / "package.json");
}

CanonicalMCPServer fakeServer(const std::string& name, const std::vector<std::string>& flags) {
    CanonicalMCPServer server;
    server.name = name;
    server.command = python;
    server.arguments = {fakeServerScript().string()};
    // The flags follow the script's path, so Python hands them to the script and does not read
    // them as its own.
    server.arguments.insert(server.arguments.end(), flags.begin(), flags.end());
    return server;
}

void saveWorkspace(const fs::path& home, const std::vector<CanonicalMCPServer>& servers) {
    CanonicalWorkspaceService(home / ".corvane", home).saveServers(servers);
}

bool FakeDownstream::waitForBlockedCall(int count) {
    return eventually([&] { return callsWaiting.load() >= count; });
}

FakeSession::FakeSession(std::string serverName, std::shared_ptr<FakeDownstream> downstream)
    : serverName_(std::move(serverName)), downstream_(std::move(downstream)) {
    // Counts sessions built, whether or not they are started later.
    ++downstream_->made;
}

void FakeSession::start() {
    // Counted before onStart, which may throw, so a failed start counts too.
    ++downstream_->starts;
    if (downstream_->onStart) downstream_->onStart();
}

std::vector<json> FakeSession::listTools(double) {
    ++downstream_->listings;
    return downstream_->tools;
}

json FakeSession::callTool(const std::string& name, const json& arguments, double) {
    ++downstream_->calls;
    if (downstream_->blockCalls) {
        // Raised before the wait begins, so a test may stop the session in between. The call still
        // ends, because the wait checks isStopped_ under the lock before it sleeps.
        ++downstream_->callsWaiting;
        std::unique_lock guard(lock_);
        // There is no timeout here; only a cancellation or termination frees the call. The flag is
        // not reset, so a later blocked call on this session fails at once.
        stopped_.wait(guard, [this] { return isStopped_; });
        --downstream_->callsWaiting;
        throw MCPSessionError::notStarted(serverName_);
    }
    if (downstream_->answer) return downstream_->answer(name, arguments);
    return {{"echo", arguments}, {"tool", name}};
}

// Ends the session just as terminate does; only the counter tells a test which of the two was
// used.
void FakeSession::cancelCurrentRequest() {
    ++downstream_->cancellations;
    stop();
}

void FakeSession::terminate() {
    ++downstream_->terminations;
    stop();
}

void FakeSession::stop() {
    {
        // The flag changes under the lock that the waiting call holds while checking it, so the
        // wake-up can't fall between its check and its sleep.
        std::lock_guard guard(lock_);
        isStopped_ = true;
    }
    stopped_.notify_all();
}

namespace {

Subprocess::Options routerOptions(const fs::path& home, const std::string& executable,
                                  std::vector<std::string> arguments) {
    Subprocess::Options options;
    options.executable = executable;
    options.arguments = std::move(arguments);
    auto environment = Subprocess::currentEnvironment();
    environment["HOME"] = home.string();
    options.environment = environment;
    return options;
}

} // namespace

RouterProcess::RouterProcess(const fs::path& home, const std::string& executable, std::vector<std::string> arguments)
    : process_(routerOptions(home, executable, std::move(arguments))) {}

void RouterProcess::send(const json& message) {
    sendLine(message.dump());
}

// A pipe may take only part of a long line, so the loop goes on from the first unsent byte. An
// interrupted write is tried again; another error ends the send without a report, and the caller
// notices only that no reply comes.
void RouterProcess::sendLine(const std::string& line) {
    std::string bytes = line + "\n";
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::write(process_.stdinFD(), bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

std::optional<std::string> RouterProcess::nextLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // One read can bring several lines. With "a\nb\n" in the buffer this call returns a, and
        // the next returns b without reading. Buffered lines are handed out even after the output
        // has ended; a last piece without a newline is not returned.
        if (auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        if (ended_) return std::nullopt;
        auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (remaining <= 0) return std::nullopt;
        pollfd descriptor{process_.stdoutFD(), POLLIN, 0};
        int ready = ::poll(&descriptor, 1, static_cast<int>(remaining));
        // A timeout or an interrupted poll goes round again, and the deadline check above decides
        // whether to stop.
        if (ready <= 0) continue;
        char chunk[65536];
        ssize_t got = ::read(process_.stdoutFD(), chunk, sizeof chunk);
        // Zero bytes mean the end of output, and a read error is treated the same way.
        if (got <= 0) ended_ = true;
        else buffer_.append(chunk, static_cast<std::size_t>(got));
    }
}

// Messages set aside by replyTo come first, oldest first, so none is lost between the two methods.
std::optional<json> RouterProcess::next(std::chrono::milliseconds timeout) {
    if (!unclaimed_.empty()) {
        json first = unclaimed_.front();
        unclaimed_.erase(unclaimed_.begin());
        return first;
    }
    auto line = nextLine(timeout);
    if (!line) return std::nullopt;
    // A line that is not JSON gives a discarded value instead of an exception, which differs from
    // the empty result for a timeout.
    return json::parse(*line, nullptr, false);
}

std::optional<json> RouterProcess::replyTo(const json& id, std::chrono::milliseconds timeout) {
    for (auto kept = unclaimed_.begin(); kept != unclaimed_.end(); ++kept)
        if (kept->contains("id") && kept->at("id") == id) {
            // Copied before the erase, which invalidates the iterator.
            json reply = *kept;
            unclaimed_.erase(kept);
            return reply;
        }
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // All lines share one deadline, so a stream of other messages can't stretch the wait.
        auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (remaining.count() <= 0) return std::nullopt;
        auto line = nextLine(remaining);
        if (!line) return std::nullopt;
        json message = json::parse(*line, nullptr, false);
        if (message.is_object() && message.contains("id") && message.at("id") == id) return message;
        // Keeps notifications, replies to other ids and unreadable lines for a later next or
        // replyTo.
        unclaimed_.push_back(std::move(message));
    }
}

json RouterProcess::call(const json& id, const std::string& method, const json& params) {
    json request = {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
    if (!params.is_null()) request["params"] = params;
    send(request);
    // Null stands for a reply that did not come within the default 20 seconds.
    return replyTo(id).value_or(json());
}

void RouterProcess::closeInput() {
    process_.closeStdin();
}

std::optional<Subprocess::Result> RouterProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Polled before the deadline check, so even a timeout of zero looks once.
        if (auto result = process_.poll()) return result;
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

json executeToolParams(const std::string& server, const std::string& tool, const json& arguments) {
    // The outer arguments belong to the router's own tool; the inner ones are for the downstream
    // tool.
    return {{"name", "execute_tool"}, {"arguments", {{"server", server}, {"tool", tool}, {"arguments", arguments}}}};
}

std::string resultText(const json& result) {
    if (!result.is_object() || !result.contains("content")) return {};
    // The content needs at least one item, since at(0) throws on an empty array.
    return result.at("content").at(0).value("text", "");
}

std::vector<pid_t> waitForPIDs(const fs::path& file, std::size_t count) {
    std::vector<pid_t> pids;
    eventually([&] {
        // Each round reads the file from the start, so the pids of the round before have to go.
        // After a timeout the list may be shorter than count, and the caller has to check.
        pids.clear();
        std::ifstream in(file);
        for (long pid; in >> pid;) pids.push_back(static_cast<pid_t>(pid));
        return pids.size() >= count;
    });
    return pids;
}

pid_t waitForSleeperBelow(pid_t ancestor) {
    // The kernel separates the arguments in cmdline with zero bytes, so /bin/sleep and 60 are read
    // as two strings and only the program's file name is compared. A process that has already gone
    // gives empty strings and no match.
    const auto isSleeper = [](pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
        std::string program, argument;
        std::getline(in, program, '\0');
        std::getline(in, argument, '\0');
        return fs::path(program).filename() == "sleep" && argument == "60";
    };
    pid_t sleeper = 0;
    eventually([&] {
        for (const pid_t descendant : MCPProcessTree::descendants(ancestor))
            if (isSleeper(descendant)) sleeper = descendant;
        return sleeper != 0;
    });
    return sleeper;
}

bool allGone(const std::vector<pid_t>& pids, std::chrono::milliseconds patience) {
    return eventually(
        [&] {
            // One living process is enough to keep waiting; an empty list succeeds at once.
            for (pid_t pid : pids)
                if (MCPProcessTree::isAlive(pid)) return false;
            return true;
        },
        patience);
}

bool eventually(const std::function<bool()>& predicate, std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    // The predicate runs at least once, and once more after the last sleep, before the wait gives
    // up. The patience does not cut short a predicate that is itself slow.
    while (!predicate()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::vector<std::string> fileLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

} // namespace velmo::testing
