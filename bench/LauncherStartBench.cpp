// What the secret launcher adds to a server's start: the same minimal server
// started through "velmo-worker --launch-mcp" (workspace load and keyring
// read included) and directly, each until its first reply.
#include "BenchmarkSupport.h"
#include "platform/Subprocess.h"
#include "platform/UUID.h"
#include "secrets/KeychainSecretStore.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using velmo::bench::Clock;

const std::string buildDir = VELMO_BINARY_DIR;
const std::string fixture = buildDir + "/tests/velmo-minimal-mcp-server";
const std::string worker = buildDir + "/src/app/velmo-worker";
const std::string initializeLine =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})"
    "\n";

double secondsToFirstReply(const velmo::Subprocess::Options& options) {
    const auto start = Clock::now();
    velmo::Subprocess child(options);
    if (write(child.stdinFD(), initializeLine.data(), initializeLine.size()) != ssize_t(initializeLine.size()))
        throw std::runtime_error("could not write to the server");
    char byte = 0;
    while (read(child.stdoutFD(), &byte, 1) == 1 && byte != '\n') {
    }
    const double seconds = velmo::bench::secondsSince(start);
    child.closeStdin();
    child.wait();
    return seconds;
}

// A home with one managed server, bound to one keyring secret or to none.
struct LauncherHome {
    velmo::bench::BenchmarkFolder folder;
    fs::path home = folder.path();
    std::string serverID;
    std::string secretName = "VELMO_BENCH_" + velmo::UUID::generate().text().substr(0, 8);
    bool withSecret;

    explicit LauncherHome(bool withSecret) : withSecret(withSecret) {
        velmo::CanonicalMCPServer server;
        server.id = velmo::UUID::generate();
        server.name = "minimal";
        server.command = fixture;
        if (withSecret) {
            velmo::KeychainSecretStore().save(secretName, "bench-secret-value");
            server.secretBindings = {{secretName, "BENCH_TOKEN"}};
        }
        velmo::CanonicalWorkspaceService(home / ".corvane", home).saveServer(server);
        serverID = server.id.text();
    }
    ~LauncherHome() {
        if (withSecret) velmo::KeychainSecretStore().remove(secretName);
    }
};

// range(0): 1 with one keyring secret to read, 0 without.
void BM_LauncherStartToFirstReply(benchmark::State& state) {
    LauncherHome setup(state.range(0) == 1);
    velmo::Subprocess::Options direct;
    direct.executable = fixture;
    velmo::Subprocess::Options launched;
    launched.executable = worker;
    launched.arguments = {"--launch-mcp", setup.serverID};
    auto environment = velmo::Subprocess::currentEnvironment();
    environment["HOME"] = setup.home.string();
    launched.environment = environment;

    double directSeconds = 0, launchedSeconds = 0;
    for (auto _ : state) {
        directSeconds += secondsToFirstReply(direct);
        launchedSeconds += secondsToFirstReply(launched);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ratio"] = launchedSeconds / directSeconds;
    state.counters["added_ms"] = (launchedSeconds - directSeconds) / runs * 1000.0;
}

BENCHMARK(BM_LauncherStartToFirstReply)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
