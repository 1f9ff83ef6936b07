/*
 * Checks the texts of a server's tool list: title, row limit, counts, empty state and the wording
 * of each row. The functions are fed plain MCPTool and MCPServer values, so no connection or store
 * takes part. Two helpers build those values, and tables pair each input with its expected
 * wording. The title and counts describe the whole list, while the row limit affects how many
 * tools are shown and whether a note appears.
 */
#include "ui/servers/ServerToolsContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Tools = ServerToolsContent;

// The first tools up to the given number are enabled and the rest are disabled. Keep enabled no
// larger than count: the table test subtracts the two as unsigned numbers, so a larger value would
// wrap around.
std::vector<MCPTool> tools(std::size_t count, std::size_t enabled) {
    std::vector<MCPTool> list;
    for (std::size_t index = 0; index < count; ++index) {
        MCPTool tool;
        tool.name = "tool_" + std::to_string(index);
        tool.enabled = index < enabled;
        list.push_back(tool);
    }
    return list;
}

TEST(ServerToolsContent, CountsCoverEveryToolWhileFortyRowsShow) {
    // The rows with 40 and 41 tools sit on either side of the limit: 40 still show in full without
    // a note, while 41 show 40 and gain one. An empty note in the table stands for no note.
    const struct {
        std::size_t total;
        std::size_t enabled;
        const char* title;
        std::size_t shown;
        const char* note;
    } rows[] = {
        {0, 0, "Tools", 0, ""},
        {1, 1, "1 tool", 1, ""},
        {2, 0, "2 tools", 2, ""},
        {40, 40, "40 tools", 40, ""},
        {41, 41, "41 tools", 40, "Showing 40 of 41 tools."},
        {50, 45, "50 tools", 40, "Showing 40 of 50 tools."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.total);
        const auto list = tools(row.total, row.enabled);
        EXPECT_EQ(Tools::groupTitle(list.size()), row.title);
        EXPECT_EQ(Tools::shownCount(list.size()), row.shown);
        EXPECT_EQ(Tools::limitNote(list.size()).value_or(""), row.note);
        // Counting takes the full list, not the visible part. With 50 tools and 45 enabled the
        // result must be 45 and 5; counting the 40 visible rows would give 40 and 0.
        const auto counts = Tools::counts(list);
        EXPECT_EQ(counts.enabled, row.enabled);
        EXPECT_EQ(counts.disabled, row.total - row.enabled);
    }
}

TEST(ServerToolsContent, TheEmptyStateSaysWhyThereAreNoTools) {
    // A default time point is enough for a checked server, since these cases depend on whether a
    // check time is present and not on when it was.
    const auto server = [](bool checked, HealthState health, std::int64_t clients) {
        MCPServer row;
        if (checked) row.lastCheckedAt = Dates::TimePoint{};
        row.health = health;
        row.assignedClients = clients;
        return row;
    };
    const char* unavailable =
        "Activation did not return a tool list. Review Connection in Overview, then use Retry above.";
    // Without a check time the health value has no influence: healthy, unchecked and offline all
    // give “Tools not loaded”, and the number of assigned clients picks the detail, including
    // “Client” or “Clients”. After a check the health decides: healthy means the server really
    // returned no tools, while the other three share one title and detail and differ in tone.
    const struct {
        const char* name;
        MCPServer server;
        const char* symbol;
        Tools::Tone tone;
        const char* title;
        std::string detail;
    } rows[] = {
        {"not checked, one client", server(false, HealthState::healthy, 1), "circle.dashed", Tools::Tone::tertiary,
         "Tools not loaded",
         "Configured in 1 MCP Client, but MCP Clients do not share their live tool schemas with Velmo. Use Activate "
         "above to verify and load them."},
        {"not checked, three clients", server(false, HealthState::unchecked, 3), "circle.dashed",
         Tools::Tone::tertiary, "Tools not loaded",
         "Configured in 3 MCP Clients, but MCP Clients do not share their live tool schemas with Velmo. Use Activate "
         "above to verify and load them."},
        {"not checked, no client", server(false, HealthState::offline, 0), "circle.dashed", Tools::Tone::tertiary,
         "Tools not loaded",
         "Use Activate above to verify this server, load its tools, and make it available to MCP Clients."},
        {"healthy", server(true, HealthState::healthy, 2), "tray", Tools::Tone::tertiary, "No tools reported",
         "The latest MCP connection succeeded, but this server returned no tools. Use Refresh above to check again."},
        {"warning", server(true, HealthState::warning, 0), "exclamationmark.triangle.fill", Tools::Tone::warning,
         "Tools unavailable", unavailable},
        {"offline", server(true, HealthState::offline, 0), "exclamationmark.triangle.fill", Tools::Tone::error,
         "Tools unavailable", unavailable},
        {"unchecked", server(true, HealthState::unchecked, 0), "exclamationmark.triangle.fill",
         Tools::Tone::tertiary, "Tools unavailable", unavailable},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto state = Tools::emptyState(row.server);
        EXPECT_EQ(state.symbol, row.symbol);
        EXPECT_EQ(state.tone, row.tone);
        EXPECT_EQ(state.title, row.title);
        EXPECT_EQ(state.detail, row.detail);
    }
}

TEST(ServerToolsContent, TheExplanationAndRowTextsFollowTheStore) {
    EXPECT_EQ(Tools::explanation(false),
              "Loaded from Velmo’s local cache. Check the connection to refresh this list.");
    EXPECT_EQ(Tools::explanation(true), "Choose which tools Velmo exposes in routed mode. Disabled tools are hidden "
                                        "from search and blocked when called.");
    // A new MCPTool counts as enabled, so the first set of expectations needs nothing but a name.
    MCPTool tool;
    tool.name = "query";
    auto texts = Tools::rowTexts(tool);
    EXPECT_EQ(texts.accessibilityLabel, "query, enabled");
    EXPECT_EQ(texts.switchLabel, "query availability");
    EXPECT_EQ(texts.switchValue, "Enabled");
    // The value tells the present state, while the hint and tooltip tell what flipping the switch
    // would do. An enabled tool therefore reads “Enabled” next to “Disable query”.
    EXPECT_EQ(texts.switchHint, "Disables this tool in routed mode");
    EXPECT_EQ(texts.tooltip, "Disable query");
    tool.enabled = false;
    // The texts are a snapshot of the tool, so they have to be built again after the flag changes.
    texts = Tools::rowTexts(tool);
    EXPECT_EQ(texts.accessibilityLabel, "query, disabled");
    EXPECT_EQ(texts.switchValue, "Disabled");
    EXPECT_EQ(texts.switchHint, "Enables this tool in routed mode");
    EXPECT_EQ(texts.tooltip, "Enable query");
}

} // namespace
} // namespace velmo
