#pragma once

// Unicode operations the router's logs, cache and search need beyond
// platform/Text.h. Private to this folder.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::RouterText {

// Equal under Unicode case folding; accents still count.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The text cut into lines at every Unicode line break (LF, VT, FF, CR,
// CR LF, NEL, LS, PS); empty lines are kept.
std::vector<std::string> lines(std::string_view text);

// The first `limit` user-perceived characters of the text.
std::string graphemePrefix(std::string_view text, std::size_t limit);

// The runs of text between the characters that are neither letters nor numbers
// (marks stay with their letters), without empty runs.
std::vector<std::string> alphanumericRuns(std::string_view text);

// Each user-perceived character kept when it is a letter or a number,
// anything else one "-"; nothing collapsed or trimmed.
std::string hyphenatingNonAlphanumerics(std::string_view text);

} // namespace velmo::RouterText
