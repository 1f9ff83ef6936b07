#include "workspace/ClientCatalogue.h"

#include "platform/FolderWalk.h"
#include "platform/Paths.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

namespace velmo::ClientCatalogue {
namespace fs = std::filesystem;
using FolderWalk::isHidden;

namespace {

// The walk of a recursive root stays small: it runs on every discovery
// and drift check, and the roots may hold whole project trees.
constexpr int maximumEntriesPerRoot = 400;
constexpr int maximumDepth = 4;
constexpr std::string_view recursiveFileName = "mcp_config.json";

void addConfigurationFiles(const fs::path& root, std::set<std::string>& found) {
    const fs::path resolvedRoot = FolderWalk::resolvedFolder(root);
    std::error_code error;
    fs::recursive_directory_iterator entry(root, fs::directory_options::skip_permission_denied, error);
    int examined = 0;
    for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (isHidden(entry->path())) {
            entry.disable_recursion_pending();
            continue;
        }
        if (++examined > maximumEntriesPerRoot) {
            return;
        }
        const int depth = entry.depth() + 1;
        if (depth > maximumDepth) {
            entry.disable_recursion_pending();
            continue;
        }
        if (entry->path().filename() == recursiveFileName &&
            FolderWalk::staysInside(*entry, resolvedRoot)) {
            found.insert(entry->path().string());
        }
    }
}

// Where a desktop application is installed on Linux: its own folder (which
// carries its version), its program on the system and user PATH, and its
// desktop entry. The first that exists is the one reported.
struct DesktopApplication {
    std::string_view shareFolder; // under /usr/share
    std::string_view optFolder;   // under /opt
    std::string_view program;
    std::string_view desktopEntry; // without ".desktop"
};

void appendDesktopApplicationPaths(std::vector<fs::path>& paths, const DesktopApplication& application,
                                   const fs::path& home, const fs::path& system) {
    const std::string entry = std::string(application.desktopEntry) + ".desktop";
    paths.push_back(system / "usr/share" / application.shareFolder);
    paths.push_back(system / "opt" / application.optFolder);
    paths.push_back(system / "usr/bin" / application.program);
    paths.push_back(system / "snap/bin" / application.program);
    paths.push_back(home / ".local/bin" / application.program);
    paths.push_back(system / "usr/share/applications" / entry);
    paths.push_back(home / ".local/share/applications" / entry);
}

std::vector<fs::path> desktopApplicationPaths(std::initializer_list<DesktopApplication> applications,
                                              const fs::path& home, const fs::path& system) {
    std::vector<fs::path> paths;
    for (const auto& application : applications) appendDesktopApplicationPaths(paths, application, home, system);
    return paths;
}

// A command-line client: the system and Homebrew program folders, the
// user's own, and the client's folder in the home folder.
std::vector<fs::path> commandLinePaths(std::string_view program, const fs::path& home, const fs::path& system,
                                       std::vector<fs::path> homeLocations) {
    std::vector<fs::path> paths = {system / "usr/local/bin" / program, system / "usr/bin" / program,
                                   system / "home/linuxbrew/.linuxbrew/bin" / program,
                                   home / ".local/bin" / program};
    paths.insert(paths.end(), homeLocations.begin(), homeLocations.end());
    return paths;
}

} // namespace

namespace {

std::vector<ClientDescriptor> builtDescriptors(const fs::path& home, const fs::path& systemRoot) {
    using Format = ConfigurationFormat;
    const fs::path& system = systemRoot;
    return {
        {"Antigravity", "sparkles", "User",
         desktopApplicationPaths({{"antigravity", "Antigravity", "antigravity", "antigravity"}}, home, system),
         {home / ".gemini/antigravity/mcp_config.json", home / ".antigravity/mcp_config.json",
          Paths::configHome(home) / "Antigravity/User/mcp_config.json"},
         {home / ".gemini"},
         Format::json},
        {"Claude Desktop", "brain.head.profile", "User",
         desktopApplicationPaths({{"claude-desktop", "Claude", "claude-desktop", "claude-desktop"}}, home, system),
         {Paths::claudeDesktopConfiguration(home)}, {}, Format::json},
        {"Claude Code", "terminal", "User + Project",
         commandLinePaths("claude", home, system, {home / ".claude/local/claude", home / ".claude"}),
         {Paths::claudeCodeConfiguration(home)}, {}, Format::json},
        {"Cursor", "cursorarrow.rays", "User + Project",
         desktopApplicationPaths({{"cursor", "Cursor", "cursor", "cursor"}}, home, system),
         {Paths::cursorConfiguration(home)}, {}, Format::json},
        {"OpenAI Codex", "chevron.left.forwardslash.chevron.right", "User + Project",
         commandLinePaths("codex", home, system, {home / ".codex"}), {Paths::codexConfiguration(home)}, {},
         Format::toml},
        {"Devin Desktop", "desktopcomputer", "User",
         desktopApplicationPaths({{"devin-desktop", "Devin Desktop", "devin-desktop", "devin-desktop"},
                                  {"windsurf", "Windsurf", "windsurf", "windsurf"}},
                                 home, system),
         {Paths::devinDesktopConfiguration(home)}, {}, Format::json},
        {"Visual Studio Code", "rectangle.connected.to.line.below", "User + Workspace",
         desktopApplicationPaths({{"code", "visual-studio-code", "code", "code"}}, home, system),
         {Paths::visualStudioCodeConfiguration(home)}, {}, Format::json},
    };
}

// A table built for one home, with what its paths depend on.
struct BuiltTable {
    std::string home;
    std::string systemRoot;
    std::string configHome;
    std::vector<ClientDescriptor> descriptors;
};

// A process asks about one home, under one or two system roots.
constexpr std::size_t tablesKept = 4;

} // namespace

std::vector<ClientDescriptor> clientDescriptors(const fs::path& home, const fs::path& systemRoot) {
    // Every scan, audit, drift check and instruction sync asks for the
    // table, and joining its hundred paths costs more than copying them.
    static std::mutex mutex;
    static std::deque<BuiltTable> built; // the latest first
    auto configHome = Paths::configHome(home).native();
    const std::lock_guard guard(mutex);
    const auto found = std::find_if(built.begin(), built.end(), [&](const BuiltTable& table) {
        return table.home == home.native() && table.systemRoot == systemRoot.native() && table.configHome == configHome;
    });
    if (found != built.end())
        return found->descriptors;
    if (built.size() == tablesKept)
        built.pop_back();
    built.push_front({home.native(), systemRoot.native(), std::move(configHome), builtDescriptors(home, systemRoot)});
    return built.front().descriptors;
}

std::vector<fs::path> existingConfigurationURLs(const std::vector<fs::path>& candidates,
                                                const std::vector<fs::path>& recursiveRoots) {
    // Sorted by path text, as the files are listed to the user.
    std::set<std::string> found;
    std::error_code error;
    for (const auto& candidate : candidates) {
        if (fs::exists(candidate, error)) {
            found.insert(candidate.string());
        }
    }
    for (const auto& root : recursiveRoots) {
        if (fs::exists(root, error)) {
            addConfigurationFiles(root, found);
        }
    }
    return {found.begin(), found.end()};
}

std::string displayPath(const fs::path& file, const fs::path& home) {
    return CanonicalWorkspaceService(Paths::workspaceRoot(home), home).displayPath(file);
}

} // namespace velmo::ClientCatalogue
