#pragma once

#include "discovery/MCPDiscoveryService.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Finds credentials written into a server's command-line arguments: the
// value after a credential flag, a flag=value pair, or a bare token with a
// well-known vendor prefix.
struct ArgumentTokenDetector {
    struct Match {
        int argumentIndex = 0;           // the argument that holds the value
        std::optional<std::string> flag; // as written; none for a bare token
        bool isInline = false;           // flag=value in one argument
        std::string value;

        bool operator==(const Match&) const = default;
    };

    MCPDiscoveryService discovery;

    std::vector<Match> matches(const std::vector<std::string>& in) const;

    // "--API-Key" gives "api_key".
    static std::string normalizedFlagLabel(std::string_view flag);
    // Non-empty when trimmed, no "${", at least 8 characters, no "/", not a flag.
    static bool isSecretishValue(std::string_view value);
    // A normalised label names a credential unless it names a location.
    bool isSensitiveLabel(std::string_view normalizedLabel) const;
};

} // namespace velmo
