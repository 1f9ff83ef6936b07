// BridgeUpdatePerServerChange: the real main window over a store that holds
// 1,000 servers and 1,000 activity events, while one server changes every
// 100 ms (a health check's new result). Counters:
//   max_frame_gap_ms         the longest gap between two frames; the aim is
//                            under 50 ms (an animating loader over the window
//                            makes every frame be drawn). Beside it the same
//                            window's worst gap with nothing changing
//                            (quiet_max_frame_gap_ms), which the changes
//                            should hardly raise;
//   update_per_change_ratio  the bridge's work per change (from the store's
//                            change notification to the bridge's return, the
//                            views' synchronous bindings included) against
//                            converting one server record for QML; the aim
//                            is at most 20.
// Beside them, in microseconds, what the bridge's work per change is made
// of: the store's computed lists it asks for on a change of the servers
// (visible, filtered, the attention queue; kept by the store, so a second
// read costs next to nothing, and a change of one server makes them look
// at that server alone), and the servers property as a binding to it would
// read it on every change (no view binds to it today).
//
// Where a change's time goes (timed inside the bridge, on a busy machine;
// one record's conversion took 7 us): about 25 us in all. The field's
// change signal 3, the visible servers 7 and the filtered ones 3.5 (each
// copies the changed record, the first to touch it after the store's new
// list), the attention queue 2, the two server models' changed row 9 and
// 2, the issue model 1, the computed values' signals under 1. Before, it
// was about 100 us: the toolbar re-read the attention count on every
// change (about 50, now told only when the count moves), the attention
// queue was built again over all 1,000 servers (15 to 30, now kept until
// its inputs change, looking at the changed servers alone), and the
// search text was folded again in the user's locale (10, now once per
// search).
#include "BenchmarkSupport.h"
#include "FrameTimes.h"
#include "app/QtStoreRuntime.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/BridgeValue.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/shell/AppUpdater.h"
#include "ui/shell/ApplicationMenuActions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

