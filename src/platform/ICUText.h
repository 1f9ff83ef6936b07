#pragma once

// Conversions between UTF-8 and ICU's strings, for code that works with ICU
// types itself. Everything else takes UTF-8 through platform/Text.h.

#include <string>
#include <string_view>
#include <unicode/unistr.h>

namespace velmo::ICUText {

// Invalid bytes become U+FFFD.
icu::UnicodeString unicode(std::string_view text);
std::string utf8(const icu::UnicodeString& text);

} // namespace velmo::ICUText
