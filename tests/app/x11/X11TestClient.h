#pragma once

// What the X11 tests do on the display besides the application under test:
// another client that grabs keys and takes the focus, xdotool for typing
// and clicking, and a wait that keeps Qt's events flowing.
#include "platform/Subprocess.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace velmo::testing {

// X11 modifier masks and key symbols the tests name.
namespace X11Keys {
inline constexpr std::uint16_t shift = XCB_MOD_MASK_SHIFT, lock = XCB_MOD_MASK_LOCK,
                               control = XCB_MOD_MASK_CONTROL, alt = XCB_MOD_MASK_1, numLock = XCB_MOD_MASK_2,
                               super = XCB_MOD_MASK_4;
inline constexpr std::uint32_t space = 0x20, letterK = 0x6b;
} // namespace X11Keys

// Asks until there is an answer, keeping the application's events
// flowing; a wall-clock half minute, far beyond what a quiet machine needs.
template <class Look>
bool waitUntil(Look look) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!look()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs xdotool on the display with these arguments; true when it succeeded.
inline bool xdotool(const std::vector<std::string>& arguments) {
    Subprocess::Options options;
    options.executable = "xdotool";
    options.arguments = arguments;
    options.pipeStdin = false;
    return Subprocess::run(options, std::chrono::seconds(20)).exitCode == 0;
}

// Starts a program on the display, its output dropped; stopped with the value.
inline Subprocess startQuietly(const std::string& executable, const std::vector<std::string>& arguments) {
    Subprocess::Options options;
    options.executable = executable;
    options.arguments = arguments;
    options.pipeStdin = options.pipeStdout = options.pipeStderr = false;
    return Subprocess(options);
}

// A second client of the display, as another application would be.
class OtherX11Client {
public:
    // On the display of DISPLAY, or on `display` (":3").
    explicit OtherX11Client(const char* display = nullptr) : connection_(xcb_connect(display, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    // Its grabs are given back before it goes, so the next client to ask
    // does not race the display's handling of the closed connection.
    ~OtherX11Client() {
        xcb_ungrab_key(connection_, XCB_GRAB_ANY, root_, XCB_MOD_MASK_ANY);
        roundTrip();
        xcb_disconnect(connection_);
    }
    OtherX11Client(const OtherX11Client&) = delete;
    OtherX11Client& operator=(const OtherX11Client&) = delete;

    bool isConnected() const { return xcb_connection_has_error(connection_) == 0; }
    xcb_connection_t* connection() const { return connection_; }

    // Grabs the key on the root window; the X error code, 0 when granted
    // (10 is BadAccess: someone else holds it).
    int grabKey(std::uint32_t keySymbol, std::uint16_t modifiers) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keySymbol);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_key_symbols_free(symbols);
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 0, root_, modifiers, code, XCB_GRAB_MODE_ASYNC,
                                              XCB_GRAB_MODE_ASYNC));
        const int refusal = error ? error->error_code : 0;
        std::free(error);
        return refusal;
    }

    // Maps a small window of its own and gives it the keyboard focus, as a
    // click into another application would.
    xcb_window_t takeFocus() {
        const xcb_window_t window = xcb_generate_id(connection_);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 10, 900, 60, 40, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(connection_, window);
        roundTrip();
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        roundTrip();
        return window;
    }

    // The window that has the keyboard focus.
    xcb_window_t focus() {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const xcb_window_t window = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return window;
    }

private:
    // A round trip, so every request before it has been handled.
    void roundTrip() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

} // namespace velmo::testing
