// FirstStartImport: a first start on a home with 50 servers across Claude
// Desktop, Claude Code and Cursor, from starting build/velmo through setup
// (its buttons clicked where the accessibility tree shows them, as in the
// journeys' tests) to the servers page listing the 50 imported servers,
// against the same import by the store alone, without a window, on another
// copy of the home (made, started, shown the setup preview, importing the
// three clients and completing setup on the hand-driven runtime).
// Counters `window_ms`, `store_ms` and `ratio`. Beside them `lookup_ms`,
// the part of window_ms the driver spent finding the buttons in the
// accessibility tree (a walk over the bus, one call per node, slowest on
// the main window's large tree), and `ratio_without_lookups`.
//
// The walk's split: `first_frame_ms` (the process's start to its window's
// first frame), `transitions_ms` (waiting for a step's button to show while
// the step's transition runs), `store_work_ms` (the import, from its click
// to its summary) and `rest_ms` (the other steps' changes and the work
// they wait on, the main window, the clicks); per step,
// `click_ms_per_step` (sending the click until the display has it) and
// `change_ms_per_step` (from then to the step's line). The same
// walk with reduced motion gives the `reduced_` counters, and `aim_ratio`:
// that walk without the lookups against a bare Qt Quick window's first
// frame (`bare_first_frame_ms`) and the store's import alone together; the
// aim is at most 1.5.
//
// The aim leaves out what seven screens cost beyond one first frame and
// the import, so beside it the walk's floor: the same seven screens in a
// bare Qt Quick app (velmo-bare-setup-walk: a page of a few texts per step
// with its buttons where velmo has them, then a sidebar and a 50-row list),
// walked by the same driver in the same iteration, giving the `floor_`
// split. `floor_walk_ms` is that walk without its lookups plus the store's
// import alone, and `floor_ratio` the reduced walk without its lookups
// against it.
//
// The driver clicks through the display's XTest extension, as a pointer
// does, with no sleep after the click, and reads the log as its lines come;
// a step's button is pressed once the step's footer line offers it enabled
// (the accessibility tree tells the same, but each look at it is a walk
// over the bus).
//
// Where the time goes (15-core machine, reduced motion, three runs in a row
// of `make bench`, the machine slower than usual, a bare window's first
// frame 0.109 to 0.179 s): setup's first frame 0.209 to 0.328 s (the bare
// seven-screen walk's 0.12 to 0.2); the import in the window, click to
// summary line, 0.042 to 0.065 s against 0.043 to 0.075 s for the store's
// whole run alone; the rest 0.042 to 0.06 s; a step's change 8 to 13 ms.
// aim_ratio 1.7 to 1.92, floor_ratio 1.31 to 1.42; the lookups add 0.45 to
// 0.75 s. Before the steps and the worker's copy below (three runs on a
// quicker day): first frame 0.195 to 0.235 s against a bare window's 0.1,
// the import 0.064 to 0.082 s against the store's 0.037 to 0.044, the rest
// 0.074 to 0.084 s, aim_ratio 2.41 to 2.77, floor_ratio 1.76 to 1.81.
//
// Setup's steps, reduced motion (seven runs, build without debug
// information, base and change in turn): the rest 46 to 63 ms (median 51)
// before, 34 to 41 (37) after, against the bare walk's 27 to 35; a step's
// change 10.6 to 13.5 ms (11.1) before, 6.6 to 9.1 (7.7) after, the
// import's among them; the import in the window 40 to 59 ms (48) before, 33
// to 48 (39) after, the store's whole run alone 34 to 50. Before, a page
// named upcoming while its swap rested was not built ahead, so the welcome
// and the summary built their next pages on the click; Qt's window
// controller builds in 10 ms slices with 5 ms pauses, so a click in a build
// waited up to a slice (the first Continue 9 to 14 ms in four walks of
// nine), the servers page's line came after the first pause (8 ms), and the
// main interface, begun on the summary page, was often not done when the
// driver's next click came (47 ms in two walks of three). Now builds run in
// 2 ms slices, one per turn of the event loop, and the main interface is
// begun once the import has its summary: a step's change is the driver's
// 2 ms poll but for the first Continue (4 to 6 ms) and leaving setup (4 ms),
// and the servers page's line comes 2 to 4 ms after its click.
//
// In the window the import's background steps start before the progress
// page takes in the new rows, and the view model re-reads only the rows on
// a row's change, so the summary line follows the store's own steps by a
// few ms. What put the import above the store's run alone was the first
// start's installation of the worker beside it: the build tree's
// velmo-worker carried its debug information (61 MB, against 3 MB
// installed and stripped), and copying it with its fsync, reading it back
// for the digest and starting it for the health check ran while the import
// wrote and fsynced its files. The build now keeps that information in
// velmo-worker.debug beside the worker, which is 4 MB.
//
// The floor walk plus the store's import alone comes to 1.2 to 1.47 times
// the aim's denominator (0.19 s against 0.13 s on a quick day), so the aim
// leaves little above what a bare Qt Quick app pays for seven screens of a
// few texts each; velmo's screens cost more than that in creation and in
// llvmpipe's rasterisation (its first frame renders in 30 to 45 ms, the
// bare window's in 14).
//
// Setup's first frame, reduced motion, eight starts, medians, from exec:
// main() runs at 15.5 ms (the bare window's at 10: the dynamic loader binds
// about 24,000 symbols of 73 libraries, Qt's being bound at load, each
// looked up library by library in the order the executable names them;
// naming Qt's Core, Gui, Quick and Qml and the C library first took 1 to 2
// ms off it, and about as much off the first frame), then QApplication 6.4
// ms, the style and fonts 4.9, the delegate (store, bridge, portal, engine)
// 4.3; the QML types 23.5 (the main window's 10.7, the imports of QtQuick 4
// and of Layouts, Templates and Basic 4.8 among them; setup's 13.8,
// Qt5Compat's effects for the soft shadows 4.6 and the later steps' types
// 5.6 among them); the window's OpenGL probe 40.8, as in the bare window
// (Mesa's driver and LLVM loaded and bound in 26, a dummy context in 14);
// setup's objects 17; from show to the first synchronisation 9 (the render
// thread's context); then synchronising 4.3, rendering 7.4 and the swap 27,
// llvmpipe compiling its shaders (the bare window's 2.6 and 13): the frame
// is swapped at about 162 ms.
//
// Tried against the same build, binaries alternated run by run, five runs
// each: soft shadows drawn in nine patches from a small texture came to 170
// ms against 163, no shadows at all (another look) to 157; setup's backdrop
// painted ahead on a worker thread, with the same fills, as an opaque
// texture, changed nothing (165 against 165), a plain colour in its place
// (another look) saves 7; compiling setup's types on the QML loader thread
// during the OpenGL probe gains nothing, the loader thread waiting on this
// thread for each plugin's initialisation and on the dynamic loader's lock;
// loading the OpenGL driver on a thread of its own from QApplication on came
// to 171 against 162, the dynamic loader's lock putting the QML plugins
// behind it.
//
// Measured later from exec to the first frame on the display (a three-client
// first-day home, reduced motion, the binaries alternated start by start,
// medians of 15, two sets; a bare window 150 to 175 ms that day): without
// the scan ahead (its npm, its libcurl load on a pool thread) 320 and 305
// against 316 and 322, no change, and the walk then waits for the scan at
// the discovery step (the rest 190 ms against 48); without the later steps'
// types 314 and 334 against 326 and 326, no change; with the accessibility
// bridge off, no change. Qt Quick's software renderer draws setup's first
// frame in 156 to 159 ms against 273 to 275 with OpenGL (the bare OpenGL
// window 149 to 155), but draws no shader effect (the soft shadows, the
// command bar's aura), and the frame-gap benchmarks' longest gaps rise from
// 26 to 32 ms to 34 to 45 (32 to 43 with its threaded loop). Mesa's shader
// cache matters most: warm, the first frame renders in about 66 ms (45 of
// them in the swap); without it, 760 to 806 ms, llvmpipe compiling the
// screen's shaders. The walks of one run share one cache folder, so only a
// run's first start pays that.
//
// Setup's first frame from exec, Qt's and GLX's entry points timed by an
// interposed library (reduced motion, medians of a quick day, the bare
// window 85 ms, velmo 157): main() runs at 14 ms (the bare window's 8),
// QApplication ends at 20, the style and fonts at 25, the delegate at 29;
// the main window's types take it to 49, the window's OpenGL probe to 85
// (Mesa's driver loaded in 19 ms, as for the bare window), setup's types
// and objects to 115, when the window is shown; the render thread has its
// context at 124 and swaps the frame at 164, the swap 46 ms against the
// bare window's 13: with Mesa's shader cache warm, LLVM still selects
// instructions and allocates registers for the code that cache does not
// keep. A bare window drawing setup's four kinds of material (a rounded
// rectangle, a canvas, a soft shadow, text) shows its first frame 15 to 20
// ms after the bare window's one text. Of the 30 ms after the probe, the
// GUI thread works 11 (objects, text layout, the menu bar's titles) and
// waits the rest for the QML loader thread compiling setup's types.
//
// Tried and left out: the QML plugins imported up front, then the window's
// and setup's types compiled on the loader thread while the probe was made
// ahead (QOpenGLContext::supportsThreadedOpenGL): the imports took 20 to 24
// ms and the probe 9 ms longer beside the compiling thread, so the window
// showed no sooner (115 to 127 ms against 115). Skipping Qt's check of the
// driver with a dummy context (QT_OPENGL_NO_SANITY_CHECK) saves 2 to 3 ms
// and drops a guard against broken drivers. The scan ahead's libcurl load
// (9 ms holding the dynamic loader's lock while the QML plugins load) costs
// the first frame 3 to 5 ms at most, measured on a home without remote
// entries, where it is not loaded; lazy binding leaves its load as long.
//
// What llvmpipe compiles for that frame (LLVM's C entry points timed by an
// interposed library): with Mesa's cache warm, every fragment and vertex
// shader comes from it, and what LLVM still builds are llvmpipe's
// triangle-setup functions, one per layout of a shader's inputs, which
// that cache does not keep: three for setup's frame, 2.2 to 3 ms each,
// against the bare window's one (7.8 ms, LLVM's own start among it). A
// vertex shader's variant first met in a start is kept from the start
// after it on, so a fresh cache folder pays 14 to 18 ms again on its
// second start. Turning LLVM off for the vertex stage (DRAW_USE_LLVM=0)
// changes nothing, and Qt's native glyphs in place of distance fields
// (QML_DISABLE_DISTANCEFIELD, another look) at most 5 to 10 ms, within
// the noise of 9 starts. With perf on the threads: the GUI thread waits
// idle on the QML loader thread twice, 15 ms for the main window's types
// (most of it the plugins' imports, which only this thread may finish) and
// 10 ms for setup's, and the loader thread idles through the probe.
//
// On a slower machine (a bare window's first frame 175 to 216 ms, the
// store's import alone 86 to 98 ms, aim_ratio 1.56 to 1.66), setup's first
// frame from exec, parts of setup taken out one at a time, the binaries
// alternated start by start, medians of 21 to 35 starts: 360 to 383 ms
// whole, against 206 for the bare window; 266 to 291 without setup's view
// (the window, its menu bar and backdrop, the store and the engine), so
// setup's view is about 90 ms of it: 35 to 39 its welcome page, about 55
// its frame (backdrop, panel, header, footer), and the later steps' types,
// which the first frame does not show, 8 to 23. Neither the two drawn
// marks nor the soft shadows move the median (363 and 361 against 365), and
// neither does the scan ahead (392 against 396) or the basic render loop.
// That frame is 143 items (29 rectangles, 16 texts, seven soft shadows),
// so what costs is loading their types more than making them: a bare Qt
// Quick app importing what that frame imports (Layouts, Templates,
// Controls.Basic, Qt5Compat's effects) shows its first frame 17 ms after
// the bare window, 36 ms with one layout, button, scroll bar and soft
// shadow made.
//
// The driver's own share, and two cuts to setup's first frame (a quicker
// day: a bare window's first frame 125 to 167 ms). The driver started
// xdotool for each of the seven clicks, 5 to 7 ms before its click reached
// the display, and looked at the log every 2 ms: the reduced walk's rest was
// 54 to 75 ms, the bare walk's 53 to 67. It now clicks through XTest on a
// connection of its own (0.3 ms a click) and waits on the log's pipe: 12 to
// 18 ms and 8 to 9. Setup's first frame, medians of 25 to 31 starts, the
// binaries alternated start by start: 232 to 222 ms with the later steps'
// types out of it (each later body made from its file as its page is built,
// the types loaded off the GUI thread once the frame is on screen), and 240
// to 229 with that and the glows painted at a quarter of their size (the
// glows alone, at an eighth, 239 to 234; a plain colour in their place,
// 233). Left as they are: the scan ahead (without it 230 against 233) and
// the symbol fonts (without them 223 against 224). What is left over the
// bare window, timed inside both processes on such a day (222 against 167
// ms): 8 ms before the QML engine loads (the symbol fonts 6.7 of it, most of
// that fontconfig's start, which the bare window pays later), 18 in loading
// the main window's and setup's types and making setup's objects, 2 from
// showing the window to its first synchronisation, 12 in synchronising and
// rendering (16 against 4) and 14 in the swap (34 against 19), where
// llvmpipe builds code for each kind of material the frame draws.
//
// Three cuts more, found by counting page faults (a slow day: a bare
// window's first frame 209 ms; medians of 25 starts, the binaries
// alternated start by start): setup's first frame 355 to 321 ms. On this
// machine a page first touched costs more than it would elsewhere (the
// guest hands its free pages back to the host), so what the start touches
// shows in the first frame: by 1.5 s velmo had faulted about 26,000 pages,
// a bare window 13,400; now about 22,000. The soft shadows were Qt5Compat's
// rectangular glow, whose import loads the graphical effects' two plugins
// and with them Qt's shader compiler, 1,800 faults on the QML loader thread
// for its start alone; they are one shader effect of Velmo's own now, baked
// at build time (the load 175 to 155 ms). The quarter-size glows had gone
// into Qt's texture atlas, which Qt sizes after the window (2048 by 1024, 8
// MB, cleared page by page on the render thread): the atlas is 512 by 512
// now and the glows get textures of their own (synchronising and rendering
// 32 to 23 ms). The reminders' notifier opened its D-Bus connection when
// made, loading GIO with six more libraries and waiting on the bus in the
// delegate; it connects on its first call now (main() 3 ms sooner, the
// delegate 3). What is left over the bare window: 6 ms before main(), 17
// to the QML engine's load (the fonts and the delegate), 42 in loading and
// making the types and objects, 4 from showing to the first
// synchronisation, 19 in synchronising and rendering and 25 in the swap.
// Without the menu bar (another look) the frame came 6 ms sooner.
#include "BenchmarkSupport.h"
#include "FrameTimes.h"
#include "FirstDayHome.h"
#include "JourneyWindowDriver.h"
#include "X11Windows.h"
#include "platform/Subprocess.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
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

