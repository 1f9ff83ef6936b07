#include "app/WindowedApplication.h"

#include "app/ApplicationDelegate.h"
#include "ui/design/DesignSystem.h"

#include <QApplication>

namespace velmo {

int runWindowedApplication(int& argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmo"));
    QApplication::setDesktopFileName(QStringLiteral("velmo"));
    DesignSystem::prepareApplication();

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
