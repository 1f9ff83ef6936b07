#include "app/WindowPlacement.h"

#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace velmo::WindowPlacement {
namespace {

// A title bar of the common desktops' window managers, and a thin border.
constexpr QMargins typicalFrame(1, 38, 1, 1);

// Places a window again when it is first exposed with the frame its window
// manager gave it: that frame may be taller than the one expected.
class FrameArrival : public QObject {
public:
    explicit FrameArrival(QWindow& window) : QObject(&window), window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Expose && !window_.frameMargins().isNull()) {
            window_.removeEventFilter(this);
            deleteLater();
            placeOnScreen(window_, window_.size());
        }
        return false;
    }

private:
    QWindow& window_;
};

} // namespace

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

QMargins expectedFrame(const QMargins& reported) { return reported.isNull() ? typicalFrame : reported; }

void placeOnScreen(QWindow& window, QSize wanted) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QMargins reported = window.frameMargins();
    if (reported.isNull() && !window.findChild<FrameArrival*>()) new FrameArrival(window);
    const QRect available = screen->availableGeometry();
    const QRect current = window.isVisible() ? window.geometry() : QRect();
    const QRect placed = fitted(current, wanted, available, expectedFrame(reported));
    if (placed == current) return;
    window.setMinimumSize(window.minimumSize().boundedTo(placed.size()));
    window.setGeometry(placed);
}

} // namespace velmo::WindowPlacement
