#pragma once

#include "platform/UserFacingError.h"

#include <string>
#include <vector>

namespace velmo {

// Why a GitHub skill link could not be read or installed.
class GitHubSkillInstallerError : public UserFacingError {
public:
    enum class Kind {
        repositoryUnavailable,
        multipleSkillsFound,
        downloadFailed,
        invalidURL,
        unsupportedHost,
        unsupportedGitHubURL,
        noSkillFound,
        incompleteRepositoryTree,
        skillTooLarge,
        unsafeRepositoryPath,
    };

    static GitHubSkillInstallerError repositoryUnavailable(const std::string& detail);
    // The text names the first three folders.
    static GitHubSkillInstallerError multipleSkillsFound(std::vector<std::string> folders);
    static GitHubSkillInstallerError downloadFailed(const std::string& repositoryPath);
    static GitHubSkillInstallerError invalidURL();
    static GitHubSkillInstallerError unsupportedHost();
    static GitHubSkillInstallerError unsupportedGitHubURL();
    static GitHubSkillInstallerError noSkillFound();
    static GitHubSkillInstallerError incompleteRepositoryTree();
    static GitHubSkillInstallerError skillTooLarge();
    static GitHubSkillInstallerError unsafeRepositoryPath();

    Kind kind() const { return kind_; }
    // The carried detail, folder path or repository path; empty for the other cases.
    const std::string& detail() const { return detail_; }
    const std::vector<std::string>& folders() const { return folders_; }

private:
    GitHubSkillInstallerError(Kind kind, const std::string& text) : UserFacingError(text), kind_(kind) {}

    Kind kind_;
    std::string detail_;
    std::vector<std::string> folders_;
};

} // namespace velmo
