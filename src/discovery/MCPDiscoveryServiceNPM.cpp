/*
 * Finds MCP servers among globally installed npm packages and describes each as a server that runs
 * over stdio. Data flows one way: globalNPMRoots gathers the node_modules folders,
 * globalNPMServers lists the manifests below them, and parseGlobalNPMPackageManifest keeps a
 * package only if it has an executable and shows signs of MCP. The same step reads the package's
 * scripts for the credential variables they mention. No state is kept between calls. A folder that
 * cannot be listed or a manifest that cannot be read means fewer results, not a failed search.
 */
#include "discovery/MCPDiscoveryService.h"

#include "discovery/JSONMembers.h"
#include "platform/FileIO.h"
#include "platform/FolderWalk.h"
#include "platform/JSONDepth.h"
#include "platform/ResolutionSupport.h"
#include "platform/RuntimeResolver.h"
#include "platform/Subprocess.h"
#include "platform/Text.h"
#include "workspace/JSONConfiguration.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <set>

namespace velmo {
namespace fs = std::filesystem;
using FolderWalk::isHidden;
using ResolutionSupport::isExecutableFile;

namespace {

// Where npm keeps global packages when it is installed system-wide, by the
// distribution or by Homebrew on Linux.
constexpr std::array<std::string_view, 4> fixedGlobalRoots = {
    "usr/local/lib/node_modules", "usr/lib/node_modules", "home/linuxbrew/.linuxbrew/lib/node_modules",
    "usr/local/share/npm/lib/node_modules"};

constexpr std::string_view sdkPackage = "@modelcontextprotocol/sdk";
constexpr std::string_view environmentAccess = "process.env.";
// A package's scripts are read to learn its credential variables; a large
// package must not make discovery slow.
constexpr int maximumScriptsPerFolder = 400;

// The error_code overload yields false when the path cannot be examined, so an unreadable place
// counts as missing, as does a link whose target is gone.
bool itemExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// The folder's entries in listing order, hidden ones left out; none when it
// cannot be listed.
std::vector<fs::path> visibleEntries(const fs::path& folder) {
    std::vector<fs::path> entries;
    std::error_code error;
    // Both the opening and the stepping report through the error code instead of throwing. A
    // failure part-way ends the loop but keeps the entries gathered so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (!isHidden(entry->path())) entries.push_back(entry->path());
    }
    return entries;
}

// Entries of a package folder that are links leading out of it are not
// followed: the listing stays inside the folder it was asked about.
std::vector<fs::path> entriesInside(const fs::path& folder) {
    // Links are judged against the folder's resolved location, worked out once before the loop.
    const fs::path resolved = FolderWalk::resolvedFolder(folder);
    std::vector<fs::path> inside;
    for (const fs::path& entry : visibleEntries(folder)) {
        std::error_code error;
        if (FolderWalk::staysInside(fs::directory_entry(entry, error), resolved)) inside.push_back(entry);
    }
    return inside;
}

// "bin" as a map from executable name to script, when every value is text.
std::optional<std::map<std::string, std::string>> binScripts(const nlohmann::json& manifest) {
    // An empty "bin" object gives an empty map, not nullopt, so callers that need a name must
    // check for both.
    const auto found = manifest.find("bin");
    if (found == manifest.end() || !found->is_object()) return std::nullopt;
    std::map<std::string, std::string> scripts;
    for (const auto& [name, script] : found->items()) {
        // One value that is not text rejects the whole map; the names read before it are dropped
        // too.
        if (!script.is_string()) return std::nullopt;
        scripts.emplace(name, script.get<std::string>());
    }
    return scripts;
}

// Joins name, description and keywords in lower case for the substring search in
// isMCPServerPackage. The spaces between them stop a match from running across two fields: a name
// ending in "m" and a description starting with "cp" do not make "mcp". Absent members count as
// empty text.
std::string searchableText(const nlohmann::json& manifest) {
    std::string text = Text::lowercased(JSONMembers::text(manifest, "name").value_or(""));
    text += " " + Text::lowercased(JSONMembers::text(manifest, "description").value_or(""));
    std::string keywords;
    for (const std::string& keyword : JSONMembers::textList(manifest, "keywords").value_or(std::vector<std::string>{})) {
        if (!keywords.empty()) keywords += ' ';
        keywords += keyword;
    }
    return text + " " + Text::lowercased(keywords);
}

// Only the presence of the key counts, not the version asked for. "devDependencies" is not
// consulted, so a package that uses the SDK just for development does not qualify by this test.
bool dependsOnSDK(const nlohmann::json& manifest) {
    for (const std::string_view member : {"dependencies", "peerDependencies", "optionalDependencies"}) {
        const auto found = manifest.find(member);
        if (found != manifest.end() && found->is_object() && found->contains(sdkPackage)) return true;
    }
    return false;
}

// The folders that hold the package's entry scripts. A script path that
// leads out of the package is not followed: a manifest must not make
// discovery read the rest of the disk.
std::set<fs::path> entryScriptFolders(const fs::path& packageDirectory, const nlohmann::json& manifest) {
    // Both shapes of "bin" are covered: a single text or a map of names to scripts. For a package
    // in /r/pkg, "dist/index.js" gives /r/pkg/dist and "index.js" gives /r/pkg itself; the set
    // keeps a folder once however many scripts share it.
    std::vector<std::string> scripts;
    if (auto main = JSONMembers::text(manifest, "main")) scripts.push_back(*main);
    if (auto bin = JSONMembers::text(manifest, "bin")) scripts.push_back(*bin);
    if (auto bins = binScripts(manifest)) {
        for (const auto& [name, script] : *bins) scripts.push_back(script);
    }
    const fs::path package = packageDirectory.lexically_normal();
    std::set<fs::path> folders;
    for (const std::string& script : scripts) {
        // Joining an absolute path with operator/ would discard the package folder on the left, so
        // such scripts are dropped first.
        if (fs::path(script).is_absolute()) continue;
        // Normalising removes ".." before the check: "../other/x.js" in /r/pkg becomes /r/other,
        // which is not within the package.
        fs::path folder = (package / script).lexically_normal().parent_path();
        if (FolderWalk::isWithin(folder, package)) folders.insert(folder);
    }
    return folders;
}

// The comparison is exact and looks at the last extension only: "a.min.js" is a script, "a.JS" and
// "a.ts" are not.
bool isScript(const fs::path& file) {
    const std::string extension = file.extension().string();
    return extension == ".js" || extension == ".mjs" || extension == ".cjs";
}

// Walks the folder and its subfolders and adds what it finds to names, which the caller shares
// between several folders. Links to directories are not descended into, since the iterator is not
// given the option to follow them.
void addCredentialNamesOfScripts(const fs::path& folder, std::set<std::string>& names) {
    const fs::path resolved = FolderWalk::resolvedFolder(folder);
    std::error_code error;
    fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
    int examined = 0;
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (isHidden(entry->path())) {
            // Skipping the entry alone would still let the next increment descend into a hidden
            // folder; this cancels the descent.
            entry.disable_recursion_pending();
            continue;
        }
        // A separate error code, because a failed type query stored in the loop's own one would
        // end the whole walk instead of skipping this entry.
        std::error_code typeError;
        if (!isScript(entry->path()) || !entry->is_regular_file(typeError)) continue;
        // The count rises before the link check and the read, so files skipped by those also use
        // up the allowance. The 401st script ends the walk, and the names found until then stay.
        if (++examined > maximumScriptsPerFolder) return;
        // is_regular_file follows links, so a linked script gets this far and its target has to be
        // checked here.
        if (!FolderWalk::staysInside(*entry, resolved)) continue;
        std::optional<std::string> text;
        try {
            text = FileIO::readTextIfExists(entry->path());
        } catch (const std::exception&) {
            // A script that cannot be read costs only its own names; the walk goes on.
            continue;
        }
        if (text) names.merge(MCPDiscoveryService::credentialEnvironmentNames(*text));
    }
}

