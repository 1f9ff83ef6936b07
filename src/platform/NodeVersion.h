#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velmo {

// Versions of node installations, probed with "node --version" at most once
// per binary for the life of the process.
class NodeVersion {
public:
    using Components = std::vector<std::int64_t>;

    // The version of the "node" in the folder of `sibling`; {0} when there is
    // no executable node there. May block while a probe runs.
    static Components of(const std::filesystem::path& sibling);

    // Runs `node --version`; {0} when it cannot start, times out or prints
    // nothing that holds a digit.
    static Components read(const std::filesystem::path& node);
};

} // namespace velmo