// Where a walk's seconds went.
struct SetupWalk {
    double seconds = 0;
    double firstFrame = 0;
    double lookups = 0;
    double transitions = 0;
    double storeWork = 0;
    // Across the steps: sending the clicks, and from each click that took
    // to its step's line (the change and its log line).
    double clicker = 0;
    double changes = 0;
    double rest() const { return seconds - firstFrame - lookups - transitions - storeWork; }
    SetupWalk& operator+=(const SetupWalk& other) {
        seconds += other.seconds;
        firstFrame += other.firstFrame;
        lookups += other.lookups;
        transitions += other.transitions;
        storeWork += other.storeWork;
        clicker += other.clicker;
        changes += other.changes;
        return *this;
    }
};

constexpr int setupPresses = 7;
const fs::path velmoExecutable = VELMO_BINARY_DIR "/velmo";
const fs::path bareWalkExecutable = VELMO_BINARY_DIR "/bench/window/velmo-bare-setup-walk";

// Setup as a user walks it, from the first screen to the servers page, in
// velmo or in the bare walk, which logs the same lines.
SetupWalk walkThroughSetup(const fs::path& executable, const fs::path& home, const fs::path& runtimeFolder,
                           const std::map<std::string, std::string>& environment) {
    SetupWalk walk;
    const auto started = Clock::now();
    JourneyWindowDriver velmo(executable, home, runtimeFolder,
                              "velmo.shell.debug=true;velmo.profiles.debug=true;velmo.servers.debug=true", environment);
    const auto fail = [&](const std::string& what) { throw std::runtime_error(what + "\n" + velmo.log()); };
    if (!velmo.waitForFirstFrame(60s)) fail("the window drew no frame");
    walk.firstFrame = secondsSince(started);
    if (!velmo.waitForAnother(footerAt(0), 0, 60s)) fail("setup did not show");
    // The seconds from the click that took to its line.
    const auto press = [&](const QString& name, const std::string& line, const std::string& failure) {
        const auto pressed = velmo.press(name, line);
        if (!pressed) fail(failure);
        walk.transitions += pressed->untilClicked;
        walk.changes += pressed->untilLine;
        return pressed->untilLine;
    };
    // A step's button is pressed once the step's footer offers it enabled,
    // as a user waits for it to light up; the wait is the step's own work.
    const auto offered = [&](int step, const std::string& name) {
        if (!velmo.waitForLatest(footerAt(step), name, 60s)) fail(footerAt(step) + " never offered " + name);
    };
    for (int step = 1; step <= 3; ++step) {
        offered(step - 1, "Continue");
        press(QStringLiteral("Continue"), footerAt(step), "setup stayed before " + footerAt(step));
    }
    offered(3, "Create Backup and Import");
    walk.storeWork =
        press(QStringLiteral("Create Backup and Import"), footerAt(4) + " Review Summary", "the import did not finish");
    press(QStringLiteral("Review Summary"), footerAt(5), "no summary showed");
    offered(5, "Review First Deployment");
    press(QStringLiteral("Review First Deployment"), "Showing the MCP Clients page", "the main window did not show");
    press(QStringLiteral("MCP Servers"), importedServersListed, "the servers were not listed");
    walk.seconds = secondsSince(started);
    walk.lookups = velmo.lookupSeconds();
    walk.clicker = velmo.clickerSeconds();
    return walk;
}

