/*
 * Gives skill library failures a type that carries both a message for the user and a kind to
 * branch on; the constructor is private, so new errors come from the named factories.
 */
#pragma once

#include "platform/UserFacingError.h"

#include <string>

namespace velmo {

class SkillSyncError : public UserFacingError {
public:
    enum class Kind { alreadyInstalled, invalidSkillFolder, invalidFrontmatter, verificationFailed };

    static SkillSyncError alreadyInstalled(const std::string& skillName);
    static SkillSyncError invalidSkillFolder();
    static SkillSyncError invalidFrontmatter();
    static SkillSyncError verificationFailed();

    Kind kind() const { return kind_; }

private:
    SkillSyncError(Kind kind, const std::string& text) : UserFacingError(text), kind_(kind) {}
    Kind kind_;
};

} // namespace velmo
