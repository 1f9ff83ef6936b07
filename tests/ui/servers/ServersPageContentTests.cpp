/*
 * Checks the wording of the server count and of an empty filter result, and which overlay covers
 * the page for a given mix of scan state, scan summary and stored servers.
 */
#include "ui/servers/ServersPageContent.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Page = ServersPageContent;

TEST(ServersPageContent, CountsAndEmptyTitles) {
    EXPECT_EQ(Page::countText(0), "0 MCP servers");
    EXPECT_EQ(Page::countText(1), "1 MCP server");
    EXPECT_EQ(Page::countText(2), "2 MCP servers");
    EXPECT_EQ(Page::emptyFilteredTitle(ServerInventoryFilter::all), "No MCP servers match All");
    EXPECT_EQ(Page::emptyFilteredTitle(ServerInventoryFilter::notReady), "No MCP servers match Not ready");
}

TEST(ServersPageContent, TheOverlayShowsTheLoaderOnlyBeforeAScanHasCountedAnything) {
    const DiscoverySummary counted{.installedClients = 2};
    // During a scan the summary decides: an empty one gives the loader even when servers exist,
    // and a counted one gives no overlay even when none do. Without a scan the summary is
    // irrelevant to these rows, and the “no servers” overlay depends on hasServers alone.
    const struct {
        const char* name;
        bool discovering;
        DiscoverySummary summary;
        bool hasServers;
        Page::Overlay overlay;
    } rows[] = {
        {"first scan", true, {}, false, Page::Overlay::loading},
        {"a scan after one that found nothing", true, {}, true, Page::Overlay::loading},
        {"a scan after one that counted", true, counted, false, Page::Overlay::none},
        {"an empty store", false, counted, false, Page::Overlay::noServers},
        {"servers", false, {}, true, Page::Overlay::none},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Page::overlay(row.discovering, row.summary, row.hasServers), row.overlay);
    }
}

} // namespace
} // namespace velmo
