#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWindow;

namespace velmo::WindowPlacement {

// Where a window of `wanted` size goes on a screen whose free area is
// `available` (both in the screen's logical pixels, so scaled screens
// count as small as they show): its own size where that fits, else as much
// as fits, centred; a window already lying wholly inside keeps its place.
// Its frame (the title bar above, borders around) stays on the screen too.
QRect fitted(const QRect& current, QSize wanted, const QRect& available, const QMargins& frame);

// The frame to leave room for: the one the window manager gave the window,
// or, before it has one (a window not shown yet), a title bar and borders
// as the common desktops draw them.
QMargins expectedFrame(const QMargins& reported);

// Places `window` on its screen by `fitted` before it is shown or when it
// comes back, lowering its minimum size where the screen is smaller; once
// shown, it is placed again when its real frame arrives.
void placeOnScreen(QWindow& window, QSize wanted);

} // namespace velmo::WindowPlacement
