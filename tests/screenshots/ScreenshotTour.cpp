// velmo-screenshots OUTPUT_FOLDER: draws the application's windows as a user
// sees them and writes one PNG per view and appearance. Run by
// `make screenshots` (scripts/screenshots), which prepares the demo home,
// the frozen clock, reduced motion and the display. The stops are each
// family's own (tests/screenshots/<family>/).
#include "ScreenshotTour.h"

#include "app/ApplicationDelegate.h"
#include "ui/design/AppTheme.h"
#include "ui/design/DesignSystem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>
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

// Lets the window draw a few frames, so canvases have painted and every
// binding has settled, before its picture is taken.
void settle(QQuickWindow* window) {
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

} // namespace

ScreenshotTour::ScreenshotTour(ApplicationDelegate& delegate, QDir folder)
    : delegate_(delegate), folder_(std::move(folder)) {}

AppStore& ScreenshotTour::store() { return delegate_.store(); }

QQuickWindow* ScreenshotTour::window() { return delegate_.window(); }

bool ScreenshotTour::capture(QQuickWindow* window, const QString& name) {
    settle(window);
    const QString path = folder_.filePath(name + QStringLiteral(".png"));
    if (!window->grabWindow().save(path)) {
        std::fprintf(stderr, "velmo-screenshots: could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool ScreenshotTour::captureInBothAppearances(QQuickWindow* window, const QString& name) {
    bool written = true;
    for (const bool dark : {true, false}) {
        AppTheme::shared().setDark(dark);
        written &= capture(window, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    }
    AppTheme::shared().setDark(true);
    return written;
}

void ScreenshotTour::runFor(int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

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
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmo-screenshots OUTPUT_FOLDER\n");
        return 64;
    }
    velmo::DesignSystem::prepareApplication();
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;

    velmo::ApplicationDelegate delegate;
    delegate.openMainWindow();
    velmo::ScreenshotTour tour(delegate, folder);
    return velmo::ScreenshotStops::runAll(tour) ? 0 : 1;
}
