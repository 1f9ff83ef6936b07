#include "app/WindowPlacement.h"

#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace velmo::WindowPlacement {

QRect fitted(const QRect& current, QSize wanted, const QRect& available, const QMargins& frame) {
    // The room for the window's own area once its frame is on the screen.
    const QRect room = available.marginsRemoved(frame);
    if (current.isValid() && room.contains(current)) return current;
    const QSize size = wanted.boundedTo(room.size());
    QRect placed(QPoint(), size);
    placed.moveCenter(room.center());
    // An odd leftover never pushes the window past the top or the left.
    placed.moveTopLeft({std::max(placed.left(), room.left()), std::max(placed.top(), room.top())});
    return placed;
}

void placeOnScreen(QWindow& window, QSize wanted) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QRect current = window.isVisible() ? window.geometry() : QRect();
    const QRect placed = fitted(current, wanted, available, window.frameMargins());
    if (placed == current) return;
    window.setMinimumSize(window.minimumSize().boundedTo(placed.size()));
    window.setGeometry(placed);
}

} // namespace velmo::WindowPlacement
