#include "ui/shell/FirstFrameGate.h"

#include <QQuickWindow>

namespace velmo {

FirstFrameGate::FirstFrameGate(QQuickItem* parent) : QQuickItem(parent) {}

void FirstFrameGate::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange && !passed_) waitForFrameOf(value.window);
}

// The frame is swapped on the render thread; the gate opens on its own
// thread, after the swap.
void FirstFrameGate::waitForFrameOf(QQuickWindow* window) {
    disconnect(frameWatch_);
    if (!window) return;
    frameWatch_ = connect(window, &QQuickWindow::frameSwapped, this, &FirstFrameGate::open, Qt::QueuedConnection);
    window->update();
}

void FirstFrameGate::open() {
    disconnect(frameWatch_);
    if (passed_) return;
    passed_ = true;
    emit passedChanged();
}

} // namespace velmo
