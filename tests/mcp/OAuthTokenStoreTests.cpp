// The keyring record of a server's sign-in, in the test session's private
// keyring.
#include "mcp/OAuthTokenStore.h"

#include "PrivateKeyring.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace velmo {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The parse result is dereferenced without a check, so pass only literals that Dates::parseISO8601
// accepts.
Dates::TimePoint at(const char* text) { return *Dates::parseISO8601(text); }

// Gives a value to each optional part that the tests below reset, and keeps its dates on whole
// seconds so that a saved copy can be compared with it directly.
OAuthTokenStore::Record completeRecord() {
    return {{"client-1", "client-secret", at("2025-06-18T09:30:00Z"), "http://127.0.0.1:4711/oauth/callback"},
            OAuthTokens{"access-1", "refresh-1", at("2025-06-18T10:30:00Z"), "read write"},
            "https://mcp.example.com/mcp", "https://auth.example.com", "https://auth.example.com/token"};
}

class OAuthTokenStoreTest : public testing::PrivateKeyring {
protected:
    // Runs after each test of the fixture, so a record goes away even when an ASSERT ended the
    // test early. It relies on remove succeeding for an id with nothing stored; an exception
    // leaving a destructor would end the whole test program.
    ~OAuthTokenStoreTest() override { store.remove(serverID); }

    const UUID serverID = UUID::generate();
    const OAuthTokenStore store{};
};

TEST_F(OAuthTokenStoreTest, ARecordReadsBackAsSavedWithWholeSeconds) {
    auto record = completeRecord();
    // The 450 ms must be lost on the way: 10:30:00.450 is saved and 10:30:00 comes back. That is
    // why the expected value is a fresh completeRecord() and not the record that was saved.
    record.tokens->expiresAt = at("2025-06-18T10:30:00Z") + 450ms;
    store.save(record, serverID);
    auto expected = completeRecord();
    EXPECT_EQ(store.record(serverID), expected);

    // Saved over the first record under the same serverID, so tokens or an issuer surviving from
    // that one would show up here.
    auto bare = completeRecord();
    bare.tokens.reset();
    bare.registration.clientSecret.reset();
    bare.issuer.reset();
    store.save(bare, serverID);
    EXPECT_EQ(store.record(serverID), bare);
    // Looks at the stored JSON itself, because reading through the store gives std::nullopt both
    // for an absent key and for a null one.
    const json stored = json::parse(*store.keychain.value(OAuthTokenStore::accountName(serverID)));
    EXPECT_FALSE(stored.contains("tokens"));
    EXPECT_FALSE(stored.contains("issuer"));
    EXPECT_FALSE(stored.at("registration").contains("clientSecret"));
    EXPECT_EQ(stored.at("registration").at("registeredAt"), "2025-06-18T09:30:00Z");

    const auto names = store.keychain.names();
    EXPECT_NE(std::find(names.begin(), names.end(), OAuthTokenStore::accountName(serverID)), names.end());
}

// One bad part discards the whole record: a sound registration beside an empty tokens object still
// reads as no record, without an exception.
TEST_F(OAuthTokenStoreTest, ADamagedRecordLooksLikeNoRecord) {
    const std::string account = OAuthTokenStore::accountName(serverID);
    const struct {
        const char* description;
        std::string text;
    } cases[] = {
        {"not JSON", "{not json"},
        {"no registration", R"({"tokens":{"accessToken":"a"}})"},
        {"fractional date", R"({"registration":{"clientID":"c","registeredAt":"2025-06-18T09:30:00.5Z"}})"},
        {"offset date", R"({"registration":{"clientID":"c","registeredAt":"2025-06-18T09:30:00+02:00"}})"},
        {"tokens without access token", R"({"registration":{"clientID":"c","registeredAt":"2025-06-18T09:30:00Z"},"tokens":{}})"},
        {"secret not text", R"({"registration":{"clientID":"c","clientSecret":5,"registeredAt":"2025-06-18T09:30:00Z"}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // Written through the keychain and not with store.save, because a Record cannot express
        // these texts. Each round replaces the text of the round before.
        store.keychain.save(account, c.text);
        EXPECT_EQ(store.record(serverID), std::nullopt);
    }
    // The tolerant side of the same reader: the unknown key "extra" is ignored, null counts as
    // absent, and a registration needs no more than clientID and registeredAt.
    store.keychain.save(account,
                        R"({"registration":{"clientID":"c","registeredAt":"2025-06-18T09:30:00Z","extra":1},"tokens":null,"resource":null})");
    ASSERT_TRUE(store.record(serverID));
    EXPECT_EQ(store.record(serverID)->tokens, std::nullopt);
    EXPECT_EQ(store.record(serverID)->resource, std::nullopt);
}

TEST_F(OAuthTokenStoreTest, RemovingARecordThatNeverExistedSucceeds) {
    EXPECT_NO_THROW(store.remove(serverID));
    store.save(completeRecord(), serverID);
    store.remove(serverID);
    EXPECT_EQ(store.record(serverID), std::nullopt);
}

TEST(OAuthTokenStore, TheAccountNamesTheServerIdInUpperCase) {
    // Parsed from lower case on purpose, so a name that merely kept the input's spelling would
    // fail.
    const auto id = UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    EXPECT_EQ(OAuthTokenStore::accountName(*id), "OAUTH_E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
}

TEST(OAuthTokenStore, ARecordMatchesOnlyItsOwnServerAndAuthorizationServer) {
    const auto record = completeRecord();
    const OAuthServerMetadata metadata{"https://auth.example.com", "https://auth.example.com/authorize",
                                       "https://auth.example.com/token", std::nullopt, {}, false};
    EXPECT_TRUE(record.matches("https://mcp.example.com/mcp"));
    // Addresses are compared as text, so one trailing slash makes this a different server.
    EXPECT_FALSE(record.matches("https://mcp.example.com/mcp/"));
    EXPECT_TRUE(record.matches("https://mcp.example.com/mcp", metadata));

    auto blankIssuer = record;
    blankIssuer.issuer = "";
    EXPECT_FALSE(blankIssuer.matches("https://mcp.example.com/mcp"));
    auto noEndpoint = record;
    noEndpoint.tokenEndpoint.reset();
    EXPECT_FALSE(noEndpoint.matches("https://mcp.example.com/mcp"));

    auto otherForm = metadata;
    // Port 443 is the default for https, so this is the same endpoint in another spelling, and
    // still no match.
    otherForm.tokenEndpoint = "https://auth.example.com:443/token";
    EXPECT_FALSE(record.matches("https://mcp.example.com/mcp", otherForm));
    auto otherIssuer = metadata;
    otherIssuer.issuer = "https://auth.example.com/";
    EXPECT_FALSE(record.matches("https://mcp.example.com/mcp", otherIssuer));
}

} // namespace
} // namespace velmo
