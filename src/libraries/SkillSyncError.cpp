/*
 * Supplies the user-facing sentences for failures while adding, reading or copying library skills;
 * just the duplicate case carries a skill name, the others are fixed texts, and callers tell them
 * apart by kind rather than by wording.
 */
#include "libraries/SkillSyncError.h"

namespace velmo {

SkillSyncError SkillSyncError::alreadyInstalled(const std::string& skillName) {
    return {Kind::alreadyInstalled, skillName + " is already installed in the Velmo skill library."};
}

SkillSyncError SkillSyncError::invalidSkillFolder() {
    return {Kind::invalidSkillFolder, "The selected folder does not contain a readable SKILL.md file."};
}

SkillSyncError SkillSyncError::invalidFrontmatter() {
    return {Kind::invalidFrontmatter, "The skill has invalid YAML frontmatter. Correct it before importing."};
}

SkillSyncError SkillSyncError::verificationFailed() {
    return {Kind::verificationFailed,
            "The copied skill did not match its source. The previous copy was restored when available."};
}

} // namespace velmo
