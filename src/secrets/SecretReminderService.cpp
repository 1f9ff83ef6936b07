/*
 * Works out when a secret's rotation and expiry reminders are due and keeps the reminder centre in
 * line with that. plans() only calculates; schedule() replaces the reminders of one secret and may
 * ask for permission, while reconcile() clears the pending ones by prefix and rebuilds them for a
 * whole list. Both remove before they add, and add only once permission is there. Calls into the
 * centre are guarded one by one, so a failed step does not keep the later ones from running.
 */
#include "secrets/SecretReminderService.h"

#include <chrono>
#include <ctime>

namespace velmo {

namespace {

constexpr int reminderLeadDays = 7;
// Must not drop below a minute, because add() rounds down to the minute. Planning at 10:00:59
// gives 10:01:59, which fires at 10:01:00, still one second ahead; a shorter delay could land at
// or before the time of planning.
constexpr auto earliestDelay = std::chrono::seconds(60);
constexpr std::string_view currentPrefix = "velmo.secret.";
// Used only to find and remove reminders; new ones always get the current prefix.
constexpr std::string_view legacyPrefix = "tidepost.secret.";

// The same wall-clock time `days` calendar days earlier in the local zone;
// none when the calendar cannot say.
std::optional<Dates::TimePoint> calendarDaysBefore(Dates::TimePoint date, int days) {
    using namespace std::chrono;
    // The C calendar functions work in whole seconds, so the fraction is set aside here and added
    // back at the end.
    const auto whole = floor<seconds>(date);
    const std::time_t time = system_clock::to_time_t(system_clock::time_point(whole));
    std::tm local{};
    if (!localtime_r(&time, &local))
        return std::nullopt;
    // May become zero or negative; mktime() carries it into the month before. 3 March less 7 days
    // is day -4, which in a year without a leap day becomes 24 February.
    local.tm_mday -= days;
    // Lets mktime() decide whether daylight saving applies on the earlier day. Keeping the due
    // day's flag would shift the hour when the clocks change in between.
    local.tm_isdst = -1;
    const std::time_t earlier = std::mktime(&local);
    // With no earlier date to offer, plans() falls back to the due date itself.
    if (earlier == static_cast<std::time_t>(-1))
        return std::nullopt;
    return system_clock::from_time_t(earlier) + (date - whole);
}

std::string identifier(std::string_view prefix, const UUID& id, std::string_view kind) {
    return std::string(prefix) + id.text() + "." + std::string(kind);
}

// Absorbs a failure of the centre: reminders never fail their caller.
template <typename Operation>
void ignoringFailure(Operation operation) {
    try {
        operation();
    } catch (const std::exception&) {
    }
}

} // namespace

SecretReminderService::SecretReminderService(ReminderCentre& centre) : centre_(centre) {}

SecretNotificationPermission SecretReminderService::permission(NotificationAuthorizationStatus status) {
    switch (status) {
    case NotificationAuthorizationStatus::notDetermined:
        return SecretNotificationPermission::notRequested;
    case NotificationAuthorizationStatus::denied:
        return SecretNotificationPermission::denied;
    // Any form of permission that lets reminders through counts as enabled, even a provisional
    // one.
    case NotificationAuthorizationStatus::authorized:
    case NotificationAuthorizationStatus::provisional:
    case NotificationAuthorizationStatus::ephemeral:
        return SecretNotificationPermission::enabled;
    case NotificationAuthorizationStatus::unavailable:
        return SecretNotificationPermission::unknown;
    }
    return SecretNotificationPermission::unknown;
}

SecretNotificationPermission SecretReminderService::authorizationStatus() const {
    try {
        return permission(centre_.authorizationStatus());
    } catch (const std::exception&) {
        return SecretNotificationPermission::unknown;
    }
}

// plans() takes its identifiers from positions 0 and 1, so the order matters.
std::array<std::string, 4> SecretReminderService::identifiers(const UUID& id) {
    return {identifier(currentPrefix, id, "rotation"), identifier(currentPrefix, id, "expiry"),
            identifier(legacyPrefix, id, "rotation"), identifier(legacyPrefix, id, "expiry")};
}

std::vector<SecretReminderPlan> SecretReminderService::plans(const ManagedSecret& secret, Dates::TimePoint now) {
    const auto ids = identifiers(secret.id);
    const struct {
        std::optional<Dates::TimePoint> due;
        const std::string& identifier;
        std::string title;
        const char* body;
    } kinds[] = {
        {secret.nextRotationDueAt(), ids[0], "Rotate " + secret.displayName, "The API key rotation reminder is due."},
        {secret.expiresAt, ids[1], secret.displayName + " expires soon",
         "Replace this API key before attached projects and servers stop working."},
    };
    std::vector<SecretReminderPlan> result;
    for (const auto& kind : kinds) {
        if (!kind.due)
            continue;
        const Dates::TimePoint reminder = calendarDaysBefore(*kind.due, reminderLeadDays).value_or(*kind.due);
        const Dates::TimePoint earliest = now + earliestDelay;
        // A date less than a week away, or already past, is moved up to the earliest time. Due in
        // 3 days means a reminder 4 days ago, so it fires about a minute from now instead.
        result.push_back({kind.identifier, std::max(reminder, earliest), kind.title, kind.body});
    }
    return result;
}

void SecretReminderService::add(const std::vector<SecretReminderPlan>& plans) const {
    for (const auto& plan : plans) {
        // To the minute: the reminder fires at the start of the minute that
        // holds its date, which is still after the time of planning.
        const ReminderRequest request{plan.identifier, plan.title, plan.body,
                                      std::chrono::floor<std::chrono::minutes>(plan.fireDate)};
        // Guarded for each plan, so one refused reminder does not stop the rest.
        ignoringFailure([&] { centre_.add(request); });
    }
}

SecretNotificationPermission SecretReminderService::schedule(const ManagedSecret& secret) const {
    const auto ids = identifiers(secret.id);
    const std::vector<std::string> all(ids.begin(), ids.end());
    // Runs before anything else is known, so a secret that lost its dates also loses its old
    // reminders, whatever the permission.
    ignoringFailure([&] { centre_.removePending(all); });
    ignoringFailure([&] { centre_.removeDelivered(all); });

    const auto planned = plans(secret, std::chrono::system_clock::now());
    // Returns before the permission switch, so the user is not asked while there is nothing to
    // remind of.
    if (planned.empty())
        return authorizationStatus();
    switch (authorizationStatus()) {
    case SecretNotificationPermission::enabled:
        add(planned);
        break;
    case SecretNotificationPermission::notRequested: {
        // Stays false when the request throws, which then counts as a refusal.
        bool granted = false;
        ignoringFailure([&] { granted = centre_.requestAuthorization(); });
        if (granted)
            add(planned);
        break;
    }
    case SecretNotificationPermission::denied:
    case SecretNotificationPermission::unknown:
        break;
    }
    // Read again, since the request above may have changed it.
    return authorizationStatus();
}

SecretNotificationPermission SecretReminderService::reconcile(const std::vector<ManagedSecret>& secrets) const {
    std::vector<std::string> stale;
    ignoringFailure([&] {
        for (auto& pending : centre_.pendingIdentifiers()) {
            // The centre may hold other reminders; those without either prefix are left alone.
            if (pending.starts_with(currentPrefix) || pending.starts_with(legacyPrefix))
                stale.push_back(std::move(pending));
        }
    });
    if (!stale.empty())
        ignoringFailure([&] { centre_.removePending(stale); });

    const auto current = authorizationStatus();
    // Old reminders are gone by now even if permission is missing; in that case none replace them.
    if (current == SecretNotificationPermission::enabled) {
        std::vector<SecretReminderPlan> planned;
        for (const auto& secret : secrets) {
            const auto secretPlans = plans(secret, std::chrono::system_clock::now());
            planned.insert(planned.end(), secretPlans.begin(), secretPlans.end());
        }
        add(planned);
    }
    return current;
}

} // namespace velmo
