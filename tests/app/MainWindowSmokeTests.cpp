// The real executable under the test session's X display: a window is
// mapped at 1200 × 760, closing it through the window manager's protocol
// ends the process with status 0, and nothing of it is left running. The
// worker modes need no display at all.
#include "TemporaryDirectory.h"
#include "platform/Subprocess.h"

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

namespace velmo {
namespace {

using namespace std::chrono_literals;

const std::string velmo = VELMO_BINARY_DIR "/velmo";

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return value;
}

// A top-level window of the display whose _NET_WM_PID is `pid`, viewable.
struct MappedWindow {
    xcb_window_t window;
    std::uint16_t width;
    std::uint16_t height;
};

std::optional<MappedWindow> findMappedWindow(xcb_connection_t* connection, pid_t pid) {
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

// What a window manager sends when the user closes the window.
void requestClose(xcb_connection_t* connection, xcb_window_t window) {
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

class MainWindowSmokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs the test session's X display";
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_EQ(xcb_connection_has_error(connection), 0);
    }
    void TearDown() override {
        if (connection) xcb_disconnect(connection);
    }

    std::map<std::string, std::string> environment() const {
        auto variables = Subprocess::currentEnvironment();
        variables["HOME"] = home.path().string();
        variables["XDG_CONFIG_HOME"] = (home.path() / ".config").string();
        variables["QT_QPA_PLATFORM"] = "xcb";
        return variables;
    }

    // Starts velmo with the arguments, waits for its window and closes it.
    void expectWindowThatClosesCleanly(const std::vector<std::string>& arguments) {
        Subprocess process({.executable = velmo, .arguments = arguments, .environment = environment(),
                            .pipeStdin = false, .pipeStdout = false, .pipeStderr = false});
        std::optional<MappedWindow> window;
        for (int attempt = 0; attempt < 200 && !window; ++attempt) {
            std::this_thread::sleep_for(50ms);
            window = findMappedWindow(connection, process.pid());
        }
        ASSERT_TRUE(window.has_value()) << "no window was mapped within 10 s";
        EXPECT_EQ(window->width, 1200);
        EXPECT_EQ(window->height, 760);

        requestClose(connection, window->window);
        std::optional<Subprocess::Result> result;
        for (int attempt = 0; attempt < 200 && !result; ++attempt) {
            std::this_thread::sleep_for(50ms);
            result = process.poll();
        }
        ASSERT_TRUE(result.has_value()) << "closing the window did not end the process";
        EXPECT_EQ(result->exitCode, 0);
        EXPECT_FALSE(Subprocess::groupHasLiveMembers(process.pid())) << "a process of the application is left";
    }

    testing::TemporaryDirectory home;
    xcb_connection_t* connection = nullptr;
};

TEST_F(MainWindowSmokeTest, WithoutArgumentsTheWindowOpensAndClosingItEndsTheProcess) {
    expectWindowThatClosesCleanly({});
}

TEST_F(MainWindowSmokeTest, OnlyTheExactFirstArgumentChoosesAWorkerMode) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--ROUTER"}, {"--router=1"}, {"--window", "--router"}}) {
        SCOPED_TRACE(arguments.front());
        expectWindowThatClosesCleanly(arguments);
    }
}

TEST(WorkerModes, TheLauncherRejectsMissingArgumentsWithoutADisplay) {
    testing::TemporaryDirectory home;
    auto variables = Subprocess::currentEnvironment();
    variables.erase("DISPLAY");
    variables.erase("WAYLAND_DISPLAY");
    variables["HOME"] = home.path().string();
    const auto result = Subprocess::run({.executable = velmo, .arguments = {"--launch-mcp"}, .environment = variables,
                                         .pipeStdin = false},
                                        10s);
    EXPECT_EQ(result.exitCode, 64);
    EXPECT_EQ(result.standardError, "Velmo launcher: Invalid MCP launcher arguments.\n");
    EXPECT_EQ(result.standardOutput, "");
}

} // namespace
} // namespace velmo
