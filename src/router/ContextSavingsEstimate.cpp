/*
 * Weighs the tool lists cached on disk for a set of servers against the size of the router's own
 * tool definitions. compute() lists the cache folder once, then adds up the bytes of the cache
 * files it can read for the servers that count. The other methods derive tokens and a fraction
 * from those totals.
 */
#include "router/ContextSavingsEstimate.h"

#include "platform/FileIO.h"
#include "workspace/RouterEntry.h"

#include <filesystem>
#include <set>

namespace velmo {
namespace {

// The names of the files in the tools folder, listed once: most servers
// have no cached list, and one listing costs less than a failed open each.
std::set<std::filesystem::path> cachedFileNames(const ToolSchemaCache& cache) {
    std::set<std::filesystem::path> names;
    // A missing folder ends the loop through this code instead of throwing, and the set stays
    // empty.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(cache.toolsFolder(), error), end; !error && entry != end;
         entry.increment(error))
        names.insert(entry->path().filename());
    return names;
}

} // namespace

std::optional<ContextSavingsEstimate> ContextSavingsEstimate::compute(const std::vector<CanonicalMCPServer>& servers,
                                                                      const ToolSchemaCache& cache,
                                                                      std::int64_t routerSurfaceBytes) {
    ContextSavingsEstimate estimate;
    estimate.routerSurfaceBytes = routerSurfaceBytes;
    const auto cached = cachedFileNames(cache);
    for (const auto& server : servers) {
        if (!server.enabled || isRouterEntry(server.arguments)) continue;
        // Counted before the cache is consulted, so the total includes servers without a cached
        // list.
        ++estimate.totalServerCount;
        if (cached.empty()) continue;
        const auto file = cache.fileURL(server.name);
        if (!cached.contains(file.filename())) continue;
        try {
            if (auto bytes = FileIO::readIfExists(file)) {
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
    // Division drops the remainder: 4,003 saved bytes give 1,000 tokens. A negative saving becomes
    // 0.
    return std::max<std::int64_t>(0, savedBytes() / bytesPerToken);
}

double ContextSavingsEstimate::savedFraction() const {
    // Guards the division. The result may be negative: 1,000 bytes against a surface of 1,500
    // gives -0.5.
    if (downstreamSchemaBytes < 1) return 0;
    return static_cast<double>(savedBytes()) / static_cast<double>(downstreamSchemaBytes);
}

} // namespace velmo
