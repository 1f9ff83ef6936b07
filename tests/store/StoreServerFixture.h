/*
 * Puts server definitions into the workspace of a test's temporary home and reads them back from
 * two sides: the rows the store shows and the definitions saved on disk. Base must supply the
 * fakes and the store. Work that a test starts on the store shows in the rows once run() has
 * drained the runtime.
 */
#pragma once

#include "StoreTestFixture.h"

#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmo {

// The fake stdio MCP server of tests/fixtures, run by Debian's own Python.
inline CanonicalMCPServer fakeStdioServer(std::string name, std::vector<std::string> flags = {})
{
    CanonicalMCPServer server;
    server.name = std::move(name);
    server.transport = "stdio";
    server.command = "/usr/bin/python3";
    server.arguments = {(std::filesystem::path(VELMO_SOURCE_DIR) / "tests" / "fixtures" / "fake-mcp-server.py").string()};
    // Flags follow the script path, so Python hands them to the script instead of reading them as
    // its own options.
    server.arguments.insert(server.arguments.end(), flags.begin(), flags.end());
    server.enabled = false;
    return server;
}

// Stores definitions in the workspace of the temporary home and shows them
// as the store's rows.
template <class Base>
class StoreServerTest : public Base {
protected:
    // Base is a template parameter, so its members are found only through this->.
    std::filesystem::path root() const { return this->fakes.home / ".corvane"; }
    CanonicalWorkspaceService workspace() const { return CanonicalWorkspaceService(root(), this->fakes.home); }

    void run() { this->fakes.runtime.runUntilIdle(); }

    void storeServers(const std::vector<CanonicalMCPServer>& servers)
    {
        workspace().saveServers(servers, "");
        // Saving goes past the store, so its rows need this refresh, and the refresh needs run()
        // to finish.
        this->store->refreshServerInventory();
        run();
    }

    MCPServer row(const std::string& name) const
    {
        const auto& rows = this->store->servers();
        const auto found = std::find_if(rows.begin(), rows.end(), [&name](const MCPServer& r) { return r.name == name; });
        if (found == rows.end())
            throw std::runtime_error("no row " + name);
        // Returned by value, so the row outlives a later rebuild of the list.
        return *found;
    }

    CanonicalMCPServer stored(const std::string& name) const
    {
        for (const auto& server : workspace().loadServers()) {
            if (server.name == name)
                return server;
        }
        throw std::runtime_error("no stored server " + name);
    }
};

} // namespace velmo
