// A change of the server store writes the server files and the manifest
// together or not at all. On a full disk it fails at its first write, the
// record of the files' earlier bytes (the largest file here, as it holds
// the manifest); in a read-only servers/ folder at its first server file,
// after the record was written, which then goes. Either way nothing
// changes and the next start shows the workspace as it was before.
#include "workspace/CanonicalWorkspaceService.h"

#include "FileSizeLimit.h"
#include "TemporaryDirectory.h"
#include "WithoutFilePrivileges.h"
#include "platform/UserFacingError.h"
#include "workspace/WorkspaceUndoRecord.h"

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
        return failure(change);
    }

    // Runs the change with servers/ read-only.
    std::string failureInAReadOnlyFolder(const std::function<void()>& change) const
    {
        fs::permissions(workspace.serversDirectory(), fs::perms::owner_read | fs::perms::owner_exec);
        const auto failed = [&] {
            const testing::WithoutFilePrivileges asAUser;
            return failure(change);
        }();
        fs::permissions(workspace.serversDirectory(), fs::perms::owner_all);
        return failed;
    }

    static std::string failure(const std::function<void()>& change)
    {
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

TEST_F(WholeWorkspaceChangeTest, AChangeThatCannotBeCompletedLeavesTheWorkspaceAsItWas)
{
    const std::string removed = "a-server-with-a-rather-long-name-number-7";
    const auto record = WorkspaceUndoRecord::location(workspace.rootURL()).string();
    const auto serverFile = [this](const std::string& name) {
        return (workspace.serversDirectory() / (name + ".json")).string();
    };
    struct Case {
        const char* description;
        std::function<std::string(const std::function<void()>&)> failing;
        std::function<void()> change;
        std::string sentence;
    };
    const auto onAFullDisk = [this](const auto& change) { return failureOnAFullDisk(change); };
    const auto inAReadOnlyFolder = [this](const auto& change) { return failureInAReadOnlyFolder(change); };
    const auto add = [this] { workspace.saveServer(server("added")); };
    const auto removal = [&] { workspace.removeServer(removed); };
    const Case cases[] = {
        {"an add on a full disk", onAFullDisk, add, "Could not write " + record + ": File too large."},
        {"a removal on a full disk", onAFullDisk, removal, "Could not write " + record + ": File too large."},
        {"an add in a read-only folder", inAReadOnlyFolder, add,
         "Could not write " + serverFile("a-server-with-a-rather-long-name-number-0") + ": Permission denied."},
        {"a removal in a read-only folder", inAReadOnlyFolder, removal,
         "Could not delete " + serverFile(removed) + ": Permission denied."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        const auto before = filesOf(workspace.rootURL());
        EXPECT_EQ(row.failing(row.change), row.sentence);
        EXPECT_EQ(filesOf(workspace.rootURL()), before);
        // The next start reads the folder afresh.
        const CanonicalWorkspaceService restarted(workspace.rootURL(), home.path());
        const auto servers = restarted.loadServers();
        EXPECT_EQ(servers.size(), 40u);
        EXPECT_TRUE(std::none_of(servers.begin(), servers.end(), [](const auto& s) { return s.name == "added"; }));
        EXPECT_TRUE(std::any_of(servers.begin(), servers.end(), [&](const auto& s) { return s.name == removed; }));
    }
}

} // namespace
} // namespace velmo
