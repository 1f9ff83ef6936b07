/*
 * Runs the store's sign-in through an OAuthCoordinator against a fake authorization server, with a
 * test browser in place of a real one. A sign-in is marked as running as soon as it is requested,
 * and its outcome appears after run() as a token record, a stored flag, a notice or an error.
 */
#include "FakeAuthorizationServer.h"
#include "OAuthTestBrowser.h"
#include "StoreKeyringTest.h"
#include "StoreServerFixture.h"

#include "mcp/OAuthCoordinator.h"

namespace velmo {
namespace {

class SignInTest : public StoreServerTest<StoreKeyringTest> {
protected:
    // A skip in the base SetUp only returns from that function, so it has to be checked here
    // before going on. The coordinator is fully wired before rebuildStore(), which builds the
    // store that uses it.
    void SetUp() override
    {
        StoreKeyringTest::SetUp();
        if (IsSkipped())
            return;
        coordinator.openURL = browser.opener();
        coordinator.lockFolder = locks.path();
        fakes.oauth = &coordinator;
        rebuildStore();
    }

    // The sign-in record is kept under the server's id outside the temporary folders, so it is
    // removed here.
    ~SignInTest() override { coordinator.store.remove(server.id); }

    // Fills the fixture's own server, so server.id names the stored server in the test and in the
    // cleanup.
    CanonicalMCPServer remoteServer(const std::string& url)
    {
        server.name = "Fake";
        server.transport = "streamable-http";
        server.url = url;
        storeServers({server});
        return server;
    }

    std::vector<std::string> activityTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& event : store->activity())
            titles.push_back(event.title);
        return titles;
    }

    testing::FakeAuthorizationServer authorization;
    testing::TemporaryDirectory locks;
    testing::TestBrowser browser;
    // Declared after the browser and lock folder it uses, so it is destroyed before them.
    OAuthCoordinator coordinator;
    CanonicalMCPServer server;
};

TEST_F(SignInTest, ASuccessfulSignInMarksTheServerAndChecksItWithActivation)
{
    remoteServer(authorization.mcpURL());
    store->signIntoServer(server.id);
    EXPECT_TRUE(store->signingInServerIDs().contains(server.id));
    run();

    EXPECT_TRUE(stored("Fake").usesOAuth);
    EXPECT_TRUE(coordinator.store.record(server.id));
    EXPECT_TRUE(store->signingInServerIDs().empty());
    const auto titles = activityTitles();
    // The newest event comes first: the sign-in is at index 1 and the activation it led to at
    // index 0. The shortened prefix accepts different endings of the activation title.
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1], "Fake signed in");
    EXPECT_TRUE(titles[0].starts_with("Fake activat")) << titles[0];
    EXPECT_GE(authorization.requestCount(), 1u);
}

// Both requests come before run(), so the first is cancelled before a browser page opens. The
// second only cancels and starts no sign-in of its own.
TEST_F(SignInTest, ASecondRequestCancelsTheFirstWhichEndsWithoutAnError)
{
    remoteServer(authorization.mcpURL());
    store->signIntoServer(server.id);
    store->signIntoServer(server.id);
    run();

    EXPECT_EQ(store->workspaceNotice(), "Sign-in cancelled.");
    EXPECT_EQ(store->workspaceError(), std::nullopt);
    EXPECT_TRUE(store->activity().empty());
    EXPECT_TRUE(store->signingInServerIDs().empty());
    EXPECT_FALSE(stored("Fake").usesOAuth);
    EXPECT_TRUE(browser.opened().empty());
}

TEST_F(SignInTest, OnlyRemoteServersAreSignedIntoAndNotWhileTheWorkspaceIsBusy)
{
    // A stdio server has no address to sign into, so the request ends in an error and leaves no
    // running mark.
    storeServers({fakeStdioServer("local")});
    store->signIntoServer(row("local").id());
    run();
    EXPECT_EQ(store->workspaceError(), "Only remote servers can be signed into.");
    EXPECT_TRUE(store->signingInServerIDs().empty());

    store->setIsWorkspaceBusy(true);
    store->signIntoServer(row("local").id());
    EXPECT_TRUE(store->signingInServerIDs().empty());
}

} // namespace
} // namespace velmo
