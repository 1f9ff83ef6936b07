// SecretsPageWhileKeysChange: the API Keys page over 500 keys while one key
// is saved again every 50 ms (its row's confirmation tint) and the search
// text changes every 500 ms, under an animating loader so that every frame
// is drawn. Counter `max_frame_gap_ms`; the aim is under 50 ms.
#include "BenchmarkSupport.h"
#include "FrameTimes.h"
#include "app/QtStoreRuntime.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/StoreBridge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace velmo::bench {
namespace {

std::vector<ManagedSecret> manyKeys(std::size_t count) {
    std::vector<ManagedSecret> keys;
    for (std::size_t index = 0; index < count; ++index)
        keys.push_back(ManagedSecret({.displayName = "Key " + std::to_string(index),
                                      .environmentName = "KEY_" + std::to_string(index),
                                      .allowedClients = index % 3 == 0 ? std::vector<std::string>{"Cursor"}
                                                                       : std::vector<std::string>{}}));
    return keys;
}

void SecretsPageWhileKeysChange(benchmark::State& state) {
    if (!hasSessionDisplay(state) || !motionRuns(state)) return;
    BenchmarkFolder folder;
    FakeStoreEnvironment fakes(folder.path());
    QtStoreRuntime runtime;
    AppStore store(fakes.environment(runtime));
    StoreBridge bridge(store);
    std::vector<ManagedSecret> keys = manyKeys(500);
    store.setManagedSecrets(keys);
    store.setSelection(AppSection::secrets);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.loadData(R"(import QtQuick
import Velmo
Window {
    width: 1200
    height: 760
    visible: true
    color: AppTheme.canvas
    SecretsView { anchors.fill: parent }
    ChromaticOrbitLoader { x: 20; y: 700; size: 40 }
})");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) {
        state.SkipWithError("the benchmark window did not load");
        return;
    }
    FrameTimes frames(*window);
    runEventLoop(1000);

    double worstGap = 0;
    for (auto _ : state) {
        frames.clear();
        qint64 lastSave = 0;
        qint64 lastSearch = 0;
        std::size_t saved = 0;
        runEventLoop(3000, [&](qint64 elapsed) {
            if (elapsed - lastSave >= 50) {
                lastSave = elapsed;
                keys[saved++ % keys.size()].updatedAt = std::chrono::system_clock::now();
                store.setManagedSecrets(keys);
            }
            if (elapsed - lastSearch >= 500) {
                lastSearch = elapsed;
                store.setSearchText(store.searchText().empty() ? "key_1" : "");
            }
        });
        worstGap = std::max(worstGap, frames.longestGapMilliseconds());
    }
    state.counters["max_frame_gap_ms"] = worstGap;
}
BENCHMARK(SecretsPageWhileKeysChange)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace velmo::bench