// A bare Qt Quick window's first frame, started as velmo is.
double secondsToBareFirstFrame(const fs::path& home) {
    fs::create_directories(home);
    auto environment = Subprocess::currentEnvironment();
    environment["HOME"] = home.string();
    environment["QT_QPA_PLATFORM"] = "xcb";
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto started = Clock::now();
    Subprocess bare({.executable = VELMO_BINARY_DIR "/bench/window/velmo-bare-quick-window", .environment = environment,
                     .pipeStdin = false, .pipeStdout = false, .pipeStderr = false});
    const bool drawn = testing::X11Windows::waitForFirstFrame(connection, bare.pid(), 20s).has_value();
    const double seconds = secondsSince(started);
    bare.terminate();
    xcb_disconnect(connection);
    if (!drawn) throw std::runtime_error("the bare window drew no frame");
    return seconds;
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

void reportSplit(benchmark::State& state, const std::string& prefix, const SetupWalk& walk, double runs) {
    state.counters[prefix + "first_frame_ms"] = 1000 * walk.firstFrame / runs;
    state.counters[prefix + "transitions_ms"] = 1000 * walk.transitions / runs;
    state.counters[prefix + "store_work_ms"] = 1000 * walk.storeWork / runs;
    state.counters[prefix + "rest_ms"] = 1000 * walk.rest() / runs;
    state.counters[prefix + "click_ms_per_step"] = 1000 * walk.clicker / runs / setupPresses;
    state.counters[prefix + "change_ms_per_step"] = 1000 * walk.changes / runs / setupPresses;
}

void FirstStartImport(benchmark::State& state) {
    if (!hasSessionDisplay(state)) return;
    SetupWalk walk, reduced, floor;
    double alone = 0, bare = 0;
    try {
        for (auto _ : state) {
            const BenchmarkFolder folder;
            fs::create_directories(folder.path() / "runtime");
            walk += walkThroughSetup(velmoExecutable, busyHome(folder.path() / "window-home"),
                                     folder.path() / "runtime", {});
            reduced += walkThroughSetup(velmoExecutable, busyHome(folder.path() / "reduced-home"),
                                        folder.path() / "runtime", {{"VELMO_REDUCE_MOTION", "1"}});
            floor += walkThroughSetup(bareWalkExecutable, busyHome(folder.path() / "floor-home"),
                                      folder.path() / "runtime", {});
            alone += secondsOfStoreImport(busyHome(folder.path() / "store-home"));
            bare += secondsToBareFirstFrame(folder.path() / "bare-home");
        }
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["window_ms"] = 1000 * walk.seconds / runs;
    state.counters["store_ms"] = 1000 * alone / runs;
    state.counters["ratio"] = walk.seconds / alone;
    state.counters["lookup_ms"] = 1000 * walk.lookups / runs;
    state.counters["ratio_without_lookups"] = (walk.seconds - walk.lookups) / alone;
    reportSplit(state, "", walk, runs);
    state.counters["reduced_window_ms"] = 1000 * reduced.seconds / runs;
    state.counters["reduced_lookup_ms"] = 1000 * reduced.lookups / runs;
    reportSplit(state, "reduced_", reduced, runs);
    state.counters["bare_first_frame_ms"] = 1000 * bare / runs;
    state.counters["aim_ratio"] = (reduced.seconds - reduced.lookups) / (bare + alone);
    state.counters["floor_lookup_ms"] = 1000 * floor.lookups / runs;
    reportSplit(state, "floor_", floor, runs);
    const double floorWalk = floor.seconds - floor.lookups + alone;
    state.counters["floor_walk_ms"] = 1000 * floorWalk / runs;
    state.counters["floor_ratio"] = (reduced.seconds - reduced.lookups) / floorWalk;
}
BENCHMARK(FirstStartImport)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace velmo::bench
