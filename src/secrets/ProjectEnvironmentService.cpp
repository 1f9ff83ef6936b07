/*
 * Keeps resolved secrets in a marked block of a project's env file and leaves other lines alone,
 * except assignments of names the block takes over. A sync checks the folder, names and links
 * first, resolves every binding, then builds the block, merges it into the file's text and
 * replaces the file. Removing names edits the same block without resolving secrets, and a preview
 * reports the outcome without writing. A broken marker pair throws before the env file is written.
 * The project list is kept separately in projects.json under rootURL_; a sync returns the updated
 * project and leaves saving it to the caller.
 */
#include "secrets/ProjectEnvironmentService.h"

#include "platform/Dates.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/PlatformTerms.h"
#include "secrets/ProjectEnvironmentError.h"
#include "workspace/LossyDecodableArray.h"
#include "workspace/PersistenceCodec.h"
#include "workspace/StoreBackup.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <system_error>
#include <unicode/uchar.h>

namespace velmo {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view bareValueCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./:@+-=";

// The newline characters that split lines: LF, CR, NEL, LS and PS.
size_t newlineLength(std::string_view text, size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == '\n' || byte == '\r')
        return 1;
    // substr stops at the end of the text, so a sequence cut short compares unequal instead of
    // reading past the end.
    if (text.substr(at, 2) == "\xC2\x85")
        return 2;
    if (text.substr(at, 3) == "\xE2\x80\xA8" || text.substr(at, 3) == "\xE2\x80\xA9")
        return 3;
    return 0;
}

std::vector<std::string_view> splitAtNewlines(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t at = 0; at < text.size();) {
        // CR LF counts as two newlines: "A\r\nB" gives "A", "" and "B". The callers pass over the
        // empty piece, since it holds no "=" and equals no file name.
        if (const size_t length = newlineLength(text, at)) {
            pieces.push_back(text.substr(start, at - start));
            at += length;
            start = at;
        } else {
            ++at;
        }
    }
    // The last piece is added even when empty, so the result has at least one element.
    pieces.push_back(text.substr(start));
    return pieces;
}

// Line breaks (newlines plus VT and FF), not spaces or tabs.
size_t lineBreakLength(std::string_view text, size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    return byte >= 0x0A && byte <= 0x0D ? 1 : newlineLength(text, at);
}

size_t lineBreakLengthBefore(std::string_view text, size_t end) {
    for (const size_t length : {1, 2, 3}) {
        // The length found must reach exactly to the end. For a closing NEL, width 1 sees only the
        // byte 0x85 and finds nothing, then width 2 matches.
        if (end >= length && lineBreakLength(text, end - length) == length)
            return length;
    }
    return 0;
}

std::string trimmingLineBreaks(std::string_view value) {
    // Strips breaks at both ends only: "\nab c \r\n" becomes "ab c ", with its trailing space, and
    // breaks inside the value stay.
    while (!value.empty() && lineBreakLength(value, 0) != 0)
        value.remove_prefix(lineBreakLength(value, 0));
    while (const size_t length = lineBreakLengthBefore(value, value.size()))
        value.remove_suffix(length);
    return std::string(value);
}

bool startsWithWhitespace(std::string_view text) {
    if (text.empty())
        return false;
    // Four bytes hold the longest UTF-8 code point, so the first character is complete. It is
    // whitespace if trimming it leaves nothing.
    const auto first = Text::codePoints(text.substr(0, std::min<size_t>(4, text.size())));
    return !first.empty() && Text::trimmed(Text::utf8(first.substr(0, 1))).empty();
}

std::string renderedValue(std::string_view value) {
    // A value made only of these characters is written without quotes. A space, "#", "$" or a
    // quote is outside the set and leads to the quoted form.
    if (value.find_first_not_of(bareValueCharacters) == std::string_view::npos)
        return std::string(value);
    std::string escaped = "\"";
    for (const char character : value) {
        // A line feed becomes a backslash and an "n", so the assignment stays on one line for
        // removingAssignments, which splits at line feeds. The value p "q" is written as "p
        // \"q\"".
        switch (character) {
        case '\\': escaped += "\\\\"; break;
        case '"': escaped += "\\\""; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\t': escaped += "\\t"; break;
        default: escaped += character; break;
        }
    }
    return escaped + "\"";
}

