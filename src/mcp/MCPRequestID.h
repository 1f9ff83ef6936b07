#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

// Replies are matched to requests by this text form of the JSON-RPC id, so
// a peer may echo our numeric id as a string and still be understood.
namespace velmo::MCPRequestID {

// Text ids unchanged, numbers in decimal (7 and 7.0 give "7"); null,
// booleans, objects and arrays give none, and so never match anything.
std::optional<std::string> canonical(const nlohmann::json& id);

// The canonical form of a message's "id" member; none when it has none.
std::optional<std::string> canonicalIDOf(const nlohmann::json& message);

// True when the message's id is present, valid and equal to `id`'s.
bool matches(const nlohmann::json& message, const nlohmann::json& id);

} // namespace velmo::MCPRequestID
