#pragma once

#include "platform/Dates.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <filesystem>
#include <vector>

namespace velmo {

// Before the first import touches any client file, keeps a private copy of
// each under backups/onboarding/<local stamp>/ with a manifest of where each
// copy came from.
struct OnboardingBackupService {
    CanonicalWorkspaceService workspace;

    // Copies are numbered by their position in the list (missing files are
    // skipped but keep their number); returns the run folder. Throws the
    // first failure; what was made before it stays.
    std::filesystem::path createInitialBackup(const std::vector<std::filesystem::path>& configurationURLs,
                                              Dates::TimePoint at) const;
};

} // namespace velmo
