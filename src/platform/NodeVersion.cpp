/*
 * Tells the version of the node installed beside a given file by running that node and remembering
 * its answer under its path. A lookup checks that the node is executable, then asks a map shared
 * by all threads, and probes only on a miss. Failures come back as {0} instead of an exception.
 */
#include "platform/NodeVersion.h"

#include "platform/ResolutionSupport.h"
#include "platform/RuntimeResolver.h"
#include "platform/Subprocess.h"

#include <map>
#include <mutex>

namespace velmo {

namespace {

// A node that does not answer within this time counts as no version, so one
// broken installation cannot hold up every resolution.
constexpr std::chrono::seconds probeLimit{5};

struct VersionCache {
    std::mutex lock;
    std::map<std::string, NodeVersion::Components> versions;
};

// Left undestroyed so that threads still running at exit can use it.
VersionCache& versionCache() {
    static auto* cache = new VersionCache;
    return *cache;
}

} // namespace

NodeVersion::Components NodeVersion::of(const std::filesystem::path& sibling) {
    std::filesystem::path node = sibling.parent_path() / "node";
    // Not remembered, so a node installed here later is found.
    if (!ResolutionSupport::isExecutableFile(node))
        return {0};
    VersionCache& cache = versionCache();
    {
        std::lock_guard guard(cache.lock);
        if (auto known = cache.versions.find(node.string()); known != cache.versions.end())
            return known->second;
    }
    // Probed without the lock, so a slow node does not hold up lookups of others. A failed probe's
    // {0} is stored too.
    Components version = read(node);
    std::lock_guard guard(cache.lock);
    cache.versions[node.string()] = version;
    return version;
}

NodeVersion::Components NodeVersion::read(const std::filesystem::path& node) {
    Subprocess::Options options;
    options.executable = node.string();
    options.arguments = {"--version"};
    options.environment = Subprocess::currentEnvironment();
    options.pipeStdin = false;
    options.pipeStderr = false;
    try {
        Subprocess::Result result = Subprocess::run(options, probeLimit);
        // Output cut short by the limit is not parsed.
        if (result.timedOut)
            return {0};
        Components version = RuntimeResolver::versionComponents(ResolutionSupport::decodedOutput(result.standardOutput));
        if (version.empty())
            return {0};
        return version;
    } catch (const std::exception&) {
        return {0};
    }
}

} // namespace velmo
