#include "ClientAdapterTestSupport.h"

#include "platform/LoginShellPATH.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

namespace velmo::testing {

CanonicalMCPServer stdioServer(std::string name, std::string command, std::vector<std::string> arguments) {
    CanonicalMCPServer server;
    server.name = std::move(name);
    server.command = std::move(command);
    server.arguments = std::move(arguments);
    return server;
}

CanonicalMCPServer remoteServer(std::string name, std::string url, std::string transport) {
    CanonicalMCPServer server;
    server.name = std::move(name);
    server.transport = std::move(transport);
    server.url = std::move(url);
    return server;
}

CanonicalMCPServer withSecret(CanonicalMCPServer server, std::string keychainName, std::string variable) {
    server.secretBindings.push_back({std::move(keychainName), std::move(variable)});
    return server;
}

unsigned fileMode(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

std::string workerCommand() {
    return "/opt/velmo/bin/velmo-worker";
}

EntryCommands entryCommands() {
    return {workerCommand(), RuntimeResolver::forHome(Paths::homeDirectory())};
}

namespace {

// Generated direct entries carry the child PATH, which includes the login
// shell's PATH once it is learned in the background. Learning it before the
// first test keeps two previews of one run identical.
class LoginShellWarmup : public ::testing::Environment {
public:
    void SetUp() override {
        for (int attempt = 0; attempt < 100 && !LoginShellPATH::cached(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
};

[[maybe_unused]] const auto* const warmup = ::testing::AddGlobalTestEnvironment(new LoginShellWarmup);

} // namespace

} // namespace velmo::testing
