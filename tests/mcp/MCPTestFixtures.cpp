/*
 * Builds the command line for the Python fake server and waits, by polling, for what it leaves
 * behind: pids in a file, then the end of those processes. Both waits give up at a deadline
 * without throwing, so the caller has to check the outcome.
 */
#include "MCPTestFixtures.h"

#include "mcp/MCPProcessTree.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace velmo::testing {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(10);

} // namespace

std::filesystem::path fakeServerScript() {
    return std::filesystem::path(VELMO_SOURCE_DIR) / "tests" / "fixtures" / "fake-mcp-server.py";
}

std::vector<std::string> fakeServerArguments(const std::vector<std::string>& flags) {
    std::vector<std::string> arguments{fakeServerScript().string()};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    return arguments;
}

std::filesystem::path peersFolder() {
    return std::filesystem::path(VELMO_SOURCE_DIR) / "tests" / "peers";
}

bool serverEverythingInstalled() {
    return std::filesystem::exists(peersFolder() / "node_modules" / "@modelcontextprotocol" / "server-everything" /
                                   "dist" / "index.js");
}

std::vector<pid_t> waitForPIDs(const std::filesystem::path& file, std::size_t count) {
    auto deadline = Clock::now() + patience;
    // Opens the file anew each round, so one that does not exist yet just yields no pids. At the
    // deadline the list may be shorter than count.
    for (;;) {
        std::vector<pid_t> pids;
        std::ifstream in(file);
        for (long pid; in >> pid;) pids.push_back(static_cast<pid_t>(pid));
        if (pids.size() >= count || Clock::now() >= deadline) return pids;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool allGone(const std::vector<pid_t>& pids) {
    auto deadline = Clock::now() + patience;
    auto anyAlive = [&] {
        for (pid_t pid : pids)
            if (MCPProcessTree::isAlive(pid)) return true;
        return false;
    };
    // Liveness is tested before the deadline, so an empty list gives true at once.
    while (anyAlive()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace velmo::testing
