#pragma once

#include "platform/Dates.h"

#include <string>
#include <vector>

namespace velmo {

// What the notification settings say about this application.
enum class NotificationAuthorizationStatus {
    notDetermined,
    denied,
    authorized,
    provisional,
    ephemeral,
    unavailable, // no notification service answers
};

// A one-time reminder due at the start of a minute.
struct ReminderRequest {
    std::string identifier;
    std::string title;
    std::string body;
    Dates::TimePoint fireAt; // whole minutes

    bool operator==(const ReminderRequest&) const = default;
};

// Pending and delivered local reminders, addressed by identifier. Adding a
// request replaces a pending one with the same identifier.
class ReminderCentre {
public:
    virtual ~ReminderCentre() = default;

    virtual NotificationAuthorizationStatus authorizationStatus() = 0;
    // Asks to show alerts with sound; true when allowed.
    virtual bool requestAuthorization() = 0;
    virtual std::vector<std::string> pendingIdentifiers() = 0;
    virtual void removePending(const std::vector<std::string>& identifiers) = 0;
    virtual void removeDelivered(const std::vector<std::string>& identifiers) = 0;
    // Throws when the request is refused.
    virtual void add(const ReminderRequest& request) = 0;
};

} // namespace velmo
