// The library listing, the discovery of client skills, the detail of one
// skill and the folder signature that decides whether a client copy is in
// sync. The other operations live beside this file: SkillDocumentFormat,
// SkillInstallationRecords, SkillLibrarySync and SkillLibraryImport.
#include "libraries/SkillSyncService.h"

#include "libraries/SkillFileSystem.h"
#include "platform/Digest.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace velmo {
namespace fs = std::filesystem;

namespace {

bool isHidden(const fs::path& entry) { return entry.filename().string().starts_with("."); }

// Every path below the folder, relative to it, in walk order; links are not
// followed and entries that cannot be visited are passed over.
template <typename Visit>
void walk(const fs::path& folder, const std::string& prefix, const Visit& visit) {
    std::error_code error;
    // A folder that cannot be opened, or a listing that fails midway, ends this level without a
    // report. Callers that must notice a failure have to check for it themselves, as
    // directorySignature does for its top folder.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string relative = prefix + entry->path().filename().string();
        visit(entry->path(), relative);
        std::error_code typeError;
        // The entry's own type is tested, so a link to a folder is visited but not entered, and a
        // link pointing back up the tree cannot cause endless recursion.
        if (entry->symlink_status(typeError).type() == fs::file_type::directory && !typeError)
            walk(entry->path(), relative + "/", visit);
    }
}

std::vector<std::string> componentsOf(const fs::path& path) {
    std::vector<std::string> components;
    for (const auto& component : path.lexically_normal()) {
        if (!component.empty()) components.push_back(component.string());
    }
    // "a/b/" normalises to "a/b/" with an empty last element, dropped above.
    return components;
}

// Compares whole components rather than characters, so "/s/ab/f" is not below "/s/a". For
// "/s/a/x/f.md" and base "/s/a" the result is "x/f.md"; a path equal to its base gives none.
std::optional<std::string> remainderBelow(const fs::path& file, const fs::path& base) {
    const auto fileParts = componentsOf(file);
    const auto baseParts = componentsOf(base);
    if (baseParts.size() >= fileParts.size() || !std::equal(baseParts.begin(), baseParts.end(), fileParts.begin()))
        return std::nullopt;
    std::string joined;
    for (size_t i = baseParts.size(); i < fileParts.size(); ++i) {
        if (!joined.empty()) joined += '/';
        joined += fileParts[i];
    }
    return joined;
}

// A name given by a caller names one folder of the library, never a path
// that leads out of it.
bool isSingleComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool nameOrder(const std::string& a, const std::string& b) { return Text::localizedCaseInsensitiveCompare(a, b) < 0; }

} // namespace

// Both location lists read the home folder from workspace_, which therefore has to stay declared
// before them in the class.
SkillSyncService::SkillSyncService(std::optional<fs::path> rootURL, std::optional<fs::path> home)
    : workspace_(rootURL, home.value_or(Paths::homeDirectory())),
      sourceLocations_(standardSourceLocations(workspace_.homeDirectory())),
      deploymentTargets_(standardDeploymentTargets(workspace_.homeDirectory())) {}

SkillSyncService::SkillSyncService(CanonicalWorkspaceService workspace, std::vector<SkillLocation> sourceLocations,
                                   std::vector<SkillDeploymentTarget> deploymentTargets)
    : workspace_(std::move(workspace)),
      sourceLocations_(std::move(sourceLocations)),
      deploymentTargets_(std::move(deploymentTargets)) {}

std::vector<SkillLocation> SkillSyncService::standardSourceLocations(const fs::path& home) {
    return {{"Claude Code", home / ".claude/skills"},
            {"OpenAI Codex", home / ".agents/skills"},
            {"Devin Desktop", home / ".codeium/windsurf/skills"}};
}

std::vector<SkillDeploymentTarget> SkillSyncService::standardDeploymentTargets(const fs::path& home) {
    return {{"OpenAI Codex", home / ".agents/skills"},
            {"Claude Code", home / ".claude/skills"},
            {"Devin Desktop", home / ".codeium/windsurf/skills"}};
}

fs::path SkillSyncService::librarySkillFolder(const std::string& name) const {
    return workspace_.skillsDirectory() / name;
}

std::vector<fs::path> SkillSyncService::skillDirectories(const fs::path& folder) {
    if (!FileIO::exists(folder)) return {};
    std::vector<fs::path> folders;
    std::error_code listing;
    fs::directory_iterator entry(folder, listing);
    for (; !listing && entry != fs::directory_iterator(); entry.increment(listing)) {
        if (isHidden(entry->path())) continue;
        std::error_code error;
        // Links are followed here, so a linked skill folder is accepted. An entry whose checks
        // fail is skipped without failing the listing.
        if (entry->is_directory(error) && !error && fs::exists(entry->path() / "SKILL.md", error) && !error)
            folders.push_back(entry->path());
    }
    // A listing that broke off is an error, because a shortened result would look like skills that
    // are not there.
    if (listing) throw FileIO::operationError("list", folder, listing);
    // Directory iteration has no defined order, so sorting keeps results the same between runs.
    std::stable_sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
        return SkillFileSystem::codePointLess(a.filename().string(), b.filename().string());
    });
    return folders;
}

