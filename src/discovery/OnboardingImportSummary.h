#pragma once

#include "workspace/CanonicalWorkspaceSummary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmo {

// What the onboarding import reports when it ends.
struct OnboardingImportSummary {
    CanonicalWorkspaceSummary workspace;
    std::int64_t importedServerCount = 0;
    std::int64_t importedSkillCount = 0;
    std::int64_t importedSecretCount = 0;
    std::string backupPath;  // the run folder of the onboarding backup
    std::vector<std::string> errors;
};

} // namespace velmo
