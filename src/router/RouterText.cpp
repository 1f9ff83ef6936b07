/*
 * Splits and rewrites text by Unicode rules. lines works directly on UTF-8 bytes, while the other
 * two functions convert to UTF-16 for ICU and back: alphanumericRuns walks code points and
 * hyphenatingNonAlphanumerics walks grapheme clusters.
 */
#include "router/RouterText.h"

#include "platform/ICUText.h"

#include <unicode/ubrk.h>
#include <unicode/utf16.h>

#include <memory>

namespace velmo::RouterText {
namespace {

using ICUText::length;
using ICUText::utf16;
using ICUText::utf8;

// The code point at `index` and the index after it.
std::pair<UChar32, int32_t> codePointAt(std::u16string_view text, int32_t index) {
    UChar32 codePoint = 0;
    // U16_NEXT advances index by one unit, or by two for a surrogate pair. The index must be below
    // the length on entry.
    U16_NEXT(text.data(), index, length(text), codePoint);
    return {codePoint, index};
}

struct BreakIteratorClose {
    void operator()(UBreakIterator* breaks) const { ubrk_close(breaks); }
};

// Calls `visit` with the start and end of every grapheme cluster; code
// points stand in when ICU has no break data.
template <typename Visit>
void forEachGrapheme(std::u16string_view text, Visit visit) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBreakIterator, BreakIteratorClose> characters(
        ubrk_open(UBRK_CHARACTER, "", text.data(), length(text), &status));
    // In this fallback an "e" followed by a combining accent is visited as two pieces instead of
    // one.
    if (U_FAILURE(status) || !characters) {
        for (int32_t i = 0; i < length(text);) {
            const int32_t next = codePointAt(text, i).second;
            visit(i, next);
            i = next;
        }
        return;
    }
    // Each end becomes the next start, so the ranges cover the text without gaps. Empty text has
    // no second boundary and gets no visit.
    for (int32_t start = ubrk_first(characters.get()), end = ubrk_next(characters.get()); end != UBRK_DONE;
         start = end, end = ubrk_next(characters.get()))
        visit(start, end);
}

} // namespace

// The piece after the last break is added even when empty: "a\n" gives "a" and "", and empty input
// gives one empty line.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> result;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, bytes above 0x7F are negative and would not match the values below
        // without this cast.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t breakLength = 0;
        if (c == '\n' || c == '\v' || c == '\f') breakLength = 1;
        else if (c == '\r') breakLength = i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) breakLength = 2;
        else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                 (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9))
            breakLength = 3;
        if (breakLength == 0) {
            current += text[i];
            continue;
        }
        result.push_back(std::move(current));
        current.clear();
        // The loop's own ++i steps over the last byte of the break, so a three-byte break adds 2
        // here.
        i += breakLength - 1;
    }
    result.push_back(std::move(current));
    return result;
}

std::vector<std::string> alphanumericRuns(std::string_view text) {
    const std::u16string value = utf16(text);
    std::vector<std::string> runs;
    std::u16string current;
    for (int32_t i = 0; i < length(value);) {
        const auto [c, next] = codePointAt(value, i);
        if (Text::isLetterMarkOrNumber(static_cast<char32_t>(c))) {
            ICUText::append(current, c);
        } else if (!current.empty()) {
            runs.push_back(utf8(current));
            current.clear();
        }
        i = next;
    }
    // A run that reaches the end of the text has no separator after it to close it.
    if (!current.empty()) runs.push_back(utf8(current));
    return runs;
}

std::string hyphenatingNonAlphanumerics(std::string_view text) {
    const std::u16string value = utf16(text);
    std::u16string out;
    forEachGrapheme(value, [&](int32_t start, int32_t end) {
        // The cluster's first code point decides for all of it, so a letter keeps its combining
        // accents. "a  b!" becomes "a--b-", with one hyphen per cluster.
        if (Text::isLetterOrNumber(static_cast<char32_t>(codePointAt(value, start).first)))
            out.append(value, static_cast<size_t>(start), static_cast<size_t>(end - start));
        else
            out.push_back(u'-');
    });
    return utf8(out);
}

} // namespace velmo::RouterText
