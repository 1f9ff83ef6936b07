/*
 * Checks what the keys page shows: the readiness badge and its tone, the All, Global and Scoped
 * filter, the empty state's title and the look of each provider. Readiness comes from a key's
 * dates and validation status together with whether the keyring holds it and the current time, and
 * the page then maps it to a tone. The time is passed in, so the date limits can be tested to the
 * exact moment.
 */
#include "ui/secrets/SecretsPageContent.h"

#include "ui/secrets/SecretProviderLooks.h"
#include "workspace/RawValueEnum.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;
namespace Content = SecretsPageContent;

// A fixed moment for the whole suite; the expiry dates below are offsets from it, so results do
// not change with the day the tests run.
const Dates::TimePoint now = *Dates::parseISO8601("2026-01-01T09:00:00Z");

// Holds the inputs that differ between the readiness rows, followed by the label and tone expected
// from them. An empty date or interval means that none is set.
struct ReadinessCase {
    const char* name;
    bool inKeychain;
    std::optional<Dates::TimePoint> expiresAt;
    std::optional<std::int64_t> rotationIntervalDays;
    SecretValidationStatus validation;
    const char* label;
    Content::Tone tone;
};

// Each row holds every condition below its own, so the order shows.
TEST(SecretsPageContentTest, TheFirstReadinessThatAppliesWinsAndGivesTheBadgeItsColour) {
    // 400 days is well past the 30-day interval, so rotation is due in every row that sets one.
    const auto old = now - 400 * 24h;
    // The limits are inclusive: a key expiring exactly now is already expired, and one expiring in
    // 14 days still counts as soon, while 15 days falls through to the next condition. In the last
    // row the keyring decides: an item that is there makes the key ready even though its last
    // check recorded a missing value.
    const ReadinessCase cases[] = {
        {"missing beats expired", false, now - 1h, 30, SecretValidationStatus::needsReview, "Missing",
         Content::Tone::error},
        {"expired at this very moment", true, now, 30, SecretValidationStatus::needsReview, "Expired",
         Content::Tone::error},
        {"expires soon beats rotate", true, now + 14 * 24h, 30, SecretValidationStatus::needsReview, "Expires soon",
         Content::Tone::warning},
        {"fifteen days ahead falls through to rotate", true, now + 15 * 24h, 30, SecretValidationStatus::needsReview,
         "Rotate", Content::Tone::warning},
        {"review beats ready", true, std::nullopt, std::nullopt, SecretValidationStatus::needsReview, "Review",
         Content::Tone::warning},
        {"a stale missing-value check with an item is ready", true, std::nullopt, std::nullopt,
         SecretValidationStatus::missing, "Ready", Content::Tone::healthy},
    };
    for (const ReadinessCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Both timestamps are old, so neither can make the key look recently changed and hide the
        // rotation that is due.
        ManagedSecret secret({.environmentName = "OPENAI_API_KEY",
                              .validationStatus = row.validation,
                              .rotationIntervalDays = row.rotationIntervalDays,
                              .expiresAt = row.expiresAt,
                              .createdAt = old,
                              .updatedAt = old});
        const SecretReadiness readiness = SecretReadinesses::of(secret, row.inKeychain, now);
        EXPECT_EQ(SecretReadinesses::label(readiness), row.label);
        EXPECT_EQ(Content::readinessTone(readiness), row.tone);
    }
}

// An empty client list means that every client may use the key, so it counts as global; one named
// client makes it scoped. An option that is not recognised filters nothing, the same as All.
TEST(SecretsPageContentTest, GlobalKeysAllowEveryClientAndScopedOnesNameSome) {
    const std::vector<std::string> everyClient;
    const std::vector<std::string> oneClient{"Cursor"};
    const struct {
        const char* option;
        bool showsGlobal;
        bool showsScoped;
    } cases[] = {{"All", true, true}, {"Global", true, false}, {"Scoped", false, true}, {"Unknown", true, true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.option);
        const Content::KeyFilter filter = Content::keyFilter(row.option);
        EXPECT_EQ(Content::isDisplayed(filter, everyClient), row.showsGlobal);
        EXPECT_EQ(Content::isDisplayed(filter, oneClient), row.showsScoped);
    }
}

// The wording for All speaks of having no keys yet, while the other two only say that none match,
// since keys may exist outside the filter.
TEST(SecretsPageContentTest, TheEmptyStateNamesTheFilter) {
    EXPECT_EQ(Content::emptyStateTitle("All"), "No API keys yet");
    EXPECT_EQ(Content::emptyStateTitle("Global"), "No global keys");
    EXPECT_EQ(Content::emptyStateTitle("Scoped"), "No scoped keys");
}

TEST(SecretsPageContentTest, OnlyCustomLacksAPresetAndAKeyPage) {
    // Walks the whole enum, so a provider added later is checked too: it needs a preset variable
    // and a dashboard button unless it is custom.
    for (const SecretProvider provider : allCases<SecretProvider>()) {
        SCOPED_TRACE(std::string(rawValue(provider)));
        const bool custom = provider == SecretProvider::custom;
        // Comparing with the flag tests both directions: custom must have no preset, and any other
        // provider must have one.
        EXPECT_EQ(SecretProviderLooks::presetVariable(provider).empty(), custom);
        EXPECT_EQ(SecretProviderLooks::dashboardButtonTitle(provider).has_value(), !custom);
    }
    EXPECT_EQ(SecretProviderLooks::dashboardButtonTitle(SecretProvider::anthropic), "Open Claude Console");
    EXPECT_EQ(SecretProviderLooks::dashboardButtonTitle(SecretProvider::openAI), "Open OpenAI dashboard");
    EXPECT_EQ(SecretProviderLooks::tint(SecretProvider::custom).themeRole, "healthy");
}

} // namespace
} // namespace velmo
