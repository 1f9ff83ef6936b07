// Deploying to a large ~/.claude.json against the floor of any safe
// rewrite of it: `ratio` is the time of a preview, an apply and its
// verification over the time of reading and hashing the file once plus two
// durable writes of its size (the backup and the new file, each written and
// fsynced), both measured in the same iteration.
//
// Where the time goes (the file is 14 MB; milliseconds per iteration on a
// shared 15-core machine, floor in the same runs 52-58):
// - Before: ratio 1.42-1.51. Preview 29-31: read and UTF-8 check 5.7, the
//   scan 18 with the hash beside it and 3 more waiting for the hash, the new
//   text 1.5. Apply 55: read back 5.7, backup written and synced 24, then
//   the new file 21 and its rename 5 (dropping the old file's pages).
//   Verification 3.
// - After: ratio 1.00-1.04. Preview 18.5-19.5: read 3.4, the scan 10.5-12.6
//   with the UTF-8 check and the hash each on a thread beside it, up to 3
//   waiting for the hash, the new text 1.4. Apply 30-37, about what the
//   floor's two writes take: the backup and the new file are written and
//   synced side by side while the file is read back, then put in place in
//   that order, and the old file's pages are dropped off the caller's path.
//   Verification 3. What is left over the floor is the scan that checks the
//   whole file and the two reads back; the writes the floor makes one after
//   the other overlap here.
#include "BenchmarkSupport.h"
#include "adapters/ClaudeCodeAdapter.h"
#include "platform/Digest.h"
#include "platform/FileIO.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using velmo::bench::Clock;
using velmo::bench::secondsSince;

constexpr std::size_t targetFileSize = 10 * 1024 * 1024;

// Claude Code keeps every project it has opened, each with its prompt
// history; that is what makes the file large.
std::string largeClaudeConfiguration() {
    nlohmann::json projects = nlohmann::json::object();
    std::size_t size = 0;
    for (int project = 0; size < targetFileSize; ++project) {
        nlohmann::json history = nlohmann::json::array();
        for (int entry = 0; entry < 40; ++entry)
            history.push_back({{"display", "refactor the parser in module " + std::to_string(entry) +
                                               " and keep the tests green, then update the changelog"},
                               {"pastedContents", nlohmann::json::object()}});
        nlohmann::json settings = {{"allowedTools", {"Bash(git status)", "Edit"}},
                                   {"history", history},
                                   {"mcpServers", nlohmann::json::object()},
                                   {"hasTrustDialogAccepted", true}};
        std::string key = "/home/user/src/project-" + std::to_string(project);
        size += settings.dump().size() + key.size();
        projects[key] = std::move(settings);
    }
    nlohmann::json root = {{"numStartups", 412},
                           {"theme", "dark"},
                           {"projects", projects},
                           {"mcpServers", {{"user-server", {{"command", "/usr/bin/user-server"}, {"args", nlohmann::json::array()}}}}}};
    return root.dump(2);
}

// A new file holding the bytes, on the disk when this returns.
void writeDurably(const fs::path& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("could not create " + file.string());
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw std::runtime_error("could not write " + file.string());
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) throw std::runtime_error("could not write " + file.string());
}

class Deployment {
public:
    Deployment() {
        original_ = largeClaudeConfiguration();
        std::vector<velmo::CanonicalMCPServer> servers;
        for (int index = 0; index < 20; ++index) {
            velmo::CanonicalMCPServer server;
            server.name = "server-" + std::to_string(index);
            server.command = "/usr/local/bin/server-" + std::to_string(index);
            server.arguments = {"--stdio"};
            if (index % 2 == 0)
                server.secretBindings = {{"KEY_" + std::to_string(index), "API_KEY"}};
            servers.push_back(server);
        }
        workspace().saveServers(servers);
        // The first apply of a client also keeps its pre-takeover snapshot;
        // every later one, which the iterations measure, finds it there.
        velmo::FileIO::writeAtomically(configuration(), original_);
        const auto commands = velmo::EntryCommands::current(workspace().homeDirectory());
        adapter().applyAndVerify(adapter().previewDeployment(workspace(), commands), workspace());
    }
    velmo::CanonicalWorkspaceService workspace() const {
        return velmo::CanonicalWorkspaceService(folder_.path() / "root", folder_.path() / "home");
    }
    velmo::ClaudeCodeAdapter adapter() const {
        return velmo::ClaudeCodeAdapter(configuration(), velmo::RoutingModeStore(folder_.path() / "root"));
    }
    fs::path configuration() const { return folder_.path() / "home/.claude.json"; }
    fs::path floorCopy(int index) const { return folder_.path() / ("home/floor-" + std::to_string(index)); }
    // Each iteration starts from the user's file, so every apply rewrites
    // it, and without the timestamped backups of earlier iterations, which
    // would pile up. The pre-takeover snapshot stays, as it does for users
    // after the first apply.
    void reset() const {
        const fs::path backups = folder_.path() / "root/backups/claude-code";
        if (fs::exists(backups)) {
            for (const auto& entry : fs::directory_iterator(backups)) {
                if (entry.path().extension() == ".json")
                    fs::remove(entry.path());
            }
        }
        velmo::FileIO::writeAtomically(configuration(), original_);
        for (int index = 0; index < 2; ++index) fs::remove(floorCopy(index));
    }

private:
    velmo::bench::BenchmarkFolder folder_;
    std::string original_;
};

void ClaudeCodeDeployment(benchmark::State& state) {
    static const Deployment deployment;
    const auto workspace = deployment.workspace();
    const auto adapter = deployment.adapter();
    const auto commands = velmo::EntryCommands::current(deployment.workspace().homeDirectory());
    double deploying = 0;
    double floor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        deployment.reset();
        state.ResumeTiming();

        auto start = Clock::now();
        adapter.applyAndVerify(adapter.previewDeployment(workspace, commands), workspace);
        const double deployed = secondsSince(start);

        start = Clock::now();
        const std::string bytes = velmo::FileIO::read(deployment.configuration());
        benchmark::DoNotOptimize(velmo::Digest::sha256Hex(bytes));
        for (int index = 0; index < 2; ++index) writeDurably(deployment.floorCopy(index), bytes);
        floor += secondsSince(start);
        deploying += deployed;
        state.SetIterationTime(deployed);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ratio"] = floor > 0 ? deploying / floor : 0;
    state.counters["floor_ms"] = floor / runs * 1000.0;
}

BENCHMARK(ClaudeCodeDeployment)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
