// The store's start-up against the floor of reading its files: `ratio` is
// the time from making the store to its first complete state (start() on
// the hand-driven runtime, run until no job is left) over the time of
// reading and parsing the same files once with nlohmann, both measured in
// the same iteration. The home holds 200 servers, the six clients' files,
// 50 secrets and 20 prompts.
//
// `keyring` is, in the same units, the keyring listing that the store's
// secret refresh makes at start-up, measured on its own: the keyring is a
// D-Bus service whose speed is not the store's. The keyring holds the 50
// items only inside scripts/test-session (its private keyring); elsewhere
// the benchmark refuses to run rather than write into the user's keyring.
//
// Each iteration's start reads servers/ as a new process does: the read
// this process kept of the folder is dropped first, so that no start finds
// the previous one's.
//
// Where the time goes, in shares of the samples of the start (perf, the
// start on this thread). Before (ratio 2.9 to 3.2 on a quiet machine, 3.1
// on a busy one): the one read of servers/ 39 % (about 1.2 baselines), the
// discovery scan of the six client files 16 %, the security audit of the
// same files 6.5 % and the permission probe 2 % (each reading and parsing
// them again), the publication of the scan 5 %, the rows built from the
// definitions 9 % (a third of it the look at servers/ that follows the
// scan), the secrets' metadata 5 %, the key usage's own refresh 3 %, the
// prompts 3 %, the client catalogue built five times 4 %. After (on the
// busy machine, runs alternating with the code before: 2.48 to 2.80
// against 3.02 to 3.32): the one read of servers/ 45 % (it reads the
// files its stamp lists, without listing the folder again), the discovery
// scan 16 % (each JSON file read once and its servers members built by one
// skipping parse, the Codex file parsed once), the rows built 9 % and the
// look after the scan 3 %, the secrets' metadata 7 %, the prompts 4 %, the
// audit 3 % (the scan's reads and clients, no file read again), the
// publication 3 % and the rows applied 2 %. The probe takes the scan's
// reads, the inventory gives the key usage from the same look, and the
// catalogue is built once per home. The keyring listing begins with
// start() on a thread of its own and is taken by the secret refresh, the
// last of the start's refreshes, so its D-Bus waits overlap the reads; the
// context savings list the tool cache once. The refreshes of a start share
// one look at servers/ (one listing and one look at each file, taken with
// the read).
//
// The baseline reads the Codex file without parsing it, where the start
// must parse it (toml++): the floor it gives is a little below the work.
#include "BenchmarkSupport.h"
#include "libraries/PromptLibraryService.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/SecretVaultService.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/ServerFolderSnapshot.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using velmo::bench::Clock;
using velmo::bench::secondsSince;

constexpr int serverCount = 200;
constexpr int secretCount = 50;
constexpr int promptCount = 20;
constexpr int serversPerClient = 30;

std::string secretName(int index) { return "VELMO_BENCH_STARTUP_KEY_" + std::to_string(index); }

velmo::CanonicalMCPServer sampleServer(int index)
{
    velmo::CanonicalMCPServer server;
    server.name = "server-" + std::to_string(index);
    server.command = "npx";
    server.arguments = {"-y", "@example/mcp-server-" + std::to_string(index), "--port", "8080"};
    server.environment = {{"LOG_LEVEL", "info"}, {"REGION", "eu-west-1"}};
    server.secretBindings = {{secretName(index % secretCount), "API_KEY"}};
    server.sourceClients = {"Cursor", "Claude Code"};
    server.enabled = index % 3 != 0;
    return server;
}

// One client's servers member: some of the workspace's servers and some of
// the client's own.
json clientServers(int client)
{
    json servers = json::object();
    for (int i = 0; i < serversPerClient; ++i) {
        const int index = (client * 17 + i * 7) % (serverCount + 40);
        servers["server-" + std::to_string(index)] = {
            {"command", "npx"}, {"args", {"-y", "@example/mcp-server-" + std::to_string(index)}},
            {"env", {{"LOG_LEVEL", "debug"}}}};
    }
    return servers;
}

std::string codexFile()
{
    std::string text = "model = \"o4-mini\"\n";
    for (int i = 0; i < serversPerClient; ++i) {
        const std::string name = "server-" + std::to_string(i * 5);
        text += "\n[mcp_servers." + name + "]\ncommand = \"npx\"\nargs = [\"-y\", \"@example/mcp-server-" +
                std::to_string(i * 5) + "\"]\n";
    }
    return text;
}

bool insidePrivateSession()
{
    const char* inner = std::getenv("VELMO_TEST_SESSION_INNER");
    return inner && std::string(inner) == "1";
}

