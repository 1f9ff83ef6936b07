/*
 * Diffs pairs of small configuration texts and compares the outcome as one compact string per
 * case. Texts go through unified, while the folding tests hand collapsed a line list built by
 * hand, so a wrong diff cannot disturb them. Line counting is checked separately at the end.
 */
#include "ui/clients/ConfigDiff.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using ConfigDiff::DiffKind;
using ConfigDiff::DiffLine;

// A bar ends each line, so an empty line stays visible: " a|-|" is an equal "a" followed by a
// removed empty line.
std::string rendered(const std::vector<DiffLine>& lines) {
    std::string text;
    for (const DiffLine& line : lines) {
        const char prefix = line.kind == DiffKind::equal ? ' ' : line.kind == DiffKind::insert ? '+' : '-';
        text += std::string(1, prefix) + line.text + "|";
    }
    return text;
}

TEST(ConfigDiff, UnifiedListsEqualInsertedAndRemovedLinesRemovalsFirst) {
    // In the accent row the composed spelling comes back, so an equal line carries the text of the
    // current side.
    const struct {
        const char* name;
        std::string current;
        std::string proposed;
        std::string expected;
    } rows[] = {
        {"two empty texts", "", "", ""},
        {"an empty current text", "", "x\ny", "+x|+y|"},
        {"a final line feed is an empty last line", "a\n", "a", " a|-|"},
        {"one changed line", "a\nb\nc", "a\nx\nc", " a|-b|+x| c|"},
        {"a replaced single line removes first", "b", "x", "-b|+x|"},
        {"an insertion that keeps a later match", "a", "x\na", "+x| a|"},
        {"a carriage return makes a line different", "a\r\nb", "a\nb", "-a\r|+a| b|"},
        {"composed and decomposed accents are one line", "caf\xC3\xA9", "cafe\xCC\x81", " caf\xC3\xA9|"},
        {"two blank lines in a row enclose an empty line", "a\n\nb", "a\nb", " a|-| b|"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rendered(ConfigDiff::unified(row.current, row.proposed)), row.expected);
    }
}

// Without changedAt the index is compared with an empty optional, which is false for any number,
// so the list holds no change.
std::vector<DiffLine> equalLines(std::size_t count, std::optional<std::size_t> changedAt = std::nullopt) {
    std::vector<DiffLine> lines;
    for (std::size_t index = 0; index < count; ++index)
        lines.push_back({index == changedAt ? DiffKind::insert : DiffKind::equal, std::to_string(index)});
    return lines;
}

// "g7" for a gap of seven, the line's text for a kept line.
std::string folded(const std::vector<ConfigDiff::DiffDisplayItem>& items) {
    std::string text;
    for (const auto& item : items) text += (item.isGap() ? "g" + std::to_string(item.gap) : item.line.text) + " ";
    return text;
}

// With the change at 10 of 21 lines, 7 to 13 stay, and 0 to 6 and 14 to 20 become two gaps of
// seven. A change at either end has context on one side.
TEST(ConfigDiff, CollapsedKeepsThreeLinesAroundEachChangeAndFoldsTheRest) {
    const struct {
        const char* name;
        std::vector<DiffLine> lines;
        std::string expected;
    } rows[] = {
        {"an empty list", {}, ""},
        {"a change in the middle of 21 lines", equalLines(21, 10), "g7 7 8 9 10 11 12 13 g7 "},
        {"no change at all", equalLines(5), "g5 "},
        {"a change at the first position", equalLines(9, 0), "0 1 2 3 g5 "},
        {"a change at the last position", equalLines(6, 5), "g2 2 3 4 5 "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(folded(ConfigDiff::collapsed(row.lines, 3)), row.expected);
    }
}

// Three lines after the removal and three before the insertion stay. Seven between them leave one
// to fold; six leave none, and no gap of zero may appear.
TEST(ConfigDiff, SevenUnchangedLinesBetweenTwoChangesFoldOneSixShowAll) {
    const auto between = [](std::size_t unchanged) {
        std::vector<DiffLine> lines{{DiffKind::remove, "x"}};
        for (std::size_t index = 0; index < unchanged; ++index) lines.push_back({DiffKind::equal, "e"});
        lines.push_back({DiffKind::insert, "y"});
        return folded(ConfigDiff::collapsed(lines, 3));
    };
    EXPECT_EQ(between(7), "x e e e g1 e e e y ");
    EXPECT_EQ(between(6), "x e e e e e e y ");
}

// The count is the line feeds plus one, except that an empty text has no lines.
TEST(ConfigDiff, LineCountsFollowTheLineFeeds) {
    EXPECT_EQ(ConfigDiff::lineCount(""), 0u);
    EXPECT_EQ(ConfigDiff::lineCount("a"), 1u);
    EXPECT_EQ(ConfigDiff::lineCount("a\n"), 2u);
    EXPECT_EQ(ConfigDiff::lineCount("\n\n"), 3u);
}

} // namespace
} // namespace velmo
