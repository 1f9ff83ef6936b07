#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace velmo::JSONRootMember {

// What the lenient parse of a whole client file (comments and trailing
// commas blanked, depth bounded) gives for one member of its root, with
// only that member's value built: Claude Code's file runs to megabytes of
// project history around a servers member of a few lines, and a document
// of it takes several times the file's size. Null when the root is not an
// object or has no such member; none where only the whole document can
// tell (text that is not JSON, a member named twice).
std::optional<nlohmann::json> value(std::string_view text, std::string_view name);

} // namespace velmo::JSONRootMember
