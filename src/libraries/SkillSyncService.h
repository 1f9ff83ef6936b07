#pragma once

#include "libraries/SkillDocument.h"
#include "libraries/SkillInstallationRecord.h"
#include "libraries/SkillLibrarySyncResult.h"
#include "libraries/SkillLocation.h"
#include "platform/Dates.h"
#include "platform/UUID.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/DiscoveredSkill.h"
#include "workspace/ManagedSkill.h"
#include "workspace/SkillDetail.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The skill library under the workspace (skills/<name>/SKILL.md), its
// installation records, and its copies in the clients' skill folders.
// A plain value: every operation is synchronous file work on the caller's
// thread, with no locks, so two changes of one library must not run at once.
class SkillSyncService {
public:
    // The standard configuration: the workspace at `rootURL` (none: the
    // default root) and the three client skill folders under `home` (none:
    // the current user's home folder).
    explicit SkillSyncService(std::optional<std::filesystem::path> rootURL = std::nullopt,
                              std::optional<std::filesystem::path> home = std::nullopt);
    SkillSyncService(CanonicalWorkspaceService workspace, std::vector<SkillLocation> sourceLocations,
                     std::vector<SkillDeploymentTarget> deploymentTargets);

    // In discovery precedence: Claude Code, OpenAI Codex, Devin Desktop.
    static std::vector<SkillLocation> standardSourceLocations(const std::filesystem::path& home);
    // In deployment order: OpenAI Codex, Claude Code, Devin Desktop.
    static std::vector<SkillDeploymentTarget> standardDeploymentTargets(const std::filesystem::path& home);

    const CanonicalWorkspaceService& workspace() const { return workspace_; }
    const std::vector<SkillLocation>& sourceLocations() const { return sourceLocations_; }
    const std::vector<SkillDeploymentTarget>& deploymentTargets() const { return deploymentTargets_; }
    const std::filesystem::path& rootURL() const { return workspace_.rootURL(); }
    const std::filesystem::path& home() const { return workspace_.homeDirectory(); }

    // How the sync writes a client copy of a library folder. Replaceable so
    // that a test can make a copy come out wrong; the default copies the tree.
    using FolderCopy = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to)>;
    void setClientCopy(FolderCopy copy) { clientCopy_ = std::move(copy); }

    // The name the library goes by where a client name is needed.
    static constexpr std::string_view libraryClientName = "Velmo";

    // --- The library and the client folders ------------------------------

    // Skills of the source folders, a name found earlier hiding later
    // namesakes (case-insensitive), in name order.
    std::vector<DiscoveredSkill> discoverInstalledSkills() const;
    // The library's skills with their per-client state, newest first.
    std::vector<ManagedSkill> loadCanonicalSkills() const;
    // None when the library has no folder of that name.
    std::optional<SkillDetail> loadSkillDetail(const std::string& named) const;

    // Direct, non-hidden subfolders holding a SKILL.md, in code-point order;
    // empty when the folder does not exist.
    static std::vector<std::filesystem::path> skillDirectories(const std::filesystem::path& folder);
    // 64 hex digits over the relative paths and contents of the regular files
    // below the folder (hidden ones too; links, dates and modes do not count).
    // Empty when the folder cannot be walked at all.
    static std::string directorySignature(const std::filesystem::path& folder);
    // The file's path below `base`, joined with "/"; its last component when
    // it does not lie below it.
    static std::string relativePath(const std::filesystem::path& of, const std::filesystem::path& under);
    std::string displayPath(const std::filesystem::path& path) const;

    // A skill's id in the listing. Derived from its name, so that a row
    // keeps its id from one listing to the next and a selection survives
    // a sync or a refresh.
    static UUID stableSkillID(std::string_view skillName);

    // --- Installation records (skill-installations.json) -----------------

    std::filesystem::path installationIndexURL() const;
    SkillInstallationIndex loadInstallationIndex() const;
    void removeInstallationRecord(const std::string& named) const;
    // Keeps the first date of a name unless `replaceTimestamp`; an address is
    // only ever added to a record that has none.
    void recordInstallation(const std::string& named, const std::optional<std::string>& sourceURL,
                            Dates::TimePoint installedAt, bool replaceTimestamp) const;
    // The folder's creation date, else its modification date, else the
    // earliest representable date.
    static Dates::TimePoint fallbackInstallationDate(const std::filesystem::path& folder);

    // --- Sync into the clients and removal -------------------------------

    // Copies every library skill into every deployment target; differing
    // copies are backed up first and restored when the new copy fails to
    // verify. Stops at the first failure.
    SkillLibrarySyncResult syncCanonicalSkillsToClients() const;
    void removeCanonicalSkill(const std::string& named, bool removeFromClients) const;
    // A recursive copy under backups/skills/<client>/<folder>-<stamp>; returns it.
    std::filesystem::path backupExistingSkill(const std::filesystem::path& folder,
                                              std::string_view clientName) const;

    // --- Import and install into the library -----------------------------

    // Copies the discovered client skills the library does not have yet.
    SkillLibrarySyncResult importInstalledSkills() const;
    // Adds a prepared skill folder under its skill name; the folder itself is
    // left as it is.
    ManagedSkill installSkillFolder(const std::filesystem::path& from,
                                    const std::optional<std::string>& sourceURL) const;
    // Copies the folder whole (links as links) and rewrites its SKILL.md in
    // the normalised form with the given name and description.
    void copySkillFolder(const std::filesystem::path& from, const std::filesystem::path& to,
                         const std::string& normalizedName, const std::string& normalizedDescription) const;

    // --- The SKILL.md format ---------------------------------------------

    static SkillDocument parseSkillDocument(std::string_view text);

    // Reads the folder's SKILL.md; read failures pass through unchanged, and a
    // front-matter block that is not a mapping with text keys is refused.
    DiscoveredSkill readSkillMetadata(const std::filesystem::path& skillFolder,
                                      const std::string& sourceClient) const;

    static std::string normalizedDescription(const std::optional<std::string>& description,
                                             std::string_view body, std::string_view sourceClient);
    // The slug that names library folders and installation records.
    static std::string normalizedSkillName(std::string_view text);
    static std::string renderNormalizedSkillDocument(const SkillDocument& document, const std::string& name,
                                                     const std::string& description);
    // A front-matter value in the double-quoted form the library writes:
    // backslashes doubled, then quotation marks escaped, then line feeds
    // written as "\n".
    static std::string quotedFrontmatterValue(std::string_view value);
    // Letters, marks, numbers, "-" and "_" kept, anything else "-"; the
    // workspace names its server files the same way.
    static std::string safeFileName(std::string_view text) { return CanonicalWorkspaceService::safeFileName(text); }

private:
    std::filesystem::path librarySkillFolder(const std::string& name) const;
    bool isSyncedCopy(const std::filesystem::path& libraryFolder, const std::filesystem::path& copy) const;
    ManagedSkill libraryRow(const DiscoveredSkill& skill, const SkillInstallationIndex& index) const;
    std::string scopeText(std::size_t syncedTargets) const;
    void deployCopy(const std::filesystem::path& libraryFolder, const std::filesystem::path& destination,
                    const std::optional<std::filesystem::path>& backup) const;
    void writeInstallationIndex(const SkillInstallationIndex& index) const;

    CanonicalWorkspaceService workspace_;
    std::vector<SkillLocation> sourceLocations_;
    std::vector<SkillDeploymentTarget> deploymentTargets_;
    FolderCopy clientCopy_;
};

} // namespace velmo
