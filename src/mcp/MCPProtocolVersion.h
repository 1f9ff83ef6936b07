#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace velmo::MCPProtocolVersion {

// Newest first; the first is what we ask for and what we fall back to.
inline constexpr std::array<std::string_view, 3> supported{"2025-06-18", "2025-03-26", "2024-11-05"};
inline constexpr std::string_view latest = supported.front();

// The version to answer a client's initialize with: the one it asked for
// when we speak it, otherwise our newest.
std::string negotiated(const nlohmann::json* clientRequested);

} // namespace velmo::MCPProtocolVersion
