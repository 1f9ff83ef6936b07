// Copying the library into the clients' skill folders, removing a skill
// everywhere, and the backups both take before they replace or delete.
#include "libraries/SkillSyncService.h"

#include "libraries/SkillFileSystem.h"
#include "libraries/SkillSyncError.h"
#include "platform/FileIO.h"

#include <set>
#include <system_error>

namespace velmo {
namespace fs = std::filesystem;

// Copies the folder to backups/skills/<client>/<folder>-<stamp> under the root and leaves the
// original in place. Callers delete only after this returns, so a failed backup throws before
// anything is lost.
fs::path SkillSyncService::backupExistingSkill(const fs::path& folder, std::string_view clientName) const {
    const fs::path clientBackups = rootURL() / "backups" / "skills" / safeFileName(clientName);
    FileIO::createDirectories(clientBackups);
    const fs::path backup = clientBackups / (folder.filename().string() + "-" +
                                             Dates::localBackupStamp(std::chrono::system_clock::now()));
    SkillFileSystem::copyTree(folder, backup);
    return backup;
}

void SkillSyncService::deployCopy(const fs::path& libraryFolder, const fs::path& destination,
                                  const std::optional<fs::path>& backup) const {
    try {
        // A clientCopy_ that is set replaces the plain copy; its result goes through the same
        // check below.
        if (clientCopy_) clientCopy_(libraryFolder, destination);
        else SkillFileSystem::copyTree(libraryFolder, destination);
        std::error_code error;
        // Comparing signatures catches a copy that ended without an error but differs from the
        // library folder.
        if (!fs::exists(destination, error) || directorySignature(libraryFolder) != directorySignature(destination))
            throw SkillSyncError::verificationFailed();
    } catch (...) {
        // Put the client's previous copy back so that a failed sync never
        // leaves the client with half a skill. A failure to restore is the
        // error reported, since that is what the user has to act on.
        std::error_code ignored;
        // The partial copy has to go first so the backup is not merged into it. Its own error is
        // ignored so that the restore is still tried. Without a backup there was no earlier copy,
        // and removal alone brings back the former state.
        fs::remove_all(destination, ignored);
        if (backup) SkillFileSystem::copyTree(*backup, destination);
        throw;
    }
}

SkillLibrarySyncResult SkillSyncService::syncCanonicalSkillsToClients() const {
    workspace_.initialize();
    const std::vector<fs::path> libraryFolders = skillDirectories(workspace_.skillsDirectory());
    SkillLibrarySyncResult result;
    // A set, because a client may own several targets: two roots of one client receiving three
    // skills each count as 6 deployed skills but 1 client.
    std::set<std::string> clientsServed;
    for (const auto& target : deploymentTargets_) {
        FileIO::createDirectories(target.rootURL);
        for (const auto& folder : libraryFolders) {
            const DiscoveredSkill skill = readSkillMetadata(folder, std::string(libraryClientName));
            const fs::path destination = target.rootURL / skill.name;
            std::optional<fs::path> backup;
            if (FileIO::exists(destination)) {
                // An identical copy is left alone and not counted, so a sync with nothing changed
                // makes no backups.
                if (directorySignature(folder) == directorySignature(destination)) continue;
                backup = backupExistingSkill(destination, target.clientName);
                // Runs only once the backup exists, and clears the way for deployCopy, which
                // restores from that backup if it fails.
                FileIO::removeAll(destination);
                ++result.backedUpSkillCount;
            }
            deployCopy(folder, destination, backup);
            ++result.deployedSkillCount;
            clientsServed.insert(target.clientName);
        }
    }
    result.deployedClientCount = static_cast<std::int64_t>(clientsServed.size());
    result.canonicalSkillCount = static_cast<std::int64_t>(libraryFolders.size());
    return result;
}

void SkillSyncService::removeCanonicalSkill(const std::string& named, bool removeFromClients) const {
    workspace_.initialize();
    // One normalised name addresses the library folder, the record and the client copies alike.
    const std::string folderName = normalizedSkillName(named);
    const fs::path libraryFolder = librarySkillFolder(folderName);
    if (FileIO::exists(libraryFolder)) {
        backupExistingSkill(libraryFolder, libraryClientName);
        FileIO::removeAll(libraryFolder);
    }
    // Outside the folder check, so a record whose folder is already gone is cleared too.
    removeInstallationRecord(folderName);
    if (!removeFromClients) return;
    for (const auto& target : deploymentTargets_) {
        const fs::path copy = target.rootURL / folderName;
        if (!FileIO::exists(copy)) continue;
        backupExistingSkill(copy, target.clientName);
        FileIO::removeAll(copy);
    }
}

} // namespace velmo
