#pragma once

// Unicode operations the router's logs, cache and search need beyond
// platform/Text.h. Private to this folder.

#include "platform/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmo::RouterText {

// The text cut into lines at every Unicode line break (LF, VT, FF, CR,
// CR LF, NEL, LS, PS); empty lines are kept.
std::vector<std::string> lines(std::string_view text);

// The runs of text between the characters that are neither letters nor numbers
// (marks stay with their letters), without empty runs.
std::vector<std::string> alphanumericRuns(std::string_view text);

// Each user-perceived character kept when it is a letter or a number,
// anything else one "-"; nothing collapsed or trimmed.
std::string hyphenatingNonAlphanumerics(std::string_view text);

} // namespace velmo::RouterText
