/*
 * Runs the security audit against small client files in a temporary home and checks the report,
 * the busy flag and the activity log. An audit is a background job followed by a delivery on the
 * main queue, and the fake runtime lets a test run these one at a time and out of order. That is
 * how overlapping runs are staged: the files are changed between two jobs, so each job sees a
 * different state. The newest activity is at the front of the log.
 */
#include "AppStoreTesting.h"
#include "StoreTestFixture.h"

#include "platform/Paths.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view cleanCursor = R"({"mcpServers": {"docs": {"command": "docs-mcp"}}})";
// Yields one finding. Together with the two in leakyClaudeCode it gives the total of 3 that the
// tests below expect.
constexpr std::string_view leakyCursor = R"({"mcpServers": {"docs": {"command": "docs-mcp",
    "env": {"DOCS_API_KEY": "plain-value-1234"}}}})";
constexpr std::string_view leakyClaudeCode = R"({"mcpServers": {"search": {"command": "search-mcp",
    "env": {"SEARCH_TOKEN": "plain-token-5678", "OTHER_API_KEY": "plain-other-9999"}}}})";

// The audit reads the clients' files under the temporary home.
class AuditTest : public StoreTest {
protected:
    fs::path cursor = Paths::cursorConfiguration(fakes.home);
    fs::path claudeCode = Paths::claudeCodeConfiguration(fakes.home);
    fs::path visualStudioCode = Paths::visualStudioCodeConfiguration(fakes.home);

    void run() { fakes.runtime.runUntilIdle(); }

    // Returns 0 for a missing report as well as for an empty one, so assert that a report exists
    // before relying on a 0.
    std::size_t findings() const { return store->auditReport() ? store->auditReport()->findings.size() : 0; }
};

TEST_F(AuditTest, CleanNeedsAScannedFileAndNoWarning) {
    struct Case {
        std::string description;
        std::vector<std::pair<fs::path, std::string_view>> files;
        std::string title;
        std::string detail;
        std::string symbol;
    };
    // The two details count different things. The clean one gives the files scanned, the other the
    // files with findings: a clean Cursor file beside an unreadable one reads "Across 0", although
    // one file was scanned. In the last row 1 finding in Cursor and 2 in Claude Code make 3 across
    // 2 files.
    const std::vector<Case> cases{
        {"no file scanned", {}, "Security audit found 0 plaintext credentials",
         "Across 0 config files \u00B7 fix moves values into keyring", "exclamationmark.shield.fill"},
        {"one clean file", {{cursor, cleanCursor}}, "Security audit clean",
         "No plaintext credentials in 1 scanned config files", "checkmark.shield.fill"},
        {"a clean file and one that cannot be scanned", {{cursor, cleanCursor}, {visualStudioCode, "{ not json"}},
         "Security audit found 0 plaintext credentials", "Across 0 config files \u00B7 fix moves values into keyring",
         "exclamationmark.shield.fill"},
        {"one finding in one file", {{cursor, leakyCursor}}, "Security audit found 1 plaintext credentials",
         "Across 1 config files \u00B7 fix moves values into keyring", "exclamationmark.shield.fill"},
        {"two clean files", {{cursor, cleanCursor}, {claudeCode, R"({"mcpServers": {}})"}}, "Security audit clean",
         "No plaintext credentials in 2 scanned config files", "checkmark.shield.fill"},
        {"findings in two files", {{cursor, leakyCursor}, {claudeCode, leakyClaudeCode}},
         "Security audit found 3 plaintext credentials", "Across 2 config files \u00B7 fix moves values into keyring",
         "exclamationmark.shield.fill"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // The home is shared by the rows, so a file left from the row before would be scanned
        // again.
        for (const auto& file : {cursor, claudeCode, visualStudioCode})
            fs::remove(file);
        for (const auto& [file, text] : row.files)
            testing::writeFile(file, std::string(text));

        // The first argument announces the run, which logs it even if the count is unchanged. The
        // second forces a new run while another is in flight.
        store->runSecurityAudit(true, false);
        // The flag is set by the call itself, before the queued job has run.
        EXPECT_TRUE(store->isAuditing());
        EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::utility});
        run();
        EXPECT_FALSE(store->isAuditing());
        ASSERT_TRUE(store->auditReport());
        ASSERT_FALSE(store->activity().empty());
        // The store is kept from row to row and its log grows, so only the front entry belongs to
        // this row.
        EXPECT_EQ(store->activity().front().title, row.title);
        EXPECT_EQ(store->activity().front().detail, row.detail);
        EXPECT_EQ(store->activity().front().symbol, row.symbol);
    }
}

TEST_F(AuditTest, TheReportIsStampedWithTheStoresTimeOfDay) {
    // Moves the fake clock well away from its start, so that a stamp taken at the start or from
    // another clock would not match.
    fakes.runtime.advance(std::chrono::hours(30));
    store->runSecurityAudit(true, false);
    run();
    ASSERT_TRUE(store->auditReport());
    EXPECT_EQ(store->auditReport()->completedAt, fakes.runtime.wallNow());
}

