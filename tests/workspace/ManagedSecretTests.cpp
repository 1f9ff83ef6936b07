/*
 * Pins down how a stored API key record is read from JSON, normalised by its constructor, written
 * back, and asked for its rotation and expiry dates. Reading goes through decode, which hands a
 * JSON value to fromJSON; other tests build a ManagedSecret straight from named fields. Tests that
 * count calendar days hold a LocalTimeZone for their whole body, because the sums depend on the
 * zone of the process. That object changes an environment variable, so such tests must not run
 * beside others on another thread.
 */
#include "workspace/ManagedSecret.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

namespace velmo {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The text must be valid ISO-8601, because the parser's optional is dereferenced unchecked. Use it
// for fixed literals only.
Dates::TimePoint date(std::string_view text)
{
    return *Dates::parseISO8601(text);
}

// Lets a DecodingError pass through to the caller, which the test of unreadable records relies on.
ManagedSecret decode(const json& value)
{
    return ManagedSecret::fromJSON(value, JSONDecoder{});
}

// Calendar arithmetic follows the local zone; pin one with a daylight-saving
// change so the tests mean the same on every machine.
class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* zone)
    {
        // Copied into a string, because the setenv below may overwrite or free what getenv
        // returned. A null result means TZ was not set, which the destructor must tell apart from
        // an empty value.
        if (const char* current = std::getenv("TZ"))
            previous_ = current;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; not every time function is bound to notice a changed
        // variable by itself.
        tzset();
    }
    ~LocalTimeZone()
    {
        // Puts the earlier value back, or removes the variable if there was none, so later tests
        // in the process see the zone they started with.
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

TEST(ManagedSecretTests, recordWithOnlyAnEnvironmentNameReadsWithItsDefaults)
{
    // The record has no dates, so createdAt and updatedAt fall back to the time of reading. Taking
    // the clock on both sides gives a range to check them against, as the exact instant cannot be
    // known.
    const auto before = std::chrono::system_clock::now();
    // nlohmann turns a braced list of pairs that start with a string into an object, so this is a
    // record with one key. The name is trimmed and upper-cased, and the missing display name takes
    // that cleaned form.
    const auto secret = decode(json{{"environmentName", " my_openai_key "}});
    const auto after = std::chrono::system_clock::now();

    EXPECT_EQ(secret.environmentName, "MY_OPENAI_KEY");
    EXPECT_EQ(secret.displayName, "MY_OPENAI_KEY");
    // No provider is stored, so it is guessed from the environment name.
    EXPECT_EQ(secret.provider, SecretProvider::openAI);
    EXPECT_EQ(secret.lifecycleEnvironment, SecretEnvironment::personal);
    EXPECT_EQ(secret.source, SecretSource::manual);
    EXPECT_EQ(secret.validationStatus, SecretValidationStatus::notChecked);
    for (const auto* text : {&secret.owner, &secret.purpose, &secret.billingLabel, &secret.note,
                             &secret.validationMessage, &secret.lastFailureMessage})
        EXPECT_EQ(*text, "");
    EXPECT_TRUE(secret.allowedClients.empty());
    EXPECT_FALSE(secret.rotationIntervalDays);
    for (const auto* optionalDate : {&secret.lastValidatedAt, &secret.lastRotatedAt, &secret.expiresAt,
                                     &secret.lastUsedAt, &secret.lastFailureAt})
        EXPECT_FALSE(*optionalDate);
    for (const auto* time : {&secret.createdAt, &secret.updatedAt}) {
        EXPECT_GE(*time, before);
        EXPECT_LE(*time, after);
    }
    EXPECT_NE(decode(json{{"environmentName", "A"}}).id, secret.id) << "every read without an id gets a fresh one";
}

// The fields go straight to the constructor without JSON, so the clean-up happens there and holds
// for records built in code as well as for those that are read.
TEST(ManagedSecretTests, constructorNormalisesEveryRecord)
{
    const ManagedSecret secret({
        .displayName = "  Production key \n",
        .environmentName = "\t straße_key ",
        .owner = " Ada ",
        .purpose = " CI ",
        .billingLabel = " team-a ",
        .allowedClients = {"cursor", "Claude Code", "Cursor", "cursor"},
        .note = "\nnote\n",
        .validationMessage = " ok ",
        .rotationIntervalDays = -3,
        .lastFailureMessage = " failed ",
    });

    // The sharp s becomes two letters, so the name grows by one. A conversion that maps each
    // character to a single other one could not do this.
    EXPECT_EQ(secret.environmentName, "STRASSE_KEY") << "full Unicode upper-casing";
    EXPECT_EQ(secret.displayName, "Production key");
    EXPECT_EQ(secret.owner, "Ada");
    EXPECT_EQ(secret.purpose, "CI");
    EXPECT_EQ(secret.billingLabel, "team-a");
    EXPECT_EQ(secret.note, "note");
    EXPECT_EQ(secret.validationMessage, "ok");
    EXPECT_EQ(secret.lastFailureMessage, "failed");
    // Capitals sort before small letters, C being 0x43 and c 0x63, so both cursor entries follow
    // Cursor. Four names go in and four come out.
    EXPECT_EQ(secret.allowedClients, (std::vector<std::string>{"Claude Code", "Cursor", "cursor", "cursor"}))
        << "code-point order, neither trimmed nor de-duplicated";
    // The number is stored as given; nextRotationDueAt is where an interval of zero or less comes
    // to mean no rotation.
    EXPECT_EQ(secret.rotationIntervalDays, -3) << "not clamped";
}

TEST(ManagedSecretTests, blankDisplayNameBecomesTheEnvironmentName)
{
    struct Row {
        const char* description;
        const char* displayName;
        const char* expected;
    };
    // The fallback is decided after trimming: the first row is not empty as stored, but it is once
    // its blanks are gone, so it too gives GITHUB_TOKEN.
    for (const auto& row : {Row{"only blanks", " \t\n ", "GITHUB_TOKEN"}, Row{"empty", "", "GITHUB_TOKEN"},
                            Row{"surrounding blanks", "  Mine  ", "Mine"}}) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(decode(json{{"environmentName", "github_token"}, {"displayName", row.displayName}}).displayName,
                  row.expected);
    }
}

