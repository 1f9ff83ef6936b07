/*
 * Checks the text and tone that sum up the last security scan, and the choice of the one stored
 * key that most needs attention. Small builders make reports and keys whose dates are set relative
 * to a fixed moment, which is also passed to the functions that need the time. Tables of cases
 * then cover the states and the limits between them.
 */
#include "ui/overview/SecurityTileContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = SecurityTileContent;
using namespace std::chrono_literals;

const auto now = Dates::parseISO8601("2025-03-14T09:30:00Z").value();
constexpr auto day = std::chrono::hours(24);

// The optional shape runs after the defaults, so it can override them. An empty std::function
// tests false and is skipped, because calling it would throw.
ManagedSecret key(std::string name, std::function<void(ManagedSecretFields&)> shape = {}) {
    ManagedSecretFields fields;
    fields.environmentName = std::move(name);
    // Old enough that a key with a 30-day rotation interval and no rotation on record is already
    // due.
    fields.createdAt = now - 100 * day;
    if (shape) shape(fields);
    return ManagedSecret(fields);
}

// The set stands in for the keyring: a key whose name is not in it has no stored value. The lambda
// holds the set by reference, which is fine because it is used only during this call. The name is
// copied into a string since this set has no lookup by string_view.
std::optional<Content::WorstKey> worst(const std::vector<ManagedSecret>& keys, std::set<std::string> stored = {}) {
    return Content::worstKey(
        keys, [&stored](std::string_view name) { return stored.contains(std::string(name)); }, now);
}

// Findings are default-made, as only their number matters to these tests. Completion five minutes
// before now gives the "5 min ago" in the expected lines.
SecurityAuditReport report(std::size_t files, std::size_t findings, std::size_t warnings) {
    SecurityAuditReport value;
    value.scannedFileCount = files;
    value.findings.resize(findings);
    value.warnings.resize(warnings, "unreadable");
    value.completedAt = now - 5min;
    return value;
}

// The healthy tone needs a report with at least one file, no findings and no warnings. A scan that
// checked nothing or met a warning shows an error rather than passing as clean, and a missing
// report is offline, without a scan time.
TEST(SecurityTileContent, VerdictDotFollowsTheLastScan) {
    const struct {
        const char* name;
        std::optional<SecurityAuditReport> report;
        Content::VerdictLine line;
    } rows[] = {
        {"never scanned", std::nullopt, {Content::Tone::offline, "Not scanned yet", ""}},
        {"findings", report(3, 2, 0), {Content::Tone::error, "2 exposures found", "\u00B7 last scan 5 min ago"}},
        {"one finding", report(3, 1, 0), {Content::Tone::error, "1 exposures found", "\u00B7 last scan 5 min ago"}},
        {"warnings only", report(3, 0, 1), {Content::Tone::error, "Scan incomplete", "\u00B7 last scan 5 min ago"}},
        {"no files", report(0, 0, 0), {Content::Tone::error, "No files checked", "\u00B7 last scan 5 min ago"}},
        {"clean", report(3, 0, 0),
         {Content::Tone::healthy, "No supported exposures found", "\u00B7 last scan 5 min ago"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Content::verdictLine(row.report, now), row.line);
    }
    // Without a report the file count reads 0, while the key count is a separate argument. The
    // plural wording stays for a count of 1.
    EXPECT_EQ(Content::summaryLine(std::nullopt, 0), "0 files checked \u00B7 0 keys in system keyring");
    EXPECT_EQ(Content::summaryLine(report(12, 0, 0), 3), "12 files checked \u00B7 3 keys in system keyring");
    EXPECT_EQ(Content::summaryLine(report(1, 0, 0), 1), "1 files checked \u00B7 1 keys in system keyring");
}

// An expired key wins even when it stands later in the list, and between two expired keys the
// earlier one wins, however long ago each expired. Expiring soon outranks a missing value on the
// same key.
TEST(SecurityTileContent, WorstKeyTakesTheMostUrgentStateThenTheListOrder) {
    const auto expiring = [](std::chrono::system_clock::duration in) {
        // The duration is captured by value because the returned function runs after this helper
        // has ended.
        return [in](ManagedSecretFields& fields) { fields.expiresAt = now + in; };
    };
    const auto rotated = [](std::int64_t interval, std::chrono::system_clock::duration ago) {
        return [interval, ago](ManagedSecretFields& fields) {
            fields.rotationIntervalDays = interval;
            fields.lastRotatedAt = now - ago;
        };
    };
    // The limits: an expiry equal to now is already expired, 14 days ahead is still soon and 15 is
    // not. With an interval of 30 days, 31 days since the rotation is due and 29 is not.
    const struct {
        const char* name;
        std::vector<ManagedSecret> keys;
        std::set<std::string> stored;
        std::optional<Content::WorstKey> worst;
    } rows[] = {
        {"no keys", {}, {}, std::nullopt},
        {"all fine and stored", {key("A"), key("B")}, {"A", "B"}, std::nullopt},
        {"expiring now is expired", {key("A", expiring(0s))}, {"A"}, Content::WorstKey{"A", "expired", Content::Tone::error}},
        {"expired beats an earlier expiring key", {key("SOON", expiring(3 * day)), key("GONE", expiring(-1s))},
         {"SOON", "GONE"}, Content::WorstKey{"GONE", "expired", Content::Tone::error}},
        {"the first of two expired keys", {key("B", expiring(-1s)), key("A", expiring(-10 * day))}, {"A", "B"},
         Content::WorstKey{"B", "expired", Content::Tone::error}},
        {"14 days ahead expires soon", {key("A", expiring(14 * day))}, {"A"},
         Content::WorstKey{"A", "expires soon", Content::Tone::warning}},
        {"15 days ahead is fine", {key("A", expiring(15 * day))}, {"A"}, std::nullopt},
        {"rotated 31 days ago of 30", {key("A", rotated(30, 31 * day))}, {"A"},
         Content::WorstKey{"A", "rotation due", Content::Tone::warning}},
        {"rotated 29 days ago of 30", {key("A", rotated(30, 29 * day))}, {"A"}, std::nullopt},
        {"an interval of 0 is never due", {key("A", rotated(0, 400 * day))}, {"A"}, std::nullopt},
        {"never rotated counts from creation", {key("A", [](ManagedSecretFields& f) { f.rotationIntervalDays = 30; })},
         {"A"}, Content::WorstKey{"A", "rotation due", Content::Tone::warning}},
        {"missing value", {key("A")}, {}, Content::WorstKey{"A", "missing value", Content::Tone::warning}},
        {"missing and expiring soon", {key("A", expiring(3 * day))}, {},
         Content::WorstKey{"A", "expires soon", Content::Tone::warning}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(worst(row.keys, row.stored), row.worst);
    }
}

} // namespace
} // namespace velmo
