/*
 * Checks how a page's width decides where its inspector goes and how wide the sidebar is. A table
 * feeds a section, the user's toggle and a page width to the placement function and compares the
 * answer: beside, overlaid or hidden. A second test holds the pane data against the set of
 * sections whose inspector can be toggled. The functions under test are static and the tests share
 * no state, so their order is free.
 */
#include "ui/shell/PageLayoutContent.h"

#include <gtest/gtest.h>
#include <string>

namespace velmo {
namespace {

TEST(PageLayoutContent, TheInspectorYieldsWhenThePanesDoNotFit) {
    using enum PageLayoutContent::InspectorPlacement;
    // Servers and clients are tested at the last width that fits and one point below it. Servers
    // fit at 620 + 1 + 318 = 939 and not at 938. Clients fit at 851; at 850 their inspector hides
    // until it is asked for, and then it is overlaid.
    const struct {
        const char* description;
        AppSection section;
        bool showInspector;
        double pageWidth;
        PageLayoutContent::InspectorPlacement placement;
    } rows[] = {
        {"servers, room for both", AppSection::servers, true, 620 + 1 + 318, beside},
        {"servers, hidden by the user", AppSection::servers, false, 620 + 1 + 318, hidden},
        {"servers, a point short", AppSection::servers, true, 620 + 1 + 317, overlaid},
        {"servers in a 960 window", AppSection::servers, false, 960 - 196 - 1, hidden},
        {"clients always show theirs", AppSection::clients, false, 540 + 1 + 310, beside},
        {"clients, yielded", AppSection::clients, false, 540 + 1 + 309, hidden},
        {"clients, yielded and asked for", AppSection::clients, true, 540 + 1 + 309, overlaid},
        {"keys, yielded", AppSection::secrets, false, 800, hidden},
        {"skills, room", AppSection::skills, true, 560 + 1 + 330, beside},
        {"prompts, crowded", AppSection::prompts, true, 800, overlaid},
        {"a page without an inspector", AppSection::overview, true, 400, hidden},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(PageLayoutContent::inspectorPlacement(row.section, row.showInspector, row.pageWidth), row.placement);
    }
    EXPECT_TRUE(PageLayoutContent::panesFit(AppSection::settings, 0));
}

TEST(PageLayoutContent, ThePagesWithAToggledInspectorAreTheInspectorSections) {
    // Walks the numeric values from 0 up to settings, so a section declared after settings would
    // go untested here.
    for (int index = 0; index <= static_cast<int>(AppSection::settings); ++index) {
        const auto section = static_cast<AppSection>(index);
        SCOPED_TRACE(std::string(rawValue(section)));
        const auto panes = PageLayoutContent::panes(section);
        const bool toggled = panes && !panes->inspectorAlwaysShown;
        EXPECT_EQ(toggled, AppSections::inspectorSections().contains(section));
        // With the toggle off, an inspector may show only where the panes say it is permanent.
        EXPECT_EQ(PageLayoutContent::showsInspector(section, false), panes && panes->inspectorAlwaysShown);
    }
}

TEST(PageLayoutContent, TheSidebarWidensAt1080) {
    // The half point at 1079.5 catches a width that is rounded up before it is compared with 1080.
    EXPECT_EQ(PageLayoutContent::sidebarWidth(960), 196);
    EXPECT_EQ(PageLayoutContent::sidebarWidth(1079.5), 196);
    EXPECT_EQ(PageLayoutContent::sidebarWidth(1080), 224);
}

} // namespace
} // namespace velmo
