#pragma once

// UTF-16 strings for ICU's C functions, which our code calls where it needs
// ICU: they open ICU on first use (LazyICU.cpp), so a process that folds or
// compares no text never loads it. Everything else takes UTF-8 through
// platform/Text.h.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unicode/utypes.h>

namespace velmo::ICUText {

// Invalid bytes become U+FFFD.
std::u16string utf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string utf8(std::u16string_view text);

// The code point in UTF-16. A surrogate code point is kept as one unit;
// one beyond U+10FFFF is left out.
void append(std::u16string& text, UChar32 codePoint);

// The text in normal form C (composed) or D (decomposed); nothing when ICU
// cannot normalise.
enum class NormalForm { composed, decomposed };
std::optional<std::u16string> normalized(std::u16string_view text, NormalForm form);

// ICU's length of a string.
inline int32_t length(std::u16string_view text) { return static_cast<int32_t>(text.size()); }

// What an ICU function that writes UTF-16 into a buffer gives:
// `write(buffer, capacity, status)` returns the length it needs, and is
// called once more with that capacity when the first buffer was too small.
// `status` holds the last call's outcome.
template <typename Write>
std::u16string written(int32_t expectedLength, UErrorCode& status, Write write) {
    std::u16string buffer(static_cast<std::size_t>(std::max(expectedLength, int32_t{1})), u'\0');
    int32_t needed = write(buffer.data(), length(buffer), status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        buffer.resize(static_cast<std::size_t>(needed));
        needed = write(buffer.data(), length(buffer), status);
    }
    if (U_FAILURE(status)) return {};
    buffer.resize(static_cast<std::size_t>(std::min(needed, length(buffer))));
    return buffer;
}

} // namespace velmo::ICUText
