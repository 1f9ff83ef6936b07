#pragma once

#include "workspace/MCPTool.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The outcome of one health check of a server, stdio or remote.
struct MCPProbeResult {
    // The handshake completed; stays true when only the tool listing failed.
    bool healthy = false;
    // From just before the start to the initialize reply; only when healthy.
    std::optional<std::int64_t> startupMilliseconds;
    std::optional<std::string> serverName;
    std::optional<std::string> serverVersion;
    // Sorted for display (locale-aware, case-insensitive, stable).
    std::vector<MCPTool> tools;
    // The server's tool objects as received, in its order, for the schema cache.
    std::vector<nlohmann::json> rawTools;
    // The first problem met, as the user reads it; none when all went well.
    std::optional<std::string> failureReason;
};

} // namespace velmo
