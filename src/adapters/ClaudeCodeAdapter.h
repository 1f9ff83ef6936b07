#pragma once

#include "adapters/JSONClientAdapter.h"

#include <filesystem>
#include <optional>

namespace velmo {

// Claude Code keeps its servers in the top-level "mcpServers" member of
// ~/.claude.json, beside much else that is never touched. Remote entries
// carry their type and headers, with the bearer token as a reference to a
// variable of Claude Code's own environment.
class ClaudeCodeAdapter : public JSONClientAdapter {
public:
    // No location: the client's file under the current user's home folder.
    explicit ClaudeCodeAdapter(std::optional<std::filesystem::path> configurationURL = std::nullopt,
                    RoutingModeStore routingStore = RoutingModeStore());

private:
    static Definition definition();
};

} // namespace velmo
