// The audit page's texts and grouping: groups in the user's order by exact
// client name, counts that agree with their nouns, the notes that apply,
// the entrance delays, and the four fix-by-hand guides.
#include "ui/settings/SecurityAuditContent.h"

#include "ui/settings/ManualFixGuideContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using Exposure = SecurityAuditFinding::Exposure;

// Arguments are ordered by how often the tests vary them, so most calls give just a client and a
// secret's name. Unless told otherwise, findings share one config path and one server, which
// matters wherever files are counted. The secret's name is set, never a value.
SecurityAuditFinding finding(std::string client, std::string secret, bool autoFix = true,
                             Exposure exposure = Exposure::environmentValue, std::string path = "~/.cursor/mcp.json",
                             std::string server = "github") {
    SecurityAuditFinding made;
    made.clientName = std::move(client);
    made.clientSymbol = "cursorarrow.rays";
    made.configPath = std::move(path);
    made.serverName = std::move(server);
    made.secretName = std::move(secret);
    made.exposure = exposure;
    made.autoFixSupported = autoFix;
    return made;
}

// Reduces groups to their names so that a test can compare the order in one expectation.
std::vector<std::string> clientOrder(const std::vector<SecurityAuditContent::ClientGroup>& groups) {
    std::vector<std::string> names;
    for (const auto& group : groups) names.push_back(group.clientName);
    return names;
}

TEST(SecurityAuditContentTest, GroupsRunByNameIgnoringCaseButSplitOnIt) {
    // Sorting ignores case but grouping does not: “Alpha” and “ALPHA” end up side by side as two
    // groups. Between those two the order of the input holds, B before E; comparing bytes would
    // put “ALPHA” first. The two “beta” findings, apart in the input, join in one group.
    const auto groups = SecurityAuditContent::findingsByClient(
        {finding("beta", "A"), finding("Alpha", "B"), finding("gamma", "C"), finding("beta", "D"),
         finding("ALPHA", "E")});
    EXPECT_EQ(clientOrder(groups), (std::vector<std::string>{"Alpha", "ALPHA", "beta", "gamma"}));
    // The size is asserted because the next lines index into the findings. Inside a group the
    // report's order is kept, A before D.
    ASSERT_EQ(groups[2].findings.size(), 2u);
    EXPECT_EQ(groups[2].findings[0].secretName, "A");
    EXPECT_EQ(groups[2].findings[1].secretName, "D");
}

TEST(SecurityAuditContentTest, TheHeaderCountsAgreeWithTheirNouns) {
    SecurityAuditReport report;
    // No report at all gets a general sentence instead of counts.
    EXPECT_EQ(SecurityAuditContent::headerSummary(std::nullopt).text,
              "Plaintext credentials in client config files are easier to expose");
    // A report without findings is not a reason to warn.
    EXPECT_FALSE(SecurityAuditContent::headerSummary(report).warning);

    report.findings = {finding("Cursor", "GITHUB_TOKEN")};
    EXPECT_EQ(SecurityAuditContent::headerSummary(report).text, "1 plaintext credentials across 1 config files");
    EXPECT_EQ(SecurityAuditContent::headerSummary(report).symbol, "exclamationmark.shield.fill");

    report.findings.push_back(finding("Cursor", "API_KEY"));
    // This finding has its own path while the two before it share the default one, so three
    // credentials lie in two files.
    report.findings.push_back(finding("Claude Code", "TOKEN", true, Exposure::environmentValue, "~/.claude.json"));
    EXPECT_EQ(SecurityAuditContent::headerSummary(report).text, "3 plaintext credentials across 2 config files");

    const std::vector<std::pair<std::size_t, std::string>> counts{
        {0, "0 credentials"}, {1, "1 credential"}, {2, "2 credentials"}};
    for (const auto& [count, label] : counts) EXPECT_EQ(SecurityAuditContent::credentialCount(count), label);
}

TEST(SecurityAuditContentTest, TheCleanStateSaysWhatWasScannedAndWarnsWhenItCouldNotLook) {
    SecurityAuditReport report;
    report.scannedFileCount = 5;
    report.scannedClientCount = 3;
    EXPECT_FALSE(SecurityAuditContent::cleanStateWarns(report));
    EXPECT_EQ(SecurityAuditContent::cleanStateScanLine(report),
              "Scanned 5 config files across 3 clients. Managed secrets stay in system keyring.");
    // One unreadable file is enough to warn, even though five files were scanned and nothing was
    // found.
    report.warnings = {"~/.cursor/mcp.json could not be read"};
    EXPECT_TRUE(SecurityAuditContent::cleanStateWarns(report));
    // Zero scanned files also warn: without findings, a report that looked at nothing would
    // otherwise pass for a good result.
    SecurityAuditReport empty;
    EXPECT_TRUE(SecurityAuditContent::cleanStateWarns(empty));
    EXPECT_EQ(empty.verdict(), "No files checked");
}

TEST(SecurityAuditContentTest, OnlyTheNotesThatApplyAreShown) {
    struct Case {
        const char* name;
        std::vector<bool> autoFix;
        bool reviewNote;
        bool manualNote;
    };
    // Each note depends on at least one finding of its kind, not on all of them, so a report with
    // one automatic and one manual finding shows both.
    for (const Case& row : {Case{"automatic only", {true, true}, true, false}, Case{"manual only", {false}, false, true},
                            Case{"both", {true, false}, true, true}}) {
        SCOPED_TRACE(row.name);
        SecurityAuditReport report;
        for (bool autoFix : row.autoFix) report.findings.push_back(finding("Cursor", "KEY", autoFix));
        EXPECT_EQ(SecurityAuditContent::reviewFixNote(report).has_value(), row.reviewNote);
        EXPECT_EQ(SecurityAuditContent::manualFixNote(report).has_value(), row.manualNote);
    }
}