// Plain ASCII ranges rather than std::isupper, which depends on the locale and is undefined for
// negative char values.
bool isUpperCaseLetter(char character) { return character >= 'A' && character <= 'Z'; }
bool isNameCharacter(char character) {
    return isUpperCaseLetter(character) || (character >= '0' && character <= '9') || character == '_';
}

} // namespace

// Collects roots from npm's own answer, the fixed places and each Node version under nvm. The set
// of strings removes repeats and fixes the order of the result as sorted by path, whichever source
// named a root first.
std::vector<fs::path> MCPDiscoveryService::globalNPMRoots(const fs::path& homeFolder) const {
    std::set<std::string> roots;
    if (const auto npm = npmExecutable(homeFolder)) {
        if (const auto root = npmGlobalRoot(*npm)) roots.insert(root->string());
    }
    for (const std::string_view root : fixedGlobalRoots) {
        // The fixed roots are written without a leading slash because an absolute right-hand side
        // would replace systemRoot. With systemRoot "/", "usr/lib/node_modules" becomes
        // /usr/lib/node_modules.
        const fs::path candidate = systemRoot / root;
        if (itemExists(candidate)) roots.insert(candidate.string());
    }
    for (const fs::path& version : visibleEntries(homeFolder / ".nvm/versions/node")) {
        const fs::path candidate = version / "lib/node_modules";
        if (itemExists(candidate)) roots.insert(candidate.string());
    }
    return {roots.begin(), roots.end()};
}

