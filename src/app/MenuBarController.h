#pragma once

#include "ui/shell/MenuBarPanelViewModel.h"
#include "app/MenuBarPanelWindow.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QQmlEngine;
class QSystemTrayIcon;

namespace velmo {

class AppStore;

// The application's icon in the desktop's tray while the window runs: the
// drawn icon with the attention count on it and the tooltip that sums up
// the state, both redrawn after the store changes, and the panel that a
// click on the icon shows or hides. Without a tray on the desktop the icon
// is nowhere and the application runs as before; a tray that starts later
// gets the icon.
class MenuBarController : public QObject {
    Q_OBJECT

public:
    // `openMainWindow` opens or brings forward the main window.
    MenuBarController(AppStore& store, QQmlEngine& engine, std::function<void()> openMainWindow,
                      QObject* parent = nullptr);
    ~MenuBarController() override;

    // The icon's action: the panel under the icon, or away.
    void togglePanel();

    MenuBarPanelViewModel& model() { return model_; }
    MenuBarPanelWindow& panel() { return panel_; }
    QSystemTrayIcon& trayIcon() const { return *trayIcon_; }

private:
    void refreshButton();
    void openApp();

    std::function<void()> openMainWindow_;
    MenuBarPanelViewModel model_;
    MenuBarPanelWindow panel_;
    const std::unique_ptr<QSystemTrayIcon> trayIcon_;
    QString drawnBadge_;
};

} // namespace velmo
