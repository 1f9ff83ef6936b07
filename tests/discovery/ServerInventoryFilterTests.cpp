/*
 * Checks how a server's active flag, its health and the list of client names combine into one
 * readiness state, and how the filters treat that state. A second test checks the sentence that
 * tells what a server is for, built from its name and summary. Everything is made in memory, so
 * the tests share no state and may run in either order.
 */
#include "discovery/ServerInventoryFilter.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(ServerInventoryFilter, ReadyNeedsActiveHealthyAndAClient) {
    MCPServer server;
    server.isActive = true;
    server.health = HealthState::healthy;
    EXPECT_EQ(readiness(server, {}), ServerReadinessState::notReady);
    EXPECT_EQ(readiness(server, {"Cursor"}), ServerReadinessState::ready);
    server.health = HealthState::warning;
    EXPECT_EQ(readiness(server, {"Cursor"}), ServerReadinessState::notReady);
    // Health is restored first, so only the cleared active flag can explain the next result.
    server.health = HealthState::healthy;
    server.isActive = false;
    EXPECT_EQ(readiness(server, {"Cursor"}), ServerReadinessState::notReady);

    EXPECT_TRUE(includes(ServerInventoryFilter::all, ServerReadinessState::notReady));
    EXPECT_TRUE(includes(ServerInventoryFilter::notReady, ServerReadinessState::notReady));
    EXPECT_FALSE(includes(ServerInventoryFilter::ready, ServerReadinessState::notReady));
    EXPECT_EQ(rawValue(ServerInventoryFilter::notReady), "Not ready");
    EXPECT_FALSE(fromRawValue<ServerInventoryFilter>("ready"));
}

TEST(MCPServer, DescribesWhatAServerIsFor) {
    struct Case { const char* name; const char* summary; const char* description; };
    // The first row shows a recognised name winning over a custom summary. The "Files" rows show
    // an ordinary summary used as it stands, while the two stock texts and an empty one give way
    // to the sentence built from the name.
    const Case cases[] = {
        {"My-GitHub-Tools", "Custom summary", "Work with GitHub repositories, issues, and pull requests"},
        {"Stitch-Supabase", "", "Use Stitch tools from your connected AI apps"},
        {"openai-developer-docs", "", "Search and reference OpenAI developer documentation"},
        {"node_repl", "", "Run Node.js code in a short-lived REPL"},
        {"Files", "Reads files", "Reads files"},
        {"Files", "Local definition", "Use Files tools from your connected AI apps"},
        {"Files", "Imported from Cursor", "Use Files tools from your connected AI apps"},
        {"Files", "", "Use Files tools from your connected AI apps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MCPServer server;
        server.name = c.name;
        server.summary = c.summary;
        EXPECT_EQ(server.purposeDescription(), c.description);
    }
}

} // namespace
} // namespace velmo
