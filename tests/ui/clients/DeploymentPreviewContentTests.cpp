/*
 * Builds preview facts by hand and checks the numbers, titles and button states that the preview
 * content derives from them. Two baselines, one with the codex flag and one without, are copied
 * and altered per table row, so a row shows just what sets it apart. Helpers reduce metrics and
 * rows to plain vectors that compare in one step, order included. One test covers the filter that
 * picks the credential names for a fix, and the last checks a separate state summary made from a
 * status, two counts and a busy flag.
 */
#include "ui/clients/DeploymentPreviewContent.h"

#include "ui/clients/DeploymentStateContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Starts as changed, since an unchanged preview reports zeros and cannot be applied; rows about an
// unchanged file clear the flag again. The section name is quoted in the first safety row.
PreviewFacts claudePreview() {
    PreviewFacts facts;
    facts.clientName = "Claude Desktop";
    facts.changed = true;
    facts.configurationSectionName = "mcpServers";
    return facts;
}

// The codex flag selects another set of metrics and texts. No section name is set, and the checks
// on this variant do not read the detail that quotes one.
PreviewFacts codexPreview() {
    PreviewFacts facts;
    facts.codex = true;
    facts.clientName = "OpenAI Codex";
    facts.changed = true;
    return facts;
}

// Takes the facts by value, so the change edits a copy and that copy is returned; two rows cannot
// influence each other.
template <class Change>
PreviewFacts with(PreviewFacts facts, Change change) {
    change(facts);
    return facts;
}

// Drops the details but keeps the order, so a missing, extra or misplaced row fails the comparison
// while a reworded detail does not.
std::vector<std::string> titles(const std::vector<PreviewSummaryRow>& rows) {
    std::vector<std::string> result;
    for (const auto& row : rows) result.push_back(row.title);
    return result;
}

// The length is compared too: three metrics with the codex flag, four without it, and one more in
// either case when something is removed.
std::vector<std::int64_t> values(const std::vector<PreviewMetric>& metrics) {
    std::vector<std::int64_t> result;
    for (const auto& metric : metrics) result.push_back(metric.value);
    return result;
}

// The numbers are credentials, added, updated and skipped. Added is deployed less overwritten, but
// not below zero: 3 deployed with 1 overwritten gives 2 added, while 1 deployed with 2 overwritten
// gives 0 added and 2 updated. Change rows for a zero count are left out, except for the codex
// server row, which still reads "Configure 0 MCP servers".
TEST(DeploymentPreviewContent, ImpactStripAndChangeSummary) {
    const struct {
        const char* name;
        PreviewFacts facts;
        std::vector<std::int64_t> impact;
        std::vector<std::string> changes;
    } rows[] = {
        {"nothing to change", with(claudePreview(), [](PreviewFacts& f) { f.changed = false; }), {0, 0, 0, 0},
         {"No managed server changes"}},
        {"three deployed, one overwriting",
         with(claudePreview(), [](PreviewFacts& f) { f.deployedServerCount = 3; f.overwrittenServerNames = {"github"}; }),
         {0, 2, 1, 0}, {"Add 2 MCP servers", "Update 1 existing server"}},
        {"fewer deployed than overwritten",
         with(claudePreview(), [](PreviewFacts& f) { f.deployedServerCount = 1; f.overwrittenServerNames = {"a", "b"}; }),
         {0, 0, 2, 0}, {"Update 2 existing servers"}},
        {"one credential in both lists counts once",
         with(claudePreview(), [](PreviewFacts& f) {
             // The same name stands in both lists and gives 1, so distinct names are counted and
             // the list sizes are not summed.
             f.keychainSecretNames = {"TOKEN"};
             f.externalEnvironmentSecretNames = {"TOKEN"};
         }),
         {1, 0, 0, 0}, {"Use 1 protected credential"}},
        {"a security fix counts the plaintext credentials, not the keys the entries use",
         with(claudePreview(), [](PreviewFacts& f) {
             // Three keyring names beside one plaintext name give 1, because a fix takes its first
             // metric from the plaintext list.
             f.isSecurityFix = true;
             f.keychainSecretNames = {"A", "B", "C"};
             f.plaintextCredentialNames = {"B"};
         }),
         {1, 0, 0, 0}, {"Remove 1 plaintext credential"}},
        {"a security fix with two plaintext credentials",
         with(claudePreview(), [](PreviewFacts& f) { f.isSecurityFix = true; f.plaintextCredentialNames = {"A", "B"}; }),
         {2, 0, 0, 0}, {"Remove 2 plaintext credentials"}},
        {"a direct sync dropping the router entry",
         with(claudePreview(), [](PreviewFacts& f) {
             // A removal puts a fifth number between updated and skipped: 2 deployed less 2
             // overwritten is 0 added, then 2 updated, 1 removed and 0 skipped. Without a removal
             // that place does not exist, not even as a zero.
             f.deployedServerCount = 2;
             f.overwrittenServerNames = {"a", "b"};
             f.removedServerNames = {"velmo-router"};
         }),
         {0, 0, 2, 1, 0}, {"Update 2 existing servers", "Remove 1 MCP server"}},
        {"Codex with no servers",
         with(codexPreview(), [](PreviewFacts& f) { f.externalEnvironmentSecretNames = {"T", "T"}; }), {1, 0, 2},
         {"Configure 0 MCP servers", "Use 1 protected credential"}},
    };
    // The codex row names one external secret twice. The credential count merges the two into 1,
    // while the manual steps count both entries and give 2.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const DeploymentPreviewContent content(row.facts);
        EXPECT_EQ(values(content.impact()), row.impact);
        EXPECT_EQ(titles(content.changeRows()), row.changes);
    }
}

