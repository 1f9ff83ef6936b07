#pragma once

// A home folder and a system root in a temporary folder, laid out as a
// Linux machine is, for the discovery tests.

#include "ScopedEnvironmentVariable.h"
#include "TemporaryDirectory.h"
#include "discovery/MCPDiscoveryService.h"
#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace velmo::testing {

struct FakeLinuxMachine {
    TemporaryDirectory folder;
    std::filesystem::path home = folder / "home/ann";
    std::filesystem::path system = folder / "system";
    // The client files under ~/.config belong to this home, not to the test session's.
    ScopedEnvironmentVariable configHome{"XDG_CONFIG_HOME", (home / ".config").string()};
    // PATH of the discovery's environment; empty unless a test fills it.
    std::filesystem::path bin = folder / "bin";

    FakeLinuxMachine() { std::filesystem::create_directories(home); }

    MCPDiscoveryService service() const {
        MCPDiscoveryService discovery;
        discovery.home = home;
        discovery.systemRoot = system;
        discovery.processEnvironment = std::map<std::string, std::string>{{"PATH", bin.string()}};
        return discovery;
    }

    void write(const std::filesystem::path& path, const std::string& bytes) const { writeFile(path, bytes); }

    void writeExecutable(const std::filesystem::path& path, const std::string& script) const {
        writeFile(path, script);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    std::filesystem::path claudeDesktop() const { return Paths::claudeDesktopConfiguration(home); }
    std::filesystem::path claudeCode() const { return Paths::claudeCodeConfiguration(home); }
    std::filesystem::path cursor() const { return Paths::cursorConfiguration(home); }
    std::filesystem::path visualStudioCode() const { return Paths::visualStudioCodeConfiguration(home); }
    std::filesystem::path devinDesktop() const { return Paths::devinDesktopConfiguration(home); }
    std::filesystem::path codex() const { return Paths::codexConfiguration(home); }
};

} // namespace velmo::testing