// The first executable candidate wins, in the order PATH, default system directories, usr/bin. The
// nvm versions are looked at only when none of these has npm. PATH folders are used as they stand,
// while the system ones are placed under systemRoot.
std::optional<fs::path> MCPDiscoveryService::npmExecutable(const fs::path& homeFolder) const {
    std::vector<fs::path> candidates;
    const auto variables = environment();
    if (const auto path = variables.find("PATH"); path != variables.end()) {
        for (const std::string& folder : Text::splitDroppingEmpty(path->second, ':')) candidates.push_back(fs::path(folder) / "npm");
    }
    for (const fs::path& folder : RuntimeResolver::defaultSystemDirectories())
        candidates.push_back(systemRoot / folder.relative_path() / "npm");
    candidates.push_back(systemRoot / "usr/bin/npm");
    for (const fs::path& candidate : candidates) {
        if (isExecutableFile(candidate)) return candidate;
    }
    std::vector<fs::path> installed;
    for (const fs::path& version : visibleEntries(homeFolder / ".nvm/versions/node")) {
        if (isExecutableFile(version / "bin/npm")) installed.push_back(version / "bin/npm");
    }
    if (installed.empty()) return std::nullopt;
    return *std::max_element(installed.begin(), installed.end(),
                             [](const fs::path& a, const fs::path& b) { return a.string() < b.string(); });
}

