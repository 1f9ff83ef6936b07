/*
 * Checks the text that DiagnosticsReport::text builds from an Input and a point in time. The
 * fixture pins ICU's process-wide locale and time zone before each test and puts the earlier ones
 * back afterwards, so the date line does not depend on the machine. One test compares the whole
 * report of a nearly empty input; the others fill in fields, split the text into lines and compare
 * them by position or search for them.
 */
#include "secrets/DiagnosticsReport.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

namespace velmo {
namespace {

using Input = DiagnosticsReport::Input;

// The generated line follows the user's locale and zone; pin both.
class DiagnosticsReportTests : public ::testing::Test {
protected:
    void SetUp() override {
        // ICU calls do nothing when they are handed a status that already holds a failure, so it
        // must start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        // Copied before the default changes: getDefault returns a reference to ICU's own default,
        // not a snapshot.
        savedLocale = icu::Locale::getDefault();
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        savedZone.reset(icu::TimeZone::createDefault());
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    }
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedLocale, status);
        // adoptDefault takes ownership, hence release(): with get() the zone would be deleted
        // twice.
        icu::TimeZone::adoptDefault(savedZone.release());
    }

    // Sets the two versions and leaves the rest at the defaults of Input, which the report words
    // as "not run yet", "not measured yet" or "(none)".
    static Input emptyWorkspace() {
        Input input;
        input.appVersion = "1.4.0";
        input.osVersion = "Debian GNU/Linux 12 (bookworm)";
        return input;
    }

    // Collects the pieces that end in a line feed; text after the last one is dropped. "a\nb\n"
    // gives a and b, but "a\nb" gives only a.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> result;
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(text.substr(start, end - start));
        return result;
    }

    const Dates::TimePoint now = *Dates::parseISO8601("2026-01-02T15:04:05Z");
    icu::Locale savedLocale;
    std::unique_ptr<icu::TimeZone> savedZone;
};

TEST_F(DiagnosticsReportTests, EmptyWorkspaceGivesTheBareReport) {
    // The character before PM is U+202F, a narrow no-break space from ICU's English time format,
    // so an ordinary space would not match. 15:04:05 in UTC becomes 3:04:05.
    EXPECT_EQ(DiagnosticsReport::text(emptyWorkspace(), now),
              "Velmo diagnostics\n"
              "Generated: Jan 2, 2026, 3:04:05\u202FPM\n"
              "App: 1.4.0 \u00B7 Debian GNU/Linux 12 (bookworm)\n"
              "This report is redacted: it contains no secret values, config contents, or prompt/instruction text.\n"
              "\n"
              "## MCP Servers (0)\n"
              "(none)\n"
              "\n"
              "## MCP Clients (0)\n"
              "(none)\n"
              "\n"
              "## Security\n"
              "Audit: not run yet\n"
              "Keyring: 0 managed keys\n"
              "\n"
              "## Routing\n"
              "Context savings not measured yet\n"
              "Routed calls logged: 0\n"
              "Redacted router diagnostics: off or no events recorded\n"
              "\n"
              "## Recent activity\n"
              "(none)\n");
}

TEST_F(DiagnosticsReportTests, SummarisesEverySection) {
    Input input = emptyWorkspace();
    // The last flag selects "managed" (false) or "discovered" (true). The second server has no
    // latency, so its line must end after the status, without an empty "ms" part.
    input.serverSummaries = {{"github", "stdio", "Healthy", 850, false}, {"found", "http", "Not checked", {}, true}};
    input.clientSummaries = {{"Cursor", "Connected", "Synced", "Jan 1, 2026"}, {"Codex", "Not installed", "Not synced", {}}};
    input.keyCount = 1;
    input.keyStates = {"1 ready", "0 missing"};
    input.auditFindingCount = 1;
    input.auditScannedFiles = 1;
    input.savingsSummary = "Routing saved about 12,000 tokens";
    input.routedCallCount = 7;
    input.routerDebugEvents = std::vector<std::string>(40, "event");
    // Twelve entries, two more than the report keeps; item 0 comes first and counts as the newest.
    for (int index = 0; index < 12; ++index)
        input.recentActivity.push_back("Synced · item " + std::to_string(index));

    const auto report = lines(DiagnosticsReport::text(input, now));

    // Skips the title, the date, the versions and the redaction notice, then takes the sixteen
    // lines with index 4 to 19. The checks below go on at index 20, so a line added to the report
    // shifts them all.
    const std::vector<std::string> head(report.begin() + 4, report.begin() + 20);
    EXPECT_EQ(head, (std::vector<std::string>{
                        "",
                        "## MCP Servers (2)",
                        "- github: managed \u00B7 stdio \u00B7 Healthy \u00B7 850 ms",
                        "- found: discovered \u00B7 http \u00B7 Not checked",
                        "",
                        "## MCP Clients (2)",
                        "- Cursor: Connected \u00B7 Synced \u00B7 last sync Jan 1, 2026",
                        "- Codex: Not installed \u00B7 Not synced",
                        "",
                        "## Security",
                        "Audit: 1 exposed credential across 1 scanned files",
                        "Keyring: 1 managed key",
                        "Key states: 1 ready, 0 missing",
                        "",
                        "## Routing",
                        "Routing saved about 12,000 tokens",
                    }));
    EXPECT_EQ(report[20], "Routed calls logged: 7");
    EXPECT_EQ(report[21], "Redacted router diagnostics: 40 recent events");
    EXPECT_EQ(std::count(report.begin(), report.end(), "- event"), 40);
    const auto activity = std::find(report.begin(), report.end(), "## Recent activity");
    ASSERT_NE(activity, report.end());
    // Counts every line after the heading, which works only while this is the last section of the
    // report.
    EXPECT_EQ(report.end() - activity - 1, 10) << "only the ten newest entries";
    EXPECT_EQ(*(activity + 1), "- Synced · item 0");
}

TEST_F(DiagnosticsReportTests, AnAuditWithoutFindingsSaysSo) {
    Input input = emptyWorkspace();
    // A count of zero is not the same as no count: left unset, the line reads "Audit: not run
    // yet".
    input.auditFindingCount = 0;
    input.auditScannedFiles = 4;
    const auto report = lines(DiagnosticsReport::text(input, now));
    EXPECT_NE(std::find(report.begin(), report.end(), "Audit: 0 exposed credentials across 4 scanned files"),
              report.end());
}

} // namespace
} // namespace velmo
