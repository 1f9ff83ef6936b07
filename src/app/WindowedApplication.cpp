#include "app/WindowedApplication.h"

#include "app/ApplicationDelegate.h"
#include "ui/design/Symbols.h"

#include <QApplication>
#include <QFont>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(VelmoPlugin)

namespace velmo {

void prepareQtApplication() {
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QFont text(QStringLiteral("Inter"));
    text.setPixelSize(13);
    QGuiApplication::setFont(text);
    Symbols::loadFonts();
}

int runWindowedApplication(int& argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    QApplication::setDesktopFileName(QStringLiteral("velmo"));
    prepareQtApplication();

    ApplicationDelegate delegate;
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) delegate.applicationDidBecomeActive();
                     });
    delegate.applicationDidFinishLaunching();
    delegate.openMainWindow();
    return QApplication::exec();
}

} // namespace velmo