// Joins number and label, so a label that slips against its value is caught as well.
std::vector<std::string> labels(const std::vector<PreviewMetric>& metrics) {
    std::vector<std::string> result;
    for (const auto& metric : metrics) result.push_back(std::to_string(metric.value) + " " + metric.label);
    return result;
}

// Labels do not bend with the number: one still reads "1 servers added". The first label depends
// on the case: keyring keys, protected keys with the codex flag, and credentials removed for a fix
// of either kind.
TEST(DeploymentPreviewContent, TheImpactLabelsStayTheSameForEveryCount) {
    const struct {
        const char* name;
        PreviewFacts facts;
        std::vector<std::string> impact;
    } rows[] = {
        {"a security fix of one entry",
         with(claudePreview(), [](PreviewFacts& f) {
             // One entry deployed and one overwritten gives 0 added and 1 updated; the zero metric
             // keeps its place in the strip.
             f.isSecurityFix = true;
             f.keychainSecretNames = {"GITHUB_TOKEN", "SENTRY_TOKEN", "OPENAI_API_KEY"};
             f.plaintextCredentialNames = {"GITHUB_TOKEN"};
             f.deployedServerCount = 1;
             f.overwrittenServerNames = {"github"};
         }),
         {"1 credentials removed", "0 servers added", "1 servers updated", "0 servers skipped"}},
        {"an update adding one and skipping one",
         with(claudePreview(), [](PreviewFacts& f) {
             // 3 deployed less 2 overwritten leaves 1 added. The skipped server is reported apart
             // and does not lower that number.
             f.keychainSecretNames = {"A", "B"};
             f.deployedServerCount = 3;
             f.overwrittenServerNames = {"a", "b"};
             f.skippedServerNames = {"c"};
         }),
         {"2 keyring keys", "1 servers added", "2 servers updated", "1 servers skipped"}},
        {"an update with one key", with(claudePreview(), [](PreviewFacts& f) { f.keychainSecretNames = {"A"}; }),
         {"1 keyring keys", "0 servers added", "0 servers updated", "0 servers skipped"}},
        {"a routed sync writing the router and dropping two entries",
         with(claudePreview(), [](PreviewFacts& f) {
             // Nothing is overwritten, so the one deployed entry counts as added, and the two
             // removals bring in the extra metric.
             f.deployedServerCount = 1;
             f.removedServerNames = {"a", "b"};
         }),
         {"0 keyring keys", "1 servers added", "0 servers updated", "2 servers removed", "0 servers skipped"}},
        {"Codex with one server and two manual steps",
         with(codexPreview(), [](PreviewFacts& f) { f.serverCount = 1; f.externalEnvironmentSecretNames = {"A", "B"}; }),
         {"2 protected keys", "1 servers configured", "2 manual steps"}},
        {"Codex dropping the router's table",
         with(codexPreview(), [](PreviewFacts& f) { f.serverCount = 2; f.removedServerNames = {"velmo-router"}; }),
         {"0 protected keys", "2 servers configured", "1 servers removed", "0 manual steps"}},
        {"Codex with one manual step",
         with(codexPreview(), [](PreviewFacts& f) { f.serverCount = 2; f.externalEnvironmentSecretNames = {"A"}; }),
         {"1 protected keys", "2 servers configured", "1 manual steps"}},
        {"a Codex security fix of one key",
         with(codexPreview(), [](PreviewFacts& f) { f.isSecurityFix = true; f.plaintextCredentialNames = {"A"}; }),
         {"1 credentials removed", "0 servers configured", "0 manual steps"}},
    };
    // With the codex flag a removal also adds a metric, placed between the servers configured and
    // the manual steps. A fix there renames the first metric and keeps the other two.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(labels(DeploymentPreviewContent(row.facts).impact()), row.impact);
    }
}