// The home of the whole run: workspace, client files, secrets and prompts.
class StartupHome {
public:
    StartupHome()
    {
        const auto root = home() / ".corvane";
        velmo::CanonicalWorkspaceService::ServerList servers;
        for (int i = 0; i < serverCount; ++i)
            servers.push_back(sampleServer(i));
        velmo::CanonicalWorkspaceService(root, home()).saveServers(servers);

        const std::vector<fs::path> jsonClients{
            velmo::Paths::claudeDesktopConfiguration(home()), velmo::Paths::claudeCodeConfiguration(home()),
            velmo::Paths::cursorConfiguration(home()), velmo::Paths::visualStudioCodeConfiguration(home()),
            velmo::Paths::devinDesktopConfiguration(home())};
        for (std::size_t client = 0; client < jsonClients.size(); ++client) {
            const char* member = client == 3 ? "servers" : "mcpServers";
            velmo::FileIO::writeAtomically(jsonClients[client],
                                           json{{member, clientServers(static_cast<int>(client))}}.dump(2));
        }
        velmo::FileIO::writeAtomically(velmo::Paths::codexConfiguration(home()), codexFile());

        const velmo::SecretVaultService vault(root);
        for (int i = 0; i < secretCount; ++i) {
            velmo::ManagedSecretFields fields;
            fields.environmentName = secretName(i);
            fields.allowedClients = i % 5 == 0 ? std::vector<std::string>{"Cursor"} : std::vector<std::string>{};
            vault.upsert(velmo::ManagedSecret(std::move(fields)));
            keyring.save(secretName(i), "bench-secret-value-" + std::to_string(i));
        }

        const velmo::PromptLibraryService prompts(root);
        for (int i = 0; i < promptCount; ++i) {
            velmo::ManagedPromptFields fields;
            fields.name = "Prompt " + std::to_string(i);
            fields.body = "Review {diff} for {goal}, number " + std::to_string(i);
            fields.tags = {"review", "bench"};
            prompts.upsert(velmo::ManagedPrompt(std::move(fields)));
        }

        files = {velmo::Paths::codexConfiguration(home()), root / "api-keys.json", root / "prompts.json",
                 root / "workspace.json"};
        files.insert(files.end(), jsonClients.begin(), jsonClients.end());
        for (const auto& entry : fs::directory_iterator(root / "servers"))
            files.push_back(entry.path());
    }

    ~StartupHome()
    {
        for (int i = 0; i < secretCount; ++i)
            keyring.remove(secretName(i));
    }

    const fs::path& home() const { return folder_.path(); }

    // Every file start-up reads, read once and parsed (JSON) or read (TOML).
    std::size_t readAndParseOnce() const
    {
        std::size_t values = 0;
        for (const auto& file : files) {
            const auto bytes = velmo::FileIO::readIfExists(file);
            if (!bytes)
                continue;
            if (file.extension() == ".toml") {
                values += bytes->size();
                continue;
            }
            values += json::parse(*bytes).size();
        }
        return values;
    }

    std::vector<fs::path> files;
    const velmo::KeychainSecretStore keyring{};

private:
    velmo::bench::BenchmarkFolder folder_;
};

const StartupHome& startupHome()
{
    static const StartupHome home;
    return home;
}

void StoreStartup(benchmark::State& state)
{
    if (!insidePrivateSession()) {
        state.SkipWithError("run inside scripts/test-session: the benchmark writes 50 items into its keyring");
        return;
    }
    const auto& home = startupHome();
    double starting = 0;
    double reading = 0;
    double listing = 0;
    for (auto _ : state) {
        velmo::FakeStoreEnvironment fakes(home.home());
        fakes.preferences.setBool(velmo::PreferenceKeys::onboardingCompleted, true);
        // A start is a new process: nothing of an earlier start's read of
        // servers/ is kept for it.
        velmo::ServerFolderSnapshot::drop(home.home() / ".corvane" / "servers");

        auto start = Clock::now();
        velmo::AppStore store(fakes.environment());
        store.start();
        fakes.runtime.runUntilIdle();
        const double started = secondsSince(start);
        if (store.servers().size() < static_cast<std::size_t>(serverCount) || store.clients().empty())
            state.SkipWithError("start-up did not reach its complete state");

        start = Clock::now();
        benchmark::DoNotOptimize(home.readAndParseOnce());
        reading += secondsSince(start);

        start = Clock::now();
        benchmark::DoNotOptimize(home.keyring.secretNames());
        listing += secondsSince(start);

        starting += started;
        state.SetIterationTime(started);
    }
    state.counters["ratio"] = reading > 0 ? starting / reading : 0;
    state.counters["keyring"] = reading > 0 ? listing / reading : 0;
}

BENCHMARK(StoreStartup)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
