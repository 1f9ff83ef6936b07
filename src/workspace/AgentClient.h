#pragma once

#include "platform/UUID.h"
#include "workspace/InventoryStates.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmo {

// One AI client application as discovery found it. The id is fresh for
// every discovery run.
class AgentClient {
public:
    explicit AgentClient(UUID id = UUID::generate()) : id_(id) {}

    const UUID& id() const { return id_; }

    std::string name{};     // display name
    std::string symbol{};   // system symbol name
    std::string version{};  // as discovery reports it
    std::string scope{};    // scope label of the configuration
    std::optional<std::string> configPath{};
    std::int64_t serverCount = 0;
    ClientConnectionState state = ClientConnectionState::notInstalled;
    ClientSyncState syncState = ClientSyncState::unavailable;

    bool operator==(const AgentClient&) const = default;

private:
    UUID id_;
};

} // namespace velmo
