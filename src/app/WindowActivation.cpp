/*
 * Shows and raises a window, then gets it the keyboard focus by one of three routes. Without an X
 * connection Qt's own request is used. With one, a window manager that follows EWMH is sent a
 * client message; where none is found, the focus is set directly, but only on an exposed window.
 */
#include "app/WindowActivation.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace velmo::WindowActivation {
namespace {

// The EWMH source indication of a request that comes from the user.
constexpr std::uint32_t userActionSource = 2;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    // Waits for the display's reply, which the caller must free. The 0 has the atom created if the
    // display does not know it yet.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return value;
}

// A window manager that follows EWMH names its check window on the root.
bool hasWindowManager(xcb_connection_t* connection, xcb_window_t root) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    // One window id is 4 bytes; a property that is not set gives a length of 0.
    const bool present = reply && xcb_get_property_value_length(reply) == 4;
    std::free(reply);
    return present;
}

void askWindowManager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = userActionSource;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // The message goes to the root window with the substructure masks, because that is where a
    // window manager listens for such requests.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

} // namespace

void bringForward(QWindow& window) {
    window.show();
    window.raise();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        window.requestActivate();
        return;
    }
    const auto target = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (hasWindowManager(connection, root)) {
        askWindowManager(connection, root, target);
    } else if (window.isExposed()) {
        // X answers with an error when the focus is set on a window that is not viewable, hence
        // the exposure test before it.
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, target, XCB_CURRENT_TIME);
    } else {
        // Not on screen yet: Qt gives it the focus once it is.
        window.requestActivate();
        return;
    }
    // xcb buffers its requests, so without the flush this one could wait until something else is
    // sent.
    xcb_flush(connection);
}

} // namespace velmo::WindowActivation
