// SecretsPageWhileKeysChange: the API Keys page over 500 keys while one key
// is saved again every 50 ms (its row's confirmation tint) and the search
// text changes every 500 ms, under an animating loader so that every frame
// is drawn. Counter `max_frame_gap_ms`; the aim is under 50 ms.
//
// Where the longest gap went (a loaded machine, 15 cores at a load of 12):
// it was the turn of a search. The search itself, 3.6 ms (the store's
// filter, the bridge, the page's 500 rows); the inspector's details built
// for the newly selected first key, 12 ms; the list's polish building about
// ten rows of 1.4 ms each (half of that the edit button with its tooltip and
// shadow, a quarter the badge's swap), 12 ms; the synchronisation 2 ms and
// the software renderer's frame 13 ms: 45-58 ms. A save cost 1.8-2 ms, two
// thirds of it the inspector working its dates out again for a key that had
// not changed. Now the inspector builds the next key's details between
// frames while it rests and a selection only gives them their key (3 ms),
// a row makes its badge and edit button between frames after it (0.35 ms a
// row in the frame, polish 3 ms), a save makes again only the saved key's
// row and the inspector ignores other keys' saves (0.5 ms a save, most of it
// the store and the bridge). The longest gaps left hold no page work: the
// window thread waits on the render loop while the software renderer draws
// a frame of 10-15 ms, longer when the machine is busy.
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
