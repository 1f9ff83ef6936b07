#pragma once

// Finding, probing and closing a process's top-level window on the X
// display, for the smoke tests and the start-up benchmark. Header-only, so
// only the targets that use it link xcb.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/types.h>
#include <thread>

namespace velmo::testing::X11Windows {

inline xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return value;
}

struct MappedWindow {
    xcb_window_t window;
    std::uint16_t width;
    std::uint16_t height;
};

// A viewable top-level window whose _NET_WM_PID is `pid`.
inline std::optional<MappedWindow> findMappedWindow(xcb_connection_t* connection, pid_t pid) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree) return std::nullopt;
    std::optional<MappedWindow> found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int index = 0; index < xcb_query_tree_children_length(tree) && !found; ++index) {
        xcb_get_property_reply_t* property = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, children[index], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours = property && xcb_get_property_value_length(property) == 4 &&
                          *static_cast<std::uint32_t*>(xcb_get_property_value(property)) == std::uint32_t(pid);
        std::free(property);
        if (!ours) continue;
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, children[index]), nullptr);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, children[index]), nullptr);
        if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry->width > 1)
            found = MappedWindow{children[index], geometry->width, geometry->height};
        std::free(attributes);
        std::free(geometry);
    }
    std::free(tree);
    return found;
}

// Whether the window shows anything but the black of a window that has
// not drawn its first frame, probed at its centre.
inline bool hasDrawn(xcb_connection_t* connection, const MappedWindow& window) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window.window, static_cast<std::int16_t>(window.width / 2),
                      static_cast<std::int16_t>(window.height / 2), 1, 1, ~0u),
        nullptr);
    if (!image) return false;
    const std::uint8_t* pixel = xcb_get_image_data(image);
    const bool drawn = xcb_get_image_data_length(image) >= 3 && (pixel[0] | pixel[1] | pixel[2]) != 0;
    std::free(image);
    return drawn;
}

// The process's window once it has drawn its first frame, polled every
// millisecond for at most `limit`.
inline std::optional<MappedWindow> waitForFirstFrame(xcb_connection_t* connection, pid_t pid,
                                                     std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto window = findMappedWindow(connection, pid); window && hasDrawn(connection, *window)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

// What a window manager sends when the user closes the window.
inline void requestClose(xcb_connection_t* connection, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace velmo::testing::X11Windows
