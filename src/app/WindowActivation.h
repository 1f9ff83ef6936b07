#pragma once

class QWindow;

namespace velmo::WindowActivation {

// Shows the window, raises it and gives it the keyboard focus, at the
// user's own request from outside the window: the global shortcut or a
// second start of the application. Qt asks the X display with the time of
// the last event the application saw, which the display (or the window
// manager's focus-stealing prevention) refuses once another application
// has taken the focus since; so on X11 the request is made as a direct user
// action, the way pagers and task bars make it. Elsewhere Qt's own request.
void bringForward(QWindow& window);

} // namespace velmo::WindowActivation
