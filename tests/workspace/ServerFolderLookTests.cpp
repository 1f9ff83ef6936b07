#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/ServerFolderLook.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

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

    int looks = 0;
    const auto counted = [&] {
        ++looks;
        return ServerFolderLook::Look{writer.serversFolderStamp(), writer.loadServers()};
    };
    const auto first = shared->look(counted);
    EXPECT_EQ(shared->look(counted), first);
    EXPECT_EQ(looks, 1);
    ASSERT_EQ(one.snapshotServers().size(), 1u);
    EXPECT_EQ(two.snapshotStamp(), first->stamp);
    EXPECT_EQ(looks, 1) << "the services take the look already taken";

    writer.saveServer(definition("second"));
    EXPECT_EQ(one.snapshotServers().size(), 2u) << "a write of this process ends the look";
    EXPECT_EQ(two.snapshotStamp(), writer.serversFolderStamp());
    shared->look(counted);
    EXPECT_EQ(looks, 1) << "the services' new look is shared again";
}

} // namespace
} // namespace velmo
