#pragma once

#include "discovery/ParsedInstallCommand.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The add-server sheet's two ways of entering a server.
enum class ServerInputMode { command, json };

std::string_view rawValue(ServerInputMode mode);

// What pasted text amounts to: the server to adopt and, for a snippet of
// several servers, the names of the others.
struct ServerPasteResolution {
    std::optional<ParsedInstallCommand> install;
    std::vector<std::string> additionalServers;

    static const ServerPasteResolution none;

    static ServerPasteResolution resolve(std::string_view text, ServerInputMode mode,
                                         const ServerPasteResolution& previous);

    bool operator==(const ServerPasteResolution&) const = default;
};

} // namespace velmo
