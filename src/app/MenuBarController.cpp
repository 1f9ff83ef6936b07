#include "app/MenuBarController.h"

#include "app/MenuBarIcon.h"
#include "ui/bridge/ViewLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSystemTrayIcon>

namespace velmo {

MenuBarController::MenuBarController(AppStore& store, QQmlEngine& engine, std::function<void()> openMainWindow,
                                     QObject* parent)
    : QObject(parent),
      openMainWindow_(std::move(openMainWindow)),
      model_(store),
      panel_(engine, model_),
      // Made whether or not the desktop has a tray now: Qt puts it in a
      // tray that appears later, and without one it is simply nowhere.
      trayIcon_(std::make_unique<QSystemTrayIcon>(MenuBarIcon::icon())) {
    connect(&model_, &MenuBarPanelViewModel::openAppRequested, this, &MenuBarController::openApp);
    connect(&model_, &MenuBarPanelViewModel::dismissRequested, &panel_, &MenuBarPanelWindow::hide);
    connect(&model_, &MenuBarPanelViewModel::quitRequested, QCoreApplication::instance(), &QCoreApplication::quit,
            Qt::QueuedConnection);
    // A second click soon after the first arrives as a double click; it
    // toggles all the same, or a quick close would be lost.
    connect(trayIcon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) togglePanel();
    });
    connect(&model_, &MenuBarPanelViewModel::changed, this, &MenuBarController::refreshButton);
    refreshButton();
    trayIcon_->show();
}

MenuBarController::~MenuBarController() = default;

// Out of a tray the icon's place means nothing; the panel then goes under
// the pointer.
void MenuBarController::togglePanel() {
    panel_.toggle(QSystemTrayIcon::isSystemTrayAvailable() ? trayIcon_->geometry() : QRect());
}

// The icon is drawn again only when its count changes; a new tooltip is
// logged for whoever watches the shell's log.
void MenuBarController::refreshButton() {
    const QString badge = model_.iconBadge();
    if (badge != drawnBadge_) {
        trayIcon_->setIcon(MenuBarIcon::icon(badge));
        drawnBadge_ = badge;
    }
    const QString tooltip = model_.tooltip();
    if (tooltip != trayIcon_->toolTip()) ViewLog::trayTooltipShown(tooltip);
    trayIcon_->setToolTip(tooltip);
}

void MenuBarController::openApp() {
    if (openMainWindow_) openMainWindow_();
}

} // namespace velmo
