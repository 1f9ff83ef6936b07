#include "ui/shell/SectionTitles.h"
#include "ui/shell/SidebarContent.h"
#include "ui/shell/SidebarViewModel.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <map>

namespace velmo {
namespace {

TEST(SidebarContent, ThreeGroupsHoldEverySectionOnceInTheirOrder) {
    const struct {
        const char* title;
        std::vector<std::string> sections;
    } expected[] = {
        {"Workspace", {"Overview", "MCP Servers", "MCP Clients", "API Keys", "Security Audit"}},
        {"Library", {"Skills", "Prompts", "Instructions", "Hotkeys", "Activity"}},
        {"Manage", {"Profiles", "Settings"}},
    };
    const auto& groups = SidebarContent::groups();
    ASSERT_EQ(groups.size(), std::size(expected));
    std::map<AppSection, int> appearances;
    for (size_t index = 0; index < groups.size(); ++index) {
        SCOPED_TRACE(expected[index].title);
        EXPECT_EQ(groups[index].title, expected[index].title);
        std::vector<std::string> titles;
        for (const AppSection section : groups[index].sections) {
            titles.push_back(SectionTitles::title(section));
            ++appearances[section];
        }
        EXPECT_EQ(titles, expected[index].sections);
    }
    for (const AppSection section : allCases<AppSection>()) {
        SCOPED_TRACE(SectionTitles::title(section));
        EXPECT_EQ(appearances[section], 1);
    }
}

TEST(SidebarViewModel, QMLReadsEachRowsTitleAndSymbol) {
    const QVariantList groups = SidebarViewModel::groups();
    ASSERT_EQ(groups.size(), 3);
    const QVariantMap library = groups[1].toMap();
    EXPECT_EQ(library.value("title").toString(), "Library");
    const QVariantList rows = library.value("sections").toList();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[2].toMap().value("title").toString(), "Instructions");
    EXPECT_EQ(rows[2].toMap().value("symbol").toString(), "doc.text");
    EXPECT_EQ(rows[3].toMap().value("title").toString(), "Hotkeys");
    EXPECT_EQ(rows[3].toMap().value("symbol").toString(), "keyboard");
    EXPECT_EQ(SidebarViewModel::sectionSymbol("API Keys"), "key.fill");
    EXPECT_EQ(SidebarViewModel::sectionSymbol("Nowhere"), "");
}

TEST(SectionTitles, ATitleNamesItsSectionAndNothingElseDoes) {
    for (const AppSection section : allCases<AppSection>()) {
        SCOPED_TRACE(SectionTitles::title(section));
        EXPECT_EQ(SectionTitles::section(SectionTitles::title(section)), section);
    }
    EXPECT_FALSE(SectionTitles::section("overview")) << "titles compare exactly";
    EXPECT_FALSE(SectionTitles::section(""));
}

} // namespace
} // namespace velmo
