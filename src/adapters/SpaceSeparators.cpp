/*
 * Trims one line from both ends by decoding a character at a time with ICU, forward from the start
 * and then backward from the end, until each side meets a character that is not a separator. The
 * result is a view into the caller's text, so it lives only as long as that text.
 */
#include "adapters/SpaceSeparators.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace velmo {

namespace {

bool isSpaceSeparator(UChar32 character) {
    // ICU's macros yield a negative value for malformed UTF-8, so the sign check makes such bytes
    // stop the trimming.
    return character == U'\t' || (character >= 0 && u_charType(character) == U_SPACE_SEPARATOR);
}

// Length in bytes of the separator that starts at `offset`, or 0.
int32_t separatorAt(std::string_view text, int32_t offset) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t next = offset;
    UChar32 character = 0;
    U8_NEXT(bytes, next, length, character);
    return isSpaceSeparator(character) ? next - offset : 0;
}

// Length in bytes of the separator that ends at `end`, or 0.
int32_t separatorBefore(std::string_view text, int32_t end) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t previous = end;
    UChar32 character = 0;
    U8_PREV(bytes, 0, previous, character);
    return isSpaceSeparator(character) ? end - previous : 0;
}

} // namespace

std::string_view trimmingSpaceSeparators(std::string_view text) {
    auto start = int32_t{0};
    auto end = static_cast<int32_t>(text.size());
    while (start < end) {
        const int32_t width = separatorAt(text.substr(0, static_cast<size_t>(end)), start);
        if (width == 0) break;
        start += width;
    }
    // When the line holds only separators, start has already reached end, and the result is empty.
    while (end > start) {
        const int32_t width = separatorBefore(text.substr(0, static_cast<size_t>(end)), end);
        if (width == 0) break;
        end -= width;
    }
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

} // namespace velmo
