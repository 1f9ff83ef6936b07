#pragma once

#include "platform/Dates.h"

#include <cstddef>

namespace velmo {

class ReminderCentre;

// The desktop notifications the store uses: the centre that secret
// reminders are planned in, and the delivery of those that have come due
// while the application runs.
class Notifications {
public:
    virtual ~Notifications() = default;

    // Safe to use from a background thread.
    virtual ReminderCentre& reminderCentre() = 0;
    // Shows every reminder due by `now`; how many were shown.
    virtual std::size_t deliverDue(Dates::TimePoint now) = 0;
};

} // namespace velmo
