// velmo-screenshots OUTPUT_FOLDER KEY_NAMES: draws the application's windows
// as a user sees them and writes one PNG per view and appearance. Run by
// `make screenshots` (scripts/screenshots), which prepares the copy of the
// demo home, the frozen clock, reduced motion and the display; KEY_NAMES
// lists the keys that get a made-up value in the session's keyring. The
// application starts on that home as it always does; the stops, each
// family's own (tests/screenshots/<family>/), run once the store has
// settled. The tour fails when the store's start-up reports a problem.
#include "ScreenshotTour.h"

#include "DemoKeyring.h"
#include "StoreStartupLog.h"

#include "app/ApplicationDelegate.h"
#include "app/QtStoreRuntime.h"
#include "store/AppStore.h"
#include "ui/design/DesignSystem.h"

#include "ui/design/Appearance.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

namespace velmo {
namespace {

struct Family {
    const char* name;
    int order;
    ScreenshotStops::Run run;
};

std::vector<Family>& families() {
    static std::vector<Family> registered;
    return registered;
}

// How long the launch may take to its first frame and the store to settle.
constexpr int launchPatienceMs = 10'000;
constexpr int storePatienceMs = 60'000;
// No work for this long: a follow-up that waits on a short timer has had
// its turn.
constexpr int storeQuietSpellMs = 400;
// How long a stop waits for what it draws.
constexpr int drawingPatienceMs = 10'000;

// Runs the application until `done` holds; false when `patienceMs` passed first.
bool runUntil(const std::function<bool()>& done, int patienceMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() >= patienceMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// The page of the selected section is on screen: later pages are built in
// the background while the earlier one stays.
bool pageShown(QQuickWindow* window) {
    const QObject* destination = window->findChild<QObject*>(QStringLiteral("destination"));
    return !destination || destination->property("shownSection") == destination->property("selection");
}

// Lets the window draw a few frames, so canvases have painted and every
// binding has settled, before its picture is taken.
void settle(QQuickWindow* window) {
    runUntil([window] { return pageShown(window); }, launchPatienceMs);
    int frames = 0;
    const auto counter = QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    QElapsedTimer waited;
    waited.start();
    while (frames < 4 && waited.elapsed() < 5000) {
        window->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QObject::disconnect(counter);
}

// The pointer to the corner of the screen farthest from the window, so
// that nothing in the picture shows a hover.
void movePointerOff(QQuickWindow* window) {
    QScreen* screen = window->screen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QPoint centre = window->frameGeometry().center();
    const QPoint corner(centre.x() < area.center().x() ? area.right() : area.left(),
                        centre.y() < area.center().y() ? area.bottom() : area.top());
    if (window->frameGeometry().contains(corner)) return;
    QCursor::setPos(screen, corner);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QQuickItem* shownItemIn(QQuickItem* item, const QString& objectName) {
    if (!item->isVisible()) return nullptr;
    if (item->objectName() == objectName) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = shownItemIn(child, objectName)) return found;
    return nullptr;
}

QSet<QString> expectedPictures() {
    QFile list(QStringLiteral(":/velmo/screenshots/expected-screenshots.txt"));
    QSet<QString> names;
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return names;
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#'))) names.insert(name);
    }
    return names;
}

// Prints the store's start-up log; whether it is clean. A line that shows
// one of the made-up key values is left out and counts as a problem: no
// value may reach a log.
bool reportStartup(const StoreStartupLog& log, const std::vector<std::string>& keyValues) {
    const auto showsValue = [&keyValues](const std::string& line) {
        return std::any_of(keyValues.begin(), keyValues.end(),
                           [&line](const std::string& value) { return line.find(value) != std::string::npos; });
    };
    std::size_t linesWithValue = 0;
    const auto print = [&](std::FILE* stream, const char* kind, const std::string& line) {
        if (showsValue(line)) ++linesWithValue;
        else std::fprintf(stream, "velmo-screenshots: store %s%s\n", kind, line.c_str());
    };
    const std::vector<std::string> activity = log.activity();
    for (const std::string& line : activity) print(stdout, "activity: ", line);
    for (const std::string& problem : log.problems()) print(stderr, "", problem);
    if (linesWithValue > 0)
        std::fprintf(stderr, "velmo-screenshots: %zu lines of the store's log show a key's value\n", linesWithValue);
    std::printf("velmo-screenshots: store start-up: %zu activity events, %zu errors and warnings\n", activity.size(),
                log.problems().size());
    return log.problems().empty() && linesWithValue == 0;
}

} // namespace

ScreenshotTour::ScreenshotTour(ApplicationDelegate& delegate, QDir folder)
    : delegate_(delegate), folder_(std::move(folder)) {}

AppStore& ScreenshotTour::store() { return delegate_.store(); }

bool ScreenshotTour::launchApplication() {
    delegate_.applicationDidFinishLaunching();
    // The tray comes with the store's start, after the first frame.
    if (!runUntil([this] { return delegate_.menuBar() != nullptr; }, launchPatienceMs)) {
        std::fprintf(stderr, "velmo-screenshots: the application did not finish its launch\n");
        return false;
    }
    return waitUntilStoreIdle();
}

bool ScreenshotTour::waitUntilStoreIdle() {
    const auto* runtime = dynamic_cast<const QtStoreRuntime*>(&store().environment().runtime);
    if (!runtime) {
        std::fprintf(stderr, "velmo-screenshots: the store does not run on the Qt runtime\n");
        return false;
    }
    QElapsedTimer quiet;
    quiet.start();
    const bool settled = runUntil(
        [&] {
            if (!runtime->isIdle()) quiet.restart();
            return quiet.elapsed() >= storeQuietSpellMs;
        },
        storePatienceMs);
    if (!settled) std::fprintf(stderr, "velmo-screenshots: the store still had work after a minute\n");
    return settled;
}

QQuickWindow* ScreenshotTour::window() { return delegate_.window(); }

// Whether a picture holds a block of opaque pure black, which no look of
// ours draws: an item whose texture was never painted shows as one. (The
// menu bar panel's picture is transparent around its rounded corners.)
static bool showsBlackBlock(const QImage& picture) {
    constexpr int step = 4;
    constexpr int blockSamples = 200;
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    int black = 0;
    for (int y = 0; y < pixels.height(); y += step)
        for (int x = 0; x < pixels.width(); x += step)
            if (pixels.pixel(x, y) == 0xff000000 && ++black >= blockSamples) return true;
    return false;
}

// The texts drawn under item that still name a macOS thing: the demo home
// holds no such name, so every one is a system text that missed the word table.
static void collectMacWords(const QQuickItem* item, QStringList& found) {
    static const QRegularExpression macWords(QStringLiteral(R"(Keychain|Finder|\bMac\b|macOS|\x{2318})"));
    if (!item->isVisible()) return;
    const QVariant text = item->property("text");
    if (text.typeId() == QMetaType::QString && macWords.match(text.toString()).hasMatch())
        found.append(text.toString());
    for (const QQuickItem* child : item->childItems()) collectMacWords(child, found);
}

bool ScreenshotTour::capture(QQuickWindow* window, const QString& name) {
    movePointerOff(window);
    settle(window);
    QStringList macTexts;
    collectMacWords(window->contentItem(), macTexts);
    for (const QString& text : macTexts)
        std::fprintf(stderr, "velmo-screenshots: %s shows a macOS word: %s\n", qPrintable(name), qPrintable(text));
    const QString path = folder_.filePath(name + QStringLiteral(".png"));
    const QImage picture = window->grabWindow();
    if (!picture.save(path)) {
        std::fprintf(stderr, "velmo-screenshots: could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    const bool blackBlock = showsBlackBlock(picture);
    if (blackBlock) std::fprintf(stderr, "velmo-screenshots: %s shows a black block\n", qPrintable(name));
    return macTexts.isEmpty() && !blackBlock;
}

bool ScreenshotTour::captureInBothAppearances(QQuickWindow* window, const QString& name) {
    Appearance& appearance = Appearance::shared();
    const QString setting = appearance.setting();
    bool written = true;
    for (const QString& shown : {QStringLiteral("dark"), QStringLiteral("light")}) {
        appearance.setSetting(shown);
        written &= capture(window, name + QLatin1Char('-') + shown);
    }
    appearance.setSetting(setting);
    return written;
}

bool ScreenshotTour::waitFor(const std::function<bool()>& done, const char* what) {
    if (runUntil(done, drawingPatienceMs)) return true;
    std::fprintf(stderr, "velmo-screenshots: %s never came\n", what);
    return false;
}

QQuickItem* ScreenshotTour::shownItem(QQuickWindow* window, const char* objectName) {
    const QString name = QString::fromLatin1(objectName);
    QQuickItem* found = nullptr;
    waitFor([&] { return (found = shownItemIn(window->contentItem(), name)) != nullptr; }, objectName);
    return found;
}

QQuickItem* ScreenshotTour::namedItem(QQuickItem* root, const char* objectName) {
    if (root->objectName() == QLatin1String(objectName)) return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = namedItem(child, objectName)) return found;
    return nullptr;
}

QQuickItem* ScreenshotTour::namedItem(QQuickWindow* window, const char* objectName) {
    return namedItem(window->contentItem(), objectName);
}

bool ScreenshotTour::checkExpectedPictures() const {
    const QSet<QString> expected = expectedPictures();
    QSet<QString> written;
    for (const QString& file : folder_.entryList({QStringLiteral("*.png")}, QDir::Files)) written.insert(file.chopped(4));
    const auto report = [](const QSet<QString>& names, const char* kind) {
        QStringList sorted(names.begin(), names.end());
        sorted.sort();
        for (const QString& name : sorted) std::fprintf(stderr, "velmo-screenshots: %s: %s\n", kind, qPrintable(name));
    };
    const QSet<QString> missing = QSet<QString>(expected).subtract(written);
    const QSet<QString> unexpected = QSet<QString>(written).subtract(expected);
    report(missing, "not drawn");
    report(unexpected, "drawn but not on the expected list");
    std::printf("velmo-screenshots: %lld pictures drawn, %lld expected\n", static_cast<long long>(written.size()),
                static_cast<long long>(expected.size()));
    return !expected.isEmpty() && missing.isEmpty() && unexpected.isEmpty();
}

void ScreenshotTour::runFor(int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

AllClearStaging::AllClearStaging(AppStore& store) {
    auto servers = store.servers();
    auto clients = store.clients();
    restore_ = [&store, servers, clients, report = store.auditReport(), warnings = store.discoveryWarnings(),
                changedOutside = store.externallyChangedClients(), deployment = store.deploymentStatus()] {
        store.setAuditReport(report);
        store.setServers(servers);
        store.setClients(clients);
        store.setExternallyChangedClients(changedOutside);
        store.setDiscoveryWarnings(warnings);
        store.setDeploymentStatus(deployment);
    };
    for (MCPServer& server : servers)
        if (server.health != HealthState::unchecked) server.health = HealthState::healthy;
    for (AgentClient& client : clients)
        if (client.syncState == ClientSyncState::drifted) client.syncState = ClientSyncState::current;
    store.setAuditReport(std::nullopt);
    store.setServers(servers);
    store.setExternallyChangedClients({});
    store.setClients(clients);
    store.setDiscoveryWarnings({});
    store.setDeploymentStatus(DeploymentStatus::deployed);
}

AllClearStaging::~AllClearStaging() { restore_(); }

ScreenshotStops::ScreenshotStops(const char* family, int order, Run run) {
    families().push_back({family, order, run});
}

bool ScreenshotStops::runAll(ScreenshotTour& tour) {
    std::vector<Family> ordered = families();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Family& left, const Family& right) { return left.order < right.order; });
    bool written = true;
    for (const Family& family : ordered) {
        const bool familyWritten = family.run(tour);
        if (!familyWritten) std::fprintf(stderr, "velmo-screenshots: the %s stops failed\n", family.name);
        written &= familyWritten;
    }
    return written;
}

} // namespace velmo

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmo-screenshots OUTPUT_FOLDER KEY_NAMES\n");
        return 64;
    }
    velmo::DesignSystem::prepareApplication();
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;

    // The store reads the key names when it starts, so the values come first.
    std::vector<std::string> keyValues;
    try {
        keyValues = velmo::DemoKeyring::fill(argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmo-screenshots: the keyring: %s\n", error.what());
        return 1;
    }

    velmo::ApplicationDelegate delegate;
    velmo::StoreStartupLog startupLog(delegate.store());
    velmo::ScreenshotTour tour(delegate, folder);
    const bool launched = tour.launchApplication();
    startupLog.close();
    const bool cleanStartup = velmo::reportStartup(startupLog, keyValues);
    if (!launched) return 1;
    // The pictures are taken also after a faulty start-up, to show it.
    const bool written = velmo::ScreenshotStops::runAll(tour);
    const bool complete = tour.checkExpectedPictures();
    return written && complete && cleanStartup ? 0 : 1;
}
