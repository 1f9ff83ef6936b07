// Loading the canonical workspace against the floor of reading its bytes:
// `ratio` is the time of loadServers() over the time of reading the same
// 1,000 server files once, both measured in the same iteration.
#include "BenchmarkSupport.h"
#include "platform/FileIO.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using velmo::bench::Clock;
using velmo::bench::secondsSince;

constexpr int serverCount = 1000;

// The index goes into the name, the package argument and the secret binding, so no two of the
// servers are equal; the other values are the same for each.
velmo::CanonicalMCPServer sampleServer(int index)
{
    velmo::CanonicalMCPServer server;
    server.name = "Server " + std::to_string(index);
    server.command = "/usr/local/bin/npx";
    server.arguments = {"-y", "@example/mcp-server-" + std::to_string(index), "--port", "8080"};
    server.environment = {{"LOG_LEVEL", "info"}, {"REGION", "eu-west-1"}};
    server.secretBindings = {{"API_KEY_" + std::to_string(index), "API_KEY"}};
    server.sourceClients = {"Cursor", "Windsurf"};
    server.disabledTools = {"delete_everything"};
    return server;
}

// A workspace of 1,000 servers in a temporary folder for the whole run.
class Workspace {
public:
    // Runs after folder_ is made, which service() needs for its paths.
    Workspace()
    {
        velmo::CanonicalWorkspaceService::ServerList servers;
        for (int i = 0; i < serverCount; ++i)
            servers.push_back(sampleServer(i));
        service().saveServers(servers, "Cursor");
    }

    velmo::CanonicalWorkspaceService service() const { return velmo::CanonicalWorkspaceService(folder_.path() / "root", folder_.path()); }

    // Reads the files whole without parsing them, and returns the byte total so that the caller
    // has a result to keep. The path must stay in step with the root given in service().
    std::size_t readEveryServerFile() const
    {
        std::size_t bytes = 0;
        for (const auto& entry : fs::directory_iterator(folder_.path() / "root" / "servers"))
            bytes += velmo::FileIO::readIfExists(entry.path())->size();
        return bytes;
    }

private:
    velmo::bench::BenchmarkFolder folder_;
};

void WorkspaceLoad(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the files are written once, outside the timed spans.
    static const Workspace workspace;
    const auto service = workspace.service();
    double loading = 0;
    double reading = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto servers = service.loadServers();
        benchmark::DoNotOptimize(servers.data());
        // Taken before the size check, so the check is not part of the load's time.
        const double loaded = secondsSince(start);
        if (servers.size() != serverCount)
            state.SkipWithError("the workspace did not load whole");

        // The clock starts anew, so the load is not counted in the read.
        start = Clock::now();
        benchmark::DoNotOptimize(workspace.readEveryServerFile());
        reading += secondsSince(start);
        loading += loaded;
        // Only the load is reported as the iteration's time; the read shows up in the ratio alone.
        state.SetIterationTime(loaded);
    }
    // Both sums cover the same iterations, so their count cancels out: 60 ms of loading over 20 ms
    // of reading gives 3.
    state.counters["ratio"] = reading > 0 ? loading / reading : 0;
}

BENCHMARK(WorkspaceLoad)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
