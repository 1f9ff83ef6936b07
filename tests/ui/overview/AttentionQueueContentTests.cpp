/*
 * Checks how the workspace's state becomes the attention queue: its rows, count, label, overflow
 * line and footer. The tests fill a Workspace with only the parts they need, and its queue()
 * passes them to the content function together with a fixed lookup for drift. Rows come in the
 * order file access, conflicts, credentials, issues. Each call builds a new queue from the current
 * fields, so a test can change the workspace and ask again.
 */
#include "ui/overview/AttentionQueueContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = AttentionQueueContent;

SecurityAuditFinding finding(std::string name, std::string path) {
    SecurityAuditFinding value;
    value.secretName = std::move(name);
    value.configPath = std::move(path);
    return value;
}

// The action title is set to a word that no test expects in a row, so a row that took its button
// from the issue instead of the target would fail. The id is copied, not moved, because the title
// and detail are built from it too.
WorkspaceIssue issue(std::string id, WorkspaceIssueTarget target = WorkspaceIssueTarget::discovery()) {
    return {.id = id, .title = "Issue " + id, .detail = "Detail " + id, .symbol = "exclamationmark.triangle",
            .category = "Servers", .actionTitle = "Ignored", .target = target};
}

// With incoming false the definition stays unset, which is the case where there is nothing to
// switch to.
ConfigurationConflict conflict(std::vector<std::string> existing, bool incoming = true) {
    ConfigurationConflict value;
    value.serverName = "github";
    value.existingClients = std::move(existing);
    value.incomingClient = "OpenAI Codex";
    if (incoming) value.incomingDefinition = CanonicalMCPServer{};
    return value;
}

// The tests fill this with designated initialisers, which must follow the order of these fields;
// reordering them breaks the build of those rows.
struct Workspace {
    std::vector<std::string> blocked;
    std::optional<SecurityAuditReport> report;
    std::vector<ConfigurationConflict> conflicts;
    std::vector<WorkspaceIssue> issues;
    std::vector<AgentClient> clients;
    bool busy = false;

    Content::Queue queue() const {
        // The input is filled by position, so this order must match its declaration. The lookup
        // knows drift for Cursor alone; nullopt for other names makes the row fall back to the
        // issue's own detail.
        return Content::queue({blocked, report, conflicts, issues, clients,
                               [](std::string_view name) -> std::optional<std::string> {
                                   if (name == "Cursor") return "2 servers changed outside Velmo";
                                   return std::nullopt;
                               },
                               busy});
    }
};

// Writes a row as its id, followed by \" /\" if a divider is drawn below it, so one comparison
// covers both order and dividers.
std::vector<std::string> kindsAndDividers(const Content::Queue& queue) {
    std::vector<std::string> shown;
    for (const auto& row : queue.rows) shown.push_back(row.id + (row.dividerBelow ? " /" : ""));
    return shown;
}

// Names and files are each reduced to distinct values and sorted before two are taken. Capitals
// sort before small letters, so e, B, a, C, d becomes B, C, a, d, e and reads \"B, C and 3 more\".
// Files lose their folders first, so two mcp.json files count as one, and a third file is dropped
// without a count.
TEST(AttentionQueueContent, AuditDetailNamesTwoSecretsAndTwoFiles) {
    const struct {
        const char* name;
        std::vector<SecurityAuditFinding> findings;
        const char* detail;
    } rows[] = {
        {"three names in two files",
         {finding("OPENAI_API_KEY", "~/.cursor/mcp.json"), finding("SLACK_TOKEN", "~/.cursor/mcp.json"),
          finding("GITHUB_TOKEN", "~/.config/Claude/claude_desktop_config.json")},
         "GITHUB_TOKEN, OPENAI_API_KEY and 1 more readable in claude_desktop_config.json and mcp.json"},
        {"one name in one file", {finding("TOKEN", "/home/u/.cursor/mcp.json")}, "TOKEN readable in mcp.json"},
        {"the same name twice, the same file name in two folders",
         {finding("TOKEN", "~/a/mcp.json"), finding("TOKEN", "~/b/mcp.json")}, "TOKEN readable in mcp.json"},
        {"five names: sorted case-sensitively",
         {finding("e", "x.json"), finding("B", "y.json"), finding("a", "z.json"), finding("C", "x.json"),
          finding("d", "x.json")},
         "B, C and 3 more readable in x.json and y.json"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Content::auditDetail(row.findings), row.detail);
    }
}

