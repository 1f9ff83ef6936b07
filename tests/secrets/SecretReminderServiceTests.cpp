/*
 * Checks how reminders are worked out from a secret's dates and how they are handed to a
 * notification centre. The plan and permission tests call static functions, while the service
 * tests run against an in-memory centre whose state is set before a call and read after it.
 * Scheduling one secret may ask the user for permission; reconciling the whole list must not. Both
 * clear old reminders even when no new ones may be added.
 */
#include "secrets/SecretReminderService.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// Records what the service asks of the centre.
class RecordingCentre : public ReminderCentre {
public:
    // Tests set this before calling the service; requestAuthorization overwrites it with the
    // user's answer.
    NotificationAuthorizationStatus status = NotificationAuthorizationStatus::authorized;
    bool grants = true;
    bool failsEverything = false;
    int authorizationRequests = 0;
    // The live list, which shrinks on removal and grows on add. The three lists after it are logs
    // that only grow, so a test that needs a clean count makes a new centre.
    std::vector<std::string> pending;
    std::vector<std::string> removedPending;
    std::vector<std::string> removedDelivered;
    std::vector<ReminderRequest> added;

    NotificationAuthorizationStatus authorizationStatus() override {
        failIfAsked();
        return status;
    }
    bool requestAuthorization() override {
        failIfAsked();
        ++authorizationRequests;
        // The answer is stored as well as returned, so a later status query agrees with it.
        status = grants ? NotificationAuthorizationStatus::authorized : NotificationAuthorizationStatus::denied;
        return grants;
    }
    std::vector<std::string> pendingIdentifiers() override {
        failIfAsked();
        return pending;
    }
    void removePending(const std::vector<std::string>& identifiers) override {
        failIfAsked();
        // Logs each identifier asked for, pending or not. That lets a test see the full removal
        // request even when nothing was scheduled.
        removedPending.insert(removedPending.end(), identifiers.begin(), identifiers.end());
        std::erase_if(pending, [&](const std::string& id) {
            return std::find(identifiers.begin(), identifiers.end(), id) != identifiers.end();
        });
    }
    void removeDelivered(const std::vector<std::string>& identifiers) override {
        failIfAsked();
        removedDelivered.insert(removedDelivered.end(), identifiers.begin(), identifiers.end());
    }
    void add(const ReminderRequest& request) override {
        failIfAsked();
        added.push_back(request);
        // Nothing is replaced here: adding an identifier that is still pending leaves it in the
        // list twice, which an exact comparison of pending would reveal.
        pending.push_back(request.identifier);
    }

private:
    // Each override calls this first, so a failing centre throws before it records or changes
    // anything.
    void failIfAsked() const {
        if (failsEverything)
            throw std::runtime_error("notification centre gone");
    }
};

ManagedSecret secret(const std::string& displayName) {
    ManagedSecretFields fields;
    // The id is fixed so that the reminder identifiers below can be written out as constants.
    fields.id = *UUID::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    fields.environmentName = "OPENAI_API_KEY";
    fields.displayName = displayName;
    return ManagedSecret(std::move(fields));
}

// The local wall-clock time seven calendar days earlier.
Dates::TimePoint weekBefore(Dates::TimePoint date) {
    const std::time_t time = Clock::to_time_t(date);
    std::tm local{};
    localtime_r(&time, &local);
    // The day may drop to zero or below; mktime then carries it into the month before. 3 March
    // becomes day -4, which is 24 February in a year without a leap day.
    local.tm_mday -= 7;
    // Lets mktime work out whether summer time applies on the new date. Keeping the old flag, or
    // subtracting 168 hours, would be an hour off when the clocks change in between.
    local.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&local));
}

const std::string rotationID = "velmo.secret.E621E1F8-C36C-495A-93FC-0C247A3E6E5F.rotation";
const std::string expiryID = "velmo.secret.E621E1F8-C36C-495A-93FC-0C247A3E6E5F.expiry";
// Reminders may also be pending under this second prefix. The service removes both forms but adds
// only the first.
const std::string legacyRotationID = "tidepost.secret.E621E1F8-C36C-495A-93FC-0C247A3E6E5F.rotation";
const std::string legacyExpiryID = "tidepost.secret.E621E1F8-C36C-495A-93FC-0C247A3E6E5F.expiry";

