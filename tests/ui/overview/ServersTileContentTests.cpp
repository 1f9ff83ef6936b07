/*
 * Checks how a list of servers becomes a small bar chart with help texts and a footnote. The bars
 * are made first, which picks, orders and classifies the servers; heights, help texts, the healthy
 * count and the footnote are then read from those bars and not from the servers. A server that
 * gets no bar is therefore missing from the count and the footnote too.
 */
#include "ui/overview/ServersTileContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = ServersTileContent;

// Leaving out the startup means that no time was measured, which differs from a startup of 0 ms.
MCPServer server(std::string name, HealthState health, std::optional<std::int64_t> startup = {}, bool active = true) {
    MCPServer row;
    row.name = std::move(name);
    row.health = health;
    row.startupMilliseconds = startup;
    row.isActive = active;
    return row;
}

// Each height needs the whole list of bars as well as its own bar, because the scale depends on
// the slowest one.
std::vector<double> heights(const std::vector<MCPServer>& servers) {
    const auto bars = Content::bars(servers);
    std::vector<double> result;
    for (const auto& bar : bars) result.push_back(Content::barHeight(bar, bars));
    return result;
}

// The slowest startup gets 40 and half of it gets 29, both for 500 of 1000 ms and for 1500 of 3000
// ms. Without a usable scale or a time the bar is 22. Unchecked and disabled servers have heights
// of their own, 16 and 10, whatever their startup.
TEST(ServersTileContent, BarHeightsFollowTheSlowestStartup) {
    const struct {
        const char* name;
        std::vector<MCPServer> servers;
        std::vector<double> heights;
    } rows[] = {
        {"500 and 1000 ms", {server("a", HealthState::healthy, 500), server("b", HealthState::healthy, 1000)}, {29, 40}},
        {"0 and 0 ms: no scale", {server("a", HealthState::healthy, 0), server("b", HealthState::healthy, 0)}, {22, 22}},
        {"no startup time", {server("a", HealthState::healthy)}, {22}},
        // The unchecked server's 3000 ms is still the reference of the others.
        {"unchecked, off", {server("a", HealthState::unchecked, 3000), server("b", HealthState::healthy, 1500),
                            server("c", HealthState::healthy, 100, false)},
         {16, 29, 10}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(heights(row.servers), row.heights);
    }
}

// A startup of 1499 ms is healthy and 1500 ms is slow. Warning and offline share one wording, and
// being disabled outranks both health and startup time.
TEST(ServersTileContent, KindsHelpTextsAndTheHeadline) {
    const std::vector<MCPServer> servers{
        server("fast", HealthState::healthy, 1499),    server("slow", HealthState::healthy, 1500),
        server("warned", HealthState::warning),        server("down", HealthState::offline),
        server("new", HealthState::unchecked),         server("paused", HealthState::healthy, 10, false),
    };
    const auto bars = Content::bars(servers);
    std::vector<std::string> help;
    for (const auto& bar : bars) help.push_back(Content::barHelp(bar));
    EXPECT_EQ(help, (std::vector<std::string>{
                        "fast \u00B7 healthy \u00B7 1499 ms startup", "slow \u00B7 slow startup \u00B7 1500 ms",
                        "warned \u00B7 failing its health check", "down \u00B7 failing its health check",
                        "new \u00B7 not checked yet", "paused \u00B7 disabled"}));
    EXPECT_EQ(Content::healthyCount(bars), 1u) << "a slow server is not counted healthy";
    // The first "slow" is the server's name and the second is the kind.
    EXPECT_EQ(Content::footnote(bars), "slow slow \u00B7 warned, down failing \u00B7 1 unchecked \u00B7 paused off");
}

TEST(ServersTileContent, TwentyServersShowFourteenBarsActiveFirst) {
    std::vector<MCPServer> servers;
    // Every fourth server from s0 on is off, which makes 5 off and 15 active. As s0 is off, the
    // first bar is s1.
    for (int index = 0; index < 20; ++index)
        servers.push_back(server("s" + std::to_string(index), HealthState::healthy, {}, index % 4 != 0));
    const auto bars = Content::bars(servers);
    ASSERT_EQ(bars.size(), 14u);
    EXPECT_EQ(bars.front().name, "s1");
    for (const auto& bar : bars) EXPECT_EQ(bar.kind, Content::BarKind::healthy) << "the 15 active fill the chart";
    EXPECT_EQ(Content::healthyCount(bars), 14u);
    // The disabled servers got no bar, so the footnote does not mention them.
    EXPECT_EQ(Content::footnote(bars), "");
    EXPECT_TRUE(Content::bars({}).empty());
}

// The third slow server, c, is left out without a hint. Unchecked servers appear only as a number,
// and the groups come in the order slow, failing, unchecked, off.
TEST(ServersTileContent, FootnoteNamesTheFirstTwoOfEachKind) {
    const std::vector<MCPServer> servers{
        server("a", HealthState::healthy, 2000), server("b", HealthState::healthy, 2000),
        server("c", HealthState::healthy, 2000), server("d", HealthState::offline),
        server("u1", HealthState::unchecked),    server("u2", HealthState::unchecked),
        server("e", HealthState::healthy, {}, false),
    };
    EXPECT_EQ(Content::footnote(Content::bars(servers)), "a, b slow \u00B7 d failing \u00B7 2 unchecked \u00B7 e off");
}

} // namespace
} // namespace velmo
