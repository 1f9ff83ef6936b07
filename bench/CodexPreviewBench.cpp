// Previewing a Codex deployment against the floor of understanding the file:
// `ratio` is the time of previewCodexDeployment() over the time of parsing
// the same config.toml (200 server tables and the user's own settings) once
// with toml++, both measured in the same iteration. CodexPreview previews
// the workspace the file already holds, as the client pages do again and
// again; CodexPreviewOfAChange previews it after one server changed, so the
// proposal is a new file.
//
// Where the time goes, in baselines (one parse of the file; perf on a busy
// machine, ratios shift little with the load). Before: ratio 2.7 to 2.85
// for both. Two parses, of the file and of the proposal, with freeing both
// documents, about 2.1; writing the tables 0.31 (each line a string of its
// own, then joined; every character quoted one at a time); the look at
// servers/ (a stat of each of the 200 files, then a copy of the kept read)
// 0.15; the line scans that split the managed tables from the user's
// settings 0.10; the digest 0.04; the rest (routing mode, copies of the
// list, reading the file) about 0.1.
//
// After: a proposal byte for byte the file just parsed is not parsed again,
// and the tables are written into one text, quoting whole runs of plain
// characters. CodexPreview 1.70 to 1.72: the parse 0.99, freeing its
// document 0.09, writing the tables 0.22 (resolving the one command and the
// PATH of direct commands 0.06 of it, quoting that PATH into 100 tables
// 0.05), servers/ 0.15, the line scans 0.10, the digest 0.035, the rest
// about 0.12. CodexPreviewOfAChange 2.7 to 2.75 (2.8 before): the same, and
// the second parse with freeing its document. Parsing the file on a thread
// of its own beside writing the tables was tried and measured no faster on
// the busy machine (1.7 to 1.9 against 1.6 to 1.7), so a preview stays on
// its caller's thread.
#include "BenchmarkSupport.h"
#include "platform/FileIO.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <benchmark/benchmark.h>
#include <toml++/toml.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using velmo::bench::Clock;
using velmo::bench::secondsSince;

constexpr int serverCount = 200;

// The kinds of servers a real workspace mixes: direct commands, launchers
// for servers with secrets, remote servers, and tables with Codex options.
velmo::CanonicalMCPServer sampleServer(int index)
{
    velmo::CanonicalMCPServer server;
    const auto number = std::to_string(index);
    server.name = "server-" + number;
    server.command = "npx";
    server.arguments = {"-y", "@example/mcp-server-" + number, "--port", "8080"};
    server.environment = {{"LOG_LEVEL", "info"}, {"REGION", "eu-west-1"}};
    switch (index % 4) {
    case 0:
        break;
    case 1:
        server.secretBindings = {{"API_KEY_" + number, "API_KEY"}};
        server.workingDirectory = "/srv/" + number;
        break;
    case 2:
        server.transport = "streamable-http";
        server.url = "https://mcp" + number + ".example.com/mcp";
        server.bearerTokenEnvironmentVariable = "TOKEN_" + number;
        break;
    case 3:
        server.codexOptions = "startup_timeout_sec = 30\ntool_timeout_sec = 120";
        server.disabledTools = {"delete_everything"};
        server.forwardedEnvironmentVariables = {"HOME", "LANG"};
        break;
    }
    return server;
}

std::string userSettings()
{
    std::string text = "# Codex settings, kept by hand\n"
                       "model = \"gpt-5-codex\"\n"
                       "approval_policy = \"on-request\"  # ask before running commands\n"
                       "sandbox_mode = \"workspace-write\"\n\n";
    for (int i = 0; i < 20; ++i) {
        const auto number = std::to_string(i);
        text += "# profile " + number + "\n[profiles.p" + number + "]\nmodel = \"o4-mini\"\nmodel_reasoning_effort = \"high\"\n\n";
    }
    return text + "[shell_environment_policy]\ninherit = \"core\"\nexclude = [\"AWS_*\", \"AZURE_*\"]\n";
}

// A workspace of 200 servers deployed once into a config.toml that also
// holds the user's settings, in a temporary folder for the whole run. With
// `changedSince`, one server changes after that deployment, so a preview
// proposes a new file rather than the one it reads.
class CodexSetup {
public:
    explicit CodexSetup(bool changedSince)
    {
        velmo::CanonicalWorkspaceService::ServerList servers;
        for (int i = 0; i < serverCount; ++i)
            servers.push_back(sampleServer(i));
        const auto workspace = service();
        workspace.saveServers(servers);
        velmo::FileIO::writeAtomically(workspace.codexConfigurationURL(), userSettings());
        workspace.applyCodexDeployment(
            workspace.previewCodexDeployment(velmo::EntryCommands::current(workspace.homeDirectory())));
        if (changedSince) {
            servers.front().arguments.push_back("--verbose");
            workspace.saveServers(servers);
        }
    }

    velmo::CanonicalWorkspaceService service() const
    {
        return velmo::CanonicalWorkspaceService(folder_.path() / "root", folder_.path());
    }

private:
    velmo::bench::BenchmarkFolder folder_;
};

void measurePreviews(benchmark::State& state, const CodexSetup& setup)
{
    const auto workspace = setup.service();
    const auto text = velmo::FileIO::read(workspace.codexConfigurationURL());
    const auto commands = velmo::EntryCommands::current(workspace.homeDirectory());
    double previewing = 0;
    double parsing = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto preview = workspace.previewCodexDeployment(commands);
        benchmark::DoNotOptimize(preview.proposedText.data());
        const double previewed = secondsSince(start);
        if (preview.serverCount != serverCount)
            state.SkipWithError("the preview did not deploy every server");

        start = Clock::now();
        auto document = toml::parse(text);
        benchmark::DoNotOptimize(document.size());
        parsing += secondsSince(start);
        previewing += previewed;
        state.SetIterationTime(previewed);
    }
    state.counters["ratio"] = parsing > 0 ? previewing / parsing : 0;
}

void CodexPreview(benchmark::State& state)
{
    static const CodexSetup setup(false);
    measurePreviews(state, setup);
}

void CodexPreviewOfAChange(benchmark::State& state)
{
    static const CodexSetup setup(true);
    measurePreviews(state, setup);
}

BENCHMARK(CodexPreview)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CodexPreviewOfAChange)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
