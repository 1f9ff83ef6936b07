#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace velmo {

// Shows desktop notifications through the org.freedesktop.Notifications
// service of the session bus (GNOME Shell, KDE Plasma, dunst, ...). A
// desktop without one is not an error: it simply cannot show reminders.
// It connects to the bus on its first call, so making one (at the window's
// start) waits on nothing; its copies share that connection.
class DesktopNotifier {
public:
    // `busAddress` picks a bus other than the session bus; tests use a
    // private one.
    explicit DesktopNotifier(std::optional<std::string> busAddress = std::nullopt);

    // A notification service runs, or the bus can start one.
    bool isAvailable() const;
    // Shows a notification, replacing the one with id `replacing` when it
    // is not 0; its id, or none when no service took it.
    std::optional<std::uint32_t> notify(const std::string& title, const std::string& body,
                                        std::uint32_t replacing = 0) const;
    // Withdraws a shown notification; a failure is ignored.
    void close(std::uint32_t id) const;

private:
    struct Connection;
    // The bus connection, opened now if it was not yet; null without a bus.
    GDBusConnection* connection() const;

    std::shared_ptr<Connection> connection_;
};

} // namespace velmo