TEST(SecretReminderPlanTests, SecretsWithoutDatesHaveNoPlans) {
    auto plain = secret("OpenAI key");
    EXPECT_TRUE(SecretReminderService::plans(plain, Clock::now()).empty());
    // Zero and negative intervals count as no rotation at all, not as a rotation that is already
    // due.
    for (const std::int64_t interval : {0, -3}) {
        SCOPED_TRACE(interval);
        plain.rotationIntervalDays = interval;
        EXPECT_TRUE(SecretReminderService::plans(plain, Clock::now()).empty());
    }
}

TEST(SecretReminderPlanTests, PlansComeAWeekEarlyButNeverWithinAMinute) {
    // weekBefore goes through time_t and returns whole seconds, so a fraction left in now could
    // make equal fire dates compare as different.
    const auto now = Dates::wholeSeconds(Clock::now());
    auto both = secret("OpenAI key");
    both.createdAt = now - 20 * 24h;
    both.rotationIntervalDays = 30; // due in about ten days
    // A week before this expiry is four days ago, so the plan moves to now + 60s. The rotation,
    // due in ten days, keeps its date three days ahead.
    both.expiresAt = now + 3 * 24h;

    const auto plans = SecretReminderService::plans(both, now);

    ASSERT_EQ(plans.size(), 2u);
    EXPECT_EQ(plans[0], (SecretReminderPlan{rotationID, weekBefore(*both.nextRotationDueAt()), "Rotate OpenAI key",
                                            "The API key rotation reminder is due."}));
    EXPECT_EQ(plans[1], (SecretReminderPlan{expiryID, now + 60s, "OpenAI key expires soon",
                                            "Replace this API key before attached projects and servers stop working."}));

    auto expired = secret("OpenAI key");
    // A secret that has already expired still gets a reminder, one minute from now, instead of
    // being passed over.
    expired.expiresAt = now - 24h;
    EXPECT_EQ(SecretReminderService::plans(expired, now).at(0).fireDate, now + 60s);
}

// Three different grants all count as enabled. A missing notification service is unknown, which
// keeps it apart from a user's refusal.
TEST(SecretReminderPlanTests, PermissionFollowsTheAuthorisationStatus) {
    const struct {
        NotificationAuthorizationStatus status;
        SecretNotificationPermission permission;
    } cases[] = {
        {NotificationAuthorizationStatus::notDetermined, SecretNotificationPermission::notRequested},
        {NotificationAuthorizationStatus::denied, SecretNotificationPermission::denied},
        {NotificationAuthorizationStatus::authorized, SecretNotificationPermission::enabled},
        {NotificationAuthorizationStatus::provisional, SecretNotificationPermission::enabled},
        {NotificationAuthorizationStatus::ephemeral, SecretNotificationPermission::enabled},
        {NotificationAuthorizationStatus::unavailable, SecretNotificationPermission::unknown},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.status));
        EXPECT_EQ(SecretReminderService::permission(row.status), row.permission);
    }
}

class SecretReminderServiceTests : public ::testing::Test {
protected:
    static ManagedSecret expiring() {
        auto value = secret("OpenAI key");
        // Thirty days puts the reminder about 23 days ahead, well clear of the one-minute minimum.
        // With no rotation interval set, exactly one plan results.
        value.expiresAt = Clock::now() + 30 * 24h;
        return value;
    }

    // Must stay above the service: members are built in declaration order, and the service is
    // constructed from the centre.
    RecordingCentre centre;
    SecretReminderService service{centre};
};

TEST_F(SecretReminderServiceTests, ScheduleWithoutPlansOnlyClearsTheOldReminders) {
    centre.status = NotificationAuthorizationStatus::notDetermined;
    // With nothing to schedule the user is not bothered: the current status is reported as it
    // stands.
    EXPECT_EQ(service.schedule(secret("OpenAI key")), SecretNotificationPermission::notRequested);
    const std::vector<std::string> all{rotationID, expiryID, legacyRotationID, legacyExpiryID};
    EXPECT_EQ(centre.removedPending, all);
    EXPECT_EQ(centre.removedDelivered, all);
    EXPECT_EQ(centre.authorizationRequests, 0);
    EXPECT_TRUE(centre.added.empty());
}

