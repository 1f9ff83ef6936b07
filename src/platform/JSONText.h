#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velmo::JSONText {

enum class Slashes { unescaped, escaped };

// Pretty output (two spaces, keys sorted by byte). Invalid UTF-8 in strings
// is replaced rather than thrown on. With `escaped`, "/" is written "\/".
std::string pretty(const nlohmann::json& value, Slashes slashes = Slashes::unescaped);
// The same on one line, no spaces.
std::string compact(const nlohmann::json& value, Slashes slashes = Slashes::unescaped);

// Strict parse, nesting bounded as JSONDepth bounds it; throws
// UserFacingError("<what> is not valid JSON: ...").
nlohmann::json parse(std::string_view text, std::string_view what);

} // namespace velmo::JSONText
