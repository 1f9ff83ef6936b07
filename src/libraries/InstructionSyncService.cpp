/*
 * Compares, writes and restores the clients' instruction files against one shared document.
 * loadState reads the document once and derives a status for each target. applyCanonical copies
 * the client's present file into that client's backup folder and then overwrites it, so the
 * document must have been saved first. restoreLatestBackup picks the newest copy from the same
 * folder, sets the current file aside and writes the copy back. The client name links these steps,
 * because it decides the backup folder.
 */
#include "libraries/InstructionSyncService.h"

#include "adapters/ClientAdapterError.h"
#include "platform/Dates.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/UserFacingError.h"
#include "workspace/BeforeRestoreCopy.h"
#include "workspace/ClientCatalogue.h"

#include <algorithm>
#include <chrono>
#include <sys/stat.h>

namespace velmo {
namespace fs = std::filesystem;

namespace {

// Read and write for the owner alone; used for the shared document, the backup copies and client
// files that did not exist before.
constexpr mode_t privateMode = 0600;

// "Claude Code" keeps its copies in "claude-code".
std::string clientFolderName(std::string_view clientName) {
    std::string folder = Text::lowercased(clientName);
    std::replace(folder.begin(), folder.end(), ' ', '-');
    return folder;
}

bool isHidden(const fs::path& entry) {
    const std::string name = entry.filename().string();
    return !name.empty() && name.front() == '.';
}

bool anyExists(const std::vector<fs::path>& paths) {
    return std::any_of(paths.begin(), paths.end(), [](const fs::path& path) {
        // With an error code a path that cannot be checked counts as absent instead of throwing.
        std::error_code error;
        return fs::exists(path, error);
    });
}

// Unreadable, missing and non-UTF-8 files all show as "no text" on the screen.
std::optional<std::string> readableText(const fs::path& path) {
    // One bad file must not stop the whole state from loading. applyCanonical reads the document
    // without this guard, so there the error reaches the caller.
    try {
        return FileIO::readTextIfExists(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A rewritten instruction file keeps the permissions the user gave it; a new
// one is private from the start.
mode_t modeForRewrite(const fs::path& path) {
    struct stat info{};
    // The mask drops the file type bits and keeps the permission bits: 0100644 becomes 0644.
    if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    return privateMode;
}

fs::file_time_type modificationDate(const fs::path& path) {
    std::error_code error;
    const auto date = fs::last_write_time(path, error);
    // A copy whose date cannot be read counts as the oldest, so a copy with a readable later date
    // is preferred to it.
    return error ? fs::file_time_type::min() : date;
}

} // namespace

InstructionSyncService::InstructionSyncService(std::optional<fs::path> root, std::optional<fs::path> home)
    : homeURL(home ? *home : Paths::homeDirectory()) {
    // Set in the body because rootURL is declared before homeURL: in the initializer list it would
    // be computed from a home that is not yet constructed.
    rootURL = root ? *root : Paths::workspaceRoot(homeURL);
}

std::vector<InstructionSyncService::TargetDescriptor> InstructionSyncService::targetDescriptors() const {
    // A client is found where the clients page finds it: its program, its
    // application folder, its desktop entry or its MCP configuration file.
    const auto foundAt = [catalogue = ClientCatalogue::clientDescriptors(homeURL)](std::string_view clientName) {
        std::vector<fs::path> paths;
        for (const auto& descriptor : catalogue) {
            if (descriptor.name != clientName) continue;
            paths = descriptor.applicationPaths;
            paths.insert(paths.end(), descriptor.configurationPaths.begin(), descriptor.configurationPaths.end());
        }
        return paths;
    };
    // These names are used to search the catalogue and to form the backup folder. Changing one
    // leaves its earlier backups in a folder that is no longer looked at.
    return {
        {"Claude Code", "terminal", "CLAUDE.md", homeURL / ".claude/CLAUDE.md", foundAt("Claude Code")},
        {"OpenAI Codex", "chevron.left.forwardslash.chevron.right", "AGENTS.md", homeURL / ".codex/AGENTS.md",
         foundAt("OpenAI Codex")},
        {"Devin Desktop", "desktopcomputer", "global_rules.md",
         homeURL / ".codeium/windsurf/memories/global_rules.md", foundAt("Devin Desktop")},
    };
}

fs::path InstructionSyncService::canonicalFile() const {
    return rootURL / "instructions" / "global.md";
}

fs::path InstructionSyncService::backupFolder(std::string_view clientName) const {
    return rootURL / "backups" / "instructions" / clientFolderName(clientName);
}

InstructionSyncState InstructionSyncService::loadState() const {
    InstructionSyncState state;
    // Read once and handed to each target, so all statuses in one state are measured against the
    // same text.
    state.canonicalContent = readableText(canonicalFile());
    for (const auto& descriptor : targetDescriptors()) {
        state.targets.push_back(target(descriptor, state.canonicalContent));
    }
    return state;
}

InstructionTarget InstructionSyncService::target(const TargetDescriptor& descriptor,
                                                 const std::optional<std::string>& canonical) const {
    InstructionTarget target;
    target.clientName = descriptor.clientName;
    target.clientSymbol = descriptor.clientSymbol;
    target.fileLabel = descriptor.fileLabel;
    target.url = descriptor.url;
    target.displayPath = displayPath(descriptor.url);
    target.clientContent = readableText(descriptor.url);
    target.backupCount = backupCount(descriptor.clientName);

    using Status = InstructionTarget::Status;
    if (!target.clientContent) {
        std::error_code error;
        // The folder of the instruction file is enough to show the client: with ~/.claude present
        // but no CLAUDE.md, the status is missing and not clientMissing.
        const bool present = anyExists(descriptor.applicationPaths) ||
                             fs::is_directory(descriptor.url.parent_path(), error);
        target.status = present ? Status::missing : Status::clientMissing;
    } else if (!canonical) {
        // The client has text but there is no readable shared document to compare it with.
        target.status = Status::differs;
    } else {
        // Space at either end is ignored, so a final line break alone does not make the files
        // differ.
        target.status = Text::trimmed(*canonical) == Text::trimmed(*target.clientContent) ? Status::inSync
                                                                                            : Status::differs;
    }
    return target;
}

std::string InstructionSyncService::displayPath(const fs::path& url) const {
    // Trailing slashes are cut so that the next character after the prefix can be tested:
    // "/home/ann/" becomes "/home/ann", and its .claude/CLAUDE.md shows as "~/.claude/CLAUDE.md".
    // A home of "/" is left alone.
    std::string home = homeURL.string();
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    const std::string path = url.string();
    // Only a whole folder prefix counts: /home/ann must not shorten /home/anna.
    const bool underHome = path.size() > home.size() && path.compare(0, home.size(), home) == 0 &&
                           path[home.size()] == '/';
    return underHome ? "~" + path.substr(home.size()) : path;
}

void InstructionSyncService::saveCanonical(std::string_view text) const {
    // On the first save the instructions folder may not exist yet.
    FileIO::createDirectories(canonicalFile().parent_path());
    FileIO::writeAtomically(canonicalFile(), text, privateMode);
}

std::optional<fs::path> InstructionSyncService::applyCanonical(const InstructionTarget& target) const {
    // Read before anything is touched, so a missing document throws with the client's file and its
    // backups unchanged.
    const auto canonical = FileIO::readTextIfExists(canonicalFile());
    if (!canonical) throw ClientAdapterError(ClientAdapterError::Case::configurationNotFound, "canonical instructions");

    std::optional<fs::path> backup;
    // The backup is finished before the client's file is written; if taking it throws, that file
    // is still as it was.
    if (const auto previous = FileIO::readIfExists(target.url)) {
        backup = backupClientFile(target, *previous);
    }
    // The mode has to be read before the write, while the previous file is still there to ask.
    const mode_t mode = modeForRewrite(target.url);
    FileIO::createDirectories(target.url.parent_path());
    FileIO::writeAtomically(target.url, *canonical, mode);
    return backup;
}

fs::path InstructionSyncService::backupClientFile(const InstructionTarget& target, std::string_view bytes) const {
    const fs::path folder = backupFolder(target.clientName);
    FileIO::createDirectories(folder);
    const fs::path copy =
        folder / ("instructions-" + Dates::localBackupStamp(std::chrono::system_clock::now()) + ".md");
    FileIO::writeAtomically(copy, bytes, privateMode);
    return copy;
}

// Lists the visible .md files in no particular order. A failure, including a missing folder, is
// left in the error argument, so each caller can decide: restoring throws, counting gives zero.
std::vector<fs::path> InstructionSyncService::backupCopies(std::string_view clientName,
                                                          std::error_code& error) const {
    std::vector<fs::path> copies;
    fs::directory_iterator entry(backupFolder(clientName), error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const fs::path& path = entry->path();
        // A separate error code, so that a failed type check on one entry does not end the loop as
        // a listing error.
        std::error_code typeError;
        if (isHidden(path) || path.extension() != ".md" || entry->is_directory(typeError)) continue;
        copies.push_back(path);
    }
    return copies;
}

fs::path InstructionSyncService::restoreLatestBackup(const InstructionTarget& target) const {
    const fs::path folder = backupFolder(target.clientName);
    std::error_code error;
    // A client never backed up has no folder; that is reported as no backup, while a folder that
    // cannot be listed throws the list error below.
    if (!fs::exists(folder, error)) throw ClientAdapterError(ClientAdapterError::Case::noBackup, target.clientName);

    const auto copies = backupCopies(target.clientName, error);
    if (error) throw FileIO::operationError("list", folder, error);
    // The first of equally new copies wins, so the scan moves only to strictly newer ones.
    auto newest = copies.end();
    for (auto copy = copies.begin(); copy != copies.end(); ++copy) {
        // The end test must come first, since newest cannot be dereferenced until a copy has been
        // chosen.
        if (newest == copies.end() || modificationDate(*copy) > modificationDate(*newest)) newest = copy;
    }
    if (newest == copies.end()) throw ClientAdapterError(ClientAdapterError::Case::noBackup, target.clientName);

    // The copy is chosen and read before the current file is set aside, so whatever that step puts
    // in the folder cannot be picked in this call.
    const std::string bytes = FileIO::read(*newest);
    // The file being replaced may hold edits made since the backup; keep them.
    if (const auto current = FileIO::readIfExists(target.url)) BeforeRestoreCopy::keep(folder, *current);
    const mode_t mode = modeForRewrite(target.url);
    FileIO::createDirectories(target.url.parent_path());
    FileIO::writeAtomically(target.url, bytes, mode);
    return *newest;
}

int InstructionSyncService::backupCount(std::string_view clientName) const {
    std::error_code error;
    const auto copies = backupCopies(clientName, error);
    return error ? 0 : static_cast<int>(copies.size());
}

} // namespace velmo
