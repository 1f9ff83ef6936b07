#pragma once

#include "adapters/JSONClientAdapter.h"

#include <filesystem>
#include <optional>

namespace velmo {

// Devin Desktop (formerly Windsurf, whence the backup folder's name) keys
// remote servers by "serverUrl" and writes no "type" members.
class WindsurfAdapter : public JSONClientAdapter {
public:
    // No location: the client's file under the current user's home folder.
    explicit WindsurfAdapter(std::optional<std::filesystem::path> configurationURL = std::nullopt,
                    RoutingModeStore routingStore = RoutingModeStore());

private:
    static Definition definition();
};

} // namespace velmo
