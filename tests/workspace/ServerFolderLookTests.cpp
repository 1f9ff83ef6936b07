/*
 * Checks the look at a servers folder, a stamp taken together with the servers read, against what
 * the workspace service loads directly. A look can be shared between services through
 * ServerFolderLook; it is reused until a write by this process ends it, and the next service that
 * needs one takes it for all sharers. The other test adds unusual entries to the folder and
 * compares a snapshot with loadServers().
 */
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/ServerFolderLook.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace velmo {
namespace {

CanonicalMCPServer definition(std::string name)
{
    CanonicalMCPServer server;
    server.name = std::move(name);
    server.command = "/usr/bin/true";
    return server;
}

// The services given one look take it once, until this process writes the
// folder; a service without it looks each time.
TEST(ServerFolderLookTest, ServicesSharingALookLookOnceUntilAWrite)
{
    testing::TemporaryDirectory home;
    const CanonicalWorkspaceService writer(home.path() / ".corvane", home.path());
    writer.saveServers({definition("first")});

    auto shared = std::make_shared<ServerFolderLook>(writer.serversDirectory());
    CanonicalWorkspaceService one(home.path() / ".corvane", home.path());
    CanonicalWorkspaceService two(home.path() / ".corvane", home.path());
    one.shareFolderLook(shared);
    two.shareFolderLook(shared);

    // Counts only looks taken through this callback. Looks the services take on their own leave
    // the number unchanged, which the checks below rely on.
    int looks = 0;
    const auto counted = [&] {
        ++looks;
        return ServerFolderLook::Look{writer.serversFolderStamp(), writer.loadServers()};
    };
    const auto first = shared->look(counted);
    // The second call must hand back the same look without running the callback.
    EXPECT_EQ(shared->look(counted), first);
    EXPECT_EQ(looks, 1);
    ASSERT_EQ(one.snapshotServers().size(), 1u);
    EXPECT_EQ(two.snapshotStamp(), first->stamp);
    EXPECT_EQ(looks, 1) << "the services take the look already taken";

    writer.saveServer(definition("second"));
    // The old look held one server. This call has to take a new one itself, and because it does
    // not use the counting callback, looks stays at 1.
    EXPECT_EQ(one.snapshotServers().size(), 2u) << "a write of this process ends the look";
    EXPECT_EQ(two.snapshotStamp(), writer.serversFolderStamp());
    // Had the service kept its new look to itself, the callback would run here and raise the count
    // to 2.
    shared->look(counted);
    EXPECT_EQ(looks, 1) << "the services' new look is shared again";
}

// A look reads the server files its stamp lists, without listing the
// folder again, and gives what loadServers() gives; what is not a plain
// server file beside them is left out as the listing leaves it out.
TEST(ServerFolderLookTest, ALookReadsWhatLoadServersReads)
{
    namespace fs = std::filesystem;
    const struct {
        const char* description;
        // Receives the home folder too, because the link's target has to lie outside the servers
        // folder under test.
        std::function<void(const fs::path& servers, const fs::path& home)> add;
    } cases[] = {
        {"only server files", [](const fs::path&, const fs::path&) {}},
        {"a note beside them", [](const fs::path& servers, const fs::path&) { std::ofstream(servers / "notes.txt") << "x"; }},
        {"a hidden file", [](const fs::path& servers, const fs::path&) { std::ofstream(servers / ".draft.json") << "{"; }},
        {"a folder named like a server file",
         [](const fs::path& servers, const fs::path&) { fs::create_directory(servers / "folder.json"); }},
        {"a link to a server file elsewhere",
         [](const fs::path& servers, const fs::path& home) {
             const CanonicalWorkspaceService other(home / "other", home);
             other.saveServers({definition("linked")});
             // One server was saved there, so the first entry is its file. The path is copied, as
             // the iterator it comes from ends with this statement.
             const auto target = fs::directory_iterator(other.serversDirectory())->path();
             fs::create_symlink(target, servers / "linked.json");
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        testing::TemporaryDirectory home;
        const CanonicalWorkspaceService service(home.path() / ".corvane", home.path());
        service.saveServers({definition("beta"), definition("alpha")});
        row.add(service.serversDirectory(), home.path());
        // The row changed the folder directly and not through the service, so the snapshot is
        // dropped after that change and before the next read.
        ServerFolderSnapshot::drop(service.serversDirectory());

        const auto looked = service.snapshotServers();
        EXPECT_EQ(looked, service.loadServers());
        // Not an exact count, since the rows differ in what they add; the line above decides
        // whether an added entry belongs.
        EXPECT_GE(looked.size(), 2u);
        // Saved as beta, then alpha, so this shows that the result is ordered by name.
        EXPECT_EQ(looked.front().name, "alpha");
    }
}

} // namespace
} // namespace velmo
