/*
 * Compares pairs of server definitions that share a fixed id and differ only where a row changes
 * them, and checks which differences reach the summary text. A second test separates the id, built
 * from the lower-cased name and client, from full equality and hashing, which also see the
 * remaining members.
 */
#include "workspace/ConfigurationConflict.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

CanonicalMCPServer definition(const std::string& name)
{
    CanonicalMCPServer server;
    server.id = *UUID::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    server.name = name;
    server.command = "npx";
    server.arguments = {"-y", "pkg"};
    return server;
}

TEST(ConfigurationConflictTest, SummaryNamesTheStartingPartsThatDiffer)
{
    struct Case {
        const char* description;
        std::function<void(CanonicalMCPServer&)> change;
        const char* summary;
    };
    // Each change is applied to the incoming copy alone; the existing side stays as the helper
    // built it.
    const Case cases[] = {
        {"only names and clients", [](auto& s) { s.name = "other"; s.sourceClients = {"Cursor"}; },
         "definitions differ"},
        {"only enabled, which the summary does not compare", [](auto& s) { s.enabled = false; },
         "definitions differ"},
        {"command", [](auto& s) { s.command = "node"; }, "differs by command"},
        {"everything compared, in order",
         [](auto& s) {
             // Assigned in a different order from the expected text, so the summary must follow
             // its own fixed order, command first and environment last.
             s.environment = {{"A", "1"}};
             s.workingDirectory = "/w";
             s.transport = "streamable-http";
             s.url = "https://x";
             s.arguments = {"pkg", "-y"};
             s.command = "bunx";
         },
         "differs by command, arguments, url, transport, working directory, environment"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        auto incoming = definition("My Server");
        row.change(incoming);
        const ConfigurationConflict conflict{"My Server", {}, "Cursor", definition("My Server"), incoming};
        EXPECT_EQ(conflict.differenceSummary(), row.summary);
    }
    // With no incoming definition there is nothing to compare, so the field list is empty and the
    // summary falls back to its general wording.
    const ConfigurationConflict oneSided{"x", {}, "Cursor", definition("x"), std::nullopt};
    EXPECT_TRUE(oneSided.differingFields().empty());
    EXPECT_EQ(oneSided.differenceSummary(), "definitions differ");
}

TEST(ConfigurationConflictTest, IdentityIgnoresLetterCase)
{
    const ConfigurationConflict a{"GitHub", {"Cursor"}, "Claude Code", std::nullopt, std::nullopt};
    const ConfigurationConflict b{"github", {}, "CLAUDE CODE", definition("github"), std::nullopt};
    // The literal is split because a hex escape takes every hex digit after it: unsplit, the "c"
    // of "claude" would join \x1f.
    EXPECT_EQ(a.id(), "github\x1f" "claude code");
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
    EXPECT_NE(std::hash<ConfigurationConflict>{}(a), std::hash<ConfigurationConflict>{}(b));
}

} // namespace
} // namespace velmo
