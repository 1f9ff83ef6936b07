// Whole sign-ins against a fake authorization server on 127.0.0.1, with the
// test playing the browser, and the token refresh at its threshold.
#include "mcp/MCPRemoteCredentials.h"
#include "mcp/MCPRemoteSession.h"
#include "mcp/OAuthCoordinator.h"
#include "mcp/OAuthError.h"
#include "mcp/OAuthLoopbackCallback.h"
#include "platform/Digest.h"
#include "platform/Subprocess.h"

#include "PrivateKeyring.h"
#include "FakeAuthorizationServer.h"
#include "OAuthTestBrowser.h"
#include "OAuthTestSupport.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace velmo {
namespace {

using testing::FakeAuthorizationServer;
using testing::TestBrowser;
using testing::oauthErrorOf;
using namespace std::chrono_literals;

// Gives each test a coordinator whose browser is played by the test and whose lock files lie in a
// temporary folder. The folder and the browser are declared before the coordinator and so are
// destroyed after it.
class OAuthCoordinatorTest : public testing::PrivateKeyring {
protected:
    void SetUp() override {
        PrivateKeyring::SetUp();
        // A skip in the base class only returns from the base's SetUp, so it has to be checked
        // here before going on.
        if (IsSkipped()) return;
        coordinator.openURL = browser.opener();
        coordinator.lockFolder = locks.path();
    }

    // Runs before any member is destroyed, so the store can still be used, and also after a test
    // that ended early at an ASSERT. Every server made by serverAt() is covered, signed in or not.
    ~OAuthCoordinatorTest() override {
        for (const auto& server : servers_) coordinator.store.remove(server.id);
    }

    // Each call makes a new server, even for a URL used before, and remembers it so that the
    // destructor can remove its record.
    CanonicalMCPServer serverAt(const std::string& url) {
        CanonicalMCPServer server;
        server.name = "Fake";
        server.transport = "streamable-http";
        server.url = url;
        server.usesOAuth = true;
        servers_.push_back(server);
        return server;
    }

    // Ages the token without waiting by rewriting only the expiry in the stored record. A sign-in
    // must have stored tokens first. The ASSERT leaves this function only; the calling test goes
    // on.
    void setExpiry(const CanonicalMCPServer& server, Dates::TimePoint expiresAt) {
        auto record = coordinator.store.record(server.id);
        ASSERT_TRUE(record && record->tokens);
        record->tokens->expiresAt = expiresAt;
        coordinator.store.save(*record, server.id);
    }

    testing::TemporaryDirectory locks;
    TestBrowser browser;
    OAuthCoordinator coordinator;

private:
    std::vector<CanonicalMCPServer> servers_;
};

TEST_F(OAuthCoordinatorTest, AWholeSignInStoresTheRegistrationAndTokens) {
    FakeAuthorizationServer fake;
    const auto server = serverAt(fake.mcpURL());
    coordinator.signIn(server);
    EXPECT_EQ(browser.lastPageStatus(), 200);

    const auto record = coordinator.store.record(server.id);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->registration.clientID, "client-1");
    ASSERT_TRUE(record->registration.redirectURI);
    EXPECT_TRUE(record->registration.redirectURI->starts_with("http://127.0.0.1:"));
    ASSERT_TRUE(record->tokens);
    EXPECT_EQ(record->tokens->accessToken, "access-1");
    EXPECT_EQ(record->tokens->refreshToken, "refresh-1");
    EXPECT_TRUE(record->tokens->expiresAt);
    EXPECT_EQ(record->resource, fake.mcpURL());
    EXPECT_EQ(record->issuer, fake.issuer());
    EXPECT_EQ(record->tokenEndpoint, fake.issuer() + "/token");

    ASSERT_EQ(browser.opened().size(), 1u);
    // The authorization endpoint already has a query, tenant=t1, so the request's own parameters
    // must follow after "&" and not after a second "?".
    EXPECT_TRUE(browser.opened().front().starts_with(fake.issuer() + "/authorize?tenant=t1&response_type=code&"));
    const auto query = fake.authorizationQueries().at(0);
    EXPECT_EQ(query.at("tenant"), "t1");
    EXPECT_EQ(query.at("response_type"), "code");
    EXPECT_EQ(query.at("client_id"), "client-1");
    EXPECT_EQ(query.at("redirect_uri"), *record->registration.redirectURI);
    EXPECT_EQ(query.at("code_challenge_method"), "S256");
    // 43 characters are a SHA-256 digest in unpadded base64url; the 22 of the state correspond to
    // 16 bytes.
    EXPECT_EQ(query.at("code_challenge").size(), 43u);
    EXPECT_EQ(query.at("state").size(), 22u);
    EXPECT_EQ(query.at("resource"), fake.mcpURL());
    EXPECT_EQ(query.at("scope"), "mcp:read mcp:write");

