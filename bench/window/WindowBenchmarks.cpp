// Benchmarks of the windowed application under the session's X display
// (make bench runs them in scripts/test-session):
//
// MainWindowFirstFrame: from starting build/velmo on a copy of the demo home
// to the first frame of its main window, against a bare Qt Quick window with
// one text started the same way in the same run. Counter `ratio`; the aim is
// at most 2.
//
// IdleMainWindow: the processor time build/velmo uses over 30 s with its
// main window shown and nothing changing, as a share of one core. Counter
// `idle_cores`; the aim is at most 0.02. Beside it the same with reduced
// motion (`reduced_motion_cores`) and with the window minimised
// (`minimised_cores`), where no animation runs.
//
// FrameGapsWhileRefreshing: the longest gap between two frames of a window
// that animates continuously and shows the store's lists, while the store
// refreshes again and again with a discovery slowed by a fake npm. Counter
// `max_frame_gap_ms`; the aim is under 50 ms, which holds only while no
// service, file or keyring call runs on the GUI thread.
//
// BridgeUpdatePerServerChange (BridgeUpdateBenchmark.cpp): the main window
// over 1,000 servers while one changes every 100 ms.
#include "BenchmarkSupport.h"
#include "FrameTimes.h"
#include "X11Windows.h"
#include "app/QtStoreRuntime.h"
#include "ui/bridge/StoreBridge.h"
#include "platform/RunningExecutable.h"
#include "platform/Subprocess.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/design/DesignSystem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(VelmoPlugin)

