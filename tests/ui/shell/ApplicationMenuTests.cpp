/*
 * Checks the menu table and the rule that enables its items. The table from makeMainMenu() is
 * compared row by row, separators included, then for its raw keys and modifiers, its mnemonic
 * titles and the single place of each action. validateMenuItem() answers from an action and a
 * plain state value, so these tests build the states by hand and need no store.
 */
#include "ui/shell/ApplicationMenu.h"

#include "ui/bridge/SectionTitles.h"

#include <gtest/gtest.h>
#include <map>

namespace velmo {
namespace {

using ApplicationMenu::Action;
using ApplicationMenu::Target;

TEST(ApplicationMenu, FileEditViewHelpWithTheirItemsKeysAndTargets) {
    struct Row {
        const char* title;
        const char* shortcut;
        bool ownTarget;
    };
    // The order of menus and rows is part of the expectation. An empty {} row leaves the title
    // null, and that null is what the loop below takes for a separator.
    const struct {
        const char* menu;
        std::vector<Row> items; // a row without a title is a separator
    } expected[] = {
        {"File",
         {{"Add MCP Server...", "Ctrl+N", true},
          {},
          {"New Prompt...", "Ctrl+Shift+N", true},
          {"Import Prompts...", "Ctrl+Shift+I", true},
          {"Export Prompt...", "Ctrl+Shift+E", true},
          {},
          {"Quit Velmo", "Ctrl+Q", false}}},
        {"Edit",
         {{"Undo", "Ctrl+Z", false},
          {"Redo", "Ctrl+Shift+Z", false},
          {},
          {"Cut", "Ctrl+X", false},
          {"Copy", "Ctrl+C", false},
          {"Paste", "Ctrl+V", false},
          {"Select All", "Ctrl+A", false},
          {},
          {"Duplicate Prompt", "Ctrl+Shift+D", true},
          {"Copy Prompt Template", "Ctrl+Shift+C", true},
          {},
          {"Settings...", "Ctrl+,", true}}},
        {"View",
         {{"Refresh Local Configurations", "Ctrl+R", true},
          {"Toggle Inspector", "Ctrl+I", true},
          {},
          {"Use Selected Prompt", "Ctrl+Return", true}}},
        {"Help",
         {{"Support...", "", true},
          {"Privacy Policy", "", true},
          {},
          {"Check for Updates...", "", true},
          {},
          {"About Velmo", "", false}}},
    };
    const auto menus = ApplicationMenu::makeMainMenu();
    // The loop uses one index for both lists. The sizes are asserted here and for the items of
    // each menu, because a longer menu would otherwise read past the end of the expected table.
    ASSERT_EQ(menus.size(), std::size(expected));
    for (size_t menu = 0; menu < menus.size(); ++menu) {
        SCOPED_TRACE(expected[menu].menu);
        EXPECT_EQ(menus[menu].title, expected[menu].menu);
        ASSERT_EQ(menus[menu].items.size(), expected[menu].items.size());
        for (size_t index = 0; index < menus[menu].items.size(); ++index) {
            const ApplicationMenu::Item& item = menus[menu].items[index];
            const Row& row = expected[menu].items[index];
            SCOPED_TRACE(row.title ? row.title : "separator");
            if (!row.title) {
                // A separator is an item without an action. The loop moves on here because the
                // checks below dereference the action.
                EXPECT_FALSE(item.action);
                continue;
            }
            ASSERT_TRUE(item.action);
            EXPECT_EQ(item.title, row.title);
            EXPECT_EQ(ApplicationMenu::shortcut(item), row.shortcut);
            // The rows with false are the ones the menu's own actions do not handle: quitting, the
            // text editing commands and the about item.
            EXPECT_EQ(item.target == Target::actions, row.ownTarget);
            // Actions travel by name, so turning an action into its name and back must give the
            // same action. Two actions sharing a name would fail here.
            EXPECT_EQ(ApplicationMenu::action(ApplicationMenu::actionName(*item.action)), item.action);
        }
    }
}

TEST(ApplicationMenu, TheKeysAreTheCommandAndShiftMasks) {
    const auto menus = ApplicationMenu::makeMainMenu();
    // The indices count separators too: in File, item 0 is the server, 1 a separator and 2 the new
    // prompt. Adding an item above one of these shifts the index.
    const ApplicationMenu::Item& newPrompt = menus[0].items[2];
    EXPECT_EQ(newPrompt.key, "n");
    // The value is two masks added up: 0x100000, which stands alone for Ctrl+Return below, and
    // 0x20000 for Shift. The item's shortcut text is Ctrl+Shift+N.
    EXPECT_EQ(newPrompt.modifiers, 0x120000u);
    const ApplicationMenu::Item& usePrompt = menus[2].items[3];
    // Return is stored as a carriage return, while the shortcut text spells it out as Ctrl+Return.
    EXPECT_EQ(usePrompt.key, "\r");
    EXPECT_EQ(usePrompt.modifiers, 0x100000u);
    const ApplicationMenu::Item& about = menus[3].items[5];
    // An item without a shortcut has both an empty key and no modifiers, and its shortcut text is
    // empty as well.
    EXPECT_EQ(about.key, "");
    EXPECT_EQ(about.modifiers, 0u);
}

// Each action once, in one menu, so moving an item never drops or doubles it.
TEST(ApplicationMenu, EveryActionIsInExactlyOneMenu) {
    std::map<Action, int> seen;
    for (const ApplicationMenu::Menu& menu : ApplicationMenu::makeMainMenu())
        for (const ApplicationMenu::Item& item : menu.items)
            if (item.action) ++seen[*item.action];
    // Walks the numeric values from 0 to usePrompt, so it relies on usePrompt being the last
    // enumerator and on there being no gaps. An action added after it would go unchecked until
    // this bound is moved.
    for (int value = 0; value <= static_cast<int>(Action::usePrompt); ++value) {
        const auto action = static_cast<Action>(value);
        SCOPED_TRACE(std::string(ApplicationMenu::actionName(action)));
        // The map's operator[] inserts a zero for an action that was not seen, so a dropped item
        // shows up as 0 and a doubled one as 2.
        EXPECT_EQ(seen[action], 1);
    }
}

TEST(ApplicationMenu, EachMenuOpensWithTheFirstLetterOfItsTitle) {
    const auto menus = ApplicationMenu::makeMainMenu();
    std::vector<std::string> titles;
    // In a Qt menu title the ampersand marks the letter after it as the mnemonic, so the four
    // letters must differ for each to open its own menu.
    for (const ApplicationMenu::Menu& menu : menus) titles.push_back(ApplicationMenu::mnemonicTitle(menu));
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "&Help"}));
}

