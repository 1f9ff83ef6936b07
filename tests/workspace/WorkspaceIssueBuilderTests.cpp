/*
 * Checks how server health, client sync states and discovery warnings turn into workspace issues.
 * The helpers make one server or client row with a fixed ID, and the local build function hands
 * the rows to WorkspaceIssueBuilder together with a small classifier that may supply a server's
 * title. Tests of the filter count the issues, while tests of the wording compare whole issues or
 * single fields. The issue for a server stored in two files comes from a separate function that
 * takes no rows.
 */
#include "workspace/WorkspaceIssueBuilder.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// The parse result is dereferenced at start-up, before a test runs, so both literals must remain
// valid UUIDs.
const auto serverID = *UUID::parse("11111111-2222-3333-4444-555555555555");
// Written in lower case on purpose of comparison: the issue id further down holds the same UUID in
// upper case, which the digits of serverID could not show.
const auto clientID = *UUID::parse("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");

MCPServer server(HealthState health, bool isActive = true)
{
    // healthDetail is not filled in here; a test that needs a detail sets it on the returned row.
    MCPServer row(serverID);
    row.name = "github";
    row.health = health;
    row.isActive = isActive;
    return row;
}

AgentClient client(ClientSyncState syncState)
{
    AgentClient row(clientID);
    row.name = "Cursor";
    row.syncState = syncState;
    return row;
}

// A classifier that knows only missing credentials, the way the MCP runtime
// reports them for a failed check.
std::optional<std::string> missingCredentialHeadline(const MCPServer& row)
{
    // The detail is optional, so it is tested before find is called on it. The returned text
    // becomes the whole title, which is why the server's name is put into it.
    if (row.healthDetail && row.healthDetail->find("API key") != std::string::npos)
        return row.name + " needs an API key";
    // With no headline the title falls back to the health state, as in "github is offline".
    return std::nullopt;
}

std::vector<WorkspaceIssue> build(const std::vector<MCPServer>& servers, const std::vector<AgentClient>& clients,
                                  const std::vector<std::string>& warnings)
{
    // Fixes the classifier for most tests; a test that needs a different one, or none, calls
    // WorkspaceIssueBuilder::build directly.
    return WorkspaceIssueBuilder::build(servers, clients, warnings, missingCredentialHeadline);
}

TEST(WorkspaceIssueBuilderTests, emptyInputsGiveNoIssues)
{
    EXPECT_TRUE(build({}, {}, {}).empty());
}

TEST(WorkspaceIssueBuilderTests, onlyActiveServersInWarningOrOfflineYieldIssues)
{
    struct Row {
        const char* description;
        MCPServer server;
        bool yieldsIssue;
    };
    // Offline and warning appear twice, the second time with isActive false, so that the flag
    // alone decides between one issue and none.
    const Row rows[] = {
        {"active offline", server(HealthState::offline), true},
        {"active warning", server(HealthState::warning), true},
        {"active healthy", server(HealthState::healthy), false},
        {"active unchecked", server(HealthState::unchecked), false},
        {"inactive offline", server(HealthState::offline, false), false},
        {"inactive warning", server(HealthState::warning, false), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(build({row.server}, {}, {}).size(), row.yieldsIssue ? 1u : 0u);
    }
}

TEST(WorkspaceIssueBuilderTests, offlineServerIssue)
{
    auto row = server(HealthState::offline);
    row.healthDetail = "Process exited with status 1.";
    const auto issues = build({row}, {}, {});
    // Ends the test on a wrong count, because issues[0] on an empty vector would be undefined
    // behavior.
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0], (WorkspaceIssue{
                             .id = "server-11111111-2222-3333-4444-555555555555",
                             .title = "github is offline",
                             .detail = "Process exited with status 1.",
                             .symbol = "xmark.circle.fill",
                             .category = "MCP Server",
                             .actionTitle = "Open MCP Server",
                             .target = WorkspaceIssueTarget::server(serverID),
                         }));
}

TEST(WorkspaceIssueBuilderTests, failureKindGivesTheTitle)
{
    auto row = server(HealthState::offline);
    // Contains "API key", the text the classifier searches for, so the first call below gets its
    // headline although the health state is still offline.
    row.healthDetail = "Missing API key GITHUB_TOKEN";
    EXPECT_EQ(build({row}, {}, {}).at(0).title, "github needs an API key");
    EXPECT_EQ(WorkspaceIssueBuilder::build({row}, {}, {}, nullptr).at(0).title, "github is offline")
        << "without a classifier the health state names it";
}

TEST(WorkspaceIssueBuilderTests, warningServerWithoutDetail)
{
    const auto issue = build({server(HealthState::warning)}, {}, {}).at(0);
    EXPECT_EQ(issue.title, "github needs attention");
    EXPECT_EQ(issue.detail, "Review the latest MCP health check before using this server.");
    EXPECT_EQ(issue.symbol, "exclamationmark.triangle.fill");

    // A detail that is set is passed on as it is, even when empty; the general sentence above is
    // used only when there is none.
    auto withEmptyDetail = server(HealthState::warning);
    withEmptyDetail.healthDetail = "";
    EXPECT_EQ(build({withEmptyDetail}, {}, {}).at(0).detail, "");
}

