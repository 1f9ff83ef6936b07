#include "StoreTestFixture.h"

#include "platform/DateText.h"
#include "store/SecretFormatCheck.h"
#include "store/SecretNames.h"
#include "store/SecretSummaries.h"

#include <chrono>

namespace velmo {
namespace {

using namespace std::chrono;

ManagedSecret secretNamed(std::string name, std::function<void(ManagedSecretFields&)> change = {})
{
    ManagedSecretFields fields;
    fields.environmentName = std::move(name);
    fields.createdAt = ManualStoreRuntime::defaultStart() - days{400};
    if (change)
        change(fields);
    return ManagedSecret(std::move(fields));
}

TEST(DateText, MediumDateIsTheDayAloneInTheLocalesStyle)
{
    const auto march4 = sys_days{year{2026} / March / 4} + hours{23} + minutes{30};
    EXPECT_EQ(DateText::mediumDate(march4, "en_US", "UTC"), "Mar 4, 2026");
    EXPECT_EQ(DateText::mediumDate(march4, "de_DE", "UTC"), "04.03.2026");
    // The day is the one of the time zone asked for.
    EXPECT_EQ(DateText::mediumDate(march4, "en_US", "Asia/Tokyo"), "Mar 5, 2026");
}

// Readiness, keyring membership and the inspector's expiry text of one key,
// on the store's clock (2026-01-01 09:00 UTC).
TEST_F(StoreTest, ReadinessAndExpiryTextsFollowTheKeyringAndTheCalendar)
{
    const auto now = fakes.runtime.wallNow();
    store->setStoredSecretNames({"OPENAI_API_KEY", "GitHub_Token"});
    const struct {
        const char* description;
        ManagedSecret secret;
        SecretReadiness readiness;
        std::string expiry;
    } rows[] = {
        {"no keyring item, even with a past expiry, reads missing",
         secretNamed("STRIPE_KEY", [&](auto& f) { f.expiresAt = now - days{2}; }), SecretReadiness::missing,
         "Expired " + DateText::mediumDate(now - days{2})},
        {"a name differing only in case counts as present", secretNamed("GITHUB_TOKEN"), SecretReadiness::ready,
         "No expiry recorded"},
        {"expiry exactly now reads expired", secretNamed("OPENAI_API_KEY", [&](auto& f) { f.expiresAt = now; }),
         SecretReadiness::expired, "Expired " + DateText::mediumDate(now)},
        {"14 days ahead expires soon", secretNamed("OPENAI_API_KEY", [&](auto& f) { f.expiresAt = now + days{14}; }),
         SecretReadiness::expiresSoon, "Expires soon \u00B7 " + DateText::mediumDate(now + days{14})},
        {"15 days ahead does not", secretNamed("OPENAI_API_KEY", [&](auto& f) { f.expiresAt = now + days{15}; }),
         SecretReadiness::ready, "Expires " + DateText::mediumDate(now + days{15})},
        {"a rotation due", secretNamed("OPENAI_API_KEY", [&](auto& f) {
             f.rotationIntervalDays = 30;
             f.lastRotatedAt = now - days{31};
         }),
         SecretReadiness::rotate, "No expiry recorded"},
        {"a key to review", secretNamed("OPENAI_API_KEY",
                                        [](auto& f) { f.validationStatus = SecretValidationStatus::needsReview; }),
         SecretReadiness::review, "No expiry recorded"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(store->secretReadiness(row.secret), row.readiness);
        EXPECT_EQ(store->expirationSummary(row.secret), row.expiry);
    }
    EXPECT_TRUE(store->keychainContains("openai_api_key"));
    EXPECT_FALSE(store->keychainContains(" OPENAI_API_KEY")) << "nothing is trimmed";
}

TEST(SecretReadiness, LabelsAndHelpInThisPlatformsWords)
{
    EXPECT_EQ(SecretReadinesses::label(SecretReadiness::expiresSoon), "Expires soon");
    EXPECT_EQ(SecretReadinesses::help(SecretReadiness::missing), "No value found in system keyring.");
    EXPECT_EQ(SecretReadinesses::help(SecretReadiness::ready), "Value exists in system keyring.");
}

TEST(SecretSummaries, RotationCountsCalendarDaysFromTheLastRotationOrCreation)
{
    const auto now = ManualStoreRuntime::defaultStart();
    const struct {
        const char* description;
        std::function<void(ManagedSecretFields&)> change;
        std::string expected;
    } rows[] = {
        {"no interval", [](auto&) {}, "No rotation reminder"},
        {"an interval of 0", [](auto& f) { f.rotationIntervalDays = 0; }, "No rotation reminder"},
        {"30 days, rotated 31 days ago",
         [&](auto& f) {
             f.rotationIntervalDays = 30;
             f.lastRotatedAt = now - days{31};
         },
         "Rotation due"},
        {"30 days, rotated 10 days ago",
         [&](auto& f) {
             f.rotationIntervalDays = 30;
             f.lastRotatedAt = now - days{10};
         },
         "Rotates " + DateText::mediumDate(now + days{20})},
        {"never rotated: from its creation",
         [&](auto& f) {
             f.rotationIntervalDays = 30;
             f.createdAt = now - days{5};
         },
         "Rotates " + DateText::mediumDate(now + days{25})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(SecretSummaries::rotation(secretNamed("KEY", row.change), now), row.expected);
    }
}

TEST(SecretSummaries, UsageCountsServersThenProjects)
{
    EXPECT_EQ(SecretSummaries::usage(0, 0), "Unused");
    EXPECT_EQ(SecretSummaries::usage(1, 0), "1 server");
    EXPECT_EQ(SecretSummaries::usage(2, 1), "2 servers \u00B7 1 project");
    EXPECT_EQ(SecretSummaries::usage(0, 3), "3 projects");
}

TEST(SecretNames, AVariableNameIsCapitalsDigitsAndUnderscoreAfterNormalising)
{
    EXPECT_EQ(SecretNames::normalized("  openai_api_key\n"), "OPENAI_API_KEY");
    const struct {
        const char* typed;
        bool valid;
    } rows[] = {
        {"openai_api_key", true}, {"_PRIVATE", true}, {"KEY_2", true},   {"1KEY", false},   {"", false},
        {"MY-KEY", false},        {"MY KEY", false},  {"CLÉ", false},    {"header:X", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(SecretNames::isValidVariableName(SecretNames::normalized(row.typed)), row.valid);
    }
    EXPECT_EQ(SecretNames::invalidVariableNameMessage("1KEY"), "1KEY is not a valid environment variable name.");
}

TEST(SecretFormatCheck, TheFirstRuleThatAppliesGivesTheResult)
{
    using Status = SecretValidationStatus;
    const std::string unusual = "Value is present, but its format looks unusual.";
    const std::string passes = "Value is present and passes local format checks.";
    const struct {
        const char* description;
        std::optional<std::string> value;
        SecretProvider provider;
        SecretFormatCheck expected;
    } rows[] = {
        {"no item", std::nullopt, SecretProvider::custom, {Status::missing, "No value found in system keyring."}},
        {"only blanks", " \n ", SecretProvider::custom, {Status::missing, "No value found in system keyring."}},
        {"11 characters", "abcdefghijk", SecretProvider::custom, {Status::needsReview, unusual}},
        {"an inner blank", "abcdef ghijklmnop", SecretProvider::custom, {Status::needsReview, unusual}},
        {"blanks around are trimmed", "  abcdefghijkl  ", SecretProvider::cloudflare, {Status::valid, passes}},
        {"OpenAI with the Anthropic prefix", "sk-ant-0123456789", SecretProvider::openAI, {Status::valid, passes}},
        {"OpenAI without its prefix", "pk-0123456789ab", SecretProvider::openAI,
         {Status::needsReview, "Value is present, but OpenAI keys usually start with sk-."}},
        {"Anthropic with the OpenAI prefix only", "sk-0123456789ab", SecretProvider::anthropic,
         {Status::needsReview, "Value is present, but Anthropic keys usually start with sk-ant-."}},
        {"a fine-grained GitHub token", "github_pat_0123456789", SecretProvider::github, {Status::valid, passes}},
        {"a GitHub token of no known kind", "ghx_0123456789ab", SecretProvider::github,
         {Status::needsReview,
          "Value is present, but GitHub tokens usually start with ghp_, gho_, ghu_, ghs_, ghr_, or github_pat_."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(SecretFormatCheck::localValidationResult(row.value, row.provider), row.expected);
    }
}

} // namespace
} // namespace velmo
