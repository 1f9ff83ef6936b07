#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <memory>

class QQmlApplicationEngine;

namespace velmo {

class AppStore;
class CommandBus;
class ApplicationMenuActions;
class DesignPreferences;
class DesktopPortalSettings;
class DesktopStoreEnvironment;
class IdleIncubationController;
class MenuBarController;
class ServersFolderWatcher;
class StoreBridge;

// The windowed application's spine: it creates the one store on the Qt
// runtime and its bridge, keeps the design system on the preferences and
// the desktop's settings, and owns the main window, which it opens once and
// brings forward on later requests, also when the global shortcut or a
// second start of the application asks for it, and the tray icon with its
// panel. Closing the window ends the process (Qt quits after the last
// window; the tray icon keeps nothing alive).
class ApplicationDelegate : public QObject {
    Q_OBJECT

public:
    ApplicationDelegate();
    ~ApplicationDelegate() override;

    void applicationDidFinishLaunching();
    // On every activation, the first included.
    void applicationDidBecomeActive();
    // Creates the main window on the first call; later calls raise it.
    void openMainWindow();
    // The tray icon and its panel, once; part of finishing the launch.
    void installMenuBar();

    QQuickWindow* window() const { return window_; }
    AppStore& store() { return *store_; }
    ApplicationMenuActions& menuActions() { return *menuActions_; }
    CommandBus& commands();
    // Empty until installMenuBar.
    MenuBarController* menuBar() const { return menuBar_.get(); }

private:
    // Once, with the store's start: where this session's bus is, for the workers.
    void recordSessionBus();
    // Once, with the store's start: the list follows servers/ changed by
    // another process (a second Velmo, a script, the router's repairs).
    void followServersFolder();
    // Once: the application's icon, read from its images, which the window
    // manager shows and the first frame does not.
    static void showWindowIcon();

    std::unique_ptr<DesktopStoreEnvironment> environment_;
    std::unique_ptr<AppStore> store_;
    std::unique_ptr<StoreBridge> bridge_;
    std::unique_ptr<ApplicationMenuActions> menuActions_;
    std::unique_ptr<DesktopPortalSettings> desktop_;
    std::unique_ptr<DesignPreferences> designPreferences_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<IdleIncubationController> incubation_;
    std::unique_ptr<MenuBarController> menuBar_;
    std::unique_ptr<ServersFolderWatcher> serversWatcher_;
    bool sessionBusRecorded_ = false;
};

} // namespace velmo
