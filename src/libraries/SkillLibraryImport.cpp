// Skills entering the library: the import of what the clients already have
// and the install of one prepared folder (a download, typically), both
// through the same normalising folder copy.
#include "libraries/SkillSyncService.h"

#include "libraries/SkillFileSystem.h"
#include "libraries/SkillSyncError.h"
#include "platform/FileIO.h"
#include "platform/URLComponents.h"

namespace velmo {
namespace fs = std::filesystem;

namespace {

std::string readDocument(const fs::path& file) {
    if (auto text = FileIO::readTextIfExists(file)) return *text;
    return FileIO::read(file);  // reports the missing file as a read error
}

std::string sourceClientName(const std::optional<std::string>& sourceURL) {
    if (sourceURL) {
        if (auto components = URLComponents::parse(*sourceURL); components && !components->host.empty())
            return components->host;
    }
    return "GitHub";
}

} // namespace

void SkillSyncService::copySkillFolder(const fs::path& from, const fs::path& to, const std::string& normalizedName,
                                       const std::string& normalizedDescription) const {
    const std::string rendered =
        renderNormalizedSkillDocument(parseSkillDocument(readDocument(from / "SKILL.md")), normalizedName,
                                      normalizedDescription);
    if (SkillFileSystem::anythingAt(to)) FileIO::removeAll(to);
    SkillFileSystem::copyTree(from, to);
    // The copied SKILL.md may be a link; the library's own document must
    // never be written through it into the file it points at.
    FileIO::removeAll(to / "SKILL.md");
    FileIO::writeAtomically(to / "SKILL.md", rendered);
}

SkillLibrarySyncResult SkillSyncService::importInstalledSkills() const {
    workspace_.initialize();
    const std::vector<DiscoveredSkill> discovered = discoverInstalledSkills();
    SkillLibrarySyncResult result;
    for (const auto& skill : discovered) {
        const fs::path target = librarySkillFolder(skill.name);
        if (SkillFileSystem::anythingAt(target)) {
            ++result.skippedExistingCount;
            continue;
        }
        copySkillFolder(skill.url, target, skill.name, skill.summary);
        recordInstallation(skill.name, std::nullopt, std::chrono::system_clock::now(), false);
        ++result.importedCount;
    }
    result.canonicalSkillCount = static_cast<std::int64_t>(skillDirectories(workspace_.skillsDirectory()).size());
    return result;
}

ManagedSkill SkillSyncService::installSkillFolder(const fs::path& from,
                                                  const std::optional<std::string>& sourceURL) const {
    workspace_.initialize();
    if (!FileIO::exists(from / "SKILL.md")) throw SkillSyncError::invalidSkillFolder();
    const DiscoveredSkill skill = readSkillMetadata(from, sourceClientName(sourceURL));
    const fs::path target = librarySkillFolder(skill.name);
    if (SkillFileSystem::anythingAt(target)) throw SkillSyncError::alreadyInstalled(skill.name);
    copySkillFolder(from, target, skill.name, skill.summary);
    recordInstallation(skill.name, sourceURL, std::chrono::system_clock::now(), false);

    for (auto& row : loadCanonicalSkills()) {
        if (row.name == skill.name) return row;
    }
    ManagedSkill row(stableSkillID(skill.name));
    row.name = skill.name;
    row.summary = skill.summary;
    row.scope = scopeText(0);
    row.source = displayPath(target);
    row.clientCount = 0;
    row.enabled = true;
    row.installedAt = std::chrono::system_clock::now();
    return row;
}

} // namespace velmo
