#pragma once

// Text helpers shared by the web catalog's card heuristics, its loader and
// the skill document search. Private to this folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::MCPMarketText {

// No-break spaces become spaces, every run of white space one space, and
// white space and line breaks are trimmed at both ends.
std::string normalized(std::string_view text);

// Whether the whole text matches the ICU regular expression (the engine
// the catalog's page patterns were written for).
bool matchesWhole(std::string_view pattern, std::string_view text);

// The capture groups of the first case-insensitive match; none when the
// pattern does not match.
std::optional<std::vector<std::string>> firstMatchIgnoringCase(std::string_view pattern, std::string_view text);

// "scheme://host[:port]" with scheme and host lower-cased and the scheme's
// default port left out; none for text that is not an absolute URL with a host.
std::optional<std::string> origin(std::string_view url);

// The URL's path; none when the text is not an absolute URL.
std::optional<std::string> path(std::string_view url);

} // namespace velmo::MCPMarketText
