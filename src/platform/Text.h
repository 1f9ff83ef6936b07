#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::Text {

// Locale-aware, case-insensitive comparison (ICU collator, secondary
// strength). Negative, zero or positive, like strcmp.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);

// Case and diacritic folding for searches: NFD, marks removed, case folded.
std::string foldCaseAndDiacritics(std::string_view text);

std::string lowercased(std::string_view text);   // full Unicode lower-casing
std::string uppercased(std::string_view text);   // full Unicode upper-casing, whatever the user's locale
std::string trimmed(std::string_view text);      // white space and line breaks
bool containsCaseInsensitive(std::string_view haystack, std::string_view needle);

// Case folding in the user's locale, for searches: Turkish and Azerbaijani
// fold dotted and dotless i their own way. The text is composed (NFC) first,
// so that the same characters written composed or decomposed fold alike;
// accents still count. A query contained in a field ignoring case is the
// folded query contained in the folded field.
std::string localizedCaseFolded(std::string_view text);

// Equal under Unicode case folding (not locale-aware); accents still count.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Horizontal tabs and Unicode space separators (general category Zs)
// trimmed from both ends of one line. Line breaks are left alone: callers
// have already split at them, and a carriage return kept at a line's end
// must stay part of what they compare.
std::string_view trimmingSpaceSeparators(std::string_view text);

// The parts with the separator between each two ("a, b, c").
std::string joined(const std::vector<std::string>& parts, std::string_view separator);

// A count with the words that follow it, singular for exactly one:
// counted(1, "server", "servers") is "1 server", counted(0, ...) "0 servers".
std::string counted(std::int64_t count, std::string_view singular, std::string_view plural);

// The text without any of the bytes of `characters` at either end
// (trimmingCharacters(text, " \t"), trimmingCharacters(name, "\"'")).
std::string_view trimmingCharacters(std::string_view text, std::string_view characters);

// The pieces between `delimiter`s, empty pieces dropped: "a::b:" gives
// "a" and "b" (PATH values, dotted names, URL paths).
std::vector<std::string> splitDroppingEmpty(std::string_view text, char delimiter);

// The pieces between line breaks (every one Unicode counts: LF, VT, FF,
// CR, NEL, LS and PS), empty pieces dropped, so CR LF needs no special case.
std::vector<std::string_view> nonEmptyLines(std::string_view text);

// The code points of UTF-8 text (invalid bytes become U+FFFD), and back.
std::u32string codePoints(std::string_view text);
std::string utf8(std::u32string_view codePoints);

// User-perceived characters (grapheme clusters); code points when ICU has
// no break data.
std::size_t characterCount(std::string_view text);

// The first `limit` user-perceived characters of the text, and whether
// anything was left out.
struct Prefix {
    std::string text;
    bool isTruncated = false;
};
Prefix graphemePrefix(std::string_view text, std::size_t limit);

// A line break as Unicode counts them: LF, VT, FF, CR, NEL, LS and PS.
bool isLineBreak(char32_t codePoint);

// Unicode general categories. A space separator is a horizontal tab or a
// character of category Zs.
bool isSpaceSeparator(char32_t codePoint);
bool isLowercaseLetterOrDecimalDigit(char32_t codePoint);
bool isLetterOrNumber(char32_t codePoint);
bool isLetterMarkOrNumber(char32_t codePoint);

} // namespace velmo::Text
