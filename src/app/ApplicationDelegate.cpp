#include "app/ApplicationDelegate.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in statically; its plugin registers it.
Q_IMPORT_QML_PLUGIN(VelmoPlugin)

namespace velmo {
namespace {

constexpr QSize mainWindowSize(1200, 760);

} // namespace

ApplicationDelegate::ApplicationDelegate() : engine_(std::make_unique<QQmlApplicationEngine>()) {
    // Qt 6.4 knows nothing of the module's resource prefix yet.
    engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
}

ApplicationDelegate::~ApplicationDelegate() = default;

void ApplicationDelegate::applicationDidFinishLaunching() { openMainWindow(); }

void ApplicationDelegate::applicationDidBecomeActive() {}

void ApplicationDelegate::openMainWindow() {
    if (window_) {
        window_->show();
        window_->raise();
        window_->requestActivate();
        return;
    }
    engine_->load(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/shell/MainWindow.qml")));
    if (engine_->rootObjects().isEmpty()) qFatal("Velmo: the main window could not be loaded.");
    window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().constFirst());
    window_->resize(mainWindowSize);
    if (QScreen* screen = window_->screen()) {
        const QRect available = screen->availableGeometry();
        window_->setPosition(available.center() - QPoint(mainWindowSize.width() / 2, mainWindowSize.height() / 2));
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}

} // namespace velmo
