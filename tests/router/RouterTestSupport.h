#pragma once

// Shared by the router tests: a scripted in-process downstream session, a
// router process driven over its standard streams, and workspace helpers.

#include "mcp/MCPDownstreamConnecting.h"
#include "platform/Subprocess.h"
#include "workspace/CanonicalMCPServer.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velmo::testing {

inline const std::string workerExecutable = VELMO_BINARY_DIR "/velmo-worker";
inline const std::string python = "/usr/bin/python3";

std::filesystem::path fakeServerScript();
std::filesystem::path peersFolder();
bool nodePeersInstalled();

// A stdio server definition running tests/fixtures/fake-mcp-server.py.
CanonicalMCPServer fakeServer(const std::string& name, const std::vector<std::string>& flags = {});
// Stores the definitions as the workspace of `home`.
void saveWorkspace(const std::filesystem::path& home, const std::vector<CanonicalMCPServer>& servers);

// What a scripted downstream server does, shared by every session made
// from it, so a test can count starts and stops across restarts.
struct FakeDownstream {
    std::vector<nlohmann::json> tools;
    // Answers a call; the default echoes the arguments back as the result.
    std::function<nlohmann::json(const std::string& tool, const nlohmann::json& arguments)> answer;
    // Called on each start; throw from it to fail the start.
    std::function<void()> onStart;
    // When set, calls wait until the session is cancelled or terminated
    // and then fail as a stopped child does.
    std::atomic<bool> blockCalls{false};

    std::atomic<int> made{0}, starts{0}, listings{0}, calls{0}, cancellations{0}, terminations{0};
    std::atomic<int> callsWaiting{0};

    // Bounded wait until a call is blocked inside a session.
    bool waitForBlockedCall(int count = 1);
};

class FakeSession final : public MCPDownstreamConnecting {
public:
    FakeSession(std::string serverName, std::shared_ptr<FakeDownstream> downstream);

    const std::string& serverName() const override { return serverName_; }
    void start() override;
    std::vector<nlohmann::json> listTools(double timeout) override;
    nlohmann::json callTool(const std::string& name, const nlohmann::json& arguments, double timeout) override;
    void cancelCurrentRequest() override;
    void terminate() override;

private:
    void stop();

    const std::string serverName_;
    const std::shared_ptr<FakeDownstream> downstream_;
    std::mutex lock_;
    std::condition_variable stopped_;
    bool isStopped_ = false;
};

// A velmo-worker --router (or another executable) with HOME set to a test
// folder, spoken to over pipes.
class RouterProcess {
public:
    explicit RouterProcess(const std::filesystem::path& home, const std::string& executable = workerExecutable,
                           std::vector<std::string> arguments = {"--router"});

    pid_t pid() const { return process_.pid(); }
    Subprocess& process() { return process_; }

    void send(const nlohmann::json& message);
    void sendLine(const std::string& line);
    // The next line of standard output parsed, or none after the timeout
    // or at the end of output.
    std::optional<nlohmann::json> next(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // A request, then its reply (replies to other ids are kept for later).
    nlohmann::json call(const nlohmann::json& id, const std::string& method, const nlohmann::json& params = nullptr);
    // The reply with that id, or none after the timeout.
    std::optional<nlohmann::json> replyTo(const nlohmann::json& id,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(20));
    void closeInput();
    // Waits (bounded) for the exit; none when it did not exit in time.
    std::optional<Subprocess::Result> waitForExit(std::chrono::milliseconds timeout);
    // The next line of standard output as it was written, or none after the
    // timeout or at the end of output.
    std::optional<std::string> nextLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:

    Subprocess process_;
    std::string buffer_;
    std::vector<nlohmann::json> unclaimed_;
    bool ended_ = false;
};

nlohmann::json executeToolParams(const std::string& server, const std::string& tool,
                                 const nlohmann::json& arguments = nlohmann::json::object());
// The text of a tool result's first content item.
std::string resultText(const nlohmann::json& result);

// Waits (bounded) for a file the fake server writes, then reads its pids.
std::vector<pid_t> waitForPIDs(const std::filesystem::path& file, std::size_t count = 1);
// Waits (bounded) for a descendant of `ancestor` running "sleep 60", which
// reads no input, so only a signal ends it; 0 when none came.
pid_t waitForSleeperBelow(pid_t ancestor);
// Waits (bounded) until none of the processes is alive; true when so.
bool allGone(const std::vector<pid_t>& pids, std::chrono::milliseconds patience = std::chrono::seconds(10));
// Waits (bounded) until the predicate holds.
bool eventually(const std::function<bool()>& predicate, std::chrono::milliseconds patience = std::chrono::seconds(10));
// Lines of a file, empty ones skipped; none when it does not exist.
std::vector<std::string> fileLines(const std::filesystem::path& file);

} // namespace velmo::testing
