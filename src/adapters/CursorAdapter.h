#pragma once

#include "adapters/JSONClientAdapter.h"

#include <filesystem>
#include <optional>

namespace velmo {

// Cursor cannot start a remote server through the launcher, so a remote
// server whose secrets live in the keyring is not deployed unless it signs
// in with OAuth.
class CursorAdapter : public JSONClientAdapter {
public:
    // No location: the client's file under the current user's home folder.
    explicit CursorAdapter(std::optional<std::filesystem::path> configurationURL = std::nullopt,
                    RoutingModeStore routingStore = RoutingModeStore());

private:
    static Definition definition();
};

} // namespace velmo
