#pragma once

#include "adapters/JSONClientAdapter.h"

#include <filesystem>
#include <optional>

namespace velmo {

// Claude Desktop reads every server as a command: remote servers reach it
// only through the launcher, so it receives stdio servers and OAuth sign-ins.
class ClaudeDesktopAdapter : public JSONClientAdapter {
public:
    // No location: the client's file under the current user's home folder.
    explicit ClaudeDesktopAdapter(std::optional<std::filesystem::path> configurationURL = std::nullopt,
                    RoutingModeStore routingStore = RoutingModeStore());

private:
    static Definition definition();
};

} // namespace velmo
