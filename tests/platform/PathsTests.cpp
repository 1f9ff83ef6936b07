/*
 * Checks where per-user configuration files are placed: an absolute XDG_CONFIG_HOME moves them for
 * this user's own home, while another home passed in keeps its own .config folder.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(Paths, XDGFoldersApplyOnlyToThisUsersOwnHome) {
    const std::filesystem::path own = Paths::homeDirectory();
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    ::setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
    EXPECT_EQ(Paths::claudeDesktopConfiguration(own), "/elsewhere/config/Claude/claude_desktop_config.json");
    EXPECT_EQ(Paths::visualStudioCodeConfiguration("/tmp/fixture-home"), "/tmp/fixture-home/.config/Code/User/mcp.json");
    ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    // A relative value counts as unset, so the path falls back to .config under the home given.
    EXPECT_EQ(Paths::configHome(own), own / ".config");
    if (saved) ::setenv("XDG_CONFIG_HOME", saved, 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Paths::codexConfiguration("/h"), "/h/.codex/config.toml");
    EXPECT_EQ(Paths::workspaceRoot("/h"), "/h/.corvane");
}

} // namespace
} // namespace velmo