// Offsets into the text that was searched, npos where a marker is absent. They no longer fit once
// that text has been edited.
struct MarkerSearch {
    size_t begin = std::string_view::npos;
    size_t beginEnd = std::string_view::npos; // just past the begin marker
    size_t end = std::string_view::npos;
    size_t endEnd = std::string_view::npos;   // just past the end marker

    bool hasBegin() const { return begin != std::string_view::npos; }
    bool hasEnd() const { return end != std::string_view::npos; }
};

// First current marker, else first legacy marker, for each kind alone.
MarkerSearch findMarkers(std::string_view text) {
    MarkerSearch found;
    // The legacy marker is looked for only when the current one is absent. As each kind is
    // searched alone, a current begin marker may pair with a legacy end marker.
    const auto locate = [&](std::string_view current, std::string_view legacy, size_t& at, size_t& past) {
        at = text.find(current);
        past = at == std::string_view::npos ? at : at + current.size();
        if (at == std::string_view::npos) {
            at = text.find(legacy);
            past = at == std::string_view::npos ? at : at + legacy.size();
        }
    };
    locate(ProjectEnvironmentService::beginMarker, ProjectEnvironmentService::legacyBeginMarker, found.begin,
           found.beginEnd);
    locate(ProjectEnvironmentService::endMarker, ProjectEnvironmentService::legacyEndMarker, found.end, found.endEnd);
    return found;
}

// Both markers, the end after the begin; otherwise the block is broken
// and the file must not be rewritten.
void requireWellFormed(const MarkerSearch& markers, const std::string& filePath) {
    // No marker at all passes, so callers still test hasBegin. After this check a begin marker
    // implies an end marker behind it, which keeps the subtraction of their offsets from wrapping
    // around.
    if (markers.hasBegin() != markers.hasEnd() || (markers.hasBegin() && markers.end < markers.beginEnd))
        throw ProjectEnvironmentError::malformedManagedBlock(filePath);
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return Text::localizedCaseInsensitiveCompare(a, b) < 0;
}

std::string lastComponent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // "/home/a/api" gives "api". The root path has nothing after its slash and is returned whole.
    return slash == std::string::npos || path == "/" ? path : path.substr(slash + 1);
}

// A link is refused even when its target is missing: writing would create
// that target, which is still writing through the link.
bool isSymbolicLink(const fs::path& path) {
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it to its target. A missing file is
    // no link, and any other failure throws because the question stays open.
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return false;
        throw FileIO::operationError("inspect", path, std::error_code(errno, std::generic_category()));
    }
    return S_ISLNK(info.st_mode);
}

// One plain name inside the project folder.
bool isSafeEnvFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // The explicit length 2 keeps the NUL in the searched set; built from the literal alone, the
    // view would end before it.
    if (name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos)
        return false;
    for (size_t at = 0; at < name.size(); ++at) {
        // A newline in the name would break its .gitignore entry into several lines, and
        // listsExactly would never find it again.
        if (newlineLength(name, at) != 0)
            return false;
    }
    return true;
}

std::string envFileNameOrDefault(std::string_view name) {
    std::string trimmedName = Text::trimmed(name);
    return trimmedName.empty() ? ".env" : trimmedName;
}

void requireSafeEnvFileName(const std::string& name) {
    if (!isSafeEnvFileName(name))
        throw ProjectEnvironmentError::invalidEnvFileName(name);
}

std::string textIfExists(const fs::path& path) {
    return FileIO::readTextIfExists(path).value_or(std::string());
}

bool listsExactly(std::string_view gitignore, std::string_view envFileName) {
    for (const auto line : splitAtNewlines(gitignore)) {
        // Only a line equal to the name counts. A pattern such as "*.env" is not evaluated, so
        // ".env" is still reported as unlisted beside it.
        if (Text::trimmed(line) == envFileName)
            return true;
    }
    return false;
}

void sortByName(std::vector<ManagedProject>& projects) {
    std::stable_sort(projects.begin(), projects.end(),
                     [](const ManagedProject& a, const ManagedProject& b) { return lessIgnoringCase(a.name, b.name); });
}

