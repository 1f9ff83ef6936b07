/*
 * Starts a dbus-daemon from a generated config and serves the notification interface on it from a
 * background thread. The address PrivateBus reads from the daemon's standard output is what
 * FakeNotificationService connects to, so the bus has to be built first and outlive the service.
 * The service thread creates the context, the loop and the connection; incoming calls are handled
 * there and recorded under mutex_, while tests take copies of the records. Both constructors block
 * until their object is usable or throw, and the service's destructor stops the loop before it
 * joins the thread.
 */
#pragma once

// A D-Bus daemon of the test's own, and a stand-in desktop notification
// service on it, so notification tests never meet the session's bus (or
// each other, when tests run side by side).

#include "TemporaryDirectory.h"
#include "platform/Subprocess.h"

#include <gio/gio.h>
#include <poll.h>
#include <unistd.h>

#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velmo::testing {

class PrivateBus {
public:
    PrivateBus() {
        // The socket is placed inside folder_, and the open policy lets a connection own any name,
        // which the fake service needs to claim org.freedesktop.Notifications.
        writeFile(folder_ / "bus.conf",
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\" "
                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig><type>session</type><listen>unix:dir=" +
                      folder_.path().string() +
                      "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                      "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                      "<allow own=\"*\"/></policy></busconfig>\n");
        Subprocess::Options options;
        options.executable = "/usr/bin/dbus-daemon";
        // --nofork keeps the daemon as the direct child held by daemon_. --print-address makes it
        // write its address to standard output, and that line doubles as the signal that it is up.
        options.arguments = {"--config-file=" + (folder_ / "bus.conf").string(), "--nofork", "--print-address"};
        options.pipeStdin = false;
        options.pipeStderr = false;
        daemon_ = std::make_unique<Subprocess>(options);
        address_ = readLine(daemon_->stdoutFD());
        if (address_.empty())
            throw std::runtime_error("the private D-Bus daemon did not start");
    }

    const std::string& address() const { return address_; }

private:
    // Returns one line without its newline, or an empty string on timeout, end of file or a read
    // error. It reads single bytes so that nothing after the newline is consumed. The ten seconds
    // apply to each byte, not to the whole line, and a partial line is discarded on failure.
    static std::string readLine(int fd) {
        std::string line;
        for (char character; line.empty() || line.back() != '\n';) {
            pollfd waiting{fd, POLLIN, 0};
            if (::poll(&waiting, 1, 10000) <= 0 || ::read(fd, &character, 1) != 1)
                return {};
            line += character;
        }
        line.pop_back();
        return line;
    }

    // Members are destroyed in reverse order, so daemon_ goes before the folder that holds its
    // config and socket.
    TemporaryDirectory folder_;
    std::unique_ptr<Subprocess> daemon_;
    std::string address_;
};

// Answers org.freedesktop.Notifications on a bus and records the calls.
class FakeNotificationService {
public:
    struct Shown {
        std::string appName;
        std::uint32_t replaces = 0;
        std::string summary;
        std::string body;
        std::uint32_t id = 0;
    };

    explicit FakeNotificationService(const std::string& address) {
        std::promise<bool> ready;
        // Waiting on this future also makes context_ and loop_ visible to this thread: run assigns
        // both before it sets the promise, so the destructor can read them without a lock.
        auto started = ready.get_future();
        thread_ = std::thread([this, address, &ready] { run(address, ready); });
        if (!started.get()) {
            // A constructor that throws never reaches its destructor, and destroying a joinable
            // std::thread ends the process, so the thread is joined here.
            thread_.join();
            throw std::runtime_error("the fake notification service did not start");
        }
    }

    ~FakeNotificationService() {
        // An idle source runs inside the loop itself, even one that has not
        // started turning yet.
        GSource* quit = g_idle_source_new();
        g_source_set_callback(
            quit, [](gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); return G_SOURCE_REMOVE; }, loop_,
            nullptr);
        // The source must go on context_, because loop_ turns that context and not the global
        // default one. Attaching takes its own reference, so the local one is dropped right after.
        g_source_attach(quit, context_);
        g_source_unref(quit);
        thread_.join();
    }

    // Returns a copy taken under the lock, so a test can inspect it while the service thread keeps
    // recording.
    std::vector<Shown> shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    std::vector<std::uint32_t> closed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

private:
    // GDBus checks incoming calls against this description, so handle sees just these two methods
    // with matching argument types.
    static constexpr const char* introspection =
        "<node><interface name='org.freedesktop.Notifications'>"
        "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
        "<arg type='u' direction='out'/></method>"
        "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
        "</interface></node>";

    void run(const std::string& address, std::promise<bool>& ready) {
        context_ = g_main_context_new();
        // GDBus delivers method calls to the context that is the thread default when the object is
        // registered. Pushing context_ first makes handle run on this thread's loop.
        g_main_context_push_thread_default(context_);
        loop_ = g_main_loop_new(context_, FALSE);
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
        static const GDBusInterfaceVTable vtable = {handle, nullptr, nullptr, {}};
        bool owned = false;
        if (connection && node &&
            g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications", node->interfaces[0],
                                              &vtable, this, nullptr, nullptr) != 0) {
            // Flag 4 asks the bus not to queue the request, and reply 1 means this connection
            // became the primary owner. Any other reply, such as the name already being taken,
            // counts as a failed start.
            GVariant* reply = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.Notifications", 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
            if (reply) {
                guint32 result = 0;
                g_variant_get(reply, "(u)", &result);
                owned = result == 1;
                g_variant_unref(reply);
            }
        }
        // Set on success and failure alike, because the constructor blocks on it. Calls that
        // arrive before the loop turns wait in context_.
        ready.set_value(owned);
        if (owned)
            g_main_loop_run(loop_);
        if (node)
            g_dbus_node_info_unref(node);
        if (connection) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        g_main_context_pop_thread_default(context_);
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
    }

    static void handle(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer user) {
        auto* self = static_cast<FakeNotificationService*>(user);
        std::lock_guard lock(self->mutex_);
        if (std::string(method) == "Notify") {
            Shown shown;
            const gchar *appName, *icon, *summary, *body;
            GVariantIter *actions, *hints;
            gint32 timeout;
            // The &s strings point into parameters and are copied into shown below, whereas the
            // two iterators are allocated and must be freed.
            g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &appName, &shown.replaces, &icon, &summary, &body,
                          &actions, &hints, &timeout);
            g_variant_iter_free(actions);
            g_variant_iter_free(hints);
            shown.appName = appName;
            shown.summary = summary;
            shown.body = body;
            // A replacement keeps the id it names; otherwise ids count up from 1. Calls with
            // replaces 0, 1, 0 get ids 1, 1, 2 and still leave three entries in shown_.
            shown.id = shown.replaces ? shown.replaces : ++self->nextID_;
            self->shown_.push_back(shown);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", shown.id));
        } else {
            // The introspection data leaves CloseNotification as the sole other method, so no name
            // check is needed here.
            guint32 id = 0;
            g_variant_get(parameters, "(u)", &id);
            self->closed_.push_back(id);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    std::thread thread_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<Shown> shown_;
    std::vector<std::uint32_t> closed_;
    std::uint32_t nextID_ = 0;
};

} // namespace velmo::testing
