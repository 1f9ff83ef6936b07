/*
 * Plans reminders in a workspace folder and follows them to the desktop over a private message
 * bus. Adding a reminder stores it as pending, deliverDue shows those whose time has come and
 * drops them from the pending ones, and removeDelivered withdraws what was shown. Time is passed
 * in as an argument, so no test waits for a reminder. Tests that need a notification service start
 * the fake one on the bus before they build the centre.
 */
#include "secrets/WorkspaceReminderCentre.h"

#include "PrivateNotificationBus.h"
#include "TemporaryDirectory.h"
#include "secrets/SecretReminderService.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;
using testing::FakeNotificationService;
using testing::PrivateBus;

// The parsed result is dereferenced unchecked, so the text must be a valid ISO 8601 time.
Dates::TimePoint at(const char* text) { return *Dates::parseISO8601(text); }

// Title and body are fixed because the desktop test compares them word for word; only the
// identifier and the time vary.
ReminderRequest request(const std::string& identifier, const char* fireAt) {
    return {identifier, "Rotate OpenAI key", "The API key rotation reminder is due.", at(fireAt)};
}

class WorkspaceReminderCentreTests : public ::testing::Test {
protected:
    // Each call builds a new centre on the same folder and bus, so two of them share nothing but
    // what is stored there.
    WorkspaceReminderCentre centre() const { return WorkspaceReminderCentre(root.path(), DesktopNotifier(bus.address())); }

    testing::TemporaryDirectory root;
    PrivateBus bus;
};

// No fake service is started here, so the bus has nobody to answer for notifications. Scheduling
// then reports unknown and leaves nothing pending.
TEST_F(WorkspaceReminderCentreTests, WithoutANotificationServicePermissionIsUnknown) {
    auto reminders = centre();
    EXPECT_EQ(reminders.authorizationStatus(), NotificationAuthorizationStatus::unavailable);
    EXPECT_FALSE(reminders.requestAuthorization());

    ManagedSecretFields fields;
    fields.environmentName = "OPENAI_API_KEY";
    fields.expiresAt = std::chrono::system_clock::now() + 24h;
    const SecretReminderService service(reminders);
    EXPECT_EQ(service.schedule(ManagedSecret(fields)), SecretNotificationPermission::unknown);
    EXPECT_EQ(service.reconcile({ManagedSecret(fields)}), SecretNotificationPermission::unknown);
    EXPECT_TRUE(reminders.pendingIdentifiers().empty());
}

TEST_F(WorkspaceReminderCentreTests, PendingRemindersWaitInTheWorkspace) {
    auto first = centre();
    first.add(request("velmo.secret.A.rotation", "2030-01-01T09:00:00Z"));
    first.add(request("velmo.secret.A.expiry", "2030-01-02T09:00:00Z"));
    // Takes the place of the first reminder, which has the same identifier: three calls leave two
    // pending.
    first.add(request("velmo.secret.A.rotation", "2030-01-03T09:00:00Z"));

    auto second = centre();
    EXPECT_EQ(second.pendingIdentifiers(), (std::vector<std::string>{"velmo.secret.A.expiry", "velmo.secret.A.rotation"}));
    // B was never added; an unknown identifier is passed over and does not stop the removal of
    // A's.
    second.removePending({"velmo.secret.A.expiry", "velmo.secret.B.expiry"});
    // The first centre sees what the second removed, so the pending list is read from the
    // workspace and not remembered from its own calls.
    EXPECT_EQ(first.pendingIdentifiers(), std::vector<std::string>{"velmo.secret.A.rotation"});
}

TEST_F(WorkspaceReminderCentreTests, DueRemindersAreShownOnTheDesktop) {
    FakeNotificationService desktop(bus.address());
    auto reminders = centre();
    EXPECT_EQ(reminders.authorizationStatus(), NotificationAuthorizationStatus::authorized);
    reminders.add(request("velmo.secret.A.rotation", "2030-01-01T09:00:00Z"));
    reminders.add(request("velmo.secret.A.expiry", "2030-01-05T09:00:00Z"));

    // The due time itself counts as due: one second before it nothing is shown, at it exactly one
    // reminder is.
    EXPECT_EQ(reminders.deliverDue(at("2030-01-01T08:59:59Z")), 0u);
    EXPECT_EQ(reminders.deliverDue(at("2030-01-01T09:00:00Z")), 1u);

    // A copy, so the first notification's id is still at hand after the second one is shown.
    const auto shown = desktop.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].appName, "Velmo");
    EXPECT_EQ(shown[0].summary, "Rotate OpenAI key");
    EXPECT_EQ(shown[0].body, "The API key rotation reminder is due.");
    EXPECT_EQ(reminders.pendingIdentifiers(), std::vector<std::string>{"velmo.secret.A.expiry"});

    // Planned and shown again: the desktop replaces the first notification.
    reminders.add(request("velmo.secret.A.rotation", "2030-01-02T09:00:00Z"));
    EXPECT_EQ(reminders.deliverDue(at("2030-01-02T09:00:00Z")), 1u);
    ASSERT_EQ(desktop.shown().size(), 2u);
    EXPECT_EQ(desktop.shown()[1].replaces, shown[0].id);

    reminders.removeDelivered({"velmo.secret.A.rotation"});
    // The replacement is closed under the first notification's id, since replacing keeps the id.
    EXPECT_EQ(desktop.closed(), std::vector<std::uint32_t>{shown[0].id});
    reminders.removeDelivered({"velmo.secret.A.rotation"});
    EXPECT_EQ(desktop.closed().size(), 1u) << "each delivered reminder is withdrawn once";
}

TEST_F(WorkspaceReminderCentreTests, ScheduledSecretReachesTheDesktopAfterAMinute) {
    FakeNotificationService desktop(bus.address());
    auto reminders = centre();
    ManagedSecretFields fields;
    fields.environmentName = "GITHUB_TOKEN";
    fields.displayName = "GitHub key";
    // Already a day past, so the reminder's natural time is gone as well. It is moved to about a
    // minute from now instead of being dropped: nothing is due at once, and one reminder is due
    // two minutes on.
    fields.expiresAt = std::chrono::system_clock::now() - 24h;

    EXPECT_EQ(SecretReminderService(reminders).schedule(ManagedSecret(fields)), SecretNotificationPermission::enabled);
    EXPECT_EQ(reminders.deliverDue(std::chrono::system_clock::now()), 0u) << "never sooner than a minute";
    EXPECT_EQ(reminders.deliverDue(std::chrono::system_clock::now() + 2min), 1u);
    ASSERT_EQ(desktop.shown().size(), 1u);
    EXPECT_EQ(desktop.shown()[0].summary, "GitHub key expires soon");
}

} // namespace
} // namespace velmo
