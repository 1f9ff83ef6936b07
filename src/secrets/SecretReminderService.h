#pragma once

#include "platform/UUID.h"
#include "secrets/ReminderCentre.h"
#include "workspace/ManagedSecret.h"

#include <array>
#include <string>
#include <vector>

namespace velmo {

enum class SecretNotificationPermission { unknown, notRequested, enabled, denied };

struct SecretReminderPlan {
    std::string identifier;
    Dates::TimePoint fireDate;
    std::string title;
    std::string body;

    bool operator==(const SecretReminderPlan&) const = default;
};

// Rotation and expiry reminders of secrets: one of each kind at most per
// secret, due seven days before the secret's date and never sooner than a
// minute after planning. The reminders in the centre, known by their
// identifiers, are the only state. Failures of the centre are absorbed:
// a reminder is a courtesy and never fails the caller.
class SecretReminderService {
public:
    explicit SecretReminderService(ReminderCentre& centre);

    SecretNotificationPermission authorizationStatus() const;
    // The plans for one secret as of `now`, in the local calendar.
    static std::vector<SecretReminderPlan> plans(const ManagedSecret& secret, Dates::TimePoint now);
    // Replaces the secret's reminders after it was saved; asks for
    // permission the first time there is something to remind of.
    SecretNotificationPermission schedule(const ManagedSecret& secret) const;
    // Replaces every pending secret reminder with those of `secrets`; never
    // asks for permission. Returns the permission read before adding.
    SecretNotificationPermission reconcile(const std::vector<ManagedSecret>& secrets) const;

    // Current rotation, current expiry, then the two legacy identifiers.
    static std::array<std::string, 4> identifiers(const UUID& id);
    static SecretNotificationPermission permission(NotificationAuthorizationStatus status);

private:
    void add(const std::vector<SecretReminderPlan>& plans) const;

    ReminderCentre& centre_;
};

} // namespace velmo
