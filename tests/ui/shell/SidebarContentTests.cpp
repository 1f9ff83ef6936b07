/*
 * Checks the sidebar's grouping twice: as C++ data, and as the variant lists and maps that QML
 * reads. The first test compares group titles and section order with a written table and then
 * counts appearances, so that a section can be neither forgotten nor listed twice. The second
 * samples rows of one group and the lookups by section number.
 */
#include "ui/bridge/SectionTitles.h"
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
    // Stops the test on a different number of groups, because the loop below indexes expected by
    // the same position.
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
    // Goes through the enumeration, not the groups, so a newly added section fails here until it
    // is placed in one. Reading the map with [] gives 0 for a section that was never counted.
    for (const AppSection section : allCases<AppSection>()) {
        SCOPED_TRACE(SectionTitles::title(section));
        EXPECT_EQ(appearances[section], 1);
    }
}

TEST(SidebarViewModel, QMLReadsEachRowsTitleAndSymbol) {
    const QVariantList groups = SidebarViewModel::groups();
    // Fatal on a mismatch, since the fixed indexes below would otherwise read past the lists.
    ASSERT_EQ(groups.size(), 3);
    const QVariantMap library = groups[1].toMap();
    EXPECT_EQ(library.value("title").toString(), "Library");
    const QVariantList rows = library.value("sections").toList();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[2].toMap().value("title").toString(), "Instructions");
    EXPECT_EQ(rows[2].toMap().value("symbol").toString(), "doc.text");
    EXPECT_EQ(rows[3].toMap().value("title").toString(), "Hotkeys");
    EXPECT_EQ(rows[3].toMap().value("symbol").toString(), "keyboard");
    // The section crosses to QML as its plain number, the same number the two lookups below
    // accept.
    EXPECT_EQ(rows[3].toMap().value("section").toInt(), static_cast<int>(AppSection::hotkeys));
    const int secrets = static_cast<int>(AppSection::secrets);
    EXPECT_EQ(SidebarViewModel::sectionSymbol(secrets), "key.fill");
    EXPECT_EQ(SidebarViewModel::sectionTitle(secrets), "API Keys");
    // Numbers outside the enumeration, on either side, give empty text.
    EXPECT_EQ(SidebarViewModel::sectionSymbol(-1), "");
    EXPECT_EQ(SidebarViewModel::sectionTitle(99), "");
}

} // namespace
} // namespace velmo
