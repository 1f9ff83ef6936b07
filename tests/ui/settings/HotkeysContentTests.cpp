// The shortcuts reference under the window's search text, the count's
// noun, the key caps and the colours of the statuses.
#include "ui/settings/HotkeysContent.h"

#include "store/GlobalShortcutOption.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace Content = HotkeysContent;

TEST(HotkeysContentTest, TheSearchKeepsMatchingShortcutsInTheirGroups) {
    struct Case {
        const char* query;
        std::size_t count;
        std::vector<std::pair<std::string, std::size_t>> groups; // title, shortcuts kept
    };
    // A query of blanks filters nothing, so all 4 + 3 + 6 + 2 = 15 shortcuts remain. Groups left
    // without a match disappear instead of staying with a zero, as “ctrl” shows by losing Sheets.
    // Group titles are not searched: “workspace” finds nothing although one group is called
    // Workspace Actions.
    const std::vector<Case> cases{
        {"   ", 15, {{"Ask Velmo", 4}, {"Workspace Actions", 3}, {"Prompt Library", 6}, {"Sheets", 2}}},
        {"contextual", 5, {{"Workspace Actions", 1}, {"Prompt Library", 4}}},
        {"workspace", 0, {}},
        {"inspector", 1, {{"Workspace Actions", 1}}},
        {"esc", 2, {{"Ask Velmo", 1}, {"Sheets", 1}}},
        {"ctrl", 10, {{"Ask Velmo", 1}, {"Workspace Actions", 3}, {"Prompt Library", 6}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.query);
        const auto groups = Content::filteredGroups(row.query);
        EXPECT_EQ(Content::shortcutCount(groups), row.count);
        // Reducing each group to its title and size keeps the comparison sensitive to group order
        // as well.
        std::vector<std::pair<std::string, std::size_t>> shown;
        for (const auto& group : groups) shown.emplace_back(group.title, group.shortcuts.size());
        EXPECT_EQ(shown, row.groups);
    }
}

TEST(HotkeysContentTest, TheCountSaysShortcutInTheSingularForOneOnly) {
    EXPECT_EQ(Content::countLabel(0), "0 shortcuts");
    EXPECT_EQ(Content::countLabel(1), "1 shortcut");
    EXPECT_EQ(Content::countLabel(15), "15 shortcuts");
}

TEST(HotkeysContentTest, KeysSplitIntoCapsAndSingleCharactersAreNarrow) {
    // Neither the double blank nor the trailing one may produce an empty cap, which a plain split
    // at each blank would do.
    EXPECT_EQ(Content::caps("Ctrl  Shift N "), (std::vector<std::string>{"Ctrl", "Shift", "N"}));
    EXPECT_TRUE(Content::isSingleCharacterCap("N"));
    // The arrow takes three bytes in UTF-8, so the test fails if length is measured in bytes
    // instead of characters.
    EXPECT_TRUE(Content::isSingleCharacterCap("\u2191"));
    EXPECT_FALSE(Content::isSingleCharacterCap("Esc"));
}

TEST(HotkeysContentTest, StatusesHaveTheirColours) {
    EXPECT_EQ(Content::statusTone("Active"), Content::Tone::healthy);
    EXPECT_EQ(Content::statusTone("Contextual"), Content::Tone::warning);
    // The two functions treat other texts differently: here an unlisted status is secondary, while
    // the message about a shortcut in use gets a warning from globalShortcutTone.
    EXPECT_EQ(Content::statusTone("Other"), Content::Tone::secondary);
    EXPECT_EQ(Content::globalShortcutTone("Active globally"), Content::Tone::healthy);
    EXPECT_EQ(Content::globalShortcutTone("Disabled"), Content::Tone::secondary);
    EXPECT_EQ(Content::globalShortcutTone("Shortcut is already used by another app"), Content::Tone::warning);
}

TEST(HotkeysContentTest, AnUnknownStoredShortcutShowsAsTheDefault) {
    // An identifier that matches no option still yields a usable one, so a stale stored value does
    // not leave the page without a label.
    EXPECT_EQ(GlobalShortcutOption::option("command-space").label, "Alt+Space");
}

} // namespace
} // namespace velmo