    // The exchange proved the verifier; the token now opens the server.
    const auto exchange = fake.tokenForms().at(0);
    EXPECT_EQ(exchange.at("grant_type"), "authorization_code");
    EXPECT_EQ(exchange.at("client_id"), "client-1");
    EXPECT_EQ(exchange.count("client_secret"), 0u);
    const auto requestsBefore = fake.requestCount();
    EXPECT_EQ(coordinator.accessToken(server), "access-1");
    EXPECT_EQ(fake.requestCount(), requestsBefore) << "a fresh token needs no network";
    // The session asks for its headers through the callback, so this start goes the whole way from
    // the stored record through accessToken() to a server that accepts the token.
    MCPRemoteSession session("Fake", server.url, {}, {}, 10.0, server.transport, [&] {
        return MCPRemoteCredentials::headers(server, [&](const auto& s) { return coordinator.accessToken(s); },
                                             MCPRemoteCredentials::keyringSecret);
    });
    EXPECT_NO_THROW(session.start());
}

TEST_F(OAuthCoordinatorTest, SigningInAgainReusesTheRegistrationWhileItsPortIsFree) {
    FakeAuthorizationServer fake;
    const auto server = serverAt(fake.mcpURL());
    coordinator.signIn(server);
    const auto first = coordinator.store.record(server.id)->registration;
    coordinator.signIn(server);
    EXPECT_EQ(fake.registrations(), 1);
    EXPECT_EQ(coordinator.store.record(server.id)->registration, first);

    const auto port = static_cast<uint16_t>(std::stoi(first.redirectURI->substr(17)));
    // Holds the registered port for the rest of the test. The redirect URI contains that port, so
    // the old registration cannot be used, and the next sign-in has to register again with another
    // one.
    OAuthLoopbackCallback squatter(port);
    coordinator.signIn(server);
    EXPECT_EQ(fake.registrations(), 2);
    const auto second = coordinator.store.record(server.id)->registration;
    EXPECT_EQ(second.clientID, "client-2");
    EXPECT_NE(second.redirectURI, first.redirectURI);
}

TEST_F(OAuthCoordinatorTest, OneSignInPerServerButServersSideBySide) {
    FakeAuthorizationServer fake, other;
    const auto server = serverAt(fake.mcpURL());
    std::optional<OAuthError> second;
    auto play = browser.opener();
    // Called while the outer sign-in is in progress, which makes it the moment to try a second one
    // for the same server. That attempt has to fail at once: if it waited for the outer one, both
    // would hang, as the outer sign-in needs this function to return.
    coordinator.openURL = [&](const std::string& url) {
        if (!second) second = oauthErrorOf([&] { coordinator.signIn(server); });
        return play(url);
    };
    coordinator.signIn(server);
    EXPECT_EQ(second, OAuthError::authorizationFailed("sign-in is already in progress for this server"));
    EXPECT_TRUE(coordinator.store.record(server.id));
    coordinator.openURL = play;

    // Both servers are made before the threads start, because serverAt() appends to a list that
    // has no lock.
    const auto a = serverAt(fake.mcpURL()), b = serverAt(other.mcpURL());
    auto signingA = std::async(std::launch::async, [&] { coordinator.signIn(a); });
    auto signingB = std::async(std::launch::async, [&] { coordinator.signIn(b); });
    // get() rethrows whatever the sign-in threw on its thread.
    EXPECT_NO_THROW(signingA.get());
    EXPECT_NO_THROW(signingB.get());
    // Each record must name its own server's URL, which shows that two sign-ins through one
    // coordinator did not mix their state.
    EXPECT_EQ(coordinator.store.record(a.id)->resource, fake.mcpURL());
    EXPECT_EQ(coordinator.store.record(b.id)->resource, other.mcpURL());
}