namespace velmo::bench {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace X11 = velmo::testing::X11Windows;

fs::path copyOfDemoHome(const BenchmarkFolder& folder) {
    const fs::path home = folder.path() / "home";
    fs::copy(VELMO_SOURCE_DIR "/tests/fixtures/demo-home", home, fs::copy_options::recursive);
    return home;
}

// The session's X display, on which the benchmarks start velmo as a process.
struct SessionDisplay {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ~SessionDisplay() { xcb_disconnect(connection); }
    bool isOpen(benchmark::State& state) const {
        if (!xcb_connection_has_error(connection)) return true;
        state.SkipWithError("no X display: run through make bench");
        return false;
    }
};

// A program started on the demo home whose window has drawn its first frame.
struct ShownWindow {
    std::unique_ptr<Subprocess> process;
    X11::MappedWindow window;
    double secondsToFirstFrame;
};

ShownWindow startUntilFirstFrame(xcb_connection_t* connection, const std::string& program, const fs::path& home,
                                 const std::map<std::string, std::string>& extraEnvironment = {}) {
    auto environment = Subprocess::currentEnvironment();
    environment["HOME"] = home.string();
    environment["XDG_CONFIG_HOME"] = (home / ".config").string();
    environment["QT_QPA_PLATFORM"] = "xcb";
    for (const auto& [name, value] : extraEnvironment) environment[name] = value;
    const Clock::time_point started = Clock::now();
    auto process = std::make_unique<Subprocess>(Subprocess::Options{
        .executable = program, .environment = environment, .pipeStdin = false, .pipeStdout = false, .pipeStderr = false});
    if (const auto window = X11::waitForFirstFrame(connection, process->pid(), 20s))
        return {std::move(process), *window, secondsSince(started)};
    process->terminate();
    throw std::runtime_error(program + " drew no frame within 20 s");
}

double secondsToFirstFrame(xcb_connection_t* connection, const std::string& program, const fs::path& home) {
    ShownWindow shown = startUntilFirstFrame(connection, program, home);
    shown.process->terminate();
    return shown.secondsToFirstFrame;
}

void MainWindowFirstFrame(benchmark::State& state) {
    const SessionDisplay display;
    if (!display.isOpen(state)) return;
    xcb_connection_t* connection = display.connection;
    BenchmarkFolder folder;
    const fs::path home = copyOfDemoHome(folder);
    double velmo = 0, bare = 0;
    for (auto _ : state) {
        velmo += secondsToFirstFrame(connection, VELMO_BINARY_DIR "/velmo", home);
        bare += secondsToFirstFrame(connection, VELMO_BINARY_DIR "/bench/window/velmo-bare-quick-window", home);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["velmo_ms"] = 1000 * velmo / runs;
    state.counters["bare_ms"] = 1000 * bare / runs;
    state.counters["ratio"] = velmo / bare;
}
BENCHMARK(MainWindowFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Seconds of processor time that all threads of the process have used.
double processorSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may
    // hold spaces: state is the first, user and system time the 12th and 13th.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int skipped = 0; skipped < 11; ++skipped) fields >> field;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Processor seconds per second that the process uses while left alone.
double idleCores(pid_t pid, std::chrono::seconds span) {
    const double before = processorSeconds(pid);
    std::this_thread::sleep_for(span);
    return (processorSeconds(pid) - before) / static_cast<double>(span.count());
}

// What a window manager does when the user minimises a window: it marks
// the window iconic and unmaps it (the session's display has no manager).
void minimise(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t state = X11::atom(connection, "WM_STATE");
    const std::uint32_t iconic[] = {3, XCB_NONE};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, state, 32, 2, iconic);
    xcb_unmap_window(connection, window);
    xcb_flush(connection);
}

// The start-up refreshes run out before the measurement.
constexpr auto settling = 5s;
constexpr auto idleSpan = 30s;

double idleCoresOfShownWindow(xcb_connection_t* connection, const fs::path& home,
                              const std::map<std::string, std::string>& environment) {
    ShownWindow shown = startUntilFirstFrame(connection, VELMO_BINARY_DIR "/velmo", home, environment);
    std::this_thread::sleep_for(settling);
    const double cores = idleCores(shown.process->pid(), idleSpan);
    shown.process->terminate();
    return cores;
}

double idleCoresOfMinimisedWindow(xcb_connection_t* connection, const fs::path& home) {
    ShownWindow shown = startUntilFirstFrame(connection, VELMO_BINARY_DIR "/velmo", home);
    std::this_thread::sleep_for(settling);
    minimise(connection, shown.window.window);
    std::this_thread::sleep_for(1s);
    const double cores = idleCores(shown.process->pid(), idleSpan / 3);
    shown.process->terminate();
    return cores;
}

void IdleMainWindow(benchmark::State& state) {
    const SessionDisplay display;
    if (!display.isOpen(state)) return;
    xcb_connection_t* connection = display.connection;
    BenchmarkFolder folder;
    const fs::path home = copyOfDemoHome(folder);
    double shown = 0, reduced = 0, minimised = 0;
    for (auto _ : state) {
        shown = idleCoresOfShownWindow(connection, home, {});
        reduced = idleCoresOfShownWindow(connection, home, {{"VELMO_REDUCE_MOTION", "1"}});
        minimised = idleCoresOfMinimisedWindow(connection, home);
    }
    state.counters["idle_cores"] = shown;
    state.counters["reduced_motion_cores"] = reduced;
    state.counters["minimised_cores"] = minimised;
}
BENCHMARK(IdleMainWindow)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// An npm that takes its time to answer, as a slow machine's would.
fs::path writeSlowNPM(const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path npm = folder / "npm";
    std::ofstream(npm) << "#!/bin/sh\nsleep 0.4\necho /nonexistent/lib/node_modules\n";
    fs::permissions(npm, fs::perms::owner_all);
    return folder;
}

void FrameGapsWhileRefreshing(benchmark::State& state) {
    if (!hasSessionDisplay(state)) return;
    BenchmarkFolder folder;
    const fs::path home = copyOfDemoHome(folder);
    // The tests' recording ports on the application's Qt runtime.
    FakeStoreEnvironment fakes(home);
    QtStoreRuntime runtime;
    StoreEnvironment environment = fakes.environment(runtime);
    environment.processEnvironment =
        std::map<std::string, std::string>{{"PATH", writeSlowNPM(folder.path() / "slow-tools").string()}, {"HOME", home.string()}};
    AppStore store(environment);
    StoreBridge bridge(store);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty(QStringLiteral("store"), &bridge);
    engine.loadData(R"(import QtQuick
import Velmo
Window {
    width: 1200
    height: 760
    visible: true
    color: AppTheme.canvas
    EnvironmentBackground { anchors.fill: parent }
    ChromaticOrbitLoader { x: 40; y: 40; size: 52 }
    ListView {
        x: 40; y: 120; width: 500; height: 600
        model: store.serverModel
        delegate: Text { text: model.name + " · " + model.health; color: AppTheme.primaryText }
    }
    Text { x: 600; y: 40; text: store.isDiscovering ? "Scanning" : "Idle"; color: AppTheme.primaryText }
})");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window) {
        state.SkipWithError("the benchmark window did not load");
        return;
    }
    FrameTimes frames(*window);
    // The first frames build the scene and paint the canvases: not measured.
    runEventLoop(1000);

    double worstGap = 0;
    for (auto _ : state) {
        frames.clear();
        runEventLoop(3000, [&](qint64) {
            if (!store.isDiscovering()) store.refreshDiscovery();
        });
        worstGap = std::max(worstGap, frames.longestGapMilliseconds());
    }
    state.counters["max_frame_gap_ms"] = worstGap;
}
BENCHMARK(FrameGapsWhileRefreshing)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The software renderer compiles each new way of drawing once per machine
// and keeps it in its shader cache under ~/.cache, which a user's machine
// keeps from one start to the next. The test session's home is new on
// every run, so the cache is kept beside the benchmark instead: the frames
// measured are those of a machine where Velmo has run before, not those of
// the renderer's one-off compiling. A cache chosen by the caller is kept.
void keepShaderCacheBesideTheBenchmark() {
    if (qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DIR")) return;
    const std::optional<std::filesystem::path> executable = runningExecutable();
    if (!executable) return;
    qputenv("MESA_SHADER_CACHE_DIR", QByteArray::fromStdString((executable->parent_path() / "shader-cache").string()));
}

} // namespace velmo::bench

int main(int argc, char** argv) {
    // Animations must run for frames to be drawn; the screenshots' reduced
    // motion does not apply here.
    qunsetenv("VELMO_REDUCE_MOTION");
    qputenv("QT_QPA_PLATFORM", "xcb");
    velmo::bench::keepShaderCacheBesideTheBenchmark();
    QGuiApplication application(argc, argv);
    velmo::DesignSystem::prepareApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
