#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velmo::testing {

// The interpreter the fake servers run with: Debian's own, so that a
// temporary HOME cannot break a version manager's shims.
inline const std::string python = "/usr/bin/python3";

// tests/fixtures/fake-mcp-server.py
std::filesystem::path fakeServerScript();
// Arguments that start the fake server with the given flags.
std::vector<std::string> fakeServerArguments(const std::vector<std::string>& flags);

// tests/peers, and whether server-everything is installed there.
std::filesystem::path peersFolder();
bool serverEverythingInstalled();

// Waits (bounded) for a file the fake server writes, then reads its lines
// as process ids.
std::vector<pid_t> waitForPIDs(const std::filesystem::path& file, std::size_t count);

// Waits (bounded) until none of the processes is alive; true when so.
bool allGone(const std::vector<pid_t>& pids);

} // namespace velmo::testing