TEST_F(SecretReminderServiceTests, ScheduleAsksOnceWhenPermissionWasNeverRequested) {
    centre.status = NotificationAuthorizationStatus::notDetermined;
    const auto value = expiring();
    EXPECT_EQ(service.schedule(value), SecretNotificationPermission::enabled);
    EXPECT_EQ(centre.authorizationRequests, 1);
    ASSERT_EQ(centre.added.size(), 1u);
    EXPECT_EQ(centre.added[0].identifier, expiryID);
    // The plan keeps its seconds, but the request is cut down to the minute: 09:30:45 is sent as
    // 09:30:00.
    EXPECT_EQ(centre.added[0].fireAt, std::chrono::floor<std::chrono::minutes>(weekBefore(*value.expiresAt)))
        << "to the minute";
}

TEST_F(SecretReminderServiceTests, RefusedOrUnknownPermissionAddsNothing) {
    const struct {
        const char* description;
        NotificationAuthorizationStatus status;
        // In the last two rows a question would be granted and turn the result into enabled, so
        // the expected results also show that nobody was asked.
        bool grants;
        SecretNotificationPermission result;
    } cases[] = {
        {"refused when asked", NotificationAuthorizationStatus::notDetermined, false, SecretNotificationPermission::denied},
        {"denied before", NotificationAuthorizationStatus::denied, true, SecretNotificationPermission::denied},
        {"no notification service", NotificationAuthorizationStatus::unavailable, true, SecretNotificationPermission::unknown},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        RecordingCentre fresh;
        fresh.status = row.status;
        fresh.grants = row.grants;
        EXPECT_EQ(SecretReminderService(fresh).schedule(expiring()), row.result);
        EXPECT_TRUE(fresh.added.empty());
        // Two kinds of reminder under two prefixes make four identifiers, removed even though
        // nothing takes their place.
        EXPECT_EQ(fresh.removedPending.size(), 4u);
    }
}

TEST_F(SecretReminderServiceTests, ReconcileReplacesOnlySecretReminders) {
    // One reminder belongs to a secret that is not in the list passed below, one uses the older
    // prefix, and one is foreign and must survive.
    centre.pending = {"velmo.secret.GONE.expiry", legacyExpiryID, "other.app.reminder"};
    auto rotating = expiring();
    rotating.rotationIntervalDays = 90;

    EXPECT_EQ(service.reconcile({rotating}), SecretNotificationPermission::enabled);

    EXPECT_EQ(centre.removedPending, (std::vector<std::string>{"velmo.secret.GONE.expiry", legacyExpiryID}));
    // Unlike schedule, reconcile leaves notifications already shown on screen alone.
    EXPECT_TRUE(centre.removedDelivered.empty());
    ASSERT_EQ(centre.added.size(), 2u);
    EXPECT_EQ(centre.added[0].identifier, rotationID);
    EXPECT_EQ(centre.added[1].identifier, expiryID);
    EXPECT_EQ(centre.pending, (std::vector<std::string>{"other.app.reminder", rotationID, expiryID}));
}

TEST_F(SecretReminderServiceTests, ReconcileWithoutPermissionNeverAsks) {
    centre.status = NotificationAuthorizationStatus::denied;
    centre.pending = {rotationID};
    EXPECT_EQ(service.reconcile({expiring()}), SecretNotificationPermission::denied);
    // Without permission the old reminders still go, and none are put back.
    EXPECT_TRUE(centre.pending.empty());
    EXPECT_TRUE(centre.added.empty());

    centre.status = NotificationAuthorizationStatus::notDetermined;
    EXPECT_EQ(service.reconcile({expiring()}), SecretNotificationPermission::notRequested);
    EXPECT_EQ(centre.authorizationRequests, 0);
}

// An exception from the centre must not reach the caller; each entry point turns it into unknown.
TEST_F(SecretReminderServiceTests, FailuresOfTheCentreAreAbsorbed) {
    centre.failsEverything = true;
    EXPECT_EQ(service.schedule(expiring()), SecretNotificationPermission::unknown);
    EXPECT_EQ(service.reconcile({expiring()}), SecretNotificationPermission::unknown);
    EXPECT_EQ(service.authorizationStatus(), SecretNotificationPermission::unknown);
}

} // namespace
} // namespace velmo