TEST_F(OAuthCoordinatorTest, AFailedSignInKeepsTheStoredRecordAndFreesTheServer) {
    FakeAuthorizationServer fake;
    const auto server = serverAt(fake.mcpURL());
    coordinator.signIn(server);
    const auto kept = coordinator.store.record(server.id);

    // Reports a browser that opened but never follows the URL, so the sign-in ends at the timeout
    // set on the next line.
    coordinator.openURL = [](const std::string&) { return true; }; // the user never comes back
    coordinator.browserTimeout = 0.3;
    EXPECT_EQ(oauthErrorOf([&] { coordinator.signIn(server); }),
              OAuthError::authorizationFailed("the browser did not return before sign-in expired"));
    // Here opening itself fails, which gives a reason of its own instead of the expiry. That this
    // attempt gets so far also shows that the one before released the server; otherwise the answer
    // would be "already in progress".
    coordinator.openURL = [](const std::string&) { return false; };
    EXPECT_EQ(oauthErrorOf([&] { coordinator.signIn(server); }),
              OAuthError::authorizationFailed("the browser could not be opened"));
    EXPECT_THROW(coordinator.signIn(server, [] { return true; }), OAuthSignInCancelled);
    // The whole record is compared: three failed attempts have changed neither registration nor
    // tokens.
    EXPECT_EQ(coordinator.store.record(server.id), kept);
}

TEST_F(OAuthCoordinatorTest, UnusableServersAndAuthorizationServersFailWithTheirSentences) {
    FakeAuthorizationServer noRegistration({.offersRegistration = false});
    const auto server = serverAt(noRegistration.mcpURL());
    EXPECT_EQ(oauthErrorOf([&] { coordinator.signIn(server); }),
              OAuthError::registrationFailed("Fake does not support automatic registration."));
    // Plain http to a host that is not the local machine, and a URL without a scheme. The fake
    // servers in the other tests use http as well, but on the loopback address.
    for (const std::string url : {"http://mcp.example.com/mcp", "mcp.example.com/mcp"}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(oauthErrorOf([&] { coordinator.signIn(serverAt(url)); }), OAuthError::discoveryFailed(url));
    }
    // All these failures come before the browser step, so the user is not sent to a page that
    // could lead nowhere.
    EXPECT_TRUE(browser.opened().empty());
}

TEST_F(OAuthCoordinatorTest, TheTokenIsRefreshedAtSixtySecondsAndTheRotatedRefreshTokenKept) {
    FakeAuthorizationServer fake;
    const auto server = serverAt(fake.mcpURL());
    coordinator.signIn(server);
    // The clock is frozen, so the time the test itself takes cannot turn 61 seconds left into 60.
    const auto now = Dates::wholeSeconds(std::chrono::system_clock::now());
    coordinator.now = [now] { return now; };

    // The threshold is inclusive: with 61 s left the stored token is used, with exactly 60 s left
    // it is refreshed.
    setExpiry(server, now + 61s);
    EXPECT_EQ(coordinator.accessToken(server), "access-1");
    EXPECT_EQ(fake.refreshes(), 0);

    setExpiry(server, now + 60s);
    EXPECT_EQ(coordinator.accessToken(server), "access-2");
    EXPECT_EQ(fake.refreshes(), 1);
    const auto refresh = fake.tokenForms().back();
    // The complete form is compared, so an added field such as a client secret or a scope would
    // fail.
    EXPECT_EQ(refresh, (FakeAuthorizationServer::Form{{"grant_type", "refresh_token"},
                                                      {"refresh_token", "refresh-1"},
                                                      {"client_id", "client-1"},
                                                      {"resource", fake.mcpURL()}}));
    const auto record = coordinator.store.record(server.id);
    EXPECT_EQ(record->tokens->refreshToken, "refresh-2");
    EXPECT_EQ(record->registration.clientID, "client-1");
    // The second request is answered from the stored record, whose expiry was renewed by the
    // refresh; the count stays at 1.
    EXPECT_EQ(coordinator.accessToken(server), "access-2");
    EXPECT_EQ(fake.refreshes(), 1);
}

TEST_F(OAuthCoordinatorTest, ARefreshReplyWithoutRefreshTokenKeepsTheOldOne) {
    FakeAuthorizationServer fake({.rotatesRefreshTokens = false, .refreshReplyHasRefreshToken = false});
    const auto server = serverAt(fake.mcpURL());
    coordinator.signIn(server);
    setExpiry(server, std::chrono::system_clock::now() - 1s);
    EXPECT_EQ(coordinator.accessToken(server), "access-2");
    // The old refresh token has to survive a reply that brings none, or the next expiry would
    // force a new sign-in.
    EXPECT_EQ(coordinator.store.record(server.id)->tokens->refreshToken, "refresh-1");
}

