// velmo-screenshots OUTPUT_FOLDER: draws the application's windows as a user
// sees them and writes one PNG per view and appearance. Run by
// `make screenshots` (scripts/screenshots), which prepares the demo home,
// the frozen clock, reduced motion and the display.
#include "app/ApplicationDelegate.h"
#include "ui/design/AppTheme.h"
#include "ui/design/DesignSystem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

namespace {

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

bool capture(QQuickWindow* window, const QDir& folder, const QString& name) {
    settle(window);
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!window->grabWindow().save(path)) {
        std::fprintf(stderr, "velmo-screenshots: could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Each view in the dark appearance, then in the light one.
bool captureInBothAppearances(QQuickWindow* window, const QDir& folder, const QString& name) {
    bool written = true;
    for (const bool dark : {true, false}) {
        velmo::AppTheme::shared().setDark(dark);
        written &= capture(window, folder, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    }
    velmo::AppTheme::shared().setDark(true);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmo-screenshots OUTPUT_FOLDER\n");
        return 64;
    }
    velmo::DesignSystem::prepareApplication();
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) return 1;

    bool written = true;
    velmo::ApplicationDelegate delegate;
    delegate.openMainWindow();
    written &= captureInBothAppearances(delegate.window(), folder, QStringLiteral("main-window"));

    QQmlApplicationEngine galleryEngine;
    galleryEngine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    galleryEngine.load(QUrl(QStringLiteral("qrc:/velmo/screenshots/DesignGallery.qml")));
    auto* gallery = galleryEngine.rootObjects().isEmpty()
                        ? nullptr
                        : qobject_cast<QQuickWindow*>(galleryEngine.rootObjects().constFirst());
    if (!gallery) return 1;
    gallery->show();
    written &= captureInBothAppearances(gallery, folder, QStringLiteral("design-gallery"));
    return written ? 0 : 1;
}
