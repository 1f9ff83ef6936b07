// A client file the user's permissions refuse is reported once, as a
// sentence naming the client and the file, and every other client still
// loads. The tests often run as the superuser, who reads every file; then
// the scan runs in a child without the capabilities that override file
// permissions.

#include "FakeLinuxMachine.h"
#include "discovery/DiscoveryResult.h"
#include "discovery/FullDiskAccessProbe.h"
#include "discovery/MCPDiscoveryService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <linux/capability.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::FakeLinuxMachine;

// Runs `check` as an ordinary user would: directly when not the superuser,
// else in a child that has dropped every capability. True when it held.
bool holdsWithoutPrivileges(const std::function<bool()>& check) {
    if (::geteuid() != 0) return check();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct none[2]{};
        const bool dropped = ::syscall(SYS_capset, &header, none) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct LockedCursorMachine : FakeLinuxMachine {
    LockedCursorMachine() {
        write(claudeDesktop(), R"({"mcpServers": {"fine": {"command": "fine-server"}}})");
        write(visualStudioCode(), R"({"servers": {"docs": {"command": "uvx", "args": ["mcp-docs"]}}})");
        write(cursor(), R"({"mcpServers": {"hidden": {"command": "secret-server"}}})");
        fs::permissions(cursor(), fs::perms::none);
        // Cursor counts as installed for the probe.
        fs::create_directories(system / "opt/Cursor");
    }
};

TEST(UnreadableClientFile, ARefusedFileGivesOneWarningAndTheOthersStillLoad) {
    const LockedCursorMachine machine;
    const auto scan = [&] {
        const DiscoveryResult result = machine.service().discover();
        std::vector<std::string> servers;
        for (const MCPServer& row : result.servers) servers.push_back(row.name);
        const AgentClient& cursor = result.clients.at(3);
        return result.warnings == std::vector<std::string>{"Cursor: mcp.json could not be read"} &&
               servers == std::vector<std::string>{"docs", "fine"} && cursor.name == "Cursor" &&
               cursor.state == ClientConnectionState::notWired && cursor.serverCount == 0 &&
               cursor.configPath == std::optional<std::string>("~/.cursor/mcp.json") &&
               result.summary == DiscoverySummary{3, 2, 2, 2};
    };
    EXPECT_TRUE(holdsWithoutPrivileges(scan));
    EXPECT_EQ(fs::status(machine.cursor()).permissions() & fs::perms::mask, fs::perms::none)
        << "discovery changes no permission";
}

TEST(UnreadableClientFile, TheProbeNamesTheClientWhoseFileIsRefused) {
    const LockedCursorMachine machine;
    const auto probe = [&] {
        const auto descriptors = MCPDiscoveryService::clientDescriptors(machine.home, machine.system);
        return FullDiskAccessProbe::blockedClients(descriptors) == std::vector<std::string>{"Cursor"};
    };
    EXPECT_TRUE(holdsWithoutPrivileges(probe));
}

} // namespace
} // namespace velmo
