/*
 * Builds the errors that end a skill install, each pairing a kind that code can test with a
 * finished message for the user. Three of the factories also keep the raw detail or the folder
 * list beside the message, so callers need not parse the text.
 */
#include "libraries/GitHubSkillInstallerError.h"

#include "libraries/GitHubSkillReference.h"

#include <algorithm>

namespace velmo {

GitHubSkillInstallerError GitHubSkillInstallerError::repositoryUnavailable(const std::string& detail) {
    // `detail` closes the message as it stands, so callers pass a whole sentence with its own
    // period.
    GitHubSkillInstallerError error(Kind::repositoryUnavailable, "GitHub could not open this repository. " + detail);
    error.detail_ = detail;
    return error;
}

GitHubSkillInstallerError GitHubSkillInstallerError::multipleSkillsFound(std::vector<std::string> folders) {
    // The message names at most three folders: with five skills it shows the first three, while
    // `folders_` keeps all five.
    std::string named;
    for (std::size_t i = 0; i < std::min<std::size_t>(folders.size(), 3); ++i) {
        if (i > 0) named += ", ";
        named += folders[i];
    }
    GitHubSkillInstallerError error(Kind::multipleSkillsFound,
                                    "This repository contains multiple skills. Paste a direct folder link: " + named +
                                        ".");
    // Moved only now, because the message above is built from the same list.
    error.folders_ = std::move(folders);
    return error;
}

GitHubSkillInstallerError GitHubSkillInstallerError::downloadFailed(const std::string& repositoryPath) {
    GitHubSkillInstallerError error(Kind::downloadFailed, "Could not download " + repositoryPath + " from GitHub.");
    error.detail_ = repositoryPath;
    return error;
}

GitHubSkillInstallerError GitHubSkillInstallerError::invalidURL() {
    return {Kind::invalidURL, "Paste a complete HTTPS GitHub repository or skill-folder URL."};
}

GitHubSkillInstallerError GitHubSkillInstallerError::unsupportedHost() {
    return {Kind::unsupportedHost, "Only " + std::string(GitHubSkillReference::webHost) + " and " +
                                       std::string(GitHubSkillReference::rawHost) + " links are supported."};
}

GitHubSkillInstallerError GitHubSkillInstallerError::unsupportedGitHubURL() {
    return {Kind::unsupportedGitHubURL, "Use a GitHub repository, skill folder, or SKILL.md link."};
}

GitHubSkillInstallerError GitHubSkillInstallerError::noSkillFound() {
    return {Kind::noSkillFound, "No SKILL.md was found at that GitHub location."};
}

GitHubSkillInstallerError GitHubSkillInstallerError::incompleteRepositoryTree() {
    return {Kind::incompleteRepositoryTree,
            "This repository is too large for GitHub to return a complete file list. Paste a direct skill-folder link."};
}

GitHubSkillInstallerError GitHubSkillInstallerError::skillTooLarge() {
    // These figures are written out by hand and have to follow `maximumFileCount` and
    // `maximumTotalBytes` in the installer; 25 × 1,048,576 is 26,214,400 bytes.
    return {Kind::skillTooLarge, "This skill exceeds the safety limit of 300 files or 25 MB."};
}

GitHubSkillInstallerError GitHubSkillInstallerError::unsafeRepositoryPath() {
    return {Kind::unsafeRepositoryPath, "GitHub returned an unsafe file path, so installation was stopped."};
}

} // namespace velmo
