/*
 * Pins the fixed texts of the inventory enums and a few value rules of server and client rows.
 * rawValue and fromRawValue are checked as inverse lookups, and the JSON coding of HealthState
 * goes through the same titles, so renaming one also changes what stored data must contain. The
 * remaining tests cover how a command is composed for display and why two separately built rows
 * differ. The tests share no state and need no order.
 */
#include "workspace/AgentClient.h"
#include "workspace/AppSection.h"
#include "workspace/InventoryStates.h"
#include "workspace/MCPServer.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(AppSectionTests, sectionsInSidebarOrderWithTitlesAndSymbols)
{
    struct Row {
        AppSection section;
        const char* title;
        const char* symbol;
    };
    const Row rows[] = {
        {AppSection::overview, "Overview", "square.grid.2x2"},
        {AppSection::servers, "MCP Servers", "server.rack"},
        {AppSection::clients, "MCP Clients", "macbook.and.iphone"},
        {AppSection::secrets, "API Keys", "key.fill"},
        {AppSection::audit, "Security Audit", "checkmark.shield"},
        {AppSection::skills, "Skills", "lightbulb.max"},
        {AppSection::prompts, "Prompts", "text.bubble.fill"},
        {AppSection::hotkeys, "Hotkeys", "keyboard"},
        {AppSection::instructions, "Instructions", "doc.text"},
        {AppSection::activity, "Activity", "chart.bar.xaxis"},
        {AppSection::profiles, "Profiles", "person.2"},
        {AppSection::settings, "Settings", "gearshape"},
    };
    const auto sections = allCases<AppSection>();
    // Has to stop the test on a mismatch, because the loop indexes rows by position in sections
    // and a longer section list would read past the table.
    ASSERT_EQ(sections.size(), std::size(rows));
    for (std::size_t index = 0; index < sections.size(); ++index) {
        SCOPED_TRACE(rows[index].title);
        EXPECT_EQ(sections[index], rows[index].section);
        EXPECT_EQ(rawValue(rows[index].section), rows[index].title);
        EXPECT_EQ(AppSections::symbol(rows[index].section), rows[index].symbol);
        EXPECT_EQ(fromRawValue<AppSection>(rows[index].title), rows[index].section);
    }
}

TEST(AppSectionTests, onlyTheExactTitleNamesASection)
{
    // Lookup is case sensitive and knows titles only: the enumerator secrets is found as "API
    // Keys", so neither "api keys" nor the enumerator's own name matches. Failure is an empty
    // optional, with no fallback section.
    EXPECT_EQ(fromRawValue<AppSection>("api keys"), std::nullopt);
    EXPECT_EQ(fromRawValue<AppSection>("secrets"), std::nullopt);
    EXPECT_EQ(fromRawValue<AppSection>(""), std::nullopt);
}

TEST(AppSectionTests, inspectorSections)
{
    EXPECT_EQ(AppSections::inspectorSections(),
              (std::set<AppSection>{AppSection::servers, AppSection::skills, AppSection::prompts}));
}

TEST(InventoryStateTests, textsConvertBackExactly)
{
    EXPECT_EQ(fromRawValue<HealthState>("Needs attention"), HealthState::warning);
    EXPECT_EQ(fromRawValue<HealthState>("Not checked"), HealthState::unchecked);
    EXPECT_EQ(fromRawValue<HealthState>("healthy"), std::nullopt);
    EXPECT_EQ(rawValue(ServerHealthCheckPhase::keychainAccess), "Accessing Keychain");
    EXPECT_EQ(rawValue(ClientConnectionState::notInstalled), "Not found");
    EXPECT_EQ(rawValue(ClientSyncState::drifted), "Changes detected");
    EXPECT_EQ(rawValue(DeploymentStatus::conflict), "Needs review");
    // Compares order as well as content. The length of a std::array is part of its type, so adding
    // a feed breaks the build here until the list is extended.
    EXPECT_EQ(allCases<WorkspaceActivityFeed>(),
              (std::array{WorkspaceActivityFeed::issues, WorkspaceActivityFeed::configuration,
                          WorkspaceActivityFeed::routedCalls}));
    EXPECT_EQ(rawValue(WorkspaceActivityFeed::routedCalls), "Routed calls");
}

TEST(InventoryStateTests, healthStateIsStoredAsItsTitle)
{
    EXPECT_EQ(JSONCoding<HealthState>::encode(HealthState::offline, JSONEncoder{}), "Offline");
    EXPECT_EQ(JSONCoding<HealthState>::decode("Healthy", JSONDecoder{}), HealthState::healthy);
    EXPECT_THROW(JSONCoding<HealthState>::decode("Online", JSONDecoder{}), DecodingError);
    // A value of the wrong JSON type must surface as the same DecodingError as an unknown text, so
    // one handler covers both.
    EXPECT_THROW(JSONCoding<HealthState>::decode(1, JSONDecoder{}), DecodingError);
}

TEST(MCPServerTests, shownCommandIsTheCommandLineOrTheURL)
{
    EXPECT_EQ(MCPServer::displayCommand("npx", {"-y", "pkg"}, std::nullopt), "npx -y pkg");
    EXPECT_EQ(MCPServer::displayCommand("uvx", {}, std::nullopt), "uvx");
    // The URL is shown when the command is empty; with neither, the result is an empty string and
    // not a placeholder.
    EXPECT_EQ(MCPServer::displayCommand("", {}, std::string("https://mcp.example.com/mcp")),
              "https://mcp.example.com/mcp");
    EXPECT_EQ(MCPServer::displayCommand("", {}, std::nullopt), "");
}

TEST(MCPServerTests, rowsOfTwoDiscoveryRunsDiffer)
{
    MCPServer first;
    MCPServer second;
    first.name = second.name = "fetch";
    // Equality covers the id, which each default construction makes anew, so equal names are not
    // enough. The copy below keeps its id and stays equal.
    EXPECT_NE(first, second) << "fresh ids";
    EXPECT_EQ(MCPServer(first), first);
    EXPECT_EQ(first.workingDirectory, "Inherited");
    EXPECT_EQ(first.health, HealthState::unchecked);

    AgentClient client;
    EXPECT_NE(client, AgentClient());
}

} // namespace
} // namespace velmo
