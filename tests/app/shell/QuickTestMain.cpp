// The Qt Quick tests of the window's shell, offscreen, on the application's
// QML module with a recording fake of the store (FakeStore.qml) and of the
// main menu's target (FakeMenuActions.qml) in place of the real ones.
#include "app/ApplicationMenuActions.h"
#include "ui/design/DesignSystem.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(VelmoPlugin)

class ShellQuickTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        velmo::DesignSystem::prepareApplication();
        const QString folder = QStringLiteral(VELMO_SHELL_TEST_DIR);
        qmlRegisterSingletonType(QUrl::fromLocalFile(folder + QStringLiteral("/FakeStore.qml")), "Velmo.Store", 1, 0,
                                 "Store");
        qmlRegisterSingletonType(QUrl::fromLocalFile(folder + QStringLiteral("/FakeMenuActions.qml")), "Velmo.Store",
                                 1, 0, "MenuActions");
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("menuTable"), velmo::ApplicationMenuActions::menus());
    }
};

QUICK_TEST_MAIN_WITH_SETUP(velmo_shell_quick, ShellQuickTestSetup)

#include "QuickTestMain.moc"
