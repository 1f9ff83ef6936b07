// Registration, token requests, the redirect check, form encoding and PKCE.
#include "mcp/OAuthClient.h"
#include "mcp/OAuthError.h"
#include "mcp/PKCEPair.h"

#include "OAuthTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmo {
namespace {

using nlohmann::json;
using testing::oauthErrorOf;
using namespace std::chrono_literals;

// Answers every request with one reply and keeps what was sent.
struct RecordingSender {
    explicit RecordingSender(HTTPResponse answer) : reply(std::move(answer)) {}

    HTTPResponse reply;
    std::vector<HTTPRequest> sent;
    std::vector<double> timeouts;

    // The returned client holds a pointer to this sender, so the sender must stay in place and
    // outlive it. The tests call client() on a named sender and use the client within the same
    // expression.
    OAuthClient client() {
        return OAuthClient{[this](const HTTPRequest& request, double timeout) {
            sent.push_back(request);
            timeouts.push_back(timeout);
            return reply;
        }};
    }
};

// Claims JSON whatever the body is, so the "not JSON" case below has to be noticed from the body,
// not from the header.
HTTPResponse replyWith(long status, std::string body) {
    return HTTPResponse{status, {{"Content-Type", "application/json"}}, std::move(body)};
}

TEST(OAuthClient, RegistersAPublicNativeClientForTheRedirectURI) {
    RecordingSender sender{replyWith(201, R"({"client_id":"abc","client_secret":"shh","client_name":"Velmo"})")};
    // Taken before the call as a lower bound, because the exact moment of registration is not
    // known to the test.
    const auto before = std::chrono::system_clock::now();
    const auto registration = sender.client().registerClient("https://auth.example.com/register", "Velmo", {"a", "b"},
                                                             "http://127.0.0.1:4711/oauth/callback");
    EXPECT_EQ(registration.clientID, "abc");
    // The secret from the reply is kept although the request asks for the authentication method
    // "none".
    EXPECT_EQ(registration.clientSecret, "shh");
    EXPECT_EQ(registration.redirectURI, "http://127.0.0.1:4711/oauth/callback");
    EXPECT_GE(registration.registeredAt, before);

    ASSERT_EQ(sender.sent.size(), 1u);
    const HTTPRequest& request = sender.sent.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "https://auth.example.com/register");
    EXPECT_EQ(request.headers, (HTTPHeaders{{"Content-Type", "application/json"}, {"Accept", "application/json"}}));
    EXPECT_EQ(sender.timeouts.front(), 20.0);
    // Parsed JSON is compared, so the order of members does not matter. Inner brace lists become
    // arrays, since nlohmann::json makes an object only if every element is itself a pair starting
    // with a string. The scopes "a" and "b" travel as one string, "a b".
    EXPECT_EQ(json::parse(request.body), (json{{"client_name", "Velmo"},
                                               {"redirect_uris", {"http://127.0.0.1:4711/oauth/callback"}},
                                               {"grant_types", {"authorization_code", "refresh_token"}},
                                               {"response_types", {"code"}},
                                               {"token_endpoint_auth_method", "none"},
                                               {"application_type", "native"},
                                               {"scope", "a b"}}));

    // With no scopes the member is left out altogether instead of being sent as an empty string.
    RecordingSender noScopes{replyWith(201, R"({"client_id":"abc"})")};
    EXPECT_EQ(noScopes.client().registerClient("https://a/r", "Velmo", {}, "http://127.0.0.1:1/oauth/callback").clientSecret,
              std::nullopt);
    EXPECT_FALSE(json::parse(noScopes.sent.front().body).contains("scope"));
}