TEST(AttentionQueueContent, FiveIssuesShowThreeRowsAndTheRest) {
    Workspace workspace;
    for (const char* id : {"1", "2", "3", "4", "5"}) workspace.issues.push_back(issue(id));
    const auto queue = workspace.queue();
    // The count and the label include the issues that aren't shown: 5 in all, 3 as rows, 2 in the
    // overflow line.
    EXPECT_EQ(queue.totalCount, 5u);
    EXPECT_EQ(queue.label, "Needs Attention \u00B7 5");
    // The last visible row has no divider, even with more issues hidden behind it.
    EXPECT_EQ(kindsAndDividers(queue), (std::vector<std::string>{"1 /", "2 /", "3"}));
    EXPECT_EQ(queue.hiddenIssueCount, 2u);
    EXPECT_EQ(queue.overflowText, "+ 2 more");

    workspace.issues.erase(workspace.issues.begin() + 3, workspace.issues.end());
    EXPECT_EQ(workspace.queue().overflowText, "") << "three issues need no overflow line";
}

// File access and credentials each take one row however many clients or findings they cover. In
// the last case two blocked clients, one conflict, two findings and one issue make 4, not 6. A
// conflict's id joins the server name and the lower-case incoming client with \\x1F; that escape
// ends there only because the next letter, o, is no hex digit.
TEST(AttentionQueueContent, RowsComeInTheirOrderWithDividersBetween) {
    SecurityAuditReport twoFindings;
    twoFindings.findings = {finding("A", "x.json"), finding("B", "x.json")};
    const struct {
        const char* name;
        Workspace workspace;
        std::vector<std::string> rows;
        std::size_t total;
    } cases[] = {
        {"nothing", {}, {}, 0},
        {"a report without findings counts nothing", {.report = SecurityAuditReport{}}, {}, 0},
        {"file access alone", {.blocked = {"Cursor"}}, {"fileAccess"}, 1},
        {"file access and one issue", {.blocked = {"Cursor"}, .issues = {issue("i")}}, {"fileAccess /", "i"}, 2},
        {"every kind",
         {.blocked = {"Cursor", "Claude Desktop"}, .report = twoFindings, .conflicts = {conflict({"Cursor"})},
          .issues = {issue("i")}},
         {"fileAccess /", "github\x1Fopenai codex /", "credentials /", "i"}, 4},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto queue = row.workspace.queue();
        EXPECT_EQ(kindsAndDividers(queue), row.rows);
        EXPECT_EQ(queue.totalCount, row.total);
    }
}

TEST(AttentionQueueContent, EachRowSaysWhatNeedsTheUser) {
    SecurityAuditReport oneFinding;
    oneFinding.findings = {finding("TOKEN", "mcp.json")};
    Workspace workspace{.blocked = {"Cursor", "Claude Desktop", "Claude Code"}, .report = oneFinding};
    // The rows are taken by value, so they outlast the temporary queue, and the later push_back
    // doesn't change them.
    const auto rows = workspace.queue().rows;
    // All three blocked clients are named, in the order given, unlike the audit detail, which
    // stops at two.
    EXPECT_EQ(rows[0].detail,
              "Velmo can't read Cursor, Claude Desktop, Claude Code's config. Fix the file's permissions, then refresh.");
    EXPECT_EQ(rows[0].actionTitle, "Open Folder");
    EXPECT_EQ(rows[1].title, "1 plaintext credential in client configs");
    EXPECT_TRUE(rows[1].prominent);
    // The second finding changes the title of the existing row from singular to plural; it adds no
    // row.
    workspace.report->findings.push_back(finding("OTHER", "mcp.json"));
    EXPECT_EQ(workspace.queue().rows[1].title, "2 plaintext credentials in client configs");
}

