#include "libraries/SkillSyncService.h"

#include "platform/Paths.h"

namespace velmo {

SkillSyncService::SkillSyncService(std::optional<std::filesystem::path> rootURL,
                                   std::optional<std::filesystem::path> home)
    : home_(home.value_or(Paths::homeDirectory())) {
    root_ = rootURL.value_or(Paths::workspaceRoot(home_));
}

} // namespace velmo
