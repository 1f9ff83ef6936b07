#pragma once

#include <optional>
#include <string_view>

namespace velmo {

// How a client's configuration reaches the managed servers: one entry per
// server (direct), or only the router entry that fronts them all (routed).
enum class ClientRoutingMode { direct, routed };

// "direct" or "routed", as stored in routing.json.
std::string_view rawValue(ClientRoutingMode mode);
// Exact, case-sensitive; any other text is no mode.
std::optional<ClientRoutingMode> clientRoutingMode(std::string_view rawValue);

} // namespace velmo