// Asks npm itself by running "npm root --global", bounded by npmTimeout. Every failure, from a
// launch that throws to a folder that does not exist, gives nullopt, and globalNPMRoots then goes
// on with its other sources.
std::optional<fs::path> MCPDiscoveryService::npmGlobalRoot(const fs::path& npm) const {
    Subprocess::Options options;
    options.executable = npm.string();
    options.arguments = {"root", "--global"};
    options.environment = environment();
    options.pipeStdin = false;
    Subprocess::Result result;
    try {
        result = Subprocess::run(options, npmTimeout);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (result.timedOut || result.exitCode != 0 || !FileIO::isValidUTF8(result.standardOutput)) return std::nullopt;
    // The printed path ends in a line break, which must go before the path is tested for
    // existence.
    const std::string root = Text::trimmed(result.standardOutput);
    if (root.empty() || !itemExists(root)) return std::nullopt;
    // Written as the fixed roots are, so that the same folder is searched once.
    fs::path folder = fs::path(root).lexically_normal();
    // A trailing slash survives normalisation as an empty file name: /usr/lib/node_modules/
    // becomes /usr/lib/node_modules here. Otherwise the set of roots would hold both spellings.
    if (folder.filename().empty()) folder = folder.parent_path();
    return folder;
}

// Looks one level below the root, and one level further for scopes, so "@scope/tool" is found
// through the folder "@scope". Packages nested inside another package's own node_modules are not
// listed.
std::vector<fs::path> MCPDiscoveryService::globalNPMPackageManifestURLs(const fs::path& root) const {
    std::vector<fs::path> manifests;
    for (const fs::path& entry : entriesInside(root)) {
        if (itemExists(entry / "package.json")) {
            manifests.push_back(entry / "package.json");
        } else if (entry.filename().string().starts_with('@')) {
            for (const fs::path& scoped : entriesInside(entry)) {
                if (itemExists(scoped / "package.json")) manifests.push_back(scoped / "package.json");
            }
        }
    }
    return manifests;
}

std::vector<MCPDiscoveryService::GlobalNPMServer> MCPDiscoveryService::globalNPMServers(
    const std::vector<fs::path>& roots) const {
    std::set<std::string> seen;
    std::vector<GlobalNPMServer> servers;
    for (const fs::path& root : roots) {
        for (const fs::path& manifest : globalNPMPackageManifestURLs(root)) {
            // The manifest's path is the key, so the same package installed under two roots is
            // listed twice, while one manifest is parsed once.
            if (!seen.insert(manifest.string()).second) continue;
            if (auto server = parseGlobalNPMPackageManifest(manifest, root)) servers.push_back(std::move(*server));
        }
    }
    // A stable sort, so packages whose names compare equal keep the order of their roots.
    std::stable_sort(servers.begin(), servers.end(), [](const GlobalNPMServer& left, const GlobalNPMServer& right) {
        return Text::localizedCaseInsensitiveCompare(left.server.name, right.server.name) < 0;
    });
    return servers;
}

std::optional<MCPDiscoveryService::GlobalNPMServer> MCPDiscoveryService::parseGlobalNPMPackageManifest(
    const fs::path& manifestURL, const std::optional<fs::path>& globalRoot) const {
    std::optional<std::string> bytes;
    try {
        bytes = FileIO::readIfExists(manifestURL);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!bytes) return std::nullopt;
    const nlohmann::json manifest =
        JSONDepth::parseBoundedOrDiscarded(JSONConfiguration::normalizedBytes(*bytes, true));
    // Covers malformed JSON as well as a top level that is an array or a plain value, since a
    // discarded parse result is not an object either.
    if (!manifest.is_object()) return std::nullopt;
    const std::optional<std::string> name = JSONMembers::text(manifest, "name");
    if (!name) return std::nullopt;
    const std::optional<std::string> executableName = npmExecutableName(manifest);
    // Both conditions are needed: a library that mentions MCP but offers no executable has nothing
    // to launch.
    if (!executableName || !isMCPServerPackage(manifest)) return std::nullopt;

    GlobalNPMServer package;
    package.manifestURL = manifestURL;
    package.server.name = *name;
    // With a known root the command is the full path in the prefix's bin folder, provided an
    // executable is there. Otherwise the bare name is used.
    std::optional<fs::path> executable;
    if (globalRoot) executable = globalNPMExecutable(*executableName, *globalRoot);
    package.server.command = executable ? executable->string() : *executableName;
    package.server.transport = "stdio";
    package.server.workingDirectory = "Inherited";
    package.server.enabled = true;
    package.server.secretNames = requiredCredentialEnvironmentNames(manifestURL.parent_path(), manifest);
    return package;
}

// Derives the command's path from npm's layout, in which packages lie in <prefix>/lib/node_modules
// and commands in <prefix>/bin. For the root /usr/local/lib/node_modules and the name "tool" this
// gives /usr/local/bin/tool.
std::optional<fs::path> MCPDiscoveryService::globalNPMExecutable(const std::string& name, const fs::path& root) {
    // A name that is not one plain component would point elsewhere than
    // the prefix's bin folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return std::nullopt;
    fs::path folder = root.lexically_normal();
    // With a trailing slash the first parent_path below would remove only the slash, and the
    // result would be /usr/local/lib/bin.
    if (folder.filename().empty()) folder = folder.parent_path();
    const fs::path candidate = folder.parent_path().parent_path() / "bin" / name;
    if (!isExecutableFile(candidate)) return std::nullopt;
    return candidate;
}

// A "bin" given as text is named after the package without its scope: "@scope/tool" runs as
// "tool".
std::optional<std::string> MCPDiscoveryService::npmExecutableName(const nlohmann::json& manifest) {
    const std::optional<std::string> bin = JSONMembers::text(manifest, "bin");
    const std::optional<std::string> name = JSONMembers::text(manifest, "name");
    if (bin && !bin->empty() && name) {
        const std::vector<std::string> pieces = Text::splitDroppingEmpty(*name, '/');
        // A name made up of slashes alone leaves no pieces, and back() on an empty vector is
        // undefined.
        if (pieces.empty()) return std::nullopt;
        return pieces.back();
    }
    // The map is sorted, so of several executables the alphabetically first is taken, not the
    // first one written in the manifest.
    if (const auto scripts = binScripts(manifest); scripts && !scripts->empty()) return scripts->begin()->first;
    return std::nullopt;
}

bool MCPDiscoveryService::isMCPServerPackage(const nlohmann::json& manifest) {
    if (dependsOnSDK(manifest)) return true;
    const std::string text = searchableText(manifest);
    return text.find("mcp") != std::string::npos || text.find("model context protocol") != std::string::npos;
}

std::vector<std::string> MCPDiscoveryService::requiredCredentialEnvironmentNames(const fs::path& packageDirectory,
                                                                                 const nlohmann::json& manifest) {
    std::set<std::string> names;
    // Folders can overlap, such as a package and its dist folder. Scripts in both are then read
    // twice, but the set holds each name once; the script limit applies to each folder separately.
    for (const fs::path& folder : entryScriptFolders(packageDirectory, manifest)) addCredentialNamesOfScripts(folder, names);
    return {names.begin(), names.end()};
}

std::set<std::string> MCPDiscoveryService::credentialEnvironmentNames(std::string_view javaScript) {
    // The matches of process\.env\.([A-Z][A-Z0-9_]{2,}), read left to right.
    std::set<std::string> names;
    // In "process.env.API_KEY" the prefix takes 12 characters, so start is 12, end stops at 19 and
    // the name is "API_KEY". Both branches below set position beyond the prefix just found, which
    // guarantees that the loop advances.
    std::size_t position = 0;
    while ((position = javaScript.find(environmentAccess, position)) != std::string_view::npos) {
        std::size_t start = position + environmentAccess.size();
        std::size_t end = start;
        if (end < javaScript.size() && isUpperCaseLetter(javaScript[end])) {
            ++end;
            while (end < javaScript.size() && isNameCharacter(javaScript[end])) ++end;
        }
        // A first letter plus at least two more characters: "DB" is too short and "DSN" is long
        // enough, though it must still pass the credential test.
        if (end - start >= 3) {
            const std::string name(javaScript.substr(start, end - start));
            if (isCredentialEnvironmentName(name)) names.insert(name);
            position = end;
        } else {
            position = start;
        }
    }
    return names;
}

// Exact names are accepted first, then location endings are refused, then credential endings are
// accepted. GITHUB_TOKEN passes; TOKEN_FILE does not, as it names a place. The underscore belongs
// to each suffix, so MONKEY does not count as a key. Case matters.
bool MCPDiscoveryService::isCredentialEnvironmentName(std::string_view name) {
    static constexpr std::array<std::string_view, 5> exactNames = {"API_KEY", "ACCESS_TOKEN", "AUTH_TOKEN", "TOKEN",
                                                                   "SECRET"};
    static constexpr std::array<std::string_view, 6> locationSuffixes = {"_FILE", "_PATH", "_DIR",
                                                                         "_URL",  "_NAME", "_ID"};
    static constexpr std::array<std::string_view, 13> credentialSuffixes = {
        "_API_KEY", "_APIKEY", "_KEY",           "_TOKEN",        "_SECRET", "_PASSWORD", "_CREDENTIAL",
        "_CREDENTIALS", "_AUTH", "_AUTHORIZATION", "_ACCESS_TOKEN", "_PAT",    "_DSN"};
    if (std::find(exactNames.begin(), exactNames.end(), name) != exactNames.end()) return true;
    const auto endsWithAny = [&](const auto& suffixes) {
        return std::any_of(suffixes.begin(), suffixes.end(), [&](std::string_view suffix) { return name.ends_with(suffix); });
    };
    if (endsWithAny(locationSuffixes)) return false;
    return endsWithAny(credentialSuffixes);
}

} // namespace velmo
