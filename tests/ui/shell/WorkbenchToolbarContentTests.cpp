/*
 * Checks what the toolbar shows for a page: its title, subtitle, action buttons, work mode pills,
 * review pill and sync state. Most tests call the functions of WorkbenchToolbarContent with typed
 * sections and states, and the last one goes through WorkbenchToolbarViewModel, which takes
 * sections as ints and returns Qt values. The tables of page actions use the view model as well,
 * by way of actionNames, so they cover the width rule and the conversion together. Cases sit in
 * tables of rows, and a SCOPED_TRACE in the loop names the row that failed. The tests share no
 * state, so their order doesn't matter.
 */
#include "ui/shell/WorkbenchToolbarViewModel.h"
#include "ui/shell/WorkbenchToolbarContent.h"

#include "ui/bridge/SectionTitles.h"
#include "ui/symbols/SymbolGlyph.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = WorkbenchToolbarContent;

// The actions of the page in a page area `pageWidth` wide.
std::vector<std::string> actionNames(AppSection section, double pageWidth = 2000) {
    // The names keep the order the view model gives them, so comparing with a list also checks the
    // order of the buttons. The default width of 2000 leaves ample room, which is why a caller
    // without a width expects the list of a roomy page.
    std::vector<std::string> names;
    // An action without a "name" entry would add an empty string here and so fail the comparison
    // instead of being skipped.
    for (const QVariant& action : WorkbenchToolbarViewModel::pageActions(static_cast<int>(section), pageWidth))
        names.push_back(action.toMap().value("name").toString().toStdString());
    return names;
}

// Actions are taken at the default width of 2000, so clients and secrets show no toggle here
// although they have one on a narrow page. Overview is the one row that expects the pills.
TEST(WorkbenchToolbarContent, EachPageHasItsSubtitleActionsAndPills) {
    const struct {
        AppSection section;
        const char* subtitle;
        std::vector<std::string> actions;
        bool pills;
    } rows[] = {
        {AppSection::overview, "Your local agent workspace at a glance.", {}, true},
        {AppSection::servers, "Manage local and imported MCP servers.", {"addServer", "toggleInspector"}, false},
        {AppSection::clients, "Choose which local MCP clients stay in sync.", {}, false},
        // The Linux words: the keyring, with the capital of the sentence kept.
        {AppSection::secrets, "Keyring-backed provider keys and client access.", {"addKey"}, false},
        {AppSection::audit, "Find and fix plaintext credentials in client config files.", {}, false},
        {AppSection::skills, "Portable workflows shared across agent clients.", {"toggleInspector"}, false},
        {AppSection::prompts, "Reusable prompt templates for repeated agent work.", {"addPrompt", "toggleInspector"}, false},
        {AppSection::instructions, "One instructions document, written to each client\u2019s native file.", {}, false},
        {AppSection::hotkeys, "Keyboard shortcuts for command center and workspace actions.", {}, false},
        {AppSection::activity, "Local configuration and sync history.", {}, false},
        {AppSection::profiles, "Reusable workspace presets for different setups.", {}, false},
        {AppSection::settings, "Local workspace preferences and recovery actions.", {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(SectionTitles::title(row.section));
        EXPECT_EQ(Content::pageSubtitle(row.section), row.subtitle);
        EXPECT_EQ(actionNames(row.section), row.actions);
        EXPECT_EQ(Content::showsWorkModePills(row.section), row.pills);
    }
}

// Where the inspector yields for want of room, the toolbar's toggle is the
// pointer's way to it on every page that has one; a page that always shows
// its inspector beside the list has no toggle while there is room.
TEST(WorkbenchToolbarContent, EveryPageWhoseInspectorYieldedOffersItsToggle) {
    // The rows that differ between the two lists, clients and secrets, are the ones that test the
    // width rule. Servers, skills and prompts keep their toggle at both widths, and overview and
    // settings have none at either.
    const struct {
        AppSection section;
        std::vector<std::string> wide;   // at 1200 × 760, the default window
        std::vector<std::string> narrow; // at the window's minimum, 960 wide
    } rows[] = {
        {AppSection::servers, {"addServer", "toggleInspector"}, {"addServer", "toggleInspector"}},
        {AppSection::clients, {}, {"toggleInspector"}},
        {AppSection::secrets, {"addKey"}, {"addKey", "toggleInspector"}},
        {AppSection::skills, {"toggleInspector"}, {"toggleInspector"}},
        {AppSection::prompts, {"addPrompt", "toggleInspector"}, {"addPrompt", "toggleInspector"}},
        {AppSection::overview, {}, {}},
        {AppSection::settings, {}, {}},
    };
    // The page widths come to 975 and 763. They have to lie on either side of the width at which
    // the inspectors of clients and secrets yield, or both columns of the table would expect the
    // same actions.
    const double widePage = 1200 - 224 - 1;
    const double narrowPage = 960 - 196 - 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(SectionTitles::title(row.section));
        EXPECT_EQ(actionNames(row.section, widePage), row.wide);
        EXPECT_EQ(actionNames(row.section, narrowPage), row.narrow);
        // A width of 0 must count as roomy: read as a narrow page, it would give clients and
        // secrets a toggle before the first layout.
        EXPECT_EQ(actionNames(row.section, 0), row.wide) << "a page not laid out yet has room";
    }
}

// Looks at the button's title, symbol and labelled flag, which the name lists above leave out. The
// toggle is the unlabelled one, so its title has to be read from somewhere other than the button's
// face.
TEST(WorkbenchToolbarContent, PageActionsAreLabelledButtonsButTheInspectorToggle) {
    const auto servers = Content::pageActions(AppSection::servers, true);
    // Stops the test on a wrong count, since servers[1] below would otherwise read past the end.
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].title, "Add MCP Server");
    EXPECT_EQ(servers[0].symbol, "plus");
    EXPECT_TRUE(servers[0].labelled);
    EXPECT_EQ(servers[1].title, "Toggle Inspector");
    EXPECT_EQ(servers[1].symbol, "sidebar.trailing");
    EXPECT_FALSE(servers[1].labelled);
    // The add action comes first in the list, so front() finds it whether or not a toggle follows.
    // front() needs a list that isn't empty, which holds as long as these two pages keep an
    // action.
    EXPECT_EQ(Content::pageActions(AppSection::secrets, false).front().title, "Add Key");
    EXPECT_EQ(Content::pageActions(AppSection::prompts, false).front().title, "Add Prompt");
}

