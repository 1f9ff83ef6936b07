// What the secret launcher adds to a server's start, all measured in one
// loop: the minimal server started directly, through "velmo-worker
// --launch-mcp" for a server without secrets and for one bound to a keyring
// secret, each until its first reply, and one keyring read on its own
// (secret-tool looking the same item up, as the launcher does).
//
// The direct and secret-free starts take a millisecond or two each, so
// each iteration runs that pair several times: a start that the busy
// machine delays then moves the ratio much less.
//
// Counters: `ratio` is the launched start without a secret over the direct
// one; `added_ms` and `added_with_secret_ms` what the launcher adds without
// and with the secret; `keyring_read_ms` the read alone; `secret_budget` is
// the added time with the secret over the keyring read plus one direct start.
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
const std::string worker = buildDir + "/velmo-worker";
const std::string secretTool = "/usr/bin/secret-tool";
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

double secondsToRun(const velmo::Subprocess::Options& options) {
    const auto start = Clock::now();
    velmo::Subprocess child(options);
    if (child.wait().exitCode != 0) throw std::runtime_error("the keyring read failed");
    return velmo::bench::secondsSince(start);
}

// A home with two managed servers: one bound to a keyring secret, one not.
struct LauncherHome {
    velmo::bench::BenchmarkFolder folder;
    fs::path home = folder.path();
    std::string secretName = "VELMO_BENCH_" + velmo::UUID::generate().text().substr(0, 8);
    std::string plainID;
    std::string securedID;

    LauncherHome() {
        velmo::KeychainSecretStore().save(secretName, "bench-secret-value");
        velmo::CanonicalMCPServer plain;
        plain.id = velmo::UUID::generate();
        plain.name = "minimal";
        plain.command = fixture;
        velmo::CanonicalMCPServer secured = plain;
        secured.id = velmo::UUID::generate();
        secured.name = "minimal-with-secret";
        secured.secretBindings = {{secretName, "BENCH_TOKEN"}};
        velmo::CanonicalWorkspaceService(home / ".corvane", home).saveServers({plain, secured});
        plainID = plain.id.text();
        securedID = secured.id.text();
    }
    ~LauncherHome() { velmo::KeychainSecretStore().remove(secretName); }

    velmo::Subprocess::Options launching(const std::string& id) const {
        velmo::Subprocess::Options options;
        options.executable = worker;
        options.arguments = {"--launch-mcp", id};
        auto environment = velmo::Subprocess::currentEnvironment();
        environment["HOME"] = home.string();
        options.environment = environment;
        return options;
    }
    velmo::Subprocess::Options keyringRead() const {
        velmo::Subprocess::Options options;
        options.executable = secretTool;
        options.arguments = {"lookup", "service", "com.corvane.mcp-secrets", "account", secretName};
        options.environment = velmo::Subprocess::currentEnvironment();
        options.pipeStdout = true;
        return options;
    }
};

void BM_LauncherStartToFirstReply(benchmark::State& state) {
    const LauncherHome setup;
    velmo::Subprocess::Options direct;
    direct.executable = fixture;
    const auto plain = setup.launching(setup.plainID);
    const auto secured = setup.launching(setup.securedID);
    const auto keyringRead = setup.keyringRead();

    constexpr int pairsPerIteration = 5;
    double directSeconds = 0, plainSeconds = 0, securedSeconds = 0, readSeconds = 0;
    int pairs = 0;
    for (auto _ : state) {
        for (int pair = 0; pair < pairsPerIteration; ++pair, ++pairs) {
            // Every other pair starts with the launcher, so that neither
            // start always comes right after the other.
            const bool directFirst = pairs % 2 == 0;
            if (directFirst) directSeconds += secondsToFirstReply(direct);
            plainSeconds += secondsToFirstReply(plain);
            if (!directFirst) directSeconds += secondsToFirstReply(direct);
        }
        securedSeconds += secondsToFirstReply(secured);
        readSeconds += secondsToRun(keyringRead);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double directStart = directSeconds / (iterations * pairsPerIteration);
    const double plainStart = plainSeconds / (iterations * pairsPerIteration);
    const double securedStart = securedSeconds / iterations;
    const double read = readSeconds / iterations;
    state.counters["direct_ms"] = directStart * 1000.0;
    state.counters["keyring_read_ms"] = read * 1000.0;
    state.counters["ratio"] = plainStart / directStart;
    state.counters["added_ms"] = (plainStart - directStart) * 1000.0;
    state.counters["added_with_secret_ms"] = (securedStart - directStart) * 1000.0;
    state.counters["secret_budget"] = (securedStart - directStart) / (read + directStart);
}

BENCHMARK(BM_LauncherStartToFirstReply)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
