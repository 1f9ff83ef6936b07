#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// A line diff of two configuration texts through a full longest-common-
// subsequence table, and its folding for display. Lines are cut at line
// feeds only (an empty text has no lines; a final line feed leaves an empty
// last line); two lines are equal when their composed (NFC) forms are.
// The table costs current × proposed lines: callers bound that product.
namespace ConfigDiff {

enum class DiffKind { equal, insert, remove };

struct DiffLine {
    DiffKind kind;
    std::string text; // without its line feed; the current text's form for equal lines

    bool operator==(const DiffLine&) const = default;
};

// A line shown in full, or a run of `gap` unchanged lines folded away.
struct DiffDisplayItem {
    DiffLine line;
    std::size_t gap = 0; // at least 1 for a folded run, 0 for a line

    bool isGap() const { return gap > 0; }
    bool operator==(const DiffDisplayItem&) const = default;
};

std::vector<std::string_view> lines(std::string_view text);
std::size_t lineCount(std::string_view text);

// Within a changed block, removals come before insertions unless keeping
// the removed line saves a longer match further on.
std::vector<DiffLine> unified(std::string_view current, std::string_view proposed);

// Keeps every changed line with `context` lines around it and folds every
// other run of unchanged lines into one gap, however short.
std::vector<DiffDisplayItem> collapsed(const std::vector<DiffLine>& lines, std::size_t context);

} // namespace ConfigDiff
} // namespace velmo
