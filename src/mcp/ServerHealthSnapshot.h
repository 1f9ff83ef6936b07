#pragma once

#include "platform/Dates.h"
#include "workspace/InventoryStates.h"
#include "workspace/JSONCoding.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

class MCPServer;

// A tool as the last health check left it: an MCPTool without its identity.
struct ServerHealthToolSnapshot {
    std::string name;
    std::string summary;
    bool enabled = true;

    bool operator==(const ServerHealthToolSnapshot&) const = default;

    nlohmann::json toJSON() const;
    // Absent members take their defaults; a member of the wrong type fails.
    static ServerHealthToolSnapshot fromJSON(const nlohmann::json& value);
};

// The outcome of a server's last health check, kept across restarts.
struct ServerHealthSnapshot {
    HealthState health = HealthState::unchecked;
    Dates::TimePoint lastCheckedAt;
    std::optional<std::int64_t> startupMilliseconds;
    std::optional<std::string> detail;
    std::vector<ServerHealthToolSnapshot> tools;

    ServerHealthSnapshot() = default;
    // From the server's updated inventory row; a row never checked counts
    // as checked now.
    explicit ServerHealthSnapshot(const MCPServer& server);

    bool operator==(const ServerHealthSnapshot&) const = default;

    // The row with this snapshot laid over it: health, check time, start-up
    // time, detail and tools (fresh tool identities) replaced, the rest kept.
    MCPServer applying(const MCPServer& server) const;

    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    // Lenient where the stored form allows it (absent members, damaged tool
    // entries); otherwise throws DecodingError.
    static ServerHealthSnapshot fromJSON(const nlohmann::json& value, const JSONDecoder& decoder);
};

} // namespace velmo
