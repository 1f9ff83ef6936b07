#pragma once

#include "workspace/CanonicalMCPServer.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// A server that the workspace and an imported client define differently.
// The stored definition stays; the caller may choose the incoming one.
struct ConfigurationConflict {
    std::string serverName; // as imported
    std::vector<std::string> existingClients;
    std::string incomingClient;
    std::optional<CanonicalMCPServer> existingDefinition;
    std::optional<CanonicalMCPServer> incomingDefinition;

    bool operator==(const ConfigurationConflict&) const = default;

    // Server name and incoming client, lower-cased, joined by U+001F.
    std::string id() const;
    // "command", "arguments", "url", "transport", "working directory",
    // "environment": the parts that differ, in that order.
    std::vector<std::string> differingFields() const;
    // "definitions differ", or "differs by " and the labels.
    std::string differenceSummary() const;
};

} // namespace velmo

template <>
struct std::hash<velmo::ConfigurationConflict> {
    std::size_t operator()(const velmo::ConfigurationConflict& conflict) const noexcept;
};
