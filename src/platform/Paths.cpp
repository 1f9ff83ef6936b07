/*
 * Joins fixed names onto a home folder to say where configuration, cache and workspace files
 * belong. The paths are only computed here; no file is created or checked. Most client files hang
 * directly off the home folder, while those built on configHome move when the XDG variable
 * applies.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace velmo::Paths {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // An unset, empty or relative value counts as absent: with XDG_CONFIG_HOME set to "conf",
    // configHome falls back to home/.config.
    if (value && *value && fs::path(value).is_absolute()) return fs::path(value);
    return std::nullopt;
}

// The XDG variables describe this user's own home; a caller that names
// another home folder (a test's, a fixture's) gets that folder's defaults.
fs::path xdgFolder(const char* variable, const fs::path& home, const char* fallback) {
    // Paths are compared as written, without following links, so the user's own home reached
    // through a link gets the defaults as well.
    if (home == homeDirectory()) {
        if (auto folder = absoluteVariable(variable)) return *folder;
    }
    return home / fallback;
}

} // namespace

fs::path homeDirectory() {
    if (auto home = absoluteVariable("HOME")) return *home;
    // The passwd entry lives in storage owned by the C library; its folder is copied into the
    // returned path at once.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

fs::path workspaceRoot(const fs::path& home) { return home / ".corvane"; }
fs::path defaultWorkspaceRoot() { return workspaceRoot(homeDirectory()); }

fs::path configHome(const fs::path& home) { return xdgFolder("XDG_CONFIG_HOME", home, ".config"); }
fs::path cacheHome(const fs::path& home) { return xdgFolder("XDG_CACHE_HOME", home, ".cache"); }

fs::path claudeDesktopConfiguration(const fs::path& home) {
    return configHome(home) / "Claude" / "claude_desktop_config.json";
}
fs::path claudeCodeConfiguration(const fs::path& home) { return home / ".claude.json"; }
fs::path cursorConfiguration(const fs::path& home) { return home / ".cursor" / "mcp.json"; }
fs::path visualStudioCodeConfiguration(const fs::path& home) {
    return configHome(home) / "Code" / "User" / "mcp.json";
}
fs::path devinDesktopConfiguration(const fs::path& home) {
    return home / ".codeium" / "windsurf" / "mcp_config.json";
}
fs::path codexConfiguration(const fs::path& home) { return home / ".codex" / "config.toml"; }

fs::path settingsFile(const fs::path& home) { return configHome(home) / "velmo" / "settings.json"; }

} // namespace velmo::Paths
