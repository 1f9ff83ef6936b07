#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace velmo {

// Where things live on this platform. Only these functions read $HOME and
// the XDG variables; services take the folders as arguments.
namespace Paths {

std::filesystem::path homeDirectory();                       // $HOME, else the passwd entry
std::filesystem::path workspaceRoot(const std::filesystem::path& home); // home/.corvane
std::filesystem::path defaultWorkspaceRoot();                // workspaceRoot(homeDirectory())

// $XDG_CONFIG_HOME when set and absolute and `home` is this user's own
// home folder, else home/.config; the same for the cache.
std::filesystem::path configHome(const std::filesystem::path& home);
std::filesystem::path cacheHome(const std::filesystem::path& home);

// The JSON and TOML configuration files of the clients, by display name.
std::filesystem::path claudeDesktopConfiguration(const std::filesystem::path& home);
std::filesystem::path claudeCodeConfiguration(const std::filesystem::path& home);
std::filesystem::path cursorConfiguration(const std::filesystem::path& home);
std::filesystem::path visualStudioCodeConfiguration(const std::filesystem::path& home);
std::filesystem::path devinDesktopConfiguration(const std::filesystem::path& home);
std::filesystem::path codexConfiguration(const std::filesystem::path& home);

// $XDG_CONFIG_HOME/velmo/settings.json
std::filesystem::path settingsFile(const std::filesystem::path& home);

} // namespace Paths
} // namespace velmo
