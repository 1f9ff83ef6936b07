#pragma once

#include "secrets/DesktopNotifier.h"
#include "secrets/ReminderCentre.h"

#include <cstddef>
#include <filesystem>
#include <optional>

namespace velmo {

// The reminder centre of this platform: reminders wait in
// <root>/reminders.json until they are due, and the running application
// shows the due ones through the desktop's notification service. Every
// process sees the same reminders; changes hold the document's lock.
//
// Permission follows the desktop: with a notification service reminders
// are allowed (there is nothing to ask), without one the status is
// `unavailable`.
class WorkspaceReminderCentre : public ReminderCentre {
public:
    explicit WorkspaceReminderCentre(std::optional<std::filesystem::path> rootURL = std::nullopt,
                                     DesktopNotifier notifier = DesktopNotifier());

    NotificationAuthorizationStatus authorizationStatus() override;
    bool requestAuthorization() override;
    std::vector<std::string> pendingIdentifiers() override;
    void removePending(const std::vector<std::string>& identifiers) override;
    void removeDelivered(const std::vector<std::string>& identifiers) override;
    void add(const ReminderRequest& request) override;

    // Shows every pending reminder whose minute has come; one that the
    // desktop does not take stays pending for the next call. The
    // application calls this on a timer while it runs. Returns how many
    // were shown.
    std::size_t deliverDue(Dates::TimePoint now);

    std::filesystem::path fileURL() const { return rootURL_ / "reminders.json"; }

private:
    std::filesystem::path rootURL_;
    DesktopNotifier notifier_;
};

} // namespace velmo
