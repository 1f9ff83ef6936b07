// ServersPageScrollAndSelect: the real main window on the servers page over
// a store of 1,000 servers, while the list scrolls a row further every
// frame's turn and the selection moves to another server every 100 ms (the
// inspector rebuilt for it). Counter `max_frame_gap_ms`: the longest gap
// between two frames, with a loader animating over the window so that every
// frame is drawn; the aim is under 50 ms. Beside it the same window's worst
// gap with nothing changing (`quiet_max_frame_gap_ms`), and what the GUI
// thread alone spent, which a loaded machine's slow software rendering
// does not blur: `longest_loop_turn_ms`, the longest turn of the event loop
// (the scroll, a selection, the events and the frame's synchronisation
// between two turns), and `selection_ms` and `slowest_selection_ms`, the
// store's change of the selection with every view it updates at once.
#include "BenchmarkSupport.h"
#include "FrameTimes.h"
#include "app/QtStoreRuntime.h"
#include "store/testing/FakeStoreEnvironment.h"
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
#include <cmath>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

namespace velmo::bench {
namespace {

constexpr int serverCount = 1000;
constexpr qint64 selectionIntervalMilliseconds = 100;
constexpr qint64 runMilliseconds = 4000;

std::vector<MCPServer> servers() {
    std::vector<MCPServer> list;
    for (int number = 0; number < serverCount; ++number) {
        MCPServer server;
        server.name = "server-" + std::to_string(number);
        server.category = number % 3 == 0 ? "Database" : "Developer tools";
        server.command = "npx -y @example/" + server.name + " --api-key sk-example";
        server.isActive = number % 2 == 0;
        server.health = number % 4 == 0 ? HealthState::healthy : HealthState::unchecked;
        server.sourceClients = {"Claude Code"};
        server.assignedClients = 1;
        for (int tool = 0; tool < 12; ++tool) {
            MCPTool entry;
            entry.name = "tool_" + std::to_string(tool);
            entry.summary = "One of the server's tools";
            server.tools.push_back(entry);
        }
        list.push_back(std::move(server));
    }
    return list;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QQuickItem* namedItem(QQuickItem* root, QLatin1String name) {
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = namedItem(child, name)) return found;
    return nullptr;
}

void ServersPageScrollAndSelect(benchmark::State& state) {
    if (!hasSessionDisplay(state) || !motionRuns(state)) return;
    BenchmarkFolder folder;
    FakeStoreEnvironment fakes(folder.path());
    QtStoreRuntime runtime;
    StoreEnvironment environment = fakes.environment(runtime);
    AppStore store(environment);
    store.setServers(servers());
    store.setSelection(AppSection::servers);
    store.setShowOnboarding(false);
    store.setHasCompletedInitialSync(true);
    StoreBridge bridge(store);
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
    QQmlComponent loaderComponent(&engine);
    loaderComponent.setData("import Velmo\nChromaticOrbitLoader { x: 40; y: 40; size: 52 }", QUrl());
    std::unique_ptr<QQuickItem> loader(qobject_cast<QQuickItem*>(loaderComponent.create()));
    if (loader) loader->setParentItem(window->contentItem());
    window->show();
    FrameTimes frames(*window);

    runEventLoop(2000);
    runUntilEntranceEnds(*window);
    runEventLoop(500);
    QQuickItem* list = namedItem(window->contentItem(), QLatin1String("serverList"));
    if (!list) {
        state.SkipWithError("the servers page did not show its list");
        return;
    }
    frames.clear();
    runEventLoop(2000);
    const double quietGap = frames.longestGapMilliseconds();

    const auto rows = store.servers();
    double worstGap = 0;
    double longestTurn = 0;
    std::vector<double> selections;
    for (auto _ : state) {
        frames.clear();
        qint64 nextSelection = 0;
        Clock::time_point turnStarted = Clock::now();
        runEventLoop(runMilliseconds, [&](qint64 elapsed) {
            longestTurn = std::max(longestTurn, millisecondsSince(turnStarted));
            turnStarted = Clock::now();
            const double contentHeight = list->property("contentHeight").toDouble();
            list->setProperty("contentY", std::fmod(elapsed * 2.0, std::max(1.0, contentHeight - list->height())));
            if (elapsed < nextSelection) return;
            const auto& next = rows[(selections.size() * 37) % serverCount];
            const Clock::time_point selecting = Clock::now();
            store.setSelectedServerID(next.id());
            selections.push_back(millisecondsSince(selecting));
            nextSelection += selectionIntervalMilliseconds;
        });
        worstGap = std::max(worstGap, frames.longestGapMilliseconds());
    }
    menuActions.detach();
    state.counters["max_frame_gap_ms"] = worstGap;
    state.counters["quiet_max_frame_gap_ms"] = quietGap;
    state.counters["longest_loop_turn_ms"] = longestTurn;
    state.counters["selections"] = static_cast<double>(selections.size());
    state.counters["selection_ms"] =
        std::accumulate(selections.begin(), selections.end(), 0.0) / std::max<std::size_t>(1, selections.size());
    state.counters["slowest_selection_ms"] = selections.empty() ? 0 : *std::max_element(selections.begin(), selections.end());
}
BENCHMARK(ServersPageScrollAndSelect)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace velmo::bench
