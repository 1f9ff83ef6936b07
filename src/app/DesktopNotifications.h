#pragma once

#include "secrets/WorkspaceReminderCentre.h"
#include "store/Notifications.h"

namespace velmo {

// Secret reminders as this platform keeps them: planned in the workspace's
// reminder file, shown through the desktop's notification service.
class DesktopNotifications final : public Notifications {
public:
    explicit DesktopNotifications(std::filesystem::path workspaceRoot) : centre_(std::move(workspaceRoot)) {}

    ReminderCentre& reminderCentre() override { return centre_; }
    std::size_t deliverDue(Dates::TimePoint now) override { return centre_.deliverDue(now); }

private:
    WorkspaceReminderCentre centre_;
};

} // namespace velmo