namespace velmo::bench {
namespace {

using namespace std::chrono_literals;

constexpr int serverCount = 1000;
constexpr int activityCount = 1000;
constexpr qint64 changeIntervalMilliseconds = 100;
constexpr qint64 runMilliseconds = 4000;

std::string numbered(const char* prefix, int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", number);
    return prefix + std::string(text);
}

MCPServer benchmarkServer(int number) {
    MCPServer server;
    server.name = numbered("server-", number);
    server.category = "Developer tools";
    server.summary = "A server of the benchmark's store";
    server.command = "npx -y @example/" + server.name;
    server.health = HealthState::healthy;
    server.assignedClients = 2;
    server.transport = "stdio";
    server.sourceClients = {"Claude Code", "Cursor"};
    server.sourcePaths = {"/home/bench/.claude.json", "/home/bench/.cursor/mcp.json"};
    for (int tool = 0; tool < 3; ++tool) {
        MCPTool entry;
        entry.name = numbered("tool-", tool);
        entry.summary = "One of the server's tools";
        server.tools.push_back(entry);
    }
    server.lastCheckedAt = std::chrono::system_clock::now();
    server.startupMilliseconds = 120;
    return server;
}

std::vector<MCPServer> benchmarkServers() {
    std::vector<MCPServer> servers;
    for (int number = 0; number < serverCount; ++number) servers.push_back(benchmarkServer(number));
    return servers;
}

std::vector<ActivityEvent> benchmarkActivity() {
    std::vector<ActivityEvent> events;
    const auto now = std::chrono::system_clock::now();
    for (int number = 0; number < activityCount; ++number) {
        ActivityEvent event;
        event.title = numbered("Synced server-", number);
        event.detail = "Written to Claude Code";
        event.symbol = "arrow.triangle.2.circlepath";
        event.timestamp = now - std::chrono::minutes(number);
        events.push_back(event);
    }
    return events;
}

// Microseconds one call of `work` takes: the quickest of five batches,
// each of the calls that fit in 40 ms (two at least), so that a quick call
// rises above the clock's resolution, a slow one does not hold the run up,
// and a batch the shared machine interrupted does not count.
template <class Work>
double microsecondsPerCall(Work work) {
    double quickest = std::numeric_limits<double>::max();
    for (int batch = 0; batch < 5; ++batch) {
        const Clock::time_point started = Clock::now();
        int calls = 0;
        while (calls < 2 || secondsSince(started) < 0.04) {
            benchmark::DoNotOptimize(work());
            ++calls;
        }
        quickest = std::min(quickest, 1e6 * secondsSince(started) / calls);
    }
    return quickest;
}

// An animation over the window, so that it draws frame after frame and a
// frame held back by the GUI thread shows as a gap.
std::unique_ptr<QQuickItem> addAnimatingLoader(QQmlEngine& engine, QQuickWindow& window) {
    QQmlComponent component(&engine);
    component.setData("import Velmo\nChromaticOrbitLoader { x: 40; y: 40; size: 52 }", QUrl());
    std::unique_ptr<QQuickItem> loader(qobject_cast<QQuickItem*>(component.create()));
    if (loader) loader->setParentItem(window.contentItem());
    return loader;
}

// What a health check's new result does to the store: one server's check
// time and start-up time change.
void recheckOneServer(AppStore& store, int number) {
    std::vector<MCPServer> servers = store.servers();
    MCPServer& server = servers[static_cast<size_t>(number % serverCount)];
    server.lastCheckedAt = std::chrono::system_clock::now();
    server.startupMilliseconds = 100 + number % 50;
    store.setServers(std::move(servers));
}

// What a change of the servers makes the bridge ask for, one by one.
void reportPartsOfAnUpdate(benchmark::State& state, const AppStore& store, const StoreBridge& bridge) {
    state.counters["visible_servers_us"] = microsecondsPerCall([&]() -> const auto& { return store.visibleServers(); });
    state.counters["filtered_servers_us"] = microsecondsPerCall([&]() -> const auto& { return store.filteredServers(); });
    state.counters["workspace_issues_us"] = microsecondsPerCall([&]() -> const auto& { return store.workspaceIssues(); });
    state.counters["servers_property_us"] = microsecondsPerCall([&] { return bridge.servers(); });
}

void BridgeUpdatePerServerChange(benchmark::State& state) {
    if (!hasSessionDisplay(state) || !motionRuns(state)) return;
    BenchmarkFolder folder;
    FakeStoreEnvironment fakes(folder.path());
    QtStoreRuntime runtime;
    StoreEnvironment environment = fakes.environment(runtime);
    AppStore store(environment);
    store.setServers(benchmarkServers());
    store.setActivity(benchmarkActivity());
    store.setShowOnboarding(false);
    store.setHasCompletedInitialSync(true);

    // Observers are told in the order they were added: these two enclose
    // the bridge's.
    Clock::time_point notified;
    std::vector<double> bridgeMicroseconds;
    const auto before = store.addObserver([&](AppStore::Field field, AppStore::Revision) {
        if (field == AppStore::Field::servers) notified = Clock::now();
    });
    StoreBridge bridge(store);
    const auto after = store.addObserver([&](AppStore::Field field, AppStore::Revision) {
        if (field == AppStore::Field::servers)
            bridgeMicroseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - notified).count());
    });
    ApplicationMenuActions menuActions(environment.commands, AppUpdater::shared());
    menuActions.attach(store);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/shell/MainWindow.qml")));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) {
        state.SkipWithError("the main window did not load");
        return;
    }
    const auto loader = addAnimatingLoader(engine, *window);
    window->show();
    FrameTimes frames(*window);

    // The first frames build the scene and paint the canvases, and the
    // entrance stages the interface: neither is measured.
    runEventLoop(1000);
    runUntilEntranceEnds(*window);
    runEventLoop(500);
    frames.clear();
    // The window's own worst gap, with nothing changing, to hold the
    // changing run's against.
    runEventLoop(2000);
    const double quietGap = frames.longestGapMilliseconds();

    double worstGap = 0;
    int changed = 0;
    for (auto _ : state) {
        frames.clear();
        bridgeMicroseconds.clear();
        qint64 nextChange = 0;
        runEventLoop(runMilliseconds, [&](qint64 elapsed) {
            if (elapsed < nextChange) return;
            recheckOneServer(store, changed++);
            nextChange += changeIntervalMilliseconds;
        });
        worstGap = std::max(worstGap, frames.longestGapMilliseconds());
    }
    store.removeObserver(after);
    store.removeObserver(before);
    menuActions.detach();
    if (bridgeMicroseconds.empty()) {
        state.SkipWithError("the store told no change of its servers");
        return;
    }

    const double perChange =
        std::accumulate(bridgeMicroseconds.begin(), bridgeMicroseconds.end(), 0.0) / static_cast<double>(bridgeMicroseconds.size());
    const MCPServer& one = store.servers().front();
    const double conversion = microsecondsPerCall([&] { return BridgeValue::toVariant(one); });
    state.counters["max_frame_gap_ms"] = worstGap;
    state.counters["quiet_max_frame_gap_ms"] = quietGap;
    state.counters["changes"] = static_cast<double>(bridgeMicroseconds.size());
    state.counters["update_per_change_us"] = perChange;
    state.counters["slowest_update_us"] = *std::max_element(bridgeMicroseconds.begin(), bridgeMicroseconds.end());
    state.counters["record_conversion_us"] = conversion;
    state.counters["update_per_change_ratio"] = perChange / conversion;
    reportPartsOfAnUpdate(state, store, bridge);
}
BENCHMARK(BridgeUpdatePerServerChange)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace velmo::bench