ManagedProject withStatus(ManagedProject project, ProjectSyncStatus status, std::string message) {
    // Sets status and message only; lastSyncedAt stays as the caller left it.
    project.lastSyncStatus = status;
    project.lastSyncMessage = std::move(message);
    return project;
}

} // namespace

ProjectEnvironmentService::ProjectEnvironmentService(std::optional<fs::path> rootURL, std::optional<fs::path> home)
    : home_(home ? *home : Paths::homeDirectory()) {
    // Set in the body because the default root is derived from home_, which has its value by then.
    rootURL_ = rootURL ? *rootURL : Paths::workspaceRoot(home_);
}

// Block text operations.

bool ProjectEnvironmentService::isValidEnvironmentName(std::string_view name) {
    // The encoding is checked before the text is split into code points. An empty name is invalid.
    if (name.empty() || !FileIO::isValidUTF8(name))
        return false;
    const auto scalars = Text::codePoints(name);
    for (size_t index = 0; index < scalars.size(); ++index) {
        const auto category = U_GET_GC_MASK(static_cast<UChar32>(scalars[index]));
        // Letters and marks of any script are allowed, numbers only after the first position:
        // "KEY2" and "_2" pass, "2KEY" fails.
        const auto allowed = U_GC_L_MASK | U_GC_M_MASK | (index > 0 ? U_GC_N_MASK : 0);
        if (scalars[index] != U'_' && (category & allowed) == 0)
            return false;
    }
    return true;
}

std::string ProjectEnvironmentService::managedBlock(const std::map<std::string, std::string>& values) {
    // No values means no block at all, not an empty pair of markers. replacingManagedBlock takes
    // this empty text as the order to remove the block.
    if (values.empty())
        return {};
    std::vector<std::pair<std::string, std::string>> entries(values.begin(), values.end());
    // The map's order settles names that compare equal, so the same values give the same text on
    // each sync.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return lessIgnoringCase(a.first, b.first); });
    std::string block = std::string(beginMarker) + "\n" + std::string(commentLine) + "\n";
    for (const auto& [name, value] : entries)
        block += name + "=" + renderedValue(value) + "\n";
    return block + std::string(endMarker) + "\n";
}

