// The Qt Quick tests of the design system's controls, offscreen, on the
// application's own QML module.
#include "ui/design/DesignSystem.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(VelmoPlugin)

class QuickTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { velmo::DesignSystem::prepareApplication(); }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

QUICK_TEST_MAIN_WITH_SETUP(velmo_ui_quick, QuickTestSetup)

#include "QuickTestMain.moc"
