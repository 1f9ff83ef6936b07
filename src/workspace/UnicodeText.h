#pragma once

// Unicode operations the workspace records need beyond platform/Text.h.
// Private to this folder.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo::UnicodeText {

// Full Unicode upper-case mapping, independent of the user's locale.
std::string uppercased(std::string_view text);

// Equal under Unicode case folding (not locale-aware).
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The code points of UTF-8 text; invalid bytes become U+FFFD.
std::u32string codePoints(std::string_view text);
std::string utf8(std::u32string_view codePoints);

// The first `limit` user-perceived characters (grapheme clusters) of the
// text, and whether anything was left out.
struct Prefix {
    std::string text;
    bool isTruncated = false;
};
Prefix graphemePrefix(std::string_view text, std::size_t limit);

// Unicode general categories.
bool isLowercaseLetterOrDecimalDigit(char32_t codePoint);
bool isLetterMarkOrNumber(char32_t codePoint);

} // namespace velmo::UnicodeText
