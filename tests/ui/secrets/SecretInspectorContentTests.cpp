/*
 * Checks the rows that the key inspector shows for health, ownership, storage and availability.
 * Each group is built from a key's metadata, and health and storage also take a context with the
 * facts the key does not hold, such as keyring presence and date formatting. The tests compare row
 * labels to see which rows appear, and values by position to see the fallback words, so a change
 * in row order breaks them on purpose.
 */
#include "ui/secrets/SecretInspectorContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = SecretInspectorContent;

// Supplies fixed summaries and a formatter that ignores its argument, so no result depends on the
// clock, the time zone or the locale. A test that needs another state changes its own copy.
Content::Context context() {
    return {.inKeychain = true,
            .rotationSummary = "No rotation reminder",
            .expirationSummary = "No expiry recorded",
            .permission = SecretNotificationPermission::enabled,
            .dateAndTime = [](Dates::TimePoint) { return std::string("a date"); }};
}

// Reduces rows to their labels, so a test can compare which rows appear and in what order without
// naming the values.
std::vector<std::string> labels(const std::vector<Content::Row>& rows) {
    std::vector<std::string> names;
    for (const Content::Row& row : rows) names.push_back(row.label);
    return names;
}

TEST(SecretInspectorContentTest, HealthShowsAlertsOnlyWithADateAndFailuresOnlyAfterOne) {
    const auto when = *Dates::parseISO8601("2025-03-01T10:00:00Z");
    // Alerts appears once there is something to be reminded of, here a 30-day rotation, and sits
    // between Expiry and Last rotated. The two failure rows come at the end and only when a
    // failure time is recorded.
    const struct {
        const char* why;
        ManagedSecretFields fields;
        std::vector<std::string> labels;
    } cases[] = {
        {"nothing dated", {.environmentName = "K"},
         {"Validation", "Message", "Last check", "Rotation", "Expiry", "Last rotated", "Last used"}},
        {"a rotation interval", {.environmentName = "K", .rotationIntervalDays = 30},
         {"Validation", "Message", "Last check", "Rotation", "Expiry", "Alerts", "Last rotated", "Last used"}},
        {"a failure", {.environmentName = "K", .lastFailureAt = when},
         {"Validation", "Message", "Last check", "Rotation", "Expiry", "Last rotated", "Last used", "Last failure",
          "Failure"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(labels(Content::healthRows(ManagedSecret(row.fields), context())), row.labels);
    }
    // Failure is the last row, so back() reads its message; positions 1 and 2 are Message and Last
    // check. The key has a failure time but no message, which must read as "Unknown" and not as
    // blank.
    const auto failed = Content::healthRows(ManagedSecret({.environmentName = "K", .lastFailureAt = when}), context());
    EXPECT_EQ(failed.back().value, "Unknown") << "an empty failure message";
    EXPECT_EQ(failed[1].value, "Not checked yet");
    EXPECT_EQ(failed[2].value, "Never");
}

TEST(SecretInspectorContentTest, EmptyMetadataReadsAsItsFallbackWordsAndTheValueIsNeverShown) {
    const ManagedSecret secret({.environmentName = "OPENAI_API_KEY"});
    const auto ownership = Content::ownershipRows(secret);
    EXPECT_EQ(ownership[1].value, "Unassigned");
    EXPECT_EQ(ownership[2].value, "Not documented");
    EXPECT_EQ(ownership[3].value, "Not set");
    auto missing = context();
    // Only the keyring flag differs from the usual context. The key's metadata is still present,
    // so the environment name is shown while the status says that the value is missing.
    missing.inKeychain = false;
    const auto storage = Content::storageRows(secret, missing);
    EXPECT_EQ(storage[0], (Content::Row{"Environment", "OPENAI_API_KEY", true}));
    EXPECT_EQ(storage[1].value, "Missing value");
    EXPECT_EQ(storage[2].value, "Hidden in system keyring");
}

TEST(SecretInspectorContentTest, TheScopeCountsTheAllowedClients) {
    EXPECT_EQ(Content::scopeLabel(0), "All clients");
    EXPECT_EQ(Content::scopeLabel(1), "1 client");
    EXPECT_EQ(Content::scopeLabel(3), "3 clients");
    // An empty list means no restriction and gives a single Scope row. Once a client is named, its
    // own row replaces the Scope row.
    EXPECT_EQ(labels(Content::availabilityRows(ManagedSecret({.environmentName = "K"}))),
              (std::vector<std::string>{"Scope"}));
    EXPECT_EQ(Content::availabilityRows(ManagedSecret({.environmentName = "K", .allowedClients = {"Cursor"}})),
              (std::vector<Content::Row>{{"MCP Client", "Cursor"}}));
}

} // namespace
} // namespace velmo
