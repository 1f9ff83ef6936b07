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
    std::shared_ptr<GDBusConnection> connection_;
};

} // namespace velmo
