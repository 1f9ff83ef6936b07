#pragma once

#include "libraries/GitHubEndpoints.h"
#include "libraries/GitHubSkillReference.h"
#include "libraries/GitHubSkillTreeEntry.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/ManagedSkill.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

class HTTPClient;

// One file of a skill folder, downloaded and not yet written.
struct DownloadedSkillFile {
    std::string relativePath;  // below the skill folder
    std::string data;
};

// Installs one skill from a pasted GitHub link: lists the repository through
// the REST API, picks the skill folder the link names, downloads its files
// from the raw-file host into a private temporary folder and hands that to
// the skill library. Requests are anonymous. Nothing downloaded is ever run.
class GitHubSkillInstaller {
public:
    static constexpr std::size_t maximumFileCount = 300;
    static constexpr std::int64_t maximumTotalBytes = 26'214'400;  // listed and downloaded alike
    static constexpr std::int64_t maximumFileBytes = 8'388'608;
    static constexpr std::size_t maximumConcurrentDownloads = 8;
    static constexpr double requestTimeLimit = 60;  // seconds, raw downloads included

    // None: the system's temporary folder ($TMPDIR, else /tmp).
    GitHubSkillInstaller(CanonicalWorkspaceService workspace, const HTTPClient& session, GitHubEndpoints endpoints = {},
                         std::optional<std::filesystem::path> temporaryDirectory = std::nullopt);

    // Blocks until the skill is in the library; returns its row. Throws
    // GitHubSkillInstallerError, the transport's HTTPError, file-system
    // errors and the library's SkillSyncError. `isCancelled` may be asked
    // from any thread.
    ManagedSkill install(std::string_view text, const std::function<bool()>& isCancelled = {}) const;

    std::string defaultBranch(const GitHubSkillReference& reference,
                              const std::function<bool()>& isCancelled = {}) const;
    GitHubTreeResponse repositoryTree(const GitHubSkillReference& reference, const std::string& gitReference,
                                      const std::function<bool()>& isCancelled = {}) const;
    // One REST API request; `displayPath` names the repository in failures.
    std::string fetch(const std::string& url, const std::string& displayPath,
                      const std::function<bool()>& isCancelled = {}) const;
    // At most eight downloads at once; the files in the order they finished.
    std::vector<DownloadedSkillFile> download(const std::vector<GitHubSkillTreeEntry>& files,
                                              const GitHubSkillReference& reference,
                                              const std::string& gitReference, const std::string& root,
                                              const std::function<bool()>& isCancelled = {}) const;

    // `base` plus "/" and the segments, each percent-encoded. Throws
    // unsafeRepositoryPath for a segment that is empty, "." or ".." or holds
    // a NUL, since URL parsers would fold such segments away.
    static std::string url(std::string_view base, const std::vector<std::string>& pathComponents);
    // The skill folder ("" for the repository root) the link names.
    static std::string selectSkillRoot(const std::vector<GitHubSkillTreeEntry>& entries,
                                       const std::optional<std::string>& requestedPath,
                                       const std::string& repositoryName);
    // The files of the folder, checked against the limits and for unsafe
    // paths, sorted by path.
    static std::vector<GitHubSkillTreeEntry> skillFiles(const std::vector<GitHubSkillTreeEntry>& entries,
                                                        const std::string& root);
    static std::string normalizedRepositorySkillName(std::string_view name);

private:
    DownloadedSkillFile downloadOne(const GitHubSkillTreeEntry& entry, const GitHubSkillReference& reference,
                                    const std::string& gitReference, const std::string& rootPrefix,
                                    const std::function<bool()>& isCancelled) const;

    CanonicalWorkspaceService workspace_;
    const HTTPClient& session_;
    GitHubEndpoints endpoints_;
    std::filesystem::path temporaryDirectory_;
};

} // namespace velmo
