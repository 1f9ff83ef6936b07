// The memory a sync of a 60 MB ~/.claude.json takes, as the window runs it:
// the store's sync of Claude Code on the hand-driven runtime, follow-up
// refreshes included, over a started store. `ratio` is the peak resident
// memory the sync adds to what the started store holds, over the file's
// size: a sync holds the file as it was and as it will be, so a ratio near
// two is the floor and three the most it may take. `first` is the sync that
// takes the file over (it also keeps the pre-takeover original), `later`
// one that rewrites a file taken over already.
//
// Each sync runs once on a fresh home: a second sync of one home would
// measure a file the store already saw change.
//
// Where the memory went (ratios 10.8 first and 5.3 later before, 2.1 and
// 2.0 now): every whole read of a file doubled its buffer before it saw
// the end; the pre-takeover snapshot held the file, its Base64 and the
// JSON text of both; the managed-section digest, discovery and the
// security audit each built the whole document (the audit a blanked copy
// too). Now a read holds the file once, the snapshot is encoded as it is
// written, and the three build only the servers members. What is left is
// the preview's two texts of the file and, after it, the audit's read and
// its blanked copy.
#include "BenchmarkSupport.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <malloc.h>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::size_t fileSize = 60 * 1024 * 1024;

// Claude Code keeps every project the user opened, each with its prompt
// history: megabytes around a servers member of a few lines.
std::string claudeCodeFile() {
    json projects = json::object();
    const std::string prompt(180, 'p');
    std::size_t size = 0;
    // Counted compact; the indented file comes out a sixth larger.
    for (int project = 0; size < fileSize * 5 / 6; ++project) {
        json history = json::array();
        for (int entry = 0; entry < 50; ++entry)
            history.push_back({{"display", prompt + std::to_string(entry)}, {"pastedContents", json::object()}});
        json settings = {{"history", std::move(history)}, {"mcpServers", json::object()}};
        size += settings.dump().size();
        projects["/home/user/work/project-" + std::to_string(project)] = std::move(settings);
    }
    const json root = {{"numStartups", 87}, {"projects", std::move(projects)},
                       {"mcpServers", {{"mine", {{"command", "/usr/bin/mine"}}}}}};
    return root.dump(2);
}

velmo::CanonicalWorkspaceService::ServerList servers(int count) {
    velmo::CanonicalWorkspaceService::ServerList list;
    for (int index = 0; index < count; ++index) {
        velmo::CanonicalMCPServer server;
        server.name = "server-" + std::to_string(index);
        server.command = "/usr/local/bin/server-" + std::to_string(index);
        server.arguments = {"--stdio"};
        list.push_back(std::move(server));
    }
    return list;
}

// The process's resident memory now and at its peak since the last reset,
// in bytes (/proc/self/status).
std::size_t statusValue(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key + ":"))
            return std::stoull(line.substr(key.size() + 1)) * 1024;
    }
    return 0;
}

// Freed memory goes back to the system first, so that the baseline is what
// the store holds; then the peak starts again from there.
std::size_t settledBaseline() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusValue("VmRSS");
}

class SyncHome {
public:
    SyncHome() {
        workspace().saveServers(servers(20));
        velmo::FileIO::writeAtomically(clientFile(), claudeCodeFile());
        fakes_.preferences.setBool(velmo::PreferenceKeys::onboardingCompleted, true);
        store_.start();
        fakes_.runtime.runUntilIdle();
    }

    velmo::CanonicalWorkspaceService workspace() const {
        return velmo::CanonicalWorkspaceService(home() / ".corvane", home());
    }
    fs::path clientFile() const { return velmo::Paths::claudeCodeConfiguration(home()); }
    std::size_t size() const {
        std::error_code error;
        return static_cast<std::size_t>(fs::file_size(clientFile(), error));
    }
    const fs::path& home() const { return folder_.path(); }

    // Whether the sync wrote the file without a failure.
    bool sync() {
        const auto before = velmo::FileIO::read(clientFile()).size();
        store_.syncClient("Claude Code");
        fakes_.runtime.runUntilIdle();
        return !store_.workspaceError() && size() != before;
    }

private:
    velmo::bench::BenchmarkFolder folder_;
    velmo::FakeStoreEnvironment fakes_{folder_.path()};
    velmo::AppStore store_{fakes_.environment()};
};

void measure(benchmark::State& state, bool takenOverAlready) {
    for (auto _ : state) {
        state.PauseTiming();
        SyncHome home;
        if (takenOverAlready) {
            if (!home.sync())
                state.SkipWithError("the first sync failed");
            home.workspace().saveServers(servers(21));
        }
        const std::size_t size = home.size();
        const std::size_t baseline = settledBaseline();
        state.ResumeTiming();
        if (!home.sync())
            state.SkipWithError("the sync failed or wrote nothing");
        const std::size_t peak = statusValue("VmHWM");
        state.counters["ratio"] = static_cast<double>(peak > baseline ? peak - baseline : 0) / static_cast<double>(size);
        state.counters["file_mb"] = static_cast<double>(size) / (1024.0 * 1024.0);
    }
}

void ClaudeCodeSyncMemoryFirst(benchmark::State& state) { measure(state, false); }
void ClaudeCodeSyncMemoryLater(benchmark::State& state) { measure(state, true); }

BENCHMARK(ClaudeCodeSyncMemoryFirst)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ClaudeCodeSyncMemoryLater)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
