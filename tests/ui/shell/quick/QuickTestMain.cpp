// The Qt Quick tests of the window's shell: the application's QML module
// over a real store on a temporary home, whose bridge is the views' Store,
// and the real main menu target as MenuActions. `fixture` logs the store's
// changes and puts records in place; `commands` posts the global shortcut's
// command as the shortcut would and tells what the menu posted.
#include "ShellStoreFixture.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/design/DesignSystem.h"
#include "ui/shell/AppUpdater.h"
#include "ui/shell/ApplicationMenuActions.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <memory>

Q_IMPORT_QML_PLUGIN(VelmoPlugin)

class GlobalCommands : public QObject {
    Q_OBJECT

public:
    velmo::RecordingCommandBus* bus = nullptr;

    Q_INVOKABLE void openVelmoGlobally() { bus->post(velmo::StoreCommand::openVelmoGlobally); }
    // The commands posted since the last call, by their names.
    Q_INVOKABLE QStringList takePosted() {
        QStringList names;
        const auto& posted = bus->posted();
        for (std::size_t index = seen_; index < posted.size(); ++index)
            names.append(QString::fromStdString(std::string(velmo::rawValue(posted[index]))));
        seen_ = posted.size();
        return names;
    }

private:
    std::size_t seen_ = 0;
};

class ShellQuickTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        velmo::DesignSystem::prepareApplication();
        fakes_ = std::make_unique<velmo::FakeStoreEnvironment>(home_.path().toStdString());
        store_ = std::make_unique<velmo::AppStore>(fakes_->environment());
        bridge_ = std::make_unique<velmo::StoreBridge>(*store_);
        menuActions_ = std::make_unique<velmo::ApplicationMenuActions>(fakes_->commands, velmo::AppUpdater::shared());
        menuActions_->attach(*store_);
        fixture_ = std::make_unique<velmo::ShellStoreFixture>(*store_, *bridge_, fakes_->runtime);
        fixture_->reset();
        commands_.bus = &fakes_->commands;
    }
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture_.get());
        engine->rootContext()->setContextProperty(QStringLiteral("commands"), &commands_);
    }

private:
    QTemporaryDir home_;
    std::unique_ptr<velmo::FakeStoreEnvironment> fakes_;
    std::unique_ptr<velmo::AppStore> store_;
    std::unique_ptr<velmo::StoreBridge> bridge_;
    std::unique_ptr<velmo::ApplicationMenuActions> menuActions_;
    std::unique_ptr<velmo::ShellStoreFixture> fixture_;
    GlobalCommands commands_;
};

QUICK_TEST_MAIN_WITH_SETUP(velmo_shell_quick, ShellQuickTestSetup)

#include "QuickTestMain.moc"
