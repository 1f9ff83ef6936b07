#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <memory>

class QQmlApplicationEngine;

namespace velmo {

class AppStore;
class Appearance;
class ApplicationMenuActions;
class DesignPreferences;
class DesktopPortalSettings;
class DesktopStoreEnvironment;
class StoreBridge;

// The windowed application's spine: it creates the one store on the Qt
// runtime and its bridge, keeps the design system on the preferences and
// the desktop's settings, and owns the main window, which it opens once and
// brings forward on later requests. Closing the window ends the process (Qt
// quits after the last window).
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

    QQuickWindow* window() const { return window_; }
    AppStore& store() { return *store_; }
    ApplicationMenuActions& menuActions() { return *menuActions_; }

private:
    std::unique_ptr<DesktopStoreEnvironment> environment_;
    std::unique_ptr<AppStore> store_;
    std::unique_ptr<StoreBridge> bridge_;
    std::unique_ptr<ApplicationMenuActions> menuActions_;
    std::unique_ptr<DesktopPortalSettings> desktop_;
    std::unique_ptr<Appearance> appearance_;
    std::unique_ptr<DesignPreferences> designPreferences_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QPointer<QQuickWindow> window_;
};

} // namespace velmo
