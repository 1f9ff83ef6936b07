/*
 * Checks the sentences and the symbol shown for a security audit. A helper builds a report from
 * file names, a scanned count and warnings, and one table pairs such reports with the title,
 * detail and progress text expected of them. The loop puts each row through the same text
 * functions, so a change of wording shows up together with the report that caused it.
 */
#include "store/SecurityAuditTexts.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// A report of findings in the given files, having scanned `scanned` files.
SecurityAuditReport report(const std::vector<std::string>& findingFiles, std::size_t scanned,
                           std::vector<std::string> warnings = {})
{
    SecurityAuditReport result;
    // Makes one finding per entry, so a repeated name means several findings in one file:
    // "~/a.json" given twice is expected to read as 2 credentials across 1 config files.
    for (const auto& file : findingFiles) {
        SecurityAuditFinding finding;
        finding.configPath = file;
        result.findings.push_back(finding);
    }
    // Independent of the findings: with 4 files scanned and findings in 2 of them, the detail
    // expected is "Across 2 config files".
    result.scannedFileCount = scanned;
    result.warnings = std::move(warnings);
    return result;
}

TEST(SecurityAuditTexts, TheAuditsNounsStayPluralForEveryCount) {
    struct Case {
        std::string description;
        SecurityAuditReport report;
        std::string title;
        std::string detail;
        std::string progress;
    };
    // In these rows a clean title takes at least one scanned file, no findings and no warnings.
    // One scanned file with a warning reads the same as nothing scanned.
    const std::vector<Case> cases{
        {"one clean file", report({}, 1), "Security audit clean", "No plaintext credentials in 1 scanned config files",
         "No plaintext credentials in 1 config files"},
        {"three clean files", report({}, 3), "Security audit clean",
         "No plaintext credentials in 3 scanned config files", "No plaintext credentials in 3 config files"},
        {"one finding in one file", report({"~/.cursor/mcp.json"}, 2), "Security audit found 1 plaintext credentials",
         "Across 1 config files \u00B7 fix moves values into keyring", "1 plaintext credentials across 1 config files"},
        {"two findings in one file", report({"~/a.json", "~/a.json"}, 2), "Security audit found 2 plaintext credentials",
         "Across 1 config files \u00B7 fix moves values into keyring", "2 plaintext credentials across 1 config files"},
        {"three findings in two files", report({"~/a.json", "~/b.json", "~/b.json"}, 4),
         "Security audit found 3 plaintext credentials", "Across 2 config files \u00B7 fix moves values into keyring",
         "3 plaintext credentials across 2 config files"},
        {"nothing scanned is no clean result", report({}, 0), "Security audit found 0 plaintext credentials",
         "Across 0 config files \u00B7 fix moves values into keyring", "0 plaintext credentials across 0 config files"},
        {"a file that could not be read", report({}, 1, {"~/b.json could not be read"}),
         "Security audit found 0 plaintext credentials", "Across 0 config files \u00B7 fix moves values into keyring",
         "0 plaintext credentials across 0 config files"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(SecurityAuditTexts::activityTitle(row.report), row.title);
        EXPECT_EQ(SecurityAuditTexts::activityDetail(row.report), row.detail);
        EXPECT_EQ(SecurityAuditTexts::progressDetail(row.report), row.progress);
        // The expected symbol follows isClean, which ties the two together; the title column pins
        // which reports count as clean.
        EXPECT_EQ(SecurityAuditTexts::activitySymbol(row.report),
                  SecurityAuditTexts::isClean(row.report) ? "checkmark.shield.fill" : "exclamationmark.shield.fill");
    }
}

} // namespace
} // namespace velmo