TEST_F(AuditTest, ASecondRunWithoutForceWaitsForTheFirst) {
    store->runSecurityAudit(true, false);
    store->runSecurityAudit(true, false);
    // The second call queues nothing, and a single run leaves a single log entry.
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u);
    run();
    EXPECT_EQ(store->activity().size(), 1u);
}

// A forced run supersedes the one in flight: whichever finishes last, the
// newer run's report is the one shown and logged.
TEST_F(AuditTest, TheGenerationCounterDropsAStaleReport) {
    for (const bool staleFinishesFirst : {false, true}) {
        SCOPED_TRACE(staleFinishesFirst ? "the stale run finishes first" : "the stale run finishes last");
        rebuildStore();
        fs::remove(cursor);
        // This run becomes job 0 and the forced one job 1. Jobs read the files when they run, not
        // when they are queued, so the leaky file is put in place only around the stale job. A
        // finding in the final report would therefore have to come from the stale run.
        store->runSecurityAudit(false, false);
        store->runSecurityAudit(true, true);
        ASSERT_EQ(fakes.runtime.pendingBackgroundJobCount(), 2u);

        if (staleFinishesFirst) {
            testing::writeFile(cursor, std::string(leakyCursor));
            fakes.runtime.runBackgroundJob(0); // the stale run sees a finding
            // Delivering the stale result must change neither the report nor the flag.
            fakes.runtime.runMainUntilIdle();
            EXPECT_FALSE(store->auditReport());
            EXPECT_TRUE(store->isAuditing()) << "the newer run still owns the flag";
            fs::remove(cursor);
            // Running job 0 took it out of the queue, so the newer run has moved up to index 0.
            fakes.runtime.runBackgroundJob(0);
        } else {
            fakes.runtime.runBackgroundJob(1); // the newer run sees no file
            testing::writeFile(cursor, std::string(leakyCursor));
            fakes.runtime.runBackgroundJob(0);
        }
        // When the stale run finishes last, both results are delivered here, the newer one first.
        // The stale one must not replace it.
        fakes.runtime.runMainUntilIdle();
        EXPECT_FALSE(store->isAuditing());
        ASSERT_TRUE(store->auditReport());
        EXPECT_EQ(findings(), 0u);
        ASSERT_EQ(store->activity().size(), 1u);
        EXPECT_EQ(store->activity().front().title, "Security audit found 0 plaintext credentials");
    }
}

TEST_F(AuditTest, AQuietRunLogsOnlyANewCount) {
    testing::writeFile(cursor, std::string(leakyCursor));
    store->runSecurityAudit(false, false);
    run();
    EXPECT_EQ(store->activity().size(), 1u) << "the first report is always logged";

    store->runSecurityAudit(false, false);
    run();
    EXPECT_EQ(store->activity().size(), 1u) << "same count, not announced";

    // Raises the count from 1 to 3, which is what makes the next quiet run log.
    testing::writeFile(claudeCode, std::string(leakyClaudeCode));
    store->runSecurityAudit(false, false);
    run();
    ASSERT_EQ(store->activity().size(), 2u);
    EXPECT_EQ(store->activity().front().title, "Security audit found 3 plaintext credentials");

    // The count is still 3, so this entry is due to the announcement alone.
    store->runSecurityAudit(true, false);
    run();
    EXPECT_EQ(store->activity().size(), 3u) << "announced";
}

TEST_F(AuditTest, AfterAFixTheReportIsDroppedAndTheNewOneAlwaysLogged) {
    testing::writeFile(cursor, std::string(leakyCursor));
    store->runSecurityAudit(true, false);
    run();
    testing::writeFile(cursor, std::string(cleanCursor));
    store->runSecurityAudit(false, false); // in flight when the fix is applied

    AppStoreTesting::refreshSecurityAuditAfterFix(*store);
    EXPECT_FALSE(store->auditReport()) << "dropped at once";
    EXPECT_TRUE(store->isAuditing());
    // The new run is finished before the superseded one, so the late result arrives when a valid
    // report is already there. The log ends at 2 entries: the announced first run and the run
    // after the fix.
    fakes.runtime.runBackgroundJob(1);
    fakes.runtime.runBackgroundJob(0);
    fakes.runtime.runMainUntilIdle();
    ASSERT_EQ(store->activity().size(), 2u) << "the superseded run logged nothing";
    EXPECT_EQ(store->activity().front().title, "Security audit clean");
    EXPECT_FALSE(store->isAuditing());
}

TEST_F(AuditTest, AFixForAClientItCannotFixDoesNothing) {
    store->beginAuditFix("Some Other Client");
    // Names are matched exactly: "cursor" is not "Cursor".
    store->beginAuditFix("cursor");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 0u);
}

} // namespace
} // namespace velmo
