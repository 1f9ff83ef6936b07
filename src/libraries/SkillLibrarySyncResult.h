#pragma once

#include <cstdint>

namespace velmo {

// The counts an import or a sync of the skill library reports; each
// operation fills the ones it concerns and leaves the rest 0.
struct SkillLibrarySyncResult {
    std::int64_t importedCount = 0;         // import: skills copied into the library
    std::int64_t skippedExistingCount = 0;  // import: the library already had a folder of that name
    std::int64_t deployedSkillCount = 0;    // sync: client copies written
    std::int64_t deployedClientCount = 0;   // sync: clients that received at least one copy
    std::int64_t backedUpSkillCount = 0;    // sync: differing client copies backed up and replaced
    std::int64_t canonicalSkillCount = 0;   // both: skill folders in the library at the end

    bool operator==(const SkillLibrarySyncResult&) const = default;
};

} // namespace velmo
