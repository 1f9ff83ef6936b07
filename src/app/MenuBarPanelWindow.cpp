/*
 * Shows, places and hides one QML window that is created on demand and kept. A click on the tray
 * icon goes through toggle, which hides a visible panel or has show load, position and activate
 * it. Losing the focus hides the panel as well and starts a timer, which toggle reads to tell the
 * click that caused the loss from a new one.
 */
#include "app/MenuBarPanelWindow.h"

#include "ui/shell/MenuBarPanelViewModel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

namespace velmo {
namespace {

constexpr int iconOverlap = 4;
constexpr int screenInset = 4;
// A click on the icon that took the focus from the panel arrives this soon
// after the panel hid.
constexpr qint64 focusLossClickWindow = 400;

// A point outside every screen falls back to the primary one; with no screen at all the rectangle
// is empty, which placement takes as no limits.
QRect availableGeometry(const QPoint& near) {
    QScreen* screen = QGuiApplication::screenAt(near);
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

MenuBarPanelWindow::MenuBarPanelWindow(QQmlEngine& engine, MenuBarPanelViewModel& model, QObject* parent)
    : QObject(parent), engine_(engine), model_(model) {}

MenuBarPanelWindow::~MenuBarPanelWindow() = default;

bool MenuBarPanelWindow::isVisible() const { return window_ && window_->isVisible(); }

// QRect's right() and bottom() lie one pixel inside the edge, hence each + 1. Example: a 300x400
// panel, a 24x24 icon at (1000, 1056) and a free area of 1920x1056 from (0, 0). x is 1000 + 12 -
// 150 = 862; y is 1076, too low, so it becomes 1056 + 4 - 400 = 660, and the limit below makes it
// 656.
QPoint MenuBarPanelWindow::placement(const QSize& panel, const QRect& icon, const QPoint& pointer,
                                     const QRect& available) {
    const int width = panel.width(), height = panel.height();
    int x = 0, y = 0;
    if (!icon.isEmpty()) {
        x = icon.left() + icon.width() / 2 - width / 2;
        y = icon.bottom() + 1 - iconOverlap;
        if (!available.isEmpty() && y + height > available.bottom() + 1) y = icon.top() + iconOverlap - height;
    } else {
        x = pointer.x() - width / 2;
        y = pointer.y();
        if (!available.isEmpty() && y + height > available.bottom() + 1) y = pointer.y() - height;
    }
    if (available.isEmpty()) return {x, y};
    // The upper limit is applied last, so a panel larger than the area keeps its right and bottom
    // edges inside and overhangs at the left and top.
    x = std::min(std::max(x, available.left() + screenInset), available.right() + 1 - width - screenInset);
    y = std::min(std::max(y, available.top()), available.bottom() + 1 - height);
    return {x, y};
}

void MenuBarPanelWindow::show(const QRect& icon) {
    if (!window_) create();
    // A failed load leaves window_ null, so the next show tries again.
    if (!window_) return;
    const QPoint pointer = QCursor::pos();
    const QSize size(static_cast<int>(window_->width()), static_cast<int>(window_->height()));
    window_->setPosition(placement(size, icon, pointer, availableGeometry(icon.isEmpty() ? pointer : icon.center())));
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void MenuBarPanelWindow::hide() {
    if (window_) window_->hide();
}

void MenuBarPanelWindow::toggle(const QRect& icon) {
    if (isVisible()) {
        hide();
        return;
    }
    // The timer is invalid until the first focus loss. A click 150 ms after one leaves the panel
    // hidden; a click after 600 ms shows it.
    if (sinceFocusLoss_.isValid() && sinceFocusLoss_.elapsed() < focusLossClickWindow) return;
    show(icon);
}

void MenuBarPanelWindow::create() {
    QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/qt/qml/Velmo/shell/MenuBarPanelWindow.qml")));
    // The model goes in as an initial property so that it is set before the window's bindings are
    // first evaluated.
    QObject* created = component.createWithInitialProperties({{QStringLiteral("panel"), QVariant::fromValue(&model_)}});
    auto* window = qobject_cast<QQuickWindow*>(created);
    if (!window) {
        qWarning("Velmo: the tray panel could not be loaded: %s", qPrintable(component.errorString()));
        delete created;
        return;
    }
    window_.reset(window);
    connect(window, &QWindow::activeChanged, this, &MenuBarPanelWindow::activeChanged);
}

void MenuBarPanelWindow::activeChanged() {
    // A window already hidden does not start the timer, so only a hide caused by losing the focus
    // can swallow the next click.
    if (window_->isActive() || !window_->isVisible()) return;
    window_->hide();
    sinceFocusLoss_.start();
}

} // namespace velmo