std::vector<std::string> ProjectEnvironmentService::managedEnvironmentNames(std::string_view text,
                                                                            const std::string& filePath) {
    const MarkerSearch markers = findMarkers(text);
    requireWellFormed(markers, filePath);
    if (!markers.hasBegin())
        return {};
    std::vector<std::string> names;
    for (const auto piece : splitAtNewlines(text.substr(markers.beginEnd, markers.end - markers.beginEnd))) {
        const std::string line = Text::trimmed(piece);
        const auto equals = line.find('=');
        if (line.starts_with('#') || equals == std::string::npos)
            continue;
        // The name is taken right up to the "=", without trimming or handling of "export". The
        // block writes plain NAME=value lines, so "KEY =1" gives "KEY " and is skipped as invalid.
        std::string name = line.substr(0, equals);
        if (isValidEnvironmentName(name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ProjectEnvironmentService::environmentAssignmentName(std::string_view line) {
    std::string text = Text::trimmed(line);
    if (text.empty() || text.starts_with('#'))
        return std::nullopt;
    // "export" is a keyword only when whitespace follows: "export KEY = x" yields "KEY", while
    // "exported=x" keeps the name "exported".
    if (text.starts_with("export") && startsWithWhitespace(std::string_view(text).substr(6)))
        text = Text::trimmed(std::string_view(text).substr(6));
    const auto equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    std::string name = Text::trimmed(std::string_view(text).substr(0, equals));
    if (!isValidEnvironmentName(name))
        return std::nullopt;
    return name;
}

std::string ProjectEnvironmentService::removingAssignments(const std::set<std::string>& names, std::string_view text) {
    if (names.empty())
        return std::string(text);
    std::string kept;
    bool first = true;
    size_t start = 0;
    for (;;) {
        // Splits at line feeds alone, so a CR stays with its line and kept lines come back byte
        // for byte. Removing A from "A=1\nB=2\n" leaves "B=2\n": the empty piece after the last
        // line feed restores the ending.
        const size_t lineFeed = text.find('\n', start);
        const std::string_view line = text.substr(start, lineFeed == std::string_view::npos ? lineFeed : lineFeed - start);
        const auto assigned = environmentAssignmentName(line);
        if (!assigned || !names.contains(*assigned)) {
            // The flag is needed because kept can be empty after a line was kept. Testing
            // kept.empty() instead would lose the line feed of a leading blank line.
            if (!first)
                kept += '\n';
            kept += line;
            first = false;
        }
        if (lineFeed == std::string_view::npos)
            break;
        start = lineFeed + 1;
    }
    return kept;
}

std::string ProjectEnvironmentService::replacingManagedBlock(std::string_view text, std::string_view block,
                                                             const std::string& filePath) {
    const MarkerSearch markers = findMarkers(text);
    // These names are taken away outside the block too, so that a name is assigned in the block
    // alone. An empty block yields no names, and the surrounding text then stays as it is.
    const auto blockNames = managedEnvironmentNames(block, filePath);
    const std::set<std::string> names(blockNames.begin(), blockNames.end());
    if (!markers.hasBegin() && !markers.hasEnd()) {
        if (block.empty())
            return std::string(text);
        std::string rest = removingAssignments(names, text);
        // First ends an unfinished last line, then adds a blank line as a gap: "X=1" becomes
        // "X=1\n\n" before the block. An empty file gets neither.
        if (!rest.empty() && !rest.ends_with('\n'))
            rest += '\n';
        if (!rest.empty())
            rest += '\n';
        return rest + std::string(block);
    }
    requireWellFormed(markers, filePath);
    size_t after = markers.endEnd;
    // The new block ends with its own line feed, so the one after the old end marker is skipped.
    // Otherwise each sync would add another blank line below the block.
    if (after < text.size() && text[after] == '\n')
        ++after;
    // Everything between the old markers is dropped, including lines added there by hand. Only the
    // text before and after is carried over.
    return removingAssignments(names, text.substr(0, markers.begin)) + std::string(block) +
           removingAssignments(names, text.substr(after));
}

// Project store.

std::vector<ManagedProject> ProjectEnvironmentService::loadProjects() const {
    const fs::path file = rootURL_ / "projects.json";
    const auto bytes = FileIO::readTextIfExists(file);
    if (!bytes)
        return {};
    const JSONDecoder decoder{.dateStrategy = DateStrategy::iso8601, .homeDirectory = home_};
    auto projects = PersistenceCodec::decode<LossyDecodableArray<ManagedProject>>(*bytes, decoder, "projects.json").elements;
    sortByName(projects);
    return projects;
}

void ProjectEnvironmentService::saveProjects(std::vector<ManagedProject> projects) const {
    FileIO::createDirectories(rootURL_);
    const fs::path file = rootURL_ / "projects.json";
    // The snapshot has to come before the write, while projects.json still holds the previous
    // list.
    StoreBackup::snapshot(file, "projects", rootURL_, std::chrono::system_clock::now());
    sortByName(projects);
    PersistenceCodec::write(projects, file, PersistenceCodec::makeEncoder(DateStrategy::iso8601));
}

std::vector<ManagedProject> ProjectEnvironmentService::auditProjects() const {
    auto projects = loadProjects();
    bool changed = false;
    for (auto& project : projects) {
        std::error_code ignored;
        // A project already marked is skipped, so repeated audits neither change updatedAt nor
        // rewrite the store. A folder that cannot be examined counts as missing, since
        // is_directory returns false on an error. The mark is only set here; a later sync replaces
        // it.
        if (fs::is_directory(project.path, ignored) || project.lastSyncStatus == ProjectSyncStatus::projectMissing)
            continue;
        project.lastSyncStatus = ProjectSyncStatus::projectMissing;
        project.lastSyncMessage = "Project folder could not be found. Choose the project again to relocate it.";
        project.updatedAt = std::chrono::system_clock::now();
        changed = true;
    }
    if (changed)
        saveProjects(projects);
    return projects;
}

ManagedProject ProjectEnvironmentService::normalized(const ManagedProject& project) const {
    ManagedProjectFields fields = project;
    fields.path = ManagedProject::standardizedPath(Text::trimmed(project.path), home_);
    fields.name = Text::trimmed(project.name);
    // The path must be settled before this: a blank name with the path "/home/a/api" becomes
    // "api".
    if (fields.name.empty())
        fields.name = lastComponent(fields.path);
    fields.envFileName = envFileNameOrDefault(project.envFileName);
    fields.lastSyncMessage = Text::trimmed(project.lastSyncMessage);
    fields.updatedAt = std::chrono::system_clock::now();
    return ManagedProject(std::move(fields));
}

ManagedProject ProjectEnvironmentService::syncProject(const ManagedProject& project,
                                                      const SecretResolver& resolveSecret) const {
    ManagedProject synced = normalized(project);
    // A missing folder is returned as a status on the project, whereas bad names and linked files
    // throw. All these checks come before any secret is resolved.
    if (synced.path.empty())
        return withStatus(std::move(synced), ProjectSyncStatus::projectMissing, "Project folder is not configured.");
    std::error_code ignored;
    if (!fs::is_directory(synced.path, ignored))
        return withStatus(std::move(synced), ProjectSyncStatus::projectMissing, "Project folder could not be found.");
    for (const auto& binding : synced.keyBindings) {
        // Names go into the file exactly as given, so a name containing "=" or a line break must
        // be stopped here.
        if (!isValidEnvironmentName(binding.environmentName))
            throw ProjectEnvironmentError::invalidEnvironmentName(binding.environmentName);
    }
    requireSafeEnvFileName(synced.envFileName);
    const fs::path folder(synced.path);
    const fs::path envFile = folder / synced.envFileName;
    if (isSymbolicLink(envFile))
        throw ProjectEnvironmentError::unsafeEnvFile(envFile.string());

    std::map<std::string, std::string> values;
    std::vector<std::string> missing;
    for (const auto& binding : synced.keyBindings) {
        const auto value = resolveSecret(binding.keychainName);
        std::string trimmedValue = value ? trimmingLineBreaks(*value) : std::string();
        // A value of nothing but line breaks is empty after trimming and counts as missing. If two
        // bindings share an environment name, the later one overwrites the earlier.
        if (trimmedValue.empty())
            missing.push_back(binding.keychainName);
        else
            values[binding.environmentName] = std::move(trimmedValue);
    }
    if (!missing.empty()) {
        // Never a partial set: the file keeps what it had.
        std::sort(missing.begin(), missing.end());
        std::string names;
        for (const auto& name : missing)
            names += (names.empty() ? "" : ", ") + name;
        synced.lastSyncedAt.reset();
        return withStatus(std::move(synced), ProjectSyncStatus::missingKey,
                          PlatformTerms::sentence("Missing {} in macOS Keychain.", {names}));
    }

    const std::string text = textIfExists(envFile);
    // With no bindings the block text is empty, so the sync takes an existing block out of the
    // file.
    const std::string updated = replacingManagedBlock(text, managedBlock(values), envFile.string());
    // Replaces a link that appeared since the check rather than writing
    // secrets through it.
    FileIO::writeAtomically(envFile, updated, 0600, FileIO::Links::replace);
    const bool addedToGitignore = ensureGitignoreContainsEnvFile(folder, synced.envFileName);
    std::string message = synced.envFileName + (addedToGitignore ? " updated and added to .gitignore." : " updated.");
    synced.lastSyncedAt = Dates::wholeSeconds(std::chrono::system_clock::now());
    return withStatus(std::move(synced), ProjectSyncStatus::synced, std::move(message));
}

ManagedProject ProjectEnvironmentService::detachedProject(const ManagedProject& project,
                                                          const ProjectSecretBinding& removing,
                                                          const SecretResolver& resolveSecret) const {
    ManagedProjectFields fields = project;
    std::erase_if(fields.keyBindings, [&](const ProjectSecretBinding& binding) {
        // Both names must match, ignoring case, so the same key bound to another variable stays.
        // The file is rewritten through syncProject and therefore changes only if every remaining
        // secret resolves.
        return Text::equalsIgnoringCase(binding.keychainName, removing.keychainName) &&
               Text::equalsIgnoringCase(binding.environmentName, removing.environmentName);
    });
    return syncProject(ManagedProject(std::move(fields)), resolveSecret);
}

void ProjectEnvironmentService::removeFromManagedBlock(const ManagedProject& project,
                                                       const std::set<std::string>& environmentNames) const {
    const std::string path = ManagedProject::standardizedPath(Text::trimmed(project.path), home_);
    std::error_code ignored;
    // Nothing to remove or no folder ends quietly, without the status a sync would report.
    if (environmentNames.empty() || path.empty() || !fs::is_directory(path, ignored))
        return;
    const std::string envFileName = envFileNameOrDefault(project.envFileName);
    requireSafeEnvFileName(envFileName);
    const fs::path envFile = fs::path(path) / envFileName;
    if (isSymbolicLink(envFile))
        throw ProjectEnvironmentError::unsafeEnvFile(envFile.string());
    const auto text = FileIO::readTextIfExists(envFile);
    if (!text)
        return;
    const MarkerSearch markers = findMarkers(*text);
    requireWellFormed(markers, envFile.string());
    if (!markers.hasBegin())
        return;
    const std::string_view inside = std::string_view(*text).substr(markers.beginEnd, markers.end - markers.beginEnd);
    // Only the text between the markers is searched, so an assignment of the same name elsewhere
    // in the file survives.
    const std::string kept = removingAssignments(environmentNames, inside);
    // Without a matching line the file is not written, and its permissions and modification time
    // stay as they were.
    if (kept == inside)
        return;
    std::string updated = text->substr(0, markers.beginEnd) + kept + text->substr(markers.end);
    // When the last assignment is gone, the markers and the comment line go too. The names are
    // read from the updated text, as the earlier offsets belong to the old one.
    if (managedEnvironmentNames(updated, envFile.string()).empty())
        updated = replacingManagedBlock(updated, {}, envFile.string());
    FileIO::writeAtomically(envFile, updated, 0600, FileIO::Links::replace);
}

ProjectEnvironmentPreview ProjectEnvironmentService::preview(const std::string& projectPath,
                                                             const std::string& envFileName,
                                                             const std::string& adding) const {
    const fs::path folder(ManagedProject::standardizedPath(projectPath, home_));
    const std::string name = envFileNameOrDefault(envFileName);
    requireSafeEnvFileName(name);
    const fs::path envFile = folder / name;
    if (isSymbolicLink(envFile))
        throw ProjectEnvironmentError::unsafeEnvFile(envFile.string());

    const auto envText = FileIO::readTextIfExists(envFile);
    ProjectEnvironmentPreview preview;
    preview.envFilePath = envFile.string();
    preview.createsEnvFile = !envText.has_value();
    // Broken markers throw here as they would in a sync, so the problem shows before anything is
    // written.
    preview.existingManagedNames = managedEnvironmentNames(envText.value_or(std::string()), envFile.string());
    std::set<std::string> after(preview.existingManagedNames.begin(), preview.existingManagedNames.end());
    // The set absorbs a name that is already managed: adding "token" to a block with "TOKEN"
    // leaves one entry.
    after.insert(Text::uppercased(adding));
    preview.managedNamesAfterSync.assign(after.begin(), after.end());
    preview.addsGitignoreEntry = !listsExactly(textIfExists(folder / ".gitignore"), name);
    return preview;
}

bool ProjectEnvironmentService::ensureGitignoreContainsEnvFile(const fs::path& projectURL,
                                                               const std::string& envFileName) {
    const fs::path gitignore = projectURL / ".gitignore";
    std::string text = textIfExists(gitignore);
    // Returns false without writing when the entry exists, so repeated syncs add it once.
    if (listsExactly(text, envFileName))
        return false;
    // Without this, a last line "build" lacking its line feed would merge with the entry into
    // "build.env".
    if (!text.empty() && !text.ends_with('\n'))
        text += '\n';
    text += envFileName + "\n";
    // .gitignore holds no secret and is usually shared: ordinary permissions.
    FileIO::writeAtomically(gitignore, text, 0644);
    return true;
}

} // namespace velmo
