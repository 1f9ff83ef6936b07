/*
 * Talks to the desktop's notification service over D-Bus with blocking GLib calls. Each public
 * method first obtains the connection, which is opened once and shared by copies of the notifier,
 * and gives up quietly when there is none. Requests then go through call(), which drops the error
 * details and leaves null as the only sign of failure. A reply belongs to whoever asked for it and
 * must be unreferenced after its values are read.
 */
#include "secrets/DesktopNotifier.h"

#include <gio/gio.h>

#include <algorithm>
#include <mutex>
#include <string_view>

namespace velmo {

namespace {

constexpr const char* serviceName = "org.freedesktop.Notifications";
constexpr const char* objectPath = "/org/freedesktop/Notifications";
// Applies to each call, and the caller's thread waits for it; isAvailable() can make two calls and
// so wait up to ten seconds.
constexpr int callTimeoutMilliseconds = 5000;

std::shared_ptr<GDBusConnection> open(const std::optional<std::string>& busAddress) {
    GError* error = nullptr;
    // A connection made from an address needs both flags: one to authenticate as the client, the
    // other to register with the message bus. g_bus_get_sync does this by itself.
    GDBusConnection* connection =
        busAddress ? g_dbus_connection_new_for_address_sync(
                         busAddress->c_str(),
                         static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                         nullptr, nullptr, &error)
                   : g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (error)
        g_error_free(error);
    if (!connection)
        return nullptr;
    // Opening returned one reference; the deleter gives it back when the last owner is gone.
    return std::shared_ptr<GDBusConnection>(connection, [](GDBusConnection* owned) { g_object_unref(owned); });
}

// The reply of a method call, or null when it failed.
GVariant* call(GDBusConnection* connection, const char* destination, const char* path, const char* interface,
               const char* method, GVariant* parameters, const GVariantType* replyType) {
    GError* error = nullptr;
    // Floating parameters, as g_variant_new makes them, are consumed by this call, so callers do
    // not free them. A reply of another type than `replyType` counts as an error and yields null.
    GVariant* reply = g_dbus_connection_call_sync(connection, destination, path, interface, method, parameters,
                                                  replyType, G_DBUS_CALL_FLAGS_NONE, callTimeoutMilliseconds,
                                                  nullptr, &error);
    if (error)
        g_error_free(error);
    return reply;
}

GVariant* callBus(GDBusConnection* connection, const char* method, GVariant* parameters, const GVariantType* replyType) {
    return call(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                parameters, replyType);
}

bool hasOwner(GDBusConnection* connection) {
    GVariant* reply = callBus(connection, "NameHasOwner", g_variant_new("(s)", serviceName), G_VARIANT_TYPE("(b)"));
    if (!reply)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

// A service that is not running yet still counts when the bus lists it as one it can start on
// demand.
bool isActivatable(GDBusConnection* connection) {
    GVariant* reply = callBus(connection, "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"));
    if (!reply)
        return false;
    gsize count = 0;
    GVariant* names = g_variant_get_child_value(reply, 0);
    const gchar** list = g_variant_get_strv(names, &count);
    // g_variant_get_strv allocates only the array; the strings belong to `names`. The search must
    // therefore finish before the unrefs, and the array is released with g_free alone.
    const bool found = std::any_of(list, list + count, [](const gchar* name) { return std::string_view(name) == serviceName; });
    g_free(list);
    g_variant_unref(names);
    g_variant_unref(reply);
    return found;
}

// D-Bus strings must be UTF-8; anything else is repaired rather than
// refused, so a damaged name never costs the reminder.
std::string validUTF8(const std::string& text) {
    // With an explicit length a zero byte also counts as invalid and is replaced, so the c_str()
    // passed on later is not cut short.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return text;
    gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(repaired);
    g_free(repaired);
    return result;
}

} // namespace

// The state that copies of a notifier share: the address, and the connection once it is opened.
struct DesktopNotifier::Connection {
    explicit Connection(std::optional<std::string> address) : busAddress(std::move(address)) {}

    const std::optional<std::string> busAddress;
    std::once_flag opening;
    std::shared_ptr<GDBusConnection> bus;
};

DesktopNotifier::DesktopNotifier(std::optional<std::string> busAddress)
    : connection_(std::make_shared<Connection>(std::move(busAddress))) {}

GDBusConnection* DesktopNotifier::connection() const {
    // A failed opening returns null without throwing, so it also uses up the flag: this notifier
    // and its copies then stay without a bus and do not try again.
    std::call_once(connection_->opening, [&connection = *connection_] { connection.bus = open(connection.busAddress); });
    return connection_->bus.get();
}

bool DesktopNotifier::isAvailable() const {
    GDBusConnection* bus = connection();
    // The list of startable services is asked for only when no service owns the name now.
    return bus && (hasOwner(bus) || isActivatable(bus));
}

std::optional<std::uint32_t> DesktopNotifier::notify(const std::string& title, const std::string& body,
                                                     std::uint32_t replacing) const {
    GDBusConnection* bus = connection();
    if (!bus)
        return std::nullopt;
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    const std::string summary = validUTF8(title);
    const std::string text = validUTF8(body);
    // The arguments must follow the signature of Notify exactly. The empty string means no icon,
    // the two empty builders mean no actions and no hints, and -1 leaves the display time to the
    // service. g_variant_new ends both builders, so they need no clearing.
    GVariant* parameters = g_variant_new("(susssasa{sv}i)", "Velmo", replacing, "", summary.c_str(), text.c_str(),
                                         &actions, &hints, -1);
    GVariant* reply = call(bus, serviceName, objectPath, serviceName, "Notify", parameters, G_VARIANT_TYPE("(u)"));
    if (!reply)
        return std::nullopt;
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    return id;
}

void DesktopNotifier::close(std::uint32_t id) const {
    GDBusConnection* bus = connection();
    if (!bus)
        return;
    // No reply type is demanded, but a successful call still returns a value that has to be
    // released.
    if (GVariant* reply =
            call(bus, serviceName, objectPath, serviceName, "CloseNotification", g_variant_new("(u)", id), nullptr))
        g_variant_unref(reply);
}

} // namespace velmo