TEST_F(OAuthCoordinatorTest, NoUsableTokenGivesNone) {
    FakeAuthorizationServer refusing({.refusesRefresh = true});
    const auto server = serverAt(refusing.mcpURL());
    coordinator.signIn(server);
    setExpiry(server, std::chrono::system_clock::now() - 1s);
    const auto expired = coordinator.store.record(server.id);
    EXPECT_EQ(coordinator.accessToken(server), std::nullopt);
    // A refused refresh leaves the record as it was, expired token included, and the caller simply
    // gets no token.
    EXPECT_EQ(coordinator.store.record(server.id), expired);

    // An expired token without a refresh token cannot be renewed, so the result is again none and
    // nothing is written.
    auto withoutRefresh = *expired;
    withoutRefresh.tokens->refreshToken.reset();
    coordinator.store.save(withoutRefresh, server.id);
    EXPECT_EQ(coordinator.accessToken(server), std::nullopt);
    EXPECT_EQ(coordinator.store.record(server.id), withoutRefresh);

    auto moved = server;
    moved.url = refusing.mcpURL() + "/";
    EXPECT_EQ(coordinator.accessToken(moved), std::nullopt);
    // Records are looked up by server id, so a new server does not get this one's tokens even
    // though the URL is the same.
    EXPECT_EQ(coordinator.accessToken(serverAt(refusing.mcpURL())), std::nullopt) << "another server's record";
}

TEST_F(OAuthCoordinatorTest, ThreadsAskingAtOnceRefreshOnce) {
    // The delay keeps the refresh open for 300 ms, long enough for the other threads to ask while
    // it is running.
    FakeAuthorizationServer fake({.refreshDelay = 300ms});
    const auto server = serverAt(fake.mcpURL());
    coordinator.signIn(server);
    // Ten seconds left is under the threshold of sixty, so every thread finds a token that is due
    // for refresh.
    setExpiry(server, std::chrono::system_clock::now() + 10s);
    // Declared after the fake and the server, which the tasks use by reference. Futures from
    // std::async wait for their task when destroyed, so no task outlives either.
    std::vector<std::future<std::optional<std::string>>> askers;
    for (int i = 0; i < 4; ++i)
        askers.push_back(std::async(std::launch::async, [&] { return coordinator.accessToken(server); }));
    // All results are collected before the refreshes are counted. Threads that did not refresh
    // must still get the new token, not the old one.
    for (auto& asker : askers) EXPECT_EQ(asker.get(), "access-2");
    EXPECT_EQ(fake.refreshes(), 1);
}

TEST_F(OAuthCoordinatorTest, ProcessesAskingAtOnceRefreshOnce) {
    const std::string helper = VELMO_BINARY_DIR "/tests/conformance/velmo-oauth-access-token";
    ASSERT_TRUE(std::filesystem::exists(helper)) << "tests/conformance is not part of this build";
    FakeAuthorizationServer fake({.refreshDelay = 500ms});
    const auto server = serverAt(fake.mcpURL());
    coordinator.signIn(server);
    setExpiry(server, std::chrono::system_clock::now() + 10s);
    // The helper reads its server from this file, and its second argument is the lock folder this
    // fixture uses. Separate processes share no mutex, so they need a common folder to agree on
    // who refreshes.
    const auto definition = locks / "server.json";
    testing::writeFile(definition, server.fileText());

    Subprocess::Options options;
    options.executable = helper;
    options.arguments = {definition.string(), locks.path().string()};
    std::vector<std::future<Subprocess::Result>> processes;
    // Each task blocks in its own Subprocess::run, for up to 60 s, so the three helpers run side
    // by side. They share the options, which are only read.
    for (int i = 0; i < 3; ++i)
        processes.push_back(std::async(std::launch::async, [&] { return Subprocess::run(options, 60s); }));
    for (auto& process : processes) {
        const auto result = process.get();
        EXPECT_EQ(result.exitCode, 0) << result.standardError;
        // The helper prints a digest, never the token itself.
        EXPECT_EQ(result.standardOutput, Digest::sha256Hex("access-2") + "\n");
    }
    EXPECT_EQ(fake.refreshes(), 1);
    // The rotated token in the store shows that what the one refreshing helper saved is visible to
    // this process too.
    EXPECT_EQ(coordinator.store.record(server.id)->tokens->refreshToken, "refresh-2");
}

} // namespace
} // namespace velmo
