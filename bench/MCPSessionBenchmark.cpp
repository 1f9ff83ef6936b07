// What the session layer costs over talking to a server by hand: a session
// to a minimal fixture server is started and lists its tools, against
// spawning the same process and reading its first reply line directly.

#include "mcp/MCPDownstreamSession.h"
#include "platform/Subprocess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The C++ fixture starts in about a millisecond, so the session's own cost
// is what the ratio shows.
const std::string fixtureServer = VELMO_BINARY_DIR "/tests/velmo-minimal-mcp-server";

const std::string initializeLine =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
    R"("capabilities":{},"clientInfo":{"name":"bench","version":"1.0"}}})"
    "\n";

// Spawn, send initialize, read one reply line, stop: the floor any client pays.
void spawnAndReadFirstReply() {
    velmo::Subprocess::Options options;
    options.executable = fixtureServer;
    velmo::Subprocess child(options);
    if (write(child.stdinFD(), initializeLine.data(), initializeLine.size()) != ssize_t(initializeLine.size()))
        throw std::runtime_error("could not write to the fixture server");
    std::string reply;
    char byte = 0;
    while (read(child.stdoutFD(), &byte, 1) == 1 && byte != '\n') reply.push_back(byte);
    benchmark::DoNotOptimize(reply);
    child.closeStdin();
    child.wait();
}

void startSessionAndListTools() {
    velmo::MCPDownstreamSession session("Bench", fixtureServer, {}, "", {});
    session.start();
    auto tools = session.listTools(30);
    benchmark::DoNotOptimize(tools);
    session.terminate();
}

void BM_MCPSessionStartAndListTools(benchmark::State& state) {
    Clock::duration session{}, direct{};
    for (auto _ : state) {
        auto began = Clock::now();
        startSessionAndListTools();
        session += Clock::now() - began;

        state.PauseTiming();
        began = Clock::now();
        spawnAndReadFirstReply();
        direct += Clock::now() - began;
        state.ResumeTiming();
    }
    state.counters["ratio"] = std::chrono::duration<double>(session).count() /
                              std::chrono::duration<double>(direct).count();
}
BENCHMARK(BM_MCPSessionStartAndListTools)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

} // namespace