std::vector<DiscoveredSkill> SkillSyncService::discoverInstalledSkills() const {
    std::vector<DiscoveredSkill> skills;
    std::set<std::string> seenNames;
    for (const auto& location : sourceLocations_) {
        for (const auto& folder : skillDirectories(location.rootURL)) {
            // The name compared is the one from the metadata, not the folder's. Read failures are
            // not caught, so one refused SKILL.md ends the whole discovery.
            DiscoveredSkill skill = readSkillMetadata(folder, location.clientName);
            if (seenNames.insert(Text::lowercased(skill.name)).second) skills.push_back(std::move(skill));
        }
    }
    std::stable_sort(skills.begin(), skills.end(),
                     [](const DiscoveredSkill& a, const DiscoveredSkill& b) { return nameOrder(a.name, b.name); });
    return skills;
}

// Judges by content, hashing both trees on each call, so the cost grows with the size of the
// skill.
bool SkillSyncService::isSyncedCopy(const fs::path& libraryFolder, const fs::path& copy) const {
    std::error_code error;
    if (!fs::exists(copy, error) || error) return false;
    try {
        return directorySignature(libraryFolder) == directorySignature(copy);
    } catch (const std::exception&) {
        // A copy that cannot be judged is shown as not synced; the next
        // sync reports what is wrong with it.
        return false;
    }
}

std::string SkillSyncService::scopeText(std::size_t syncedTargets) const {
    return "Canonical · " + std::to_string(syncedTargets) + "/" + std::to_string(deploymentTargets_.size()) +
           " synced";
}

// The id depends on the exact spelling of the name, case included. Changing the prefix or the
// digest would give existing skills new ids.
UUID SkillSyncService::stableSkillID(std::string_view skillName) {
    // A name-based UUID: SHA-256 of the name with the version nibble 8
    // (custom) and the RFC 4122 variant bits set.
    std::string hex = Digest::sha256Hex("velmo.skill:" + std::string(skillName)).substr(0, 32);
    hex[12] = '8';
    // The variant needs the top two bits of this digit to be 10, which leaves 8, 9, a and b. The
    // digit's low two bits pick one: "e" is 14, 14 & 3 is 2, so it becomes "a".
    hex[16] = "89ab"[std::stoi(hex.substr(16, 1), nullptr, 16) & 3];
    const std::string text = hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
                             hex.substr(16, 4) + "-" + hex.substr(20, 12);
    // The text has the 8-4-4-4-12 layout and hex digits only, which is why the parse result is
    // used without a check.
    return *UUID::parse(text);
}

// Client copies are looked up under the skill's name, and the installation record under its
// lowercased name. Without a record the date comes from the folder itself.
ManagedSkill SkillSyncService::libraryRow(const DiscoveredSkill& skill, const SkillInstallationIndex& index) const {
    std::size_t synced = 0;
    for (const auto& target : deploymentTargets_) {
        if (isSyncedCopy(skill.url, target.rootURL / skill.name)) ++synced;
    }
    ManagedSkill row(stableSkillID(skill.name));
    row.name = skill.name;
    row.summary = skill.summary;
    row.scope = scopeText(synced);
    row.source = displayPath(skill.url);
    row.clientCount = static_cast<std::int64_t>(synced);
    row.enabled = true;
    const auto record = index.records.find(Text::lowercased(skill.name));
    row.installedAt = record != index.records.end() ? record->second.installedAt : fallbackInstallationDate(skill.url);
    return row;
}

std::vector<ManagedSkill> SkillSyncService::loadCanonicalSkills() const {
    workspace_.initialize();
    // Loaded once and shared by the rows, so the records are not read again for each skill.
    const SkillInstallationIndex index = loadInstallationIndex();
    std::vector<ManagedSkill> rows;
    for (const auto& folder : skillDirectories(workspace_.skillsDirectory())) {
        rows.push_back(libraryRow(readSkillMetadata(folder, std::string(libraryClientName)), index));
    }
    // Newest first; skills with equal dates fall back to name order.
    std::stable_sort(rows.begin(), rows.end(), [](const ManagedSkill& a, const ManagedSkill& b) {
        if (a.installedAt != b.installedAt) return a.installedAt > b.installedAt;
        return nameOrder(a.name, b.name);
    });
    return rows;
}

