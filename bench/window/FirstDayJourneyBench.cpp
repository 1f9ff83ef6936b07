// FirstStartImport: a first start on a home with 50 servers across Claude
// Desktop, Claude Code and Cursor, from starting build/velmo through setup
// (its buttons clicked where the accessibility tree shows them, as in the
// journeys' tests) to the servers page listing the 50 imported servers,
// against the same import by the store alone, without a window, on another
// copy of the home (made, started, shown the setup preview, importing the
// three clients and completing setup on the hand-driven runtime).
// Counters `window_ms`, `store_ms` and `ratio`; the aim is at most 1.5.
// Beside them `lookup_ms`, the part of window_ms the driver spent finding
// the buttons in the accessibility tree (a walk over the bus, one call per
// node, slowest on the main window's large tree), and
// `ratio_without_lookups`, the ratio without it.
//
// Where the time goes (ratio about 13 to 24, 5 to 9 without the lookups, on
// a busy 15-core machine; the store alone about 0.2 to 0.4 s): the lookups
// are 2 to 3 s of 4 to 5 s, the first (the tree published while the window
// still loads) and the one on the main window's large tree about 1 s each.
// In the window's own log, the process start to setup's first screen is
// 0.3 s, each step's change 0.1 to 0.3 s, the import of the three clients
// 0.5 to 0.8 s (the store's whole run with start-up takes less), the main
// window 0.3 to 0.4 s. No step waits on a timer; with reduced motion the
// walk is about 0.9 s shorter.
#include "BenchmarkSupport.h"
#include "FrameTimes.h"
#include "FirstDayHome.h"
#include "JourneyWindowDriver.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace velmo::bench {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int serverCount = 50;
const std::string importedServersListed = "Servers page shows " + std::to_string(serverCount) + " MCP servers";

fs::path busyHome(const fs::path& folder) {
    fs::create_directories(folder);
    testing::writeBusyFirstDay(testing::FirstDayHome(folder), serverCount);
    return folder;
}

std::string footerAt(int step) { return "Onboarding footer at step " + std::to_string(step) + " :"; }

struct SetupWalk {
    double seconds;
    double lookupSeconds;
};

// Setup as a user walks it, from the first screen to the servers page.
SetupWalk walkThroughSetup(const fs::path& home, const fs::path& runtimeFolder) {
    const auto started = Clock::now();
    JourneyWindowDriver velmo(home, runtimeFolder, "velmo.shell.debug=true;velmo.profiles.debug=true;velmo.servers.debug=true");
    const auto fail = [&](const std::string& what) { throw std::runtime_error(what + "\n" + velmo.log()); };
    if (!velmo.waitForAnother(footerAt(0), 0, 60s)) fail("setup did not show");
    for (int step = 1; step <= 3; ++step)
        if (!velmo.pressUntil(QStringLiteral("Continue"), footerAt(step))) fail("setup stayed before " + footerAt(step));
    if (!velmo.pressUntil(QStringLiteral("Create Backup and Import"), footerAt(4) + " Review Summary"))
        fail("the import did not finish");
    if (!velmo.pressUntil(QStringLiteral("Review Summary"), footerAt(5))) fail("no summary showed");
    if (!velmo.pressUntil(QStringLiteral("Review First Deployment"), "Showing the MCP Clients page"))
        fail("the main window did not show");
    if (!velmo.pressUntil(QStringLiteral("MCP Servers"), importedServersListed)) fail("the servers were not listed");
    return {secondsSince(started), velmo.lookupSeconds()};
}

double secondsOfStoreImport(const fs::path& home) {
    FakeStoreEnvironment fakes(home);
    const auto started = Clock::now();
    AppStore store(fakes.environment());
    store.start();
    fakes.runtime.runUntilIdle();
    store.prepareOnboardingPreview();
    fakes.runtime.runUntilIdle();
    store.runOnboardingImport(
        {.clientNames = {"Claude Code", "Claude Desktop", "Cursor"}, .importSkills = true, .importSecrets = true});
    fakes.runtime.runUntilIdle();
    store.completeOnboarding(AppSection::clients);
    fakes.runtime.runUntilIdle();
    const double seconds = secondsSince(started);
    if (store.servers().size() != static_cast<std::size_t>(serverCount))
        throw std::runtime_error("the store imported " + std::to_string(store.servers().size()) + " servers");
    return seconds;
}

void FirstStartImport(benchmark::State& state) {
    if (!hasSessionDisplay(state)) return;
    double window = 0, lookups = 0, alone = 0;
    try {
        for (auto _ : state) {
            const BenchmarkFolder folder;
            fs::create_directories(folder.path() / "runtime");
            const SetupWalk walk = walkThroughSetup(busyHome(folder.path() / "window-home"), folder.path() / "runtime");
            window += walk.seconds;
            lookups += walk.lookupSeconds;
            alone += secondsOfStoreImport(busyHome(folder.path() / "store-home"));
        }
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["window_ms"] = 1000 * window / runs;
    state.counters["store_ms"] = 1000 * alone / runs;
    state.counters["ratio"] = window / alone;
    state.counters["lookup_ms"] = 1000 * lookups / runs;
    state.counters["ratio_without_lookups"] = (window - lookups) / alone;
}
BENCHMARK(FirstStartImport)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace velmo::bench