// Walks allCases, so a new section is covered without a row of its own. A symbol that has no entry
// of the same name in symbolGlyphs() fails, with that symbol in the trace.
TEST(WorkbenchToolbarContent, EveryPageActionsSymbolHasAGlyph) {
    for (const AppSection section : allCases<AppSection>()) {
        for (const Content::PageActionLook& look : Content::pageActions(section, true)) {
            SCOPED_TRACE(std::string(look.symbol));
            EXPECT_TRUE(std::ranges::any_of(symbolGlyphs(), [&look](const SymbolGlyph& glyph) {
                return glyph.name == look.symbol;
            }));
        }
    }
}

// Zero gives an empty result and not "0 to review", so the caller can leave the pill out. The view
// model turns that empty result into an empty string.
TEST(WorkbenchToolbarContent, TheReviewPillCountsAndDisappearsWhenEmpty) {
    EXPECT_FALSE(Content::reviewPillTitle(0));
    EXPECT_EQ(Content::reviewPillTitle(1), "1 to review");
    EXPECT_EQ(Content::reviewPillTitle(12), "12 to review");
}

// Busy wins over the status: a conflict reads "Needs review" and is enabled when idle, but reads
// "Syncing…" and is disabled while busy, exactly as a deployed workspace does.
TEST(WorkbenchToolbarContent, TheSyncStateFollowsTheDeploymentUnlessBusy) {
    const struct {
        DeploymentStatus status;
        bool busy;
        const char* text;
        Content::SyncTone tone;
        bool enabled;
    } rows[] = {
        {DeploymentStatus::deployed, false, "Synced", Content::SyncTone::healthy, true},
        {DeploymentStatus::pending, false, "Pending changes", Content::SyncTone::warning, true},
        {DeploymentStatus::conflict, false, "Needs review", Content::SyncTone::critical, true},
        {DeploymentStatus::conflict, true, "Syncing\u2026", Content::SyncTone::busy, false},
        {DeploymentStatus::deployed, true, "Syncing\u2026", Content::SyncTone::busy, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(rawValue(row.status)) + (row.busy ? ", busy" : ""));
        const Content::SyncState state = Content::syncState(row.status, row.busy);
        EXPECT_EQ(state.text, row.text);
        EXPECT_EQ(state.tone, row.tone);
        EXPECT_EQ(state.enabled, row.enabled);
    }
}

