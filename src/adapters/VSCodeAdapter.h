#pragma once

#include "adapters/JSONClientAdapter.h"

#include <filesystem>
#include <optional>

namespace velmo {

// Visual Studio Code keeps its servers under "servers" in the user's
// mcp.json and sees changes without a restart.
class VSCodeAdapter : public JSONClientAdapter {
public:
    // No location: the client's file under the current user's home folder.
    explicit VSCodeAdapter(std::optional<std::filesystem::path> configurationURL = std::nullopt,
                    RoutingModeStore routingStore = RoutingModeStore());

private:
    static Definition definition();
};

} // namespace velmo
