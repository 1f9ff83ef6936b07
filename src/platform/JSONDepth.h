#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

// Input from outside (a client's request line, a server's reply, a file
// another program wrote) may nest arrays and objects without end. Parsing
// copes, but copying, comparing and writing a value recurse once per level,
// so a value nested deep enough would overflow the stack wherever it went
// next. Every reader of such input goes through here, and a value deeper
// than the bound is never built: the input is invalid.
namespace velmo::JSONDepth {

// Far beyond any document or message we know of, and far within what the
// recursion of a copy or a dump can take on any of our threads.
inline constexpr std::size_t maximum = 512;

// What nlohmann::json::parse accepts (a leading byte order mark included),
// stopping at the first array or object opened deeper than `maxDepth`.
// Throws nlohmann::json::parse_error for text that is not JSON or nests too
// deep; the latter's message says "nesting deeper than <maxDepth> levels".
nlohmann::json parseBounded(std::string_view text, std::size_t maxDepth = maximum);

// The same without throwing: a discarded value (is_discarded()) instead.
nlohmann::json parseBoundedOrDiscarded(std::string_view text, std::size_t maxDepth = maximum);

// Whether the text's arrays and objects nest deeper than `maxDepth`
// (brackets inside strings do not count). One cheap pass that checks
// nothing else, for text that is passed on without being parsed, or to tell
// why a parse failed.
bool nestsDeeperThan(std::string_view text, std::size_t maxDepth = maximum);

} // namespace velmo::JSONDepth