std::optional<SkillDetail> SkillSyncService::loadSkillDetail(const std::string& named) const {
    workspace_.initialize();
    // Tested before the name is joined to the library path, so "../other" or an empty name yields
    // none instead of reading elsewhere.
    if (!isSingleComponent(named)) return std::nullopt;
    const fs::path folder = librarySkillFolder(named);
    if (!FileIO::exists(folder)) return std::nullopt;

    SkillDetail detail;
    try {
        detail.markdown = FileIO::readTextIfExists(folder / "SKILL.md").value_or("");
    } catch (const std::exception&) {
        // An unreadable document still gives a detail, with no text.
    }
    const SkillDocument document = parseSkillDocument(detail.markdown);
    const auto description = document.frontmatter.find("description");
    detail.name = named;
    detail.summary = normalizedDescription(
        description != document.frontmatter.end() ? std::optional(description->second) : std::nullopt, document.body,
        libraryClientName);

    std::vector<std::string> paths;
    // A path is hidden when any of its components starts with a dot: "assets/.cache/x" is left
    // out, "assets/a.txt" stays. The walk also reports folders, so they are listed and counted
    // along with files.
    walk(folder, "", [&](const fs::path&, const std::string& relative) {
        if (!relative.starts_with(".") && relative.find("/.") == std::string::npos) paths.push_back(relative);
    });
    std::stable_sort(paths.begin(), paths.end(), SkillFileSystem::codePointLess);
    // The total is taken before the list is cut to 24 names, so a caller can tell how many are not
    // shown. Sorting first makes the kept names the same each time.
    detail.totalFileCount = static_cast<std::int64_t>(paths.size());
    paths.resize(std::min<std::size_t>(paths.size(), 24));
    detail.fileNames = std::move(paths);

    for (const auto& target : deploymentTargets_) {
        const fs::path copy = target.rootURL / named;
        std::error_code error;
        // The two flags together separate a missing copy from one that exists but differs from the
        // library.
        detail.deployment.push_back({target.clientName, isSyncedCopy(folder, copy), fs::exists(copy, error)});
    }
    // The ordered key list keeps the entries as a sequence, and each key in it must also be in the
    // front matter map, or at() throws. Empty values are left out, and the description appears in
    // its normalised form to agree with the summary.
    for (const auto& key : document.orderedKeys) {
        const std::string& value = document.frontmatter.at(key);
        if (value.empty()) continue;
        detail.metadata.push_back({key, key == "description" ? detail.summary : value});
    }
    detail.directoryPath = displayPath(folder);
    detail.directoryURL = folder;
    detail.body = document.body;
    return detail;
}

// Hashes a sorted list of "path:digest" lines, such as "SKILL.md:" followed by the file's SHA-256,
// so renaming, adding or editing a file changes the result. Empty subfolders add no line and go
// unnoticed.
std::string SkillSyncService::directorySignature(const fs::path& folder) {
    std::error_code error;
    // Links in the folder's own path are resolved first, so a client folder that is itself a link
    // is judged by the files it points to.
    fs::path base = fs::canonical(folder, error);
    if (error) return "";
    base = base.lexically_normal();
    // The walk hides a failure to open a folder, so the folder is opened once here; otherwise an
    // unreadable one would get the signature of an empty one.
    if (fs::directory_iterator(base, error); error) return "";

    std::vector<std::string> lines;
    walk(base, "", [&](const fs::path& entry, const std::string&) {
        std::error_code statusError;
        const fs::file_status status = fs::symlink_status(entry, statusError);
        // Throwing, rather than skipping the entry, prevents a signature that leaves out a file.
        // isSyncedCopy turns the exception into "not synced".
        if (statusError) throw FileIO::operationError("inspect", entry, statusError);
        if (status.type() != fs::file_type::regular) return;
        lines.push_back(relativePath(entry, base) + ":" + Digest::sha256Hex(FileIO::read(entry)));
    });
    // Walk order may differ between two folders with equal contents, so the lines are sorted
    // before they are joined.
    std::stable_sort(lines.begin(), lines.end(), SkillFileSystem::codePointLess);
    std::string joined;
    for (const auto& line : lines) {
        if (!joined.empty()) joined += '\n';
        joined += line;
    }
    // A folder without regular files still gets 64 digits, the digest of empty text, which keeps
    // it apart from the empty result of a folder that cannot be opened.
    return Digest::sha256Hex(joined);
}

// Tries the paths as written, then again with the links in the file's path resolved. If "/link"
// points to "/real", then "/link/x.md" under "/real" fails the first test and gives "x.md" in the
// second. The base is not resolved, so callers should pass it in its real form.
std::string SkillSyncService::relativePath(const fs::path& of, const fs::path& under) {
    if (auto remainder = remainderBelow(of, under)) return *remainder;
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(of, error);
    if (!error) {
        if (auto remainder = remainderBelow(resolved, under)) return *remainder;
    }
    return of.filename().string();
}

std::string SkillSyncService::displayPath(const fs::path& path) const { return workspace_.displayPath(path); }

} // namespace velmo
