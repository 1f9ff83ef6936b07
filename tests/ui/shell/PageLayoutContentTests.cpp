#include "ui/shell/PageLayoutContent.h"

#include <gtest/gtest.h>
#include <string>

namespace velmo {
namespace {

TEST(PageLayoutContent, TheWindowMinimumFollowsThePageAndItsInspector) {
    const struct {
        AppSection section;
        double withInspector;
        double withoutInspector;
    } rows[] = {
        // 224 + 1 + 620 + 1 + 318: past 1080, so the sidebar is the wide one.
        {AppSection::servers, 1164, 960},
        // The clients and keys pages always show their inspector.
        {AppSection::clients, 196 + 1 + 540 + 1 + 310, 196 + 1 + 540 + 1 + 310},
        {AppSection::secrets, 196 + 1 + 560 + 1 + 310, 196 + 1 + 560 + 1 + 310},
        {AppSection::skills, 224 + 1 + 560 + 1 + 330, 960},
        {AppSection::prompts, 224 + 1 + 560 + 1 + 330, 960},
        {AppSection::overview, 960, 960},
        {AppSection::audit, 960, 960},
        {AppSection::hotkeys, 960, 960},
        {AppSection::instructions, 960, 960},
        {AppSection::activity, 960, 960},
        {AppSection::profiles, 960, 960},
        {AppSection::settings, 960, 960},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.section)));
        EXPECT_DOUBLE_EQ(PageLayoutContent::windowMinimumWidth(row.section, true), row.withInspector);
        EXPECT_DOUBLE_EQ(PageLayoutContent::windowMinimumWidth(row.section, false), row.withoutInspector);
    }
}

TEST(PageLayoutContent, ThePagesWithAToggledInspectorAreTheInspectorSections) {
    for (int index = 0; index <= static_cast<int>(AppSection::settings); ++index) {
        const auto section = static_cast<AppSection>(index);
        SCOPED_TRACE(std::string(rawValue(section)));
        const auto panes = PageLayoutContent::panes(section);
        const bool toggled = panes && !panes->inspectorAlwaysShown;
        EXPECT_EQ(toggled, AppSections::inspectorSections().contains(section));
        EXPECT_EQ(PageLayoutContent::showsInspector(section, false), panes && panes->inspectorAlwaysShown);
    }
}

TEST(PageLayoutContent, TheSidebarWidensAt1080) {
    EXPECT_EQ(PageLayoutContent::sidebarWidth(960), 196);
    EXPECT_EQ(PageLayoutContent::sidebarWidth(1079.5), 196);
    EXPECT_EQ(PageLayoutContent::sidebarWidth(1080), 224);
}

} // namespace
} // namespace velmo