// A finding counts when its client name matches and its fix is supported. Of three findings for
// the first client, "Embedded token" drops out as not fixable; the other two keep their input
// order. A client without findings gets an empty list.
TEST(DeploymentPreviewContent, TheFixCountsTheFixableFindingsOfItsClientFile) {
    const auto finding = [](std::string client, std::string name, bool fixable) {
        SecurityAuditFinding found;
        found.clientName = std::move(client);
        found.secretName = std::move(name);
        found.autoFixSupported = fixable;
        return found;
    };
    const std::vector<SecurityAuditFinding> findings{
        finding("Devin Desktop", "OPENAI_API_KEY", true), finding("Cursor", "GITHUB_TOKEN", true),
        finding("Devin Desktop", "Embedded token", false), finding("Devin Desktop", "Authorization", true)};
    // The outer parentheses keep the macro from reading the comma in the braced list as the start
    // of another argument.
    EXPECT_EQ(plaintextCredentialNames(findings, "Devin Desktop"),
              (std::vector<std::string>{"OPENAI_API_KEY", "Authorization"}));
    EXPECT_TRUE(plaintextCredentialNames(findings, "Claude Desktop").empty());
}

// Applying needs a change, no work in progress, and no key that is missing or disallowed. Both
// kinds of key block it, but the hint belongs to the disallowed one.
TEST(DeploymentPreviewContent, CanApplyAndTheFooter) {
    const struct {
        const char* name;
        PreviewFacts facts;
        bool canApply;
        DeploymentPreviewContent::ClosingControl closing;
        std::string applyTitle;
        bool hint;
    } rows[] = {
        {"changed", claudePreview(), true, DeploymentPreviewContent::ClosingControl::apply, "Apply Changes", false},
        {"unchanged, even with a missing key",
         with(claudePreview(), [](PreviewFacts& f) { f.changed = false; f.missingKeychainSecretNames = {"K"}; }), false,
         DeploymentPreviewContent::ClosingControl::close, "Apply Changes", false},
        {"busy", with(claudePreview(), [](PreviewFacts& f) { f.busy = true; }), false,
         DeploymentPreviewContent::ClosingControl::apply, "Apply Changes", false},
        {"a missing key: no hint",
         with(claudePreview(), [](PreviewFacts& f) { f.missingKeychainSecretNames = {"K"}; }), false,
         DeploymentPreviewContent::ClosingControl::apply, "Apply Changes", false},
        {"a disallowed key: the hint",
         with(claudePreview(), [](PreviewFacts& f) { f.disallowedKeychainSecretNames = {"K"}; }), false,
         DeploymentPreviewContent::ClosingControl::apply, "Apply Changes", true},
        {"a security fix", with(claudePreview(), [](PreviewFacts& f) { f.isSecurityFix = true; }), true,
         DeploymentPreviewContent::ClosingControl::apply, "Secure Claude Desktop", false},
        {"a Codex security fix", with(codexPreview(), [](PreviewFacts& f) { f.isSecurityFix = true; }), true,
         DeploymentPreviewContent::ClosingControl::apply, "Secure OpenAI Codex", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const DeploymentPreviewContent content(row.facts);
        EXPECT_EQ(content.canApply(), row.canApply);
        // The control depends on whether something changed, not on whether it can be applied now:
        // a busy preview keeps the apply control although canApply is false.
        EXPECT_EQ(content.closingControl(), row.closing);
        // Cancel goes with a change, so an unchanged preview has the close control without a
        // cancel beside it.
        EXPECT_EQ(content.showsCancel(), row.facts.changed);
        EXPECT_EQ(content.applyTitle(), row.applyTitle);
        EXPECT_EQ(content.showsKeyAccessHint(), row.hint);
    }
}

TEST(DeploymentPreviewContent, HeaderAttentionAndSafetyTexts) {
    // The new file flag decides the second safety row. Skipped servers come before the remote key
    // in the attention rows.
    const DeploymentPreviewContent fix(with(claudePreview(), [](PreviewFacts& f) {
        f.isSecurityFix = true;
        f.newFile = true;
        f.skippedServerNames = {"a", "b"};
        f.externalEnvironmentSecretNames = {"REMOTE_KEY"};
    }));
    EXPECT_EQ(fix.title(), "Secure Claude Desktop");
    EXPECT_EQ(fix.tileSymbol(), "lock.shield.fill");
    EXPECT_EQ(titles(fix.attentionRows()),
              (std::vector<std::string>{"Skipped servers will not be changed", "1 remote key not in Velmo yet"}));
    // Skipped names are joined with a comma and a space in input order.
    EXPECT_EQ(fix.attentionRows()[0].detail, "a, b");
    EXPECT_EQ(fix.attentionRows()[1].detail,
              "Add REMOTE_KEY as Velmo API keys and the worker delivers them from keyring when Claude Desktop "
              "connects. No shell or environment setup.");
    EXPECT_EQ(titles(fix.safetyRows()),
              (std::vector<std::string>{"Unrelated settings stay unchanged", "A new configuration file will be created",
                                        "The result is verified after writing"}));
    EXPECT_EQ(fix.safetyRows()[0].detail, "Only the top-level mcpServers section is replaced.");

    // A skipped server is set here too, yet with the codex flag it gives no attention row, so the
    // remote keys stand alone. At two keys their title takes the plural, unlike "1 remote key"
    // above.
    const DeploymentPreviewContent codex(with(codexPreview(), [](PreviewFacts& f) {
        f.skippedServerNames = {"ignored"};
        f.externalEnvironmentSecretNames = {"A", "B"};
    }));
    EXPECT_EQ(codex.title(), "Update OpenAI Codex");
    EXPECT_EQ(titles(codex.attentionRows()), (std::vector<std::string>{"2 remote keys not in Velmo yet"}));
    // The new file flag is unset here, so this row promises a restore point where the other case
    // announced a new file.
    EXPECT_EQ(codex.safetyRows()[1].title, "A private restore point will be created first");
    // These two texts use the short name, while the tooltip carries the full client name.
    EXPECT_EQ(codex.keyAccessText(), "Codex access is required before securing");
    EXPECT_EQ(codex.allowTitle(), "Allow for Codex");
    EXPECT_EQ(codex.allowTooltip(), "Allow this keyring item to be used by OpenAI Codex");
    EXPECT_EQ(codex.technicalSubtitle(), "Optional review of the managed MCP sections");
    EXPECT_TRUE(DeploymentPreviewContent(claudePreview()).attentionRows().empty());
}

// The braces hold the status, the number of servers, the number of restore points and the busy
// flag. Restoring needs a restore point and reviewing needs a server, while busy turns both off: 4
// servers and 3 restore points allow neither. A deployed status does not prevent a review.
TEST(DeploymentStateContent, StatusRowsAndButtons) {
    const struct {
        const char* name;
        DeploymentStateContent content;
        std::string symbol;
        std::string codexRow;
        std::string serversRow;
        std::string snapshotsRow;
        bool restore;
        bool review;
    } rows[] = {
        {"synced, empty", {DeploymentStatus::deployed, 0, 0, false}, "checkmark.circle.fill", "Synced", "0 servers",
         "0 restore points", false, false},
        {"pending, one of each", {DeploymentStatus::pending, 1, 1, false}, "circle.dotted", "Review needed", "1 servers",
         "1 restore points", true, true},
        {"conflict while busy", {DeploymentStatus::conflict, 4, 3, true}, "exclamationmark.triangle.fill",
         "Review needed", "4 servers", "3 restore points", false, false},
        {"no Codex restore point", {DeploymentStatus::deployed, 2, 0, false}, "checkmark.circle.fill", "Synced",
         "2 servers", "0 restore points", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Pending and conflict both read "Review needed" in their row, so the symbol is what tells
        // them apart here.
        EXPECT_EQ(row.content.statusSymbol(), row.symbol);
        const auto stateRows = row.content.rows();
        // Rows are read by position: servers, codex state, restore points. Reordering them in the
        // content means changing these indexes.
        EXPECT_EQ(stateRows[0].detail, row.serversRow);
        EXPECT_EQ(stateRows[1].detail, row.codexRow);
        EXPECT_EQ(stateRows[2].detail, row.snapshotsRow);
        EXPECT_EQ(row.content.canRestoreLatest(), row.restore);
        EXPECT_EQ(row.content.canReviewChanges(), row.review);
    }
    EXPECT_EQ((DeploymentStateContent{DeploymentStatus::pending}).statusText(), "Pending changes");
}

} // namespace
} // namespace velmo