TEST(ManagedSecretTests, storedProviderWinsOverTheGuess)
{
    // The name alone leads to openAI, as the second read shows, so github can only come from the
    // stored value.
    EXPECT_EQ(decode(json{{"environmentName", "OPENAI_API_KEY"}, {"provider", "GitHub"}}).provider,
              SecretProvider::github);
    EXPECT_EQ(decode(json{{"environmentName", "OPENAI_API_KEY"}, {"provider", nullptr}}).provider,
              SecretProvider::openAI)
        << "null counts as absent";
}

// A value that is present but wrong has its key put in front of the message, while a missing or
// null key is named inside the message itself. Provider and source texts must match exactly,
// including their case.
TEST(ManagedSecretTests, unreadableRecordsFailWithTheKeyAtFault)
{
    struct Row {
        const char* description;
        json value;
        const char* message;
    };
    const Row rows[] = {
        {"no environment name", json{{"displayName", "x"}}, "The value \"environmentName\" is missing."},
        {"null environment name", json{{"environmentName", nullptr}}, "The value \"environmentName\" is missing."},
        {"unknown provider", json{{"environmentName", "K"}, {"provider", "Bogus"}},
         "\"provider\": The value \"Bogus\" is not one of the known values."},
        {"provider in another case", json{{"environmentName", "K"}, {"provider", "openai"}},
         "\"provider\": The value \"openai\" is not one of the known values."},
        {"unknown source", json{{"environmentName", "K"}, {"source", "Keychain"}},
         "\"source\": The value \"Keychain\" is not one of the known values."},
        {"owner not text", json{{"environmentName", "K"}, {"owner", 5}}, "\"owner\": The value is not text."},
        {"clients not a list", json{{"environmentName", "K"}, {"allowedClients", "Cursor"}},
         "\"allowedClients\": The value is not a list."},
        {"interval not an integer", json{{"environmentName", "K"}, {"rotationIntervalDays", "30"}},
         "\"rotationIntervalDays\": The value is not an integer."},
        {"date not a date", json{{"environmentName", "K"}, {"expiresAt", "tomorrow"}},
         "\"expiresAt\": The date \"tomorrow\" is not in ISO-8601 form."},
        {"id not a UUID", json{{"environmentName", "K"}, {"id", "abc"}},
         "\"id\": The value \"abc\" is not a UUID."},
        {"not an object", json::array(), "The API key record is not a JSON object."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        try {
            decode(row.value);
            // Reached only if decode did not throw. Without it, a bad record that reads without
            // error would pass unnoticed.
            ADD_FAILURE() << "read succeeded";
        } catch (const DecodingError& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

TEST(ManagedSecretTests, writesEveryKeyAndOnlyTheOptionalsThatAreSet)
{
    const ManagedSecret minimal({.environmentName = "K"});
    const auto written = minimal.toJSON(JSONEncoder{});
    // A full record has 22 keys, and the six optionals listed below are unset, which leaves 16.
    // Empty texts and the empty client list are still written.
    EXPECT_EQ(written.size(), 16u);
    for (const char* key : {"lastValidatedAt", "rotationIntervalDays", "lastRotatedAt", "expiresAt", "lastUsedAt",
                            "lastFailureAt"})
        EXPECT_FALSE(written.contains(key)) << key;
    EXPECT_EQ(written.at("allowedClients"), json::array());
    EXPECT_EQ(written.at("owner"), "");
    // Enumerators are written as fixed texts, such as "Not checked" for notChecked. Changing one
    // would make records saved with the old text unreadable, since reading accepts known texts
    // only.
    EXPECT_EQ(written.at("provider"), "Custom");
    EXPECT_EQ(written.at("lifecycleEnvironment"), "Personal");
    EXPECT_EQ(written.at("validationStatus"), "Not checked");
    EXPECT_EQ(written.at("id"), minimal.id.text());
}

// All 22 fields are set, so the key count and the comparison after reading cover the optionals
// too.
TEST(ManagedSecretTests, fullRecordSurvivesWritingAndReading)
{
    const ManagedSecret secret({
        .id = *UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"),
        .displayName = "Anthropic",
        .environmentName = "ANTHROPIC_API_KEY",
        .provider = SecretProvider::anthropic,
        .lifecycleEnvironment = SecretEnvironment::prod,
        .owner = "Ada",
        .purpose = "router",
        .billingLabel = "team",
        .allowedClients = {"Cursor", "Claude Code"},
        .note = "n",
        .source = SecretSource::keychainOnly,
        .validationStatus = SecretValidationStatus::needsReview,
        .lastValidatedAt = date("2025-01-01T10:00:00Z"),
        .validationMessage = "HTTP 401",
        .rotationIntervalDays = 90,
        .lastRotatedAt = date("2025-01-02T10:00:00Z"),
        .expiresAt = date("2025-06-01T00:00:00Z"),
        .lastUsedAt = date("2025-01-03T10:00:00Z"),
        .lastFailureAt = date("2025-01-04T10:00:00Z"),
        .lastFailureMessage = "denied",
        .createdAt = date("2024-12-01T00:00:00Z"),
        .updatedAt = date("2025-01-05T00:00:00Z"),
    });
    const auto written = secret.toJSON(JSONEncoder{});
    EXPECT_EQ(written.size(), 22u);
    // The id went in as lower case and is written in upper case.
    EXPECT_EQ(written.at("id"), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(written.at("source"), "Keychain only");
    EXPECT_EQ(written.at("expiresAt"), "2025-06-01T00:00:00Z");
    EXPECT_EQ(written.at("rotationIntervalDays"), 90);
    // The clients were given out of order, but the constructor sorts them, so the list is the same
    // on both sides.
    EXPECT_EQ(decode(written), secret);
}

// The last rotation takes precedence over creation as the starting point. From 10 February 2025,
// 30 days are the 18 left in that month and 12 more, which gives 12 March at the same time of day.
TEST(ManagedSecretTests, rotationDateCountsCalendarDaysFromTheLastRotation)
{
    LocalTimeZone zone("UTC");
    const auto created = date("2025-01-01T09:30:00Z");
    struct Row {
        const char* description;
        std::optional<std::int64_t> interval;
        std::optional<Dates::TimePoint> lastRotatedAt;
        std::optional<Dates::TimePoint> expected;
    };
    // The last two rows guard against overflow. 200 million days fits easily in the integer but is
    // more than 500,000 years, too far for a 64-bit clock that counts nanoseconds. Both must give
    // no date instead of wrapping round to a wrong one.
    const Row rows[] = {
        {"no interval", std::nullopt, std::nullopt, std::nullopt},
        {"zero interval", 0, std::nullopt, std::nullopt},
        {"negative interval", -5, std::nullopt, std::nullopt},
        {"from creation", 30, std::nullopt, date("2025-01-31T09:30:00Z")},
        {"from last rotation", 30, date("2025-02-10T08:00:00Z"), date("2025-03-12T08:00:00Z")},
        {"beyond any calendar", std::numeric_limits<std::int64_t>::max(), std::nullopt, std::nullopt},
        {"beyond the clock", 200'000'000, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        const ManagedSecret secret({.environmentName = "K",
                                    .rotationIntervalDays = row.interval,
                                    .lastRotatedAt = row.lastRotatedAt,
                                    .createdAt = created});
        EXPECT_EQ(secret.nextRotationDueAt(), row.expected);
        if (!row.expected) {
            // A 64-bit nanosecond clock ends in 2262, so this is close to the latest moment it can
            // hold. With no due date, rotation is not due even then.
            EXPECT_FALSE(secret.isRotationDue(date("2260-01-01T00:00:00Z")));
        }
    }
}

TEST(ManagedSecretTests, rotationIsDueFromTheExactInstant)
{
    LocalTimeZone zone("UTC");
    const ManagedSecret secret(
        {.environmentName = "K", .rotationIntervalDays = 30, .createdAt = date("2025-01-01T00:00:00Z")});
    const auto due = date("2025-01-31T00:00:00Z");
    // The due moment itself counts, so the comparison must include equality; one second earlier is
    // still false.
    EXPECT_TRUE(secret.isRotationDue(due));
    EXPECT_TRUE(secret.isRotationDue(due + 1s));
    EXPECT_FALSE(secret.isRotationDue(due - 1s));
}

TEST(ManagedSecretTests, aDayAcrossADaylightSavingChangeIsOneCalendarDay)
{
    LocalTimeZone zone("America/New_York");
    // Noon EST on the day before clocks go forward; noon EDT is 23 hours on.
    const ManagedSecret secret(
        {.environmentName = "K", .rotationIntervalDays = 1, .createdAt = date("2025-03-08T17:00:00Z")});
    // Adding 24 hours would give 17:00 UTC, which is already one in the afternoon in New York on
    // that day.
    EXPECT_EQ(secret.nextRotationDueAt(), date("2025-03-09T16:00:00Z"));
}

// The range leaves out the present moment and includes its far end. From 1 May at 12:00 it runs up
// to and including 15 May at 12:00, and an expiry that has already come does not count as soon.
TEST(ManagedSecretTests, expiringSoonMeansWithinTheNextFourteenCalendarDays)
{
    LocalTimeZone zone("UTC");
    const auto now = date("2025-05-01T12:00:00Z");
    struct Row {
        const char* description;
        std::optional<Dates::TimePoint> expiresAt;
        bool expected;
    };
    const Row rows[] = {
        {"no expiry", std::nullopt, false},
        {"already expired", now - 1s, false},
        {"expires right now", now, false},
        {"tomorrow", now + 24h, true},
        {"exactly fourteen days ahead", date("2025-05-15T12:00:00Z"), true},
        {"just after fourteen days", date("2025-05-15T12:00:01Z"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        const ManagedSecret secret({.environmentName = "K", .expiresAt = row.expiresAt});
        EXPECT_EQ(secret.isExpiringSoon(now), row.expected);
    }
}

} // namespace
} // namespace velmo
