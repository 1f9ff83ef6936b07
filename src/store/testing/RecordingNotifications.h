#pragma once

#include "secrets/ReminderCentre.h"
#include "store/Notifications.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace velmo {

// A reminder centre in memory whose permission the test sets, and the
// delivery of due reminders into `delivered`, for tests. Safe to use from a
// background thread.
class RecordingNotifications final : public Notifications, private ReminderCentre {
public:
    ReminderCentre& reminderCentre() override { return *this; }
    std::size_t deliverDue(Dates::TimePoint now) override;

    void setAuthorization(NotificationAuthorizationStatus status);
    // Whether requestAuthorization allows reminders when asked.
    void setAllowsWhenAsked(bool allows);
    std::vector<ReminderRequest> pending() const;
    std::vector<ReminderRequest> delivered() const;
    std::size_t authorizationRequestCount() const;

private:
    NotificationAuthorizationStatus authorizationStatus() override;
    bool requestAuthorization() override;
    std::vector<std::string> pendingIdentifiers() override;
    void removePending(const std::vector<std::string>& identifiers) override;
    void removeDelivered(const std::vector<std::string>& identifiers) override;
    void add(const ReminderRequest& request) override;

    mutable std::mutex mutex_;
    NotificationAuthorizationStatus status_ = NotificationAuthorizationStatus::notDetermined;
    bool allowsWhenAsked_ = true;
    std::size_t authorizationRequests_ = 0;
    std::map<std::string, ReminderRequest> pending_;
    std::vector<ReminderRequest> delivered_;
};

} // namespace velmo
