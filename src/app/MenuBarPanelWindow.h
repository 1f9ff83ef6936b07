#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace velmo {

class MenuBarPanelViewModel;

// The tray panel's window: a frameless tool window made at its first show
// and reused, placed under the tray icon (or under the pointer when the
// tray does not tell where its icon is) inside the screen's free area,
// and hidden when it loses the focus.
class MenuBarPanelWindow : public QObject {
    Q_OBJECT

public:
    MenuBarPanelWindow(QQmlEngine& engine, MenuBarPanelViewModel& model, QObject* parent = nullptr);
    ~MenuBarPanelWindow() override;

    bool isVisible() const;
    // Shows the panel under `icon` (global coordinates); an empty rectangle
    // means the icon's place is unknown.
    void show(const QRect& icon);
    void hide();
    // A click on the tray icon: hides a shown panel, shows a hidden one. A
    // click that itself took the focus from the panel has hidden it already
    // and leaves it hidden.
    void toggle(const QRect& icon);
    // Empty until the first show.
    QQuickWindow* window() const { return window_.get(); }

    // The panel's top left corner: centred under the icon with its top edge
    // 4 pixels above the icon's bottom (over the panel's transparent margin),
    // above the icon when there is no room below; under the pointer when the
    // icon's place is unknown. Then moved inside `available`, keeping 4
    // pixels from its left and right edges; an empty `available` (no
    // screen) moves nothing.
    static QPoint placement(const QSize& panel, const QRect& icon, const QPoint& pointer, const QRect& available);

private:
    void create();
    void activeChanged();

    QQmlEngine& engine_;
    MenuBarPanelViewModel& model_;
    std::unique_ptr<QQuickWindow> window_;
    QElapsedTimer sinceFocusLoss_;
};

} // namespace velmo