TEST(OAuthClient, RefusedRepliesGiveTheServersReason) {
    // Every reply is given to both registration and token exchange, which must draw the same
    // reason from it and differ only in the kind of error. The deeply nested reply has status 201,
    // a client id and an access token, so its depth is the only ground for refusing it.
    const struct {
        const char* description;
        HTTPResponse reply;
        const char* reason;
    } cases[] = {
        {"description wins", replyWith(400, R"({"error":"invalid_redirect_uri","error_description":"Bad URI"})"), "Bad URI"},
        {"error alone", replyWith(400, R"({"error":"invalid_client_metadata"})"), "invalid_client_metadata"},
        {"not JSON", replyWith(400, "<html>nope</html>"), "HTTP 400"},
        {"client id not text", replyWith(201, R"({"client_id":42})"), "HTTP 201"},
        {"nested too deep",
         replyWith(201, R"({"client_id":"abc","access_token":"t","x":)" + std::string(100000, '[') +
                            std::string(100000, ']') + "}"),
         "HTTP 201"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        RecordingSender sender{c.reply};
        EXPECT_EQ(oauthErrorOf([&] { sender.client().registerClient("https://a/r", "Velmo", {}, "http://127.0.0.1:1/cb"); }),
                  OAuthError::registrationFailed(c.reason));
        EXPECT_EQ(oauthErrorOf([&] { sender.client().token({}, "https://a/token"); }),
                  OAuthError::tokenExchangeFailed(c.reason));
    }
}

TEST(OAuthClient, TokenRepliesGiveTokensAndAnExpiry) {
    const std::map<std::string, std::string> fields{{"grant_type", "refresh_token"}, {"refresh_token", "r/1+2"}};
    RecordingSender sender{replyWith(200, R"({"access_token":"at","refresh_token":"rt","expires_in":3600,"scope":"read","token_type":"Bearer"})")};
    // The expiry is counted from the moment of the reply, so the test brackets it: at least this
    // reading plus 3600 s, at most a reading after the call plus 3600 s.
    const auto before = std::chrono::system_clock::now();
    const auto tokens = sender.client().token(fields, "https://auth.example.com/token");
    EXPECT_EQ(tokens.accessToken, "at");
    EXPECT_EQ(tokens.refreshToken, "rt");
    EXPECT_EQ(tokens.scope, "read");
    ASSERT_TRUE(tokens.expiresAt);
    EXPECT_GE(*tokens.expiresAt, before + 3600s);
    EXPECT_LE(*tokens.expiresAt, std::chrono::system_clock::now() + 3600s);

    const HTTPRequest& request = sender.sent.front();
    EXPECT_EQ(request.headers, (HTTPHeaders{{"Content-Type", "application/x-www-form-urlencoded"},
                                            {"Accept", "application/json"}}));
    // The slash and plus of "r/1+2" must be escaped: form decoders read a bare plus as a space,
    // which would spoil the token.
    EXPECT_EQ(request.body, "grant_type=refresh_token&refresh_token=r%2F1%2B2");

    // An expires_in written as text counts as absent and is not converted, so the second body
    // gives no expiry, just like the first.
    for (const char* body : {R"({"access_token":"at"})", R"({"access_token":"at","expires_in":"3600"})"}) {
        SCOPED_TRACE(body);
        RecordingSender bare{replyWith(200, body)};
        const auto plain = bare.client().token(fields, "https://a/token");
        EXPECT_EQ(plain.expiresAt, std::nullopt);
        EXPECT_EQ(plain.refreshToken, std::nullopt);
    }
}

TEST(OAuthClient, FormEncodingSortsFieldsAndEscapesAllButLettersAndDigits) {
    // Fields come out in key order whatever order they were given in, and a space becomes %20, not
    // a plus.
    EXPECT_EQ(OAuthClient::formEncoded({{"b", "x y"}, {"a", "1+1"}}), "a=1%2B1&b=x%20y");
    // The marks ~ . - _ stay as they are, while / : = are escaped.
    EXPECT_EQ(OAuthClient::formEncoded({{"v", "a/b:c=d~e.f-g_h"}}), "v=a%2Fb%3Ac%3Dd~e.f-g_h");
    // Letters outside ASCII also pass through as plain UTF-8; only the space between the words is
    // escaped.
    EXPECT_EQ(OAuthClient::formEncoded({{"name", "Grüße 名"}}), "name=Grüße%20名");
    EXPECT_EQ(OAuthClient::formEncoded({}), "");
}

TEST(OAuthClient, TheRedirectIsCheckedBeforeItsCodeIsTrusted) {
    const std::string base = "http://127.0.0.1:5000/oauth/callback?";
    // The rows fix which check wins. Repeated parameters fail even with equal values. The state
    // comes before the error: "error=access_denied" without a state is reported as a mismatch, and
    // only with the right state as the server's refusal. An issuer that is present must match even
    // where none is required; a missing one fails only where it is required. A plus in the code
    // stays a plus, so "a%2Bb+c" gives "a+b+c".
    const struct {
        const char* query;
        std::optional<std::string> issuer;
        bool requiresIssuer;
        std::optional<std::string> code;   // none: fails with `reason`
        const char* reason;
    } cases[] = {
        {"code=abc&state=S", std::nullopt, false, "abc", ""},
        {"code=a%2Bb+c&state=S", std::nullopt, false, "a+b+c", ""},
        {"code=abc&state=S&state=S", std::nullopt, false, std::nullopt, "the reply contained duplicate parameters"},
        {"code=abc&state=T", std::nullopt, false, std::nullopt, "the reply did not match the request"},
        {"error=access_denied", std::nullopt, false, std::nullopt, "the reply did not match the request"},
        {"error=access_denied&state=S", std::nullopt, false, std::nullopt, "access_denied"},
        {"error=access_denied&error_description=Denied&state=S", std::nullopt, false, std::nullopt, "Denied"},
        {"code=&state=S", std::nullopt, false, std::nullopt, "no authorization code was returned"},
        {"state=S", std::nullopt, false, std::nullopt, "no authorization code was returned"},
        {"code=abc&state=S&iss=other", "https://auth", false, std::nullopt,
         "the authorization server did not match the request"},
        {"code=abc&state=S&iss=https%3A%2F%2Fauth", "https://auth", true, "abc", ""},
        {"code=abc&state=S", "https://auth", false, "abc", ""},
        {"code=abc&state=S", "https://auth", true, std::nullopt, "the authorization server did not match the request"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        std::string code;
        // The code is assigned only if the check does not throw; oauthErrorOf then returns an
        // empty optional, which the first branch expects.
        const auto error =
            oauthErrorOf([&] { code = OAuthClient::code(base + c.query, "S", c.issuer, c.requiresIssuer); });
        if (c.code) {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(code, *c.code);
        } else {
            EXPECT_EQ(error, OAuthError::authorizationFailed(c.reason));
        }
    }
}

TEST(PKCEPair, VerifiersAreRandomBase64URLAndTheChallengeIsS256) {
    // Base64url without padding carries 6 bits per character: 64 bytes are 512 bits and need 86
    // characters, 16 bytes are 128 bits and need 22. The challenge is a SHA-256 digest, 256 bits,
    // hence 43.
    const std::string verifier = PKCEPair::randomVerifier(64);
    EXPECT_EQ(verifier.size(), 86u);
    EXPECT_EQ(verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(PKCEPair::randomVerifier(16).size(), 22u);
    // Two independent draws of 16 random bytes are practically never equal, so equal ones would
    // mean a generator that repeats itself.
    EXPECT_NE(PKCEPair::randomVerifier(16), PKCEPair::randomVerifier(16));
    EXPECT_EQ(PKCEPair(verifier).challenge.size(), 43u);
    // The worked example of RFC 7636, appendix B.
    EXPECT_EQ(PKCEPair("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk").challenge,
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

} // namespace
} // namespace velmo
