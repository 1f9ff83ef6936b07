/*
 * Compares two texts line by line and folds the unchanged stretches for display. unified cuts both
 * texts into views, swaps each line for a number shared by the two texts, fills a table of
 * common-subsequence lengths from the ends backwards, then walks it from the starts to emit equal,
 * removed and inserted lines. collapsed takes that list in a separate pass, marking the lines to
 * keep before it counts the rest into gaps. The views returned by lines point into the text passed
 * in, so that text must outlive them, while the diff lines own their strings.
 */
#include "ui/clients/ConfigDiff.h"

#include "platform/ICUText.h"

#include <algorithm>
#include <unordered_map>

namespace velmo::ConfigDiff {
namespace {

// The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass as
// below 0x80. ASCII text is already in composed form, so comparisonKey can skip the conversion for
// it.
bool isASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// The composed form, so that canonically equivalent lines compare equal.
std::string comparisonKey(std::string_view line) {
    if (isASCII(line)) return std::string(line);
    const auto composed = ICUText::normalized(ICUText::utf16(line), ICUText::NormalForm::composed);
    return composed ? ICUText::utf8(*composed) : std::string(line);
}

// Each distinct line (by its key) gets one number, so the table compares
// integers rather than texts.
class LineNumbering {
public:
    std::vector<std::size_t> numbers(const std::vector<std::string_view>& lines) {
        std::vector<std::size_t> result;
        result.reserve(lines.size());
        // try_emplace leaves an existing entry alone, so a repeated line keeps its first number:
        // a, b, a gives 0, 1, 0.
        for (const std::string_view line : lines)
            result.push_back(numbers_.try_emplace(comparisonKey(line), numbers_.size()).first->second);
        return result;
    }

private:
    // Kept between calls, so both texts must go through the same object for their numbers to be
    // comparable.
    std::unordered_map<std::string, std::size_t> numbers_;
};

// table[i * (m + 1) + j]: the longest common subsequence of c[i...] and p[j...].
std::vector<std::size_t> commonSubsequenceTable(const std::vector<std::size_t>& current,
                                                const std::vector<std::size_t>& proposed) {
    const std::size_t n = current.size();
    const std::size_t m = proposed.size();
    const std::size_t width = m + 1;
    // The extra row and column stay zero: they stand for an exhausted text and spare the loops a
    // bounds check.
    std::vector<std::size_t> table((n + 1) * width, 0);
    // Runs backwards because each cell needs the ones below and to the right. Testing before the
    // decrement lets the unsigned index stop at 0 without wrapping.
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            table[i * width + j] = current[i] == proposed[j]
                                       ? table[(i + 1) * width + j + 1] + 1
                                       : std::max(table[(i + 1) * width + j], table[i * width + j + 1]);
    return table;
}

} // namespace

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    if (text.empty()) return result;
    std::size_t start = 0;
    // "a\nb\n" gives "a", "b" and "", as the text after the last line feed is pushed even when
    // empty.
    for (;;) {
        const std::size_t lineFeed = text.find('\n', start);
        result.push_back(text.substr(start, lineFeed == std::string_view::npos ? std::string_view::npos
                                                                                 : lineFeed - start));
        if (lineFeed == std::string_view::npos) return result;
        start = lineFeed + 1;
    }
}

// Must agree with the size of lines(text), but counts without building the views.
std::size_t lineCount(std::string_view text) {
    return text.empty() ? 0 : static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

std::vector<DiffLine> unified(std::string_view currentText, std::string_view proposedText) {
    const std::vector<std::string_view> current = lines(currentText);
    const std::vector<std::string_view> proposed = lines(proposedText);
    LineNumbering numbering;
    const std::vector<std::size_t> c = numbering.numbers(current);
    const std::vector<std::size_t> p = numbering.numbers(proposed);
    const std::size_t n = c.size();
    const std::size_t m = p.size();
    const std::vector<std::size_t> table =
        n > 0 && m > 0 ? commonSubsequenceTable(c, p) : std::vector<std::size_t>((n + 1) * (m + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) { return table[i * (m + 1) + j]; };

    std::vector<DiffLine> result;
    result.reserve(n + m);
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n) {
        // With the proposed lines used up, p[j] below would be out of range, so the rest of the
        // current text is removed here.
        if (j == m) {
            for (; i < n; ++i) result.push_back({DiffKind::remove, std::string(current[i])});
            return result;
        }
        // On a tie the removal wins. Current x, y against proposed y, x has at(1, 0) and at(0, 1)
        // both 1, so the result is remove x, equal y, insert x.
        if (c[i] == p[j]) {
            result.push_back({DiffKind::equal, std::string(current[i])});
            ++i;
            ++j;
        } else if (at(i + 1, j) < at(i, j + 1)) {
            result.push_back({DiffKind::insert, std::string(proposed[j])});
            ++j;
        } else {
            result.push_back({DiffKind::remove, std::string(current[i])});
            ++i;
        }
    }
    for (; j < m; ++j) result.push_back({DiffKind::insert, std::string(proposed[j])});
    return result;
}

std::vector<DiffDisplayItem> collapsed(const std::vector<DiffLine>& diffLines, std::size_t context) {
    const std::size_t count = diffLines.size();
    std::vector<bool> kept(count, false);
    for (std::size_t k = 0; k < count; ++k) {
        if (diffLines[k].kind == DiffKind::equal) continue;
        // The test keeps the unsigned subtraction from wrapping near the start; last is inclusive,
        // hence the + 1 in the fill.
        const std::size_t first = k > context ? k - context : 0;
        const std::size_t last = std::min(k + context, count - 1);
        std::fill(kept.begin() + static_cast<std::ptrdiff_t>(first),
                  kept.begin() + static_cast<std::ptrdiff_t>(last) + 1, true);
    }
    std::vector<DiffDisplayItem> items;
    std::size_t run = 0;
    const auto closeRun = [&] {
        // With context 1, ten equal lines followed by one removal give a gap of 9, the tenth equal
        // line and the removal.
        if (run > 0) items.push_back({DiffLine{DiffKind::equal, {}}, run});
        run = 0;
    };
    for (std::size_t k = 0; k < count; ++k) {
        if (!kept[k]) {
            ++run;
            continue;
        }
        closeRun();
        items.push_back({diffLines[k], 0});
    }
    // A run that reaches the end has no kept line after it to close it.
    closeRun();
    return items;
}

} // namespace velmo::ConfigDiff
