// The headers that authenticate a remote server, from fake secret and token
// sources.
#include "mcp/MCPRemoteCredentials.h"
#include "mcp/MCPSessionError.h"
#include "mcp/OAuthError.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using Headers = std::map<std::string, std::string>;

TEST(MCPRemoteCredentials, HeaderNamesAndValuesFollowTheVariableName) {
    // A name that mentions a token, an API key or a bearer goes out as Authorization, whatever its
    // case: my_Bearer does too. A header: prefix gives the header's name literally, so x_token
    // keeps its underscore, while X_CUSTOM_ID without it becomes X-CUSTOM-ID. An Authorization
    // value gets "Bearer " in front unless it already starts with a scheme and a space: "bearer
    // abc" stays as it is, "Bearerabc" does not.
    const struct {
        const char* variable;
        const char* value;
        const char* name;
        const char* sent;
    } cases[] = {
        {"GITHUB_TOKEN", "ghp_x", "Authorization", "Bearer ghp_x"},
        {"X_API_KEY", "k", "Authorization", "Bearer k"},
        {"OPENAI_API_KEY", "sk", "Authorization", "Bearer sk"},
        {"my_Bearer", "b", "Authorization", "Bearer b"},
        {"AUTHORIZATION", "Basic dXNlcjpwYXNz", "Authorization", "Basic dXNlcjpwYXNz"},
        {"API_TOKEN", "TOKEN abc", "Authorization", "TOKEN abc"},
        {"API_TOKEN", "bearer abc", "Authorization", "bearer abc"},
        {"API_TOKEN", "Bearerabc", "Authorization", "Bearer Bearerabc"},
        {"header:X-Api-Version", "v", "X-Api-Version", "v"},
        {"header:Authorization", "raw", "Authorization", "Bearer raw"},
        {"header:x_token", "t", "x_token", "t"},
        {"X_CUSTOM_ID", "id", "X-CUSTOM-ID", "id"},
        {"NOTION_VERSION", "2022", "NOTION-VERSION", "2022"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        EXPECT_EQ(MCPRemoteCredentials::headerName(c.variable), c.name);
        EXPECT_EQ(MCPRemoteCredentials::headerValue(c.value, c.variable), c.sent);
    }
}

// Holds one server description and fake sources that record their use, so a test can check what
// was looked up as well as what was sent.
class RemoteCredentials : public ::testing::Test {
protected:
    // An HTTPS address lets secrets and tokens through by default; tests about plain HTTP replace
    // it.
    RemoteCredentials() {
        server.name = "Remote";
        server.transport = "streamable-http";
        server.url = "https://mcp.example.com/mcp";
    }

    // Builds the headers afresh from the current fields, so a test may change them between calls.
    // The counters are not reset here and add up over several calls.
    Headers headers() {
        return MCPRemoteCredentials::headers(
            server,
            [this](const CanonicalMCPServer&) {
                ++tokenLookups;
                return token;
            },
            [this](const std::string& name) -> std::optional<std::string> {
                reads.push_back(name);
                auto found = secrets.find(name);
                // An unknown name is reported as absent, not as an error of the source.
                if (found == secrets.end()) return std::nullopt;
                return found->second;
            });
    }

    CanonicalMCPServer server;
    std::map<std::string, std::string> secrets;
    // Unset stands for a server without a stored sign-in.
    std::optional<std::string> token;
    std::vector<std::string> reads;
    int tokenLookups = 0;
};

TEST_F(RemoteCredentials, FixedHeadersBindingsBearerVariableAndTokenCombine) {
    // The lower-case name is deliberate in its effect: the bearer variable replaces this entry
    // although the spelling differs, which leaves four headers and a single authorization.
    server.headers = {{"X-Client", "velmo"}, {"authorization", "Basic fixed"}};
    server.secretBindings = {{"NOTION_KEY", "header:Notion-Version"}, {"ACME_ID", "X_ACME_ID"}};
    server.bearerTokenEnvironmentVariable = "ACME_BEARER";
    secrets = {{"NOTION_KEY", "2022-06-28"}, {"ACME_ID", "42"}, {"ACME_BEARER", "b-123"}};
    EXPECT_EQ(headers(), (Headers{{"X-Client", "velmo"},
                                  {"Notion-Version", "2022-06-28"},
                                  {"X-ACME-ID", "42"},
                                  {"Authorization", "Bearer b-123"}}));

    // A sign-in token outranks the bearer variable, which is still set to b-123.
    token = "oauth-token";
    EXPECT_EQ(headers().at("Authorization"), "Bearer oauth-token");
    // The map compares names by case, so a leftover lower-case entry would sit beside the new one
    // and be sent as well.
    EXPECT_EQ(headers().count("authorization"), 0u);
}

TEST_F(RemoteCredentials, TheLastBindingForAHeaderWinsAndTheBearerVariableIsReadOnce) {
    // Both bindings lead to Authorization. B is listed first, yet A is read first, so B's value is
    // written last and wins.
    server.secretBindings = {{"B_SECRET", "B_TOKEN"}, {"A_SECRET", "A_TOKEN"}};
    // Names a secret that a binding has already fetched; the list of reads shows B_SECRET once.
    server.bearerTokenEnvironmentVariable = "B_SECRET";
    secrets = {{"A_SECRET", "a"}, {"B_SECRET", "b"}};
    EXPECT_EQ(headers(), (Headers{{"Authorization", "Bearer b"}}));
    EXPECT_EQ(reads, (std::vector<std::string>{"A_SECRET", "B_SECRET"}));

    server.secretBindings.clear();
    // Unlike a binding whose secret is absent, an unset bearer variable is no failure.
    server.bearerTokenEnvironmentVariable = "UNSET_BEARER";
    EXPECT_EQ(headers(), Headers{}) << "a bearer variable without value adds nothing";
}

TEST_F(RemoteCredentials, MissingCredentialsFailWithTheirSentences) {
    // One absent secret fails the whole call, even though the other binding has its value.
    server.secretBindings = {{"PRESENT", "X_ONE"}, {"ABSENT", "X_TWO"}};
    secrets = {{"PRESENT", "1"}};
    try {
        headers();
        FAIL();
    } catch (const MCPSessionError& error) {
        EXPECT_EQ(error.kind(), MCPSessionError::Kind::startFailed);
        EXPECT_STREQ(error.what(), "Remote could not be started: Required keyring secret ABSENT is missing.");
    }

    // The binding does supply an Authorization value, but a server that uses OAuth needs a token,
    // and the binding does not stand in for it.
    server.secretBindings = {{"PRESENT", "AUTHORIZATION"}};
    server.usesOAuth = true;
    try {
        headers();
        FAIL();
    } catch (const OAuthError& error) {
        EXPECT_EQ(error, OAuthError::authorizationFailed("sign in again; no valid credential is available for this server URL"));
    }

    // With the flag off a missing token would be accepted, but a token that exists is still used,
    // ahead of the binding's value.
    server.usesOAuth = false;
    token = "stored-anyway";
    EXPECT_EQ(headers().at("Authorization"), "Bearer stored-anyway");
}

TEST_F(RemoteCredentials, ASecretSourceFailurePassesThrough) {
    server.secretBindings = {{"LOCKED", "X_LOCKED"}};
    // The fixture's source can report a secret as absent but cannot fail, so this call brings its
    // own, whose exception must reach the caller.
    EXPECT_THROW(MCPRemoteCredentials::headers(
                     server, [](const CanonicalMCPServer&) { return std::nullopt; },
                     [](const std::string&) -> std::optional<std::string> { throw std::runtime_error("keyring locked"); }),
                 std::runtime_error);
}

TEST_F(RemoteCredentials, NothingFromTheKeyringOrASignInGoesOverPlainHTTPToAnotherComputer) {
    secrets = {{"SECRET", "s"}};
    token = "t";
    const struct {
        const char* url;
        bool binding;
        bool oauth;
        bool refused;
    } cases[] = {
        {"http://mcp.example.com/mcp", true, false, true},
        {"http://mcp.example.com/mcp", false, true, true},
        {"HTTP://mcp.example.com/mcp", true, false, true},
        {"http://127.0.0.1:8080/mcp", true, true, false},
        {"http://localhost:8080/mcp", true, false, false},
        {"https://mcp.example.com/mcp", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        server.url = c.url;
        server.secretBindings = c.binding ? std::vector<CanonicalSecretBinding>{{"SECRET", "X_SECRET"}}
                                          : std::vector<CanonicalSecretBinding>{};
        server.usesOAuth = c.oauth;
        // The fake sources add up over calls, so they are cleared for each row to show what this
        // one did.
        reads.clear();
        tokenLookups = 0;
        if (c.refused) {
            try {
                headers();
                FAIL();
            } catch (const MCPSessionError& error) {
                EXPECT_STREQ(error.what(), "Remote could not be started: its stored secrets and sign-in tokens are "
                                           "sent only over HTTPS or to this computer, and its URL uses plain HTTP.");
            }
            // The address is checked before anything is fetched: a refused call touches neither
            // the keyring nor the token source.
            EXPECT_TRUE(reads.empty());
            EXPECT_EQ(tokenLookups, 0);
        } else {
            EXPECT_NO_THROW(headers());
        }
    }

    // The token "t" is still set here. Without a binding or OAuth the call goes ahead over plain
    // HTTP, but it leaves the token source alone and adds no Authorization.
    server.url = "http://mcp.example.com/mcp";
    server.secretBindings.clear();
    server.usesOAuth = false;
    server.headers = {{"X-Team", "blue"}};
    tokenLookups = 0;
    EXPECT_EQ(headers(), (Headers{{"X-Team", "blue"}})) << "fixed headers are the user's own and still go";
    EXPECT_EQ(tokenLookups, 0);
}

} // namespace
} // namespace velmo
