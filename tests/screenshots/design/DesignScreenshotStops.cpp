// The design system's stops: the gallery of its controls, in a window of
// its own.
#include "ScreenshotTour.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

namespace velmo {
namespace {

bool runDesignStops(ScreenshotTour& tour) {
    QQmlApplicationEngine galleryEngine;
    galleryEngine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    galleryEngine.load(QUrl(QStringLiteral("qrc:/velmo/screenshots/DesignGallery.qml")));
    auto* gallery = galleryEngine.rootObjects().isEmpty()
                        ? nullptr
                        : qobject_cast<QQuickWindow*>(galleryEngine.rootObjects().constFirst());
    if (!gallery) return false;
    gallery->show();
    return tour.captureInBothAppearances(gallery, QStringLiteral("design-gallery"));
}

// After the application's windows: the gallery has an engine of its own.
const ScreenshotStops designStops("design", 90, runDesignStops);

} // namespace
} // namespace velmo