// Builds the state of a store with a prompt, on the overview and with no discovery running, so a
// row names only what differs from that. The update check is left at its default, which the rows
// below expect to be off.
ApplicationMenu::ValidationState attached(AppSection selection = AppSection::overview, bool prompts = true,
                                          bool discovering = false) {
    ApplicationMenu::ValidationState state;
    state.storeAttached = true;
    state.selection = selection;
    state.hasSelectedPrompt = prompts;
    state.isDiscovering = discovering;
    return state;
}

TEST(ApplicationMenu, ItemsAreEnabledByTheStoresState) {
    // A state of {} means that no store is attached, and then the prompt, inspector and refresh
    // items count as enabled. The last row sets isDiscovering without a store: discovery holds
    // back the refresh only while a store is attached.
    const struct {
        const char* description;
        Action action;
        ApplicationMenu::ValidationState state;
        bool enabled;
    } rows[] = {
        {"no prompts: use", Action::usePrompt, attached(AppSection::prompts, false), false},
        {"no prompts: duplicate", Action::duplicatePrompt, attached(AppSection::prompts, false), false},
        {"no prompts: export", Action::exportPrompt, attached(AppSection::prompts, false), false},
        {"no prompts: copy template", Action::copyPrompt, attached(AppSection::prompts, false), false},
        {"no prompts: a new prompt still", Action::addPrompt, attached(AppSection::prompts, false), true},
        {"no prompts: importing still", Action::importPrompts, attached(AppSection::prompts, false), true},
        {"a prompt on another page: use", Action::usePrompt, attached(AppSection::clients, true), true},
        {"a prompt: copy template", Action::copyPrompt, attached(AppSection::prompts, true), true},
        {"refresh while discovering", Action::refreshConfigurations, attached(AppSection::overview, true, true), false},
        {"refresh after discovery", Action::refreshConfigurations, attached(), true},
        {"add server", Action::addServer, attached(), true},
        {"settings", Action::openSettings, attached(), true},
        {"privacy policy", Action::openPrivacyPolicy, attached(), true},
        {"support", Action::openSupport, attached(), true},
        {"update check with a store", Action::checkForUpdates, attached(), false},
        {"update check without a store", Action::checkForUpdates, {}, false},
        {"no store: use prompt", Action::usePrompt, {}, true},
        {"no store: toggle inspector", Action::toggleInspector, {}, true},
        {"no store: refresh", Action::refreshConfigurations, {.isDiscovering = true}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(ApplicationMenu::validateMenuItem(row.action, row.state), row.enabled);
    }
}

TEST(ApplicationMenu, TheInspectorToggleOnlyOnPagesWithAnInspector) {
    // Goes through the sections themselves instead of a table, so a new section is checked too and
    // counts as having no inspector until it is added to the condition below.
    for (const AppSection section : allCases<AppSection>()) {
        SCOPED_TRACE(SectionTitles::title(section));
        // The clients and keys pages toggle theirs once it has yielded.
        const bool hasInspector = section == AppSection::servers || section == AppSection::clients ||
                                  section == AppSection::secrets || section == AppSection::skills ||
                                  section == AppSection::prompts;
        EXPECT_EQ(ApplicationMenu::validateMenuItem(Action::toggleInspector, attached(section)), hasInspector);
    }
}

TEST(ApplicationMenu, AnUpdateControllerThatMayCheckEnablesTheUpdateItem) {
    ApplicationMenu::ValidationState state;
    // No store is attached here, so the flag alone decides. The rows above show the reverse:
    // attaching a store does not enable the update check.
    state.updateCheckAvailable = true;
    EXPECT_TRUE(ApplicationMenu::validateMenuItem(Action::checkForUpdates, state));
}

} // namespace
} // namespace velmo
