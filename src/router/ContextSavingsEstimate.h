#pragma once

#include "router/ToolSchemaCache.h"
#include "workspace/CanonicalMCPServer.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velmo {

// How much tool-schema text a routed client is spared: every counted
// server's cached tool list against the router's own three tools.
struct ContextSavingsEstimate {
    std::int64_t measuredServerCount = 0;  // counted servers whose cache file could be read
    std::int64_t totalServerCount = 0;     // enabled servers other than router entries
    std::int64_t downstreamSchemaBytes = 0;
    std::int64_t routerSurfaceBytes = 0;

    // None when no counted server has a readable cache file.
    static std::optional<ContextSavingsEstimate> compute(const std::vector<CanonicalMCPServer>& servers,
                                                         const ToolSchemaCache& cache,
                                                         std::int64_t routerSurfaceBytes);

    static constexpr std::int64_t bytesPerToken = 4;

    std::int64_t savedBytes() const { return downstreamSchemaBytes - routerSurfaceBytes; }
    std::int64_t estimatedSavedTokens() const;
    std::int64_t downstreamTokens() const { return downstreamSchemaBytes / bytesPerToken; }
    double savedFraction() const;
    bool showsSaving() const { return savedBytes() > 3; }

    bool operator==(const ContextSavingsEstimate&) const = default;
};

} // namespace velmo
