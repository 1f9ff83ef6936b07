// The Qt Quick tests of the command bar: the application's QML module over
// a real store on a temporary home, whose bridge is the views' Store, and
// `commands`, which posts the global shortcut's command as the shortcut
// would.
#include "app/StoreBridge.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/design/DesignSystem.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(VelmoPlugin)

class GlobalCommands : public QObject {
    Q_OBJECT

public:
    velmo::CommandBus* bus = nullptr;

    Q_INVOKABLE void openVelmoGlobally() { bus->post(velmo::StoreCommand::openVelmoGlobally); }
};

class CommandBarQuickTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        velmo::DesignSystem::prepareApplication();
        fakes_ = std::make_unique<velmo::FakeStoreEnvironment>(home_.path().toStdString());
        store_ = std::make_unique<velmo::AppStore>(fakes_->environment());
        store_->setShowOnboarding(false);
        bridge_ = std::make_unique<velmo::StoreBridge>(*store_);
        commands_.bus = &fakes_->commands;
        qmlRegisterSingletonInstance<QObject>("Velmo.Store", 1, 0, "Store", bridge_.get());
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("commands"), &commands_);
    }

private:
    QTemporaryDir home_;
    std::unique_ptr<velmo::FakeStoreEnvironment> fakes_;
    std::unique_ptr<velmo::AppStore> store_;
    std::unique_ptr<velmo::StoreBridge> bridge_;
    GlobalCommands commands_;
};

QUICK_TEST_MAIN_WITH_SETUP(velmo_command_bar_quick, CommandBarQuickTestSetup)

#include "QuickTestMain.moc"
