#pragma once

#include "workspace/CanonicalMCPServer.h"
#include "workspace/EntryCommands.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmo::testing {

CanonicalMCPServer stdioServer(std::string name, std::string command = "/opt/tools/server",
                               std::vector<std::string> arguments = {});
CanonicalMCPServer remoteServer(std::string name, std::string url, std::string transport = "streamable-http");
// The server with one keyring secret given as `variable`.
CanonicalMCPServer withSecret(CanonicalMCPServer server, std::string keychainName, std::string variable);

// The permission bits of a file (links followed).
unsigned fileMode(const std::filesystem::path& path);

// The worker that launcher and router entries carry in these tests.
std::string workerCommand();
// What the tests' entries start: that worker and a resolver for $HOME (the
// test session's own).
EntryCommands entryCommands();

} // namespace velmo::testing
