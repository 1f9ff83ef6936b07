#include "app/ApplicationDelegate.h"

#include "ui/shell/ApplicationMenuActions.h"
#include "app/BrandIcon.h"
#include "app/DesignPreferences.h"
#include "app/DesktopStoreEnvironment.h"
#include "app/MenuBarController.h"
#include "app/ServersFolderWatcher.h"
#include "ui/bridge/StoreBridge.h"
#include "app/WindowActivation.h"
#include "app/WindowPlacement.h"
#include "platform/Paths.h"
#include "platform/SessionBusLocator.h"
#include "platform/Subprocess.h"
#include "store/AppStore.h"
#include "ui/design/Appearance.h"
#include "ui/design/DesktopPortalSettings.h"
#include "ui/design/HintStore.h"
#include "ui/design/VelmoMotion.h"
#include "ui/shell/AppUpdater.h"
#include "ui/shell/IdleIncubationController.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

// The QML module is linked in statically; its plugin registers it.
Q_IMPORT_QML_PLUGIN(VelmoPlugin)

namespace velmo {
namespace {

constexpr QSize mainWindowSize(1200, 760);
// How long the start-up work that the first frame does not show waits for
// that frame at most.
constexpr auto firstFramePatience = std::chrono::seconds(1);

} // namespace

ApplicationDelegate::ApplicationDelegate()
    : environment_(std::make_unique<DesktopStoreEnvironment>(Paths::homeDirectory())),
      store_(std::make_unique<AppStore>(environment_->environment())),
      bridge_(std::make_unique<StoreBridge>(*store_)),
      menuActions_(std::make_unique<ApplicationMenuActions>(environment_->commands, AppUpdater::shared())),
      desktop_(std::make_unique<DesktopPortalSettings>()),
      designPreferences_(
          std::make_unique<DesignPreferences>(environment_->preferences, Appearance::shared(), HintStore::shared())),
      engine_(std::make_unique<QQmlApplicationEngine>()) {
    // Setup's discovery step waits on the scan, whose npm alone answers in
    // about as long as the first frame takes; so it runs while the window
    // loads.
    store_->scanAheadOfStart();
    VelmoMotion::shared().follow(*desktop_);
    Appearance::shared().follow(*desktop_);
    desktop_->start();
    menuActions_->attach(*store_);
    // Qt 6.4 knows nothing of the module's resource prefix yet.
    engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The global shortcut and a second start both ask for the window; the
    // command bar opens itself on the same command.
    environment_->commands.addObserver([this](StoreCommand command) {
        if (command == StoreCommand::openVelmoGlobally) openMainWindow();
    });
}

// The window and the engine go before the bridge and the store they show.
ApplicationDelegate::~ApplicationDelegate() {
    serversWatcher_.reset();
    menuBar_.reset();
    engine_.reset();
    designPreferences_.reset();
    menuActions_.reset();
    bridge_.reset();
    store_.reset();
}

void ApplicationDelegate::applicationDidFinishLaunching() {
    openMainWindow();
    // What the first frame does not show waits until it is on screen: the
    // store's start (its refreshes and the global shortcut), the tray icon,
    // the window's icon and the updater. A window that shows no frame (never
    // exposed) still gets them a little later. Each starts once, so the later
    // of the two calls does nothing.
    const auto finish = [this] {
        showWindowIcon();
        recordSessionBus();
        store_->start();
        followServersFolder();
        installMenuBar();
        AppUpdater::shared().startIfConfigured();
    };
    connect(window_, &QQuickWindow::frameSwapped, this, finish,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    QTimer::singleShot(firstFramePatience, this, finish);
}

// The launcher and the router, started by AI clients without
// DBUS_SESSION_BUS_ADDRESS, find the keyring's bus through this record
// where it is not at the standard place. Written at each start, since the
// address changes with the desktop session.
void ApplicationDelegate::recordSessionBus() {
    if (sessionBusRecorded_) return;
    sessionBusRecorded_ = true;
    environment_->runtime.runInBackground(TaskPriority::utility, [home = environment_->home] {
        SessionBusLocator::recordAddress(Subprocess::currentEnvironment(), home);
    });
}

void ApplicationDelegate::showWindowIcon() {
    if (QGuiApplication::windowIcon().isNull()) QGuiApplication::setWindowIcon(BrandIcon::windowIcon());
}

// The rotation and expiry reminders catch up with the time that passed
// while the application was in the background.
void ApplicationDelegate::applicationDidBecomeActive() { store_->reconcileSecretReminders(); }

CommandBus& ApplicationDelegate::commands() { return environment_->commands; }

void ApplicationDelegate::followServersFolder() {
    if (serversWatcher_) return;
    serversWatcher_ = std::make_unique<ServersFolderWatcher>(Paths::workspaceRoot(environment_->home),
                                                             [this] { store_->noteServersFolderChanged(); });
}

void ApplicationDelegate::installMenuBar() {
    if (menuBar_) return;
    menuBar_ = std::make_unique<MenuBarController>(*store_, *engine_, [this] { openMainWindow(); });
}

void ApplicationDelegate::openMainWindow() {
    if (window_) {
        // The screens may have changed while it was hidden.
        WindowPlacement::placeOnScreen(*window_, window_->size());
        WindowActivation::bringForward(*window_);
        return;
    }
    engine_->load(QUrl(QStringLiteral("qrc:/qt/qml/Velmo/shell/MainWindow.qml")));
    if (engine_->rootObjects().isEmpty()) qFatal("Velmo: the main window could not be loaded.");
    window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().constFirst());
    incubation_ = std::make_unique<IdleIncubationController>(*engine_, *window_, VelmoMotion::shared());
    WindowPlacement::placeOnScreen(*window_, mainWindowSize);
    window_->show();
    window_->raise();
    window_->requestActivate();
}

} // namespace velmo