// A queue with rows quotes the sentence that the empty one states outright.
TEST(AttentionQueueContent, TheFooterSaysWhatAnEmptyQueueMeans) {
    EXPECT_EQ(Workspace{}.queue().footer, "Nothing needs you. Velmo is watching.");
    EXPECT_EQ(Workspace{.issues = {issue("i")}}.queue().footer,
              "When this queue is empty: \u201CNothing needs you. Velmo is watching.\u201D");
}

// A client target is an id: it is looked up among the listed clients, and the name found there is
// passed to the drift lookup. An unlisted id or a client without drift keeps \"Detail i\". Only
// the pending sync takes the interactive tint.
TEST(AttentionQueueContent, IssueRowsTakeTheirColourAndActionFromTheTarget) {
    AgentClient cursor;
    cursor.name = "Cursor";
    AgentClient codex;
    codex.name = "OpenAI Codex";
    const struct {
        const char* name;
        WorkspaceIssueTarget target;
        Content::RowTint tint;
        const char* action;
        const char* detail;
    } rows[] = {
        {"server", WorkspaceIssueTarget::server(UUID::generate()), Content::RowTint::warning, "Open", "Detail i"},
        {"client with drift", WorkspaceIssueTarget::client(cursor.id()), Content::RowTint::warning, "Review & Sync",
         "2 servers changed outside Velmo"},
        {"client without drift", WorkspaceIssueTarget::client(codex.id()), Content::RowTint::warning,
         "Review & Sync", "Detail i"},
        {"client no longer listed", WorkspaceIssueTarget::client(UUID::generate()), Content::RowTint::warning,
         "Review & Sync", "Detail i"},
        {"discovery", WorkspaceIssueTarget::discovery(), Content::RowTint::warning, "Scan Again", "Detail i"},
        {"pending sync", WorkspaceIssueTarget::pendingSync(), Content::RowTint::interactive, "Sync Clients",
         "Detail i"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Workspace workspace{.issues = {issue("i", row.target)}, .clients = {cursor, codex}};
        // at(0) throws on an empty queue, which fails the test, where [0] would be undefined
        // behaviour. The copy outlives the temporary queue.
        const auto shown = workspace.queue().rows.at(0);
        EXPECT_EQ(shown.tint, row.tint);
        EXPECT_EQ(shown.actionTitle, row.action);
        EXPECT_EQ(shown.detail, row.detail);
    }
}

// Using the incoming definition needs one to exist and the workspace to be idle; keeping the
// current one needs only the latter. With no existing clients the text says \"the current
// definition\" in place of a list of names.
TEST(AttentionQueueContent, ConflictRowsOfferBothDefinitions) {
    const struct {
        const char* name;
        ConfigurationConflict conflict;
        bool busy;
        const char* detail;
        bool useEnabled;
        bool keepEnabled;
    } rows[] = {
        {"two clients", conflict({"Claude Desktop", "Cursor"}), false,
         "Using Claude Desktop, Cursor; OpenAI Codex definitions differ.", true, true},
        {"no existing clients", conflict({}), false, "Using the current definition; OpenAI Codex definitions differ.",
         true, true},
        {"no incoming definition", conflict({"Cursor"}, false), false,
         "Using Cursor; OpenAI Codex definitions differ.", false, true},
        {"while busy", conflict({"Cursor"}), true, "Using Cursor; OpenAI Codex definitions differ.", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto shown = Workspace{.conflicts = {row.conflict}, .busy = row.busy}.queue().rows.at(0);
        EXPECT_EQ(shown.title, "github differs between clients");
        EXPECT_EQ(shown.detail, row.detail);
        EXPECT_EQ(shown.actionTitle, "Use OpenAI Codex");
        EXPECT_EQ(shown.actionAccessibleName, "Use OpenAI Codex definition for github");
        EXPECT_EQ(shown.secondaryAccessibleName, "Keep current definition for github");
        EXPECT_EQ(shown.actionEnabled, row.useEnabled);
        EXPECT_EQ(shown.secondaryActionEnabled, row.keepEnabled);
    }
}

} // namespace
} // namespace velmo
