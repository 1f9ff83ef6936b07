// ActivityFeedSwitching: the real main window over a store that holds 1,000
// activity events, with 10,000 routed calls in the workspace's routed-call
// log, while the activity page is opened (again: a first pass of the same
// stretch, which compiles its views, is not measured) and its feed
// switches every 300 ms (issues, configuration, routed calls: each turn to
// the routed calls reads the log again). Counter `max_frame_gap_ms`: the
// longest gap between two frames of the window, which an animating loader
// keeps drawing; the aim is under 50 ms.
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

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

namespace velmo::bench {
namespace {

constexpr int eventCount = 1000;
constexpr int routedCallCount = 10000;
constexpr qint64 switchIntervalMilliseconds = 300;
constexpr qint64 runMilliseconds = 6000;

std::vector<ActivityEvent> events() {
    std::vector<ActivityEvent> list;
    const auto now = std::chrono::system_clock::now();
    for (int number = 0; number < eventCount; ++number) {
        ActivityEvent event;
        event.title = "Synced server " + std::to_string(number);
        event.detail = "Written to Claude Code";
        event.symbol = number % 2 ? "key.fill" : "arrow.triangle.2.circlepath";
        event.timestamp = now - std::chrono::minutes(number);
        list.push_back(std::move(event));
    }
    return list;
}

// The router's log as it writes it, one call a line, the newest last.
void writeRoutedLog(const std::filesystem::path& workspaceRoot) {
    std::filesystem::create_directories(workspaceRoot / "activity");
    std::ofstream log(workspaceRoot / "activity" / "routed.jsonl");
    for (int number = 0; number < routedCallCount; ++number) {
        log << R"({"action":"execute_tool","at":"2025-03-07T10:28:00Z","client":"claude-code","ms":)" << number % 900
            << R"(,"ok":true,"server":"GitHub","tool":"list_pull_requests","bytes":)" << 1000 + number << "}\n";
    }
}

void ActivityFeedSwitching(benchmark::State& state) {
    if (!hasSessionDisplay(state) || !motionRuns(state)) return;
    BenchmarkFolder folder;
    FakeStoreEnvironment fakes(folder.path());
    QtStoreRuntime runtime;
    StoreEnvironment environment = fakes.environment(runtime);
    writeRoutedLog(environment.workspaceRoot);
    AppStore store(environment);
    store.setShowOnboarding(false);
    store.setActivity(events());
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
    QQmlComponent component(&engine);
    component.setData("import Velmo\nChromaticOrbitLoader { x: 40; y: 40; size: 52 }", QUrl());
    const std::unique_ptr<QQuickItem> loader(qobject_cast<QQuickItem*>(component.create()));
    if (loader) loader->setParentItem(window->contentItem());
    window->show();
    FrameTimes frames(*window);
    constexpr std::array feeds{WorkspaceActivityFeed::issues, WorkspaceActivityFeed::configuration,
                               WorkspaceActivityFeed::routedCalls};
    // Opens the activity page on the configuration feed and turns its feed
    // every interval for the span.
    const auto openAndSwitchFeeds = [&] {
        store.setActivityFeed(WorkspaceActivityFeed::configuration);
        store.setSelection(AppSection::activity);
        int switched = 0;
        qint64 nextSwitch = switchIntervalMilliseconds;
        runEventLoop(runMilliseconds, [&](qint64 elapsed) {
            if (elapsed < nextSwitch) return;
            store.setActivityFeed(feeds[static_cast<std::size_t>(switched++) % feeds.size()]);
            nextSwitch += switchIntervalMilliseconds;
        });
    };
    // The first frames build the scene, and a first pass of the same
    // stretch compiles the page's views and whatever the renderer draws
    // for the first time in the process: neither is measured.
    runEventLoop(1000);
    openAndSwitchFeeds();
    store.setSelection(AppSection::overview);
    runEventLoop(1000);

    double worstGap = 0;
    for (auto _ : state) {
        frames.clear();
        openAndSwitchFeeds();
        worstGap = std::max(worstGap, frames.longestGapMilliseconds());
        store.setSelection(AppSection::overview);
    }
    menuActions.detach();
    state.counters["max_frame_gap_ms"] = worstGap;
}
BENCHMARK(ActivityFeedSwitching)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace velmo::bench