// An item is enabled when the workspace isn't busy and the mode isn't active. With b and c both
// active, the name is "Travel" from b, yet both are checked and locked, and a alone can be chosen.
TEST(WorkbenchToolbarContent, TheWorkModePillNamesTheFirstActiveModeAndLocksActiveOnes) {
    using Modes = std::vector<Content::WorkMode>;
    const struct {
        const char* description;
        Modes modes;
        bool busy;
        const char* name;
        std::vector<bool> checked;
        std::vector<bool> enabled;
    } rows[] = {
        {"no profiles", {}, false, "No work mode", {}, {}},
        {"none active", {{"a", "Focus", false}, {"b", "Travel", false}}, false, "No work mode", {false, false}, {true, true}},
        {"two marked active", {{"a", "Focus", false}, {"b", "Travel", true}, {"c", "Demo", true}}, false, "Travel",
         {false, true, true}, {true, false, false}},
        {"busy workspace", {{"a", "Focus", true}, {"b", "Travel", false}}, true, "Focus", {true, false}, {false, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(Content::activeWorkModeName(row.modes), row.name);
        const auto items = Content::workModeItems(row.modes, row.busy);
        // The loop uses one index for the items, the modes and both expectation lists, so a new
        // row needs as many checked and enabled values as it has modes.
        ASSERT_EQ(items.size(), row.modes.size());
        for (size_t index = 0; index < items.size(); ++index) {
            EXPECT_EQ(items[index].id, row.modes[index].id);
            EXPECT_EQ(items[index].checked, row.checked[index]);
            EXPECT_EQ(items[index].enabled, row.enabled[index]);
        }
    }
}

// Covers the conversions the typed tests can't see: section numbers that match no section, empty
// results that become empty strings, tones that become names, and records that become maps.
TEST(WorkbenchToolbarViewModel, ReadsTheBridgesValues) {
    const auto section = [](AppSection shown) { return static_cast<int>(shown); };
    EXPECT_EQ(WorkbenchToolbarViewModel::title(section(AppSection::secrets)), "API Keys");
    EXPECT_EQ(WorkbenchToolbarViewModel::subtitle(section(AppSection::secrets)),
              "Keyring-backed provider keys and client access.");
    // Numbers outside the sections give an empty text instead of failing. A section added with the
    // number 12 would need another number in the title check below.
    EXPECT_EQ(WorkbenchToolbarViewModel::subtitle(-1), "") << "a number of no section";
    EXPECT_EQ(WorkbenchToolbarViewModel::title(12), "");
    EXPECT_TRUE(WorkbenchToolbarViewModel::showsWorkModePills(section(AppSection::overview)));
    EXPECT_FALSE(WorkbenchToolbarViewModel::showsWorkModePills(section(AppSection::activity)));
    EXPECT_EQ(WorkbenchToolbarViewModel::reviewTitle(0), "");
    EXPECT_EQ(WorkbenchToolbarViewModel::reviewTitle(3), "3 to review");
    // The status goes in as its text and the tone comes out as a name, where the typed function
    // takes and returns enum values.
    const QVariantMap pending = WorkbenchToolbarViewModel::syncState("Pending changes", false);
    EXPECT_EQ(pending.value("text").toString(), "Pending changes");
    EXPECT_EQ(pending.value("tone").toString(), "warning");
    // The keys are "id", "name" and "isActive". The second profile is the active one, so it gives
    // the pill its name and its item comes back checked and disabled.
    const QVariantList profiles{
        QVariantMap{{"id", "A1"}, {"name", "Focus"}, {"isActive", false}},
        QVariantMap{{"id", "B2"}, {"name", "Travel"}, {"isActive", true}},
    };
    EXPECT_EQ(WorkbenchToolbarViewModel::activeWorkModeName(profiles), "Travel");
    const QVariantList items = WorkbenchToolbarViewModel::workModeItems(profiles, false);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1].toMap().value("id").toString(), "B2");
    EXPECT_TRUE(items[1].toMap().value("checked").toBool());
    EXPECT_FALSE(items[1].toMap().value("enabled").toBool());
    // Passes the width of a page not laid out yet; servers has both of its actions there too.
    const QVariantList actions = WorkbenchToolbarViewModel::pageActions(section(AppSection::servers), 0);
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].toMap().value("name").toString(), "addServer");
}

} // namespace
} // namespace velmo