TEST(SecurityAuditContentTest, AGroupWithOneAutomaticFindingOffersReviewFix) {
    // The manual finding comes first on purpose of the case: the automatic one behind it must
    // still be found.
    EXPECT_TRUE(SecurityAuditContent::offersReviewFix({"Cursor", {finding("Cursor", "A", false), finding("Cursor", "B")}}));
    EXPECT_FALSE(SecurityAuditContent::offersReviewFix({"Zed", {finding("Zed", "A", false)}}));
}

TEST(SecurityAuditContentTest, GroupsArrive55MillisecondsApartUpToTheNinth) {
    // Index 2 gives 2 × 0.055 = 0.11 seconds and index 8, the ninth group, gives 0.44. Index 11
    // would reach 0.605 without the cap but stays at 0.44, so a long list does not keep its last
    // groups waiting.
    const std::vector<std::pair<std::size_t, double>> delays{{0, 0}, {1, 0.055}, {2, 0.11}, {8, 0.44}, {11, 0.44}};
    // Multiples of 0.055 are not exact in binary floating point, hence the tolerance.
    for (const auto& [group, delay] : delays) EXPECT_NEAR(SecurityAuditContent::entranceDelay(group), delay, 1e-9);
}

TEST(SecurityAuditContentTest, ATildePathIsRevealedInTheHomeFolder) {
    // The home folder is passed in, so the result does not depend on the user running the test. A
    // path without the tilde comes back unchanged.
    EXPECT_EQ(SecurityAuditContent::revealedPath("~/.cursor/mcp.json", "/home/ada"), "/home/ada/.cursor/mcp.json");
    EXPECT_EQ(SecurityAuditContent::revealedPath("/etc/mcp.json", "/home/ada"), "/etc/mcp.json");
}

TEST(ManualFixGuideContentTest, EachExposureHasItsReasonAndFourStepsWithoutAValue) {
    struct Case {
        Exposure exposure;
        std::string reason;
        std::string step1;
        std::string step3;
    };
    // Three reasons name the client from the finding, while the URL case gives a reason that holds
    // for any client. It also differs in its steps: the first points at the server's URL instead
    // of its entry, and the third asks for a new credential, since the old one cannot simply be
    // moved. The name “github” comes from the helper's default server.
    const std::vector<Case> cases{
        {Exposure::environmentValue, "Velmo has no write adapter for Zed yet, so this edit is by hand.",
         "Open ~/.zed/settings.json and find the \u201Cgithub\u201D server entry.",
         "Provide VARIABLE from a secure source before Zed launches."},
        {Exposure::authorizationHeader, "Velmo has no write adapter for Zed yet, so this header moves by hand.",
         "Open ~/.zed/settings.json and find the \u201Cgithub\u201D server entry.",
         "Provide VARIABLE to Zed from a secure source (for example your shell profile reading from the system "
         "keyring)."},
        {Exposure::urlCredential,
         "Credentials embedded in a URL are part of the address itself, so no tool can relocate them safely.",
         "Open ~/.zed/settings.json and find the \u201Cgithub\u201D server's URL.",
         "Rotate the credential with its provider; a URL-embedded value has likely reached logs or history."},
        {Exposure::commandArgument, "Velmo has no write adapter for Zed yet, so this token moves by hand.",
         "Open ~/.zed/settings.json and find the \u201Cgithub\u201D server entry.",
         "Add the token under the server's env section instead: its documentation names the environment variable "
         "it reads."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.reason);
        const auto guide = ManualFixGuideContent::guide(
            finding("Zed", "GITHUB_TOKEN", false, row.exposure, "~/.zed/settings.json"));
        EXPECT_EQ(guide.reason, row.reason);
        // Steps are indexed from zero, so steps[0] is the first one the user reads and steps[3]
        // the closing one, which is the same for each exposure here.
        EXPECT_EQ(guide.steps[0], row.step1);
        EXPECT_EQ(guide.steps[2], row.step3);
        EXPECT_EQ(guide.steps[3], "Run the audit again to confirm the file is clean.");
    }
}

TEST(ManualFixGuideContentTest, TheSupabaseHintFollowsTheServerNameInAnyCase) {
    // The second name has the word in capitals and in the middle, so the match must ignore case
    // and accept a part of the name. The loop variable is a std::string because the helper takes
    // the server name as one.
    for (const std::string server : {"Supabase", "my-SUPABASE-server"}) {
        SCOPED_TRACE(server);
        const auto guide = ManualFixGuideContent::guide(
            finding("Zed", "--access-token", false, Exposure::commandArgument, "~/.zed/settings.json", server));
        // The option named here is the finding's secretName, and the step tells the user to delete
        // the argument after it too, since that is where the token itself sits.
        EXPECT_EQ(guide.steps[1], "Delete --access-token and the token that follows it from the args list.");
        EXPECT_EQ(guide.steps[2], "Add the token under the server's env section instead: for the Supabase MCP server "
                                  "that is SUPABASE_ACCESS_TOKEN.");
    }
}

} // namespace
} // namespace velmo
