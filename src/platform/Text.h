#pragma once

#include <string>
#include <string_view>

namespace velmo::Text {

// Locale-aware, case-insensitive comparison (ICU collator, secondary
// strength). Negative, zero or positive, like strcmp.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);

// Case and diacritic folding for searches: NFD, marks removed, case folded.
std::string foldCaseAndDiacritics(std::string_view text);

std::string lowercased(std::string_view text);   // full Unicode lower-casing
std::string trimmed(std::string_view text);      // white space and line breaks
bool containsCaseInsensitive(std::string_view haystack, std::string_view needle);

} // namespace velmo::Text
