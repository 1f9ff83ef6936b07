// A change of the server store writes the server files and then the
// manifest; when the manifest cannot be written (a full disk), the server
// files go back to what they were, so the next start shows the workspace
// as it was before the change. The failure is a file size limit that only
// the manifest, the largest file here, runs into.
#include "workspace/CanonicalWorkspaceService.h"

#include "FileSizeLimit.h"
#include "TemporaryDirectory.h"
#include "platform/UserFacingError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace velmo {
namespace {

namespace fs = std::filesystem;

CanonicalMCPServer server(const std::string& name)
{
    CanonicalMCPServer result;
    result.name = name;
    result.command = "/usr/local/bin/" + name;
    return result;
}

std::map<std::string, std::string> filesOf(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.emplace(entry.path().lexically_relative(folder).string(), testing::readFile(entry.path()));
    return files;
}

class WholeWorkspaceChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Long names make the manifest, which lists every file, far larger
        // than any one server file.
        CanonicalWorkspaceService::ServerList servers;
        for (int index = 0; index < 40; ++index)
            servers.push_back(server("a-server-with-a-rather-long-name-number-" + std::to_string(index)));
        workspace.saveServers(servers);
    }

    // Runs the change with a limit under the manifest's size but above
    // every server file's; the sentence it fails with.
    std::string failureOnAFullDisk(const std::function<void()>& change) const
    {
        std::uintmax_t largestServerFile = 0;
        for (const auto& entry : fs::directory_iterator(workspace.serversDirectory()))
            largestServerFile = std::max(largestServerFile, entry.file_size());
        const auto manifestSize = fs::file_size(workspace.manifestURL());
        EXPECT_LT(2 * largestServerFile, manifestSize);
        const testing::FileSizeLimit fullDisk(static_cast<std::size_t>(manifestSize / 2));
        try {
            change();
        } catch (const UserFacingError& error) {
            return error.what();
        }
        return {};
    }

    testing::TemporaryDirectory home;
    const CanonicalWorkspaceService workspace{home / ".corvane", home.path()};
};

TEST_F(WholeWorkspaceChangeTest, AnAddWhoseManifestCannotBeWrittenLeavesNoServerBehind)
{
    const auto before = filesOf(workspace.rootURL());
    EXPECT_EQ(failureOnAFullDisk([&] { workspace.saveServer(server("added")); }),
              "Could not write " + workspace.manifestURL().string() + ": File too large.");

    EXPECT_EQ(filesOf(workspace.rootURL()), before);
    // The next start reads the folder afresh.
    const CanonicalWorkspaceService restarted(workspace.rootURL(), home.path());
    const auto servers = restarted.loadServers();
    EXPECT_EQ(servers.size(), 40u);
    EXPECT_TRUE(std::none_of(servers.begin(), servers.end(), [](const auto& s) { return s.name == "added"; }));
}

TEST_F(WholeWorkspaceChangeTest, ARemovalWhoseManifestCannotBeWrittenKeepsTheServer)
{
    const auto before = filesOf(workspace.rootURL());
    EXPECT_EQ(failureOnAFullDisk([&] { workspace.removeServer("a-server-with-a-rather-long-name-number-7"); }),
              "Could not write " + workspace.manifestURL().string() + ": File too large.");

    EXPECT_EQ(filesOf(workspace.rootURL()), before);
    EXPECT_EQ(CanonicalWorkspaceService(workspace.rootURL(), home.path()).loadServers().size(), 40u);
}

} // namespace
} // namespace velmo