TEST(WorkspaceIssueBuilderTests, onlyDriftedClientsYieldIssues)
{
    // Walks through all the states instead of a fixed list, so a state added to the enum is also
    // expected to give no issue until this test says otherwise.
    for (const auto state : allCases<ClientSyncState>()) {
        SCOPED_TRACE(std::string(rawValue(state)));
        EXPECT_EQ(build({}, {client(state)}, {}).size(), state == ClientSyncState::drifted ? 1u : 0u);
    }
    EXPECT_EQ(build({}, {client(ClientSyncState::drifted)}, {}).at(0),
              (WorkspaceIssue{
                  .id = "client-AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE",
                  .title = "Cursor has local changes",
                  .detail = "Review the detected configuration drift before synchronizing this client.",
                  .symbol = "arrow.triangle.2.circlepath",
                  .category = "MCP Client",
                  .actionTitle = "Review MCP Client",
                  .target = WorkspaceIssueTarget::client(clientID),
              }));
}

TEST(WorkspaceIssueBuilderTests, identicalDiscoveryWarningsStayApart)
{
    const auto issues = build({}, {}, {"Cursor config is not valid JSON", "Cursor config is not valid JSON"});
    ASSERT_EQ(issues.size(), 2u);
    // The position in the warnings list is part of the id. Two equal texts thus get discovery-0
    // and discovery-1 and are neither merged nor given the same id.
    EXPECT_EQ(issues[0].id, "discovery-0-Cursor config is not valid JSON");
    EXPECT_EQ(issues[1].id, "discovery-1-Cursor config is not valid JSON");
    EXPECT_EQ(issues[1], (WorkspaceIssue{
                             .id = "discovery-1-Cursor config is not valid JSON",
                             .title = "Discovery needs attention",
                             .detail = "Cursor config is not valid JSON",
                             .symbol = "exclamationmark.triangle.fill",
                             .category = "Discovery",
                             .actionTitle = "Scan Again",
                             .target = WorkspaceIssueTarget::discovery(),
                         }));
}

TEST(WorkspaceIssueBuilderTests, groupsComeServersThenClientsThenDiscovery)
{
    // One row per group is enough to show the order, since each target kind names the group its
    // issue came from.
    const auto issues =
        build({server(HealthState::offline)}, {client(ClientSyncState::drifted)}, {"Could not read ~/.gemini"});
    ASSERT_EQ(issues.size(), 3u);
    EXPECT_EQ(issues[0].target.kind(), WorkspaceIssueTarget::Kind::server);
    EXPECT_EQ(issues[1].target.kind(), WorkspaceIssueTarget::Kind::client);
    EXPECT_EQ(issues[2].target.kind(), WorkspaceIssueTarget::Kind::discovery);

    // The builder returned three issues and none for a pending sync; that one is made by its own
    // factory function and put in front here, which gives four.
    std::vector<WorkspaceIssue> storeList{WorkspaceIssue::pendingSync()};
    storeList.insert(storeList.end(), issues.begin(), issues.end());
    EXPECT_EQ(storeList.size(), 4u);
    EXPECT_EQ(storeList[0].id, "pending-sync");
    EXPECT_EQ(storeList[0].target, WorkspaceIssueTarget::pendingSync());
    EXPECT_EQ(storeList[0].title, "New changes are not in your MCP Clients yet");
}

TEST(WorkspaceIssueBuilderTests, inputOrderIsKeptWithinAGroup)
{
    // The input order differs from both other likely orders: zeta comes after alpha by name, and
    // its ID starting with 1 comes after the one starting with 0. Sorting by either would swap the
    // two titles.
    auto first = server(HealthState::offline);
    first.name = "zeta";
    MCPServer second(*UUID::parse("00000000-0000-0000-0000-000000000001"));
    second.name = "alpha";
    // isActive is not set on this row, so the test also relies on a new MCPServer being active by
    // default.
    second.health = HealthState::warning;
    const auto issues = build({first, second}, {}, {});
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].title, "zeta is offline");
    EXPECT_EQ(issues[1].title, "alpha needs attention");
}

TEST(WorkspaceIssueBuilderTests, aServerFileSetAsideSaysWhichFileIsUsedAndOpensTheServer)
{
    // The third value is the file that stays in use and the fourth the one set aside. The issue id
    // is built from the fourth, while the target is the server itself.
    const auto issue =
        WorkspaceIssueBuilder::duplicateServerFileIssue({serverID, "srv9", "srv9.json", "srv9-x.json"});
    EXPECT_EQ(issue, (WorkspaceIssue{
                         .id = "server-file-srv9-x.json",
                         .title = "srv9 is stored twice",
                         .detail = "servers/srv9-x.json holds the same server as servers/srv9.json. Velmo uses "
                                   "servers/srv9.json and removes the other file at the next save.",
                         .symbol = "exclamationmark.triangle.fill",
                         .category = "MCP Server",
                         .actionTitle = "Open MCP Server",
                         .target = WorkspaceIssueTarget::server(serverID),
                     }));
}

} // namespace
} // namespace velmo
