#include "router/ContextSavingsEstimate.h"

#include "platform/FileIO.h"
#include "workspace/RouterEntry.h"


namespace velmo {

std::optional<ContextSavingsEstimate> ContextSavingsEstimate::compute(const std::vector<CanonicalMCPServer>& servers,
                                                                      const ToolSchemaCache& cache,
                                                                      std::int64_t routerSurfaceBytes) {
    ContextSavingsEstimate estimate;
    estimate.routerSurfaceBytes = routerSurfaceBytes;
    for (const auto& server : servers) {
        if (!server.enabled || isRouterEntry(server.arguments)) continue;
        ++estimate.totalServerCount;
        try {
            if (auto bytes = FileIO::readIfExists(cache.fileURL(server.name))) {
                ++estimate.measuredServerCount;
                estimate.downstreamSchemaBytes += static_cast<std::int64_t>(bytes->size());
            }
        } catch (const std::exception&) {
            // An unreadable cache file is simply not measured.
        }
    }
    if (estimate.measuredServerCount < 1) return std::nullopt;
    return estimate;
}

std::int64_t ContextSavingsEstimate::estimatedSavedTokens() const {
    return std::max<std::int64_t>(0, savedBytes() / bytesPerToken);
}

double ContextSavingsEstimate::savedFraction() const {
    if (downstreamSchemaBytes < 1) return 0;
    return static_cast<double>(savedBytes()) / static_cast<double>(downstreamSchemaBytes);
}

} // namespace velmo
