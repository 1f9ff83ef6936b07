#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace velmo::ClientFileJSON {

// A client file's bytes as JSON: comments and trailing commas blanked, then
// a strict parse whose top level must be an object or an array. Throws a
// UserFacingError naming the client's configuration.
nlohmann::json parse(std::string_view bytes, const std::string& clientName);

} // namespace velmo::ClientFileJSON
