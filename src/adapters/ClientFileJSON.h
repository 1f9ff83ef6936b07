#pragma once

#include "platform/JSONSpanScan.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace velmo::ClientFileJSON {

// A client file's bytes as JSON: comments and trailing commas blanked, then
// a strict parse whose top level must be an object or an array. Throws a
// UserFacingError naming the client's configuration.
nlohmann::json parse(std::string_view bytes, const std::string& clientName);

// One pass over the bytes as written (comments read as whitespace) that
// checks them and finds the servers member: what preview, import and
// verification need to know of a file that runs to megabytes of project
// history (Claude Code's). Throws parse()'s error when they are not JSON.
JSONSpanScan scan(std::string_view bytes, std::string_view section, const std::string& clientName);

// What a client's servers member holds, read without building the rest of
// the document. The same checks and errors as parse(); none when the root
// is an array. A missing member gives an empty object; one that is not an
// object is refused.
std::optional<nlohmann::json> serversMember(std::string_view bytes, std::string_view section,
                                            const std::string& clientName);
// The same from the bytes' scan() for that section.
std::optional<nlohmann::json> serversMember(std::string_view bytes, const JSONSpanScan& scanOfBytes,
                                            std::string_view section, const std::string& clientName);

// Whether the bytes are JSON (read as parse() reads them) with an object
// root whose servers member, the last of that name, is an object. Throws
// the parser's error when they are not JSON at all.
bool holdsServersObject(std::string_view bytes, std::string_view section, const std::string& clientName);

} // namespace velmo::ClientFileJSON
