// PreviewOfLargeClaudeCodeFile: the longest gap between two frames of a
// window that animates continuously and holds the root's sheets, once the
// file is imported, from asking the store for the deployment preview of a 10 MB ~/.claude.json
// (two servers among a long history of projects) through opening its
// technical details until its diff is shown, 3 s in all. Counter
// `max_frame_gap_ms`; the aim is under 50 ms, which holds only while the
// preview, the cut of the managed member, its redaction and its diff all
// stay off the GUI thread and no whole file text reaches QML. Beside it
// `frames`, the frames drawn in those 3 s.
#include "BenchmarkSupport.h"
#include "FrameTimes.h"
#include "app/QtStoreRuntime.h"
#include "platform/FileIO.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/StoreBridge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace velmo::bench {
namespace {

namespace fs = std::filesystem;

// About 10 MB, pretty-printed as Claude Code writes it.
std::string largeClaudeCodeFile() {
    std::string text = "{\n  \"mcpServers\": {\n    \"fetch\": {\n      \"command\": \"uvx\",\n"
                       "      \"args\": [\"mcp-server-fetch\"]\n    },\n    \"github\": {\n"
                       "      \"command\": \"npx\",\n      \"args\": [\"-y\", \"@modelcontextprotocol/server-github\"]\n"
                       "    }\n  },\n  \"projects\": {\n";
    const std::string history(400, 'h');
    for (int index = 0; text.size() < 10'000'000; ++index)
        text += "    \"/home/demo/src/project-" + std::to_string(index) + "\": {\n      \"history\": \"" + history +
                "\",\n      \"allowedTools\": []\n    },\n";
    return text + "    \"/home/demo\": {}\n  }\n}\n";
}

void PreviewOfLargeClaudeCodeFile(benchmark::State& state) {
    if (!hasSessionDisplay(state) || !motionRuns(state)) return;
    BenchmarkFolder folder;
    const fs::path home = folder.path() / "home";
    FileIO::writeAtomically(home / ".claude.json", largeClaudeCodeFile());
    FakeStoreEnvironment fakes(home);
    QtStoreRuntime runtime;
    AppStore store(fakes.environment(runtime));
    StoreBridge bridge(store);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.loadData(R"(import QtQuick
import Velmo
Window {
    width: 1200
    height: 760
    visible: true
    color: AppTheme.canvas
    ChromaticOrbitLoader { x: 40; y: 40; size: 52 }
    RootModals { anchors.fill: parent }
})");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) {
        state.SkipWithError("the benchmark window did not load");
        return;
    }
    FrameTimes frames(*window);
    // The file's servers come into the workspace first; the first frames
    // build the scene. Neither is measured.
    store.importClient("Claude Code");
    runEventLoop(1000);
    QElapsedTimer importing;
    importing.start();
    while (store.isWorkspaceBusy() && importing.elapsed() < 30000) runEventLoop(50);
    // The window's first sheet, whatever it is, pays once for the sheet
    // frame's first drawing (about 300 ms here): paid before, not measured.
    store.setShowAddServer(true);
    runEventLoop(1000);
    store.setShowAddServer(false);
    runEventLoop(500);

    double worstGap = 0;
    bool diffShown = false;
    // The sheet's view model lives as long as the window, and the diff view
    // is looked for once the frames are taken: the harness's own walks of
    // the object tree stay off the measured frames.
    QObject* sheetModel = window->findChild<QObject*>(QStringLiteral("deploymentPreviewModel-claudeCode"));
    if (!sheetModel) {
        state.SkipWithError("the window holds no Claude Code preview sheet");
        return;
    }
    for (auto _ : state) {
        frames.clear();
        store.previewClient("Claude Code");
        runEventLoop(3000, [&](qint64) {
            if (sheetModel->property("hasPreview").toBool()) sheetModel->setProperty("showsTechnicalDetails", true);
        });
        worstGap = std::max(worstGap, frames.longestGapMilliseconds());
        state.counters["frames"] = static_cast<double>(frames.count());
    }
    for (QObject* diff : window->findChildren<QObject*>(QStringLiteral("configDiffView")))
        diffShown = diffShown || diff->property("visible").toBool();
    if (!store.claudeCodePreview())
        state.SkipWithError(("the store built no preview: " + store.workspaceError().value_or("no error")).c_str());
    state.counters["max_frame_gap_ms"] = worstGap;
    state.counters["diff_shown"] = diffShown ? 1 : 0;
}
BENCHMARK(PreviewOfLargeClaudeCodeFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace velmo::bench
