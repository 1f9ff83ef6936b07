// The endpoint policy, the Bearer challenge, metadata documents and the
// search through the well-known locations.
#include "mcp/OAuthDiscovery.h"
#include "mcp/OAuthEndpointPolicy.h"
#include "mcp/OAuthError.h"
#include "mcp/OAuthHTTP.h"

#include "LoopbackHTTPServer.h"
#include "OAuthTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>

namespace velmo {
namespace {

using nlohmann::json;
using testing::oauthErrorOf;

TEST(OAuthEndpointPolicy, PermitsHTTPSAndPlainHTTPOnLoopbackAddressesOnly) {
    const struct {
        const char* url;
        bool permitted;
    } cases[] = {
        {"https://auth.example.com/token", true},
        {"http://127.0.0.1:8080/token", true},
        {"http://[::1]:8080/token", true},
        {"http://localhost:8080/token", false},
        {"http://auth.example.com/token", false},
        {"https://user@auth.example.com/", false},
        {"https://user:secret@auth.example.com/", false},
        {"https://auth.example.com/#fragment", false},
        {"HTTPS://auth.example.com/", false},
        {"ftp://auth.example.com/", false},
        {"https:///path-only", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(OAuthEndpointPolicy::permits(c.url), c.permitted);
    }
}

TEST(OAuthHTTP, RefusesAForbiddenEndpointWithoutSendingAnything) {
    HTTPRequest request;
    request.url = "http://auth.example.com/token";
    const auto error = oauthErrorOf([&] { OAuthHTTP::perform(request, 5); });
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "Sign-in did not complete: an OAuth endpoint is not a secure HTTPS or loopback URL");
}

TEST(OAuthError, DescriptionsAreTheSentencesUsersRead) {
    const struct {
        OAuthError error;
        const char* text;
    } cases[] = {
        {OAuthError::discoveryFailed("https://mcp.example.com"), "Could not find the sign-in details for https://mcp.example.com."},
        {OAuthError::malformedMetadata("https://x/.well-known/a"), "https://x/.well-known/a did not return readable OAuth metadata."},
        {OAuthError::registrationFailed("denied"), "Could not register with the authorization server: denied"},
        {OAuthError::authorizationFailed("late"), "Sign-in did not complete: late"},
        {OAuthError::tokenExchangeFailed("HTTP 400"), "The authorization server refused to issue a token: HTTP 400"},
        {OAuthError::callbackListenerFailed("socket"), "Velmo could not start a secure local sign-in callback: socket."},
        {OAuthError::noRefreshToken(), "This server did not issue a refresh token, so signing in again is required."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.error.what(), c.text);
    }
}

TEST(OAuthChallenge, ReadsTheResourceMetadataOfABearerChallenge) {
    const std::string server = "https://mcp.example.com/mcp";
    const struct {
        const char* description;
        std::optional<std::string> header;
        std::optional<std::string> metadataURL;
    } cases[] = {
        {"quoted", R"(Bearer realm="mcp", resource_metadata="https://mcp.example.com/.well-known/oauth-protected-resource")",
         "https://mcp.example.com/.well-known/oauth-protected-resource"},
        {"unquoted, capitals", "bearer RESOURCE_METADATA=https://a.example/prm", "https://a.example/prm"},
        {"first parameter", R"(BEARER resource_metadata="https://a.example/prm")", "https://a.example/prm"},
        {"comma inside quotes cuts", R"(Bearer resource_metadata="https://a.example/x,y")", "https://a.example/x"},
        {"basic challenge", R"(Basic resource_metadata="https://a.example/prm")", std::nullopt},
        {"not a URL", R"(Bearer resource_metadata="nothing here")", std::nullopt},
        {"no parameter", R"(Bearer error="invalid_token")", std::nullopt},
        {"no header", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const auto challenge = OAuthChallenge::parse(c.header, server);
        EXPECT_EQ(challenge.resource, server);
        EXPECT_EQ(challenge.resourceMetadataURL, c.metadataURL);
    }
}

json acceptableMetadata(const std::string& issuer) {
    return {{"issuer", issuer},
            {"authorization_endpoint", issuer + "/authorize"},
            {"token_endpoint", issuer + "/token"},
            {"registration_endpoint", issuer + "/register"},
            {"scopes_supported", {"read", "write"}},
            {"authorization_response_iss_parameter_supported", true}};
}

TEST(OAuthServerMetadata, AcceptsOnlyPermittedEndpoints) {
    const std::string issuer = "https://auth.example.com";
    auto with = [&](const char* key, json value) {
        json document = acceptableMetadata(issuer);
        document[key] = std::move(value);
        return document;
    };
    auto without = [&](const char* key) {
        json document = acceptableMetadata(issuer);
        document.erase(key);
        return document;
    };
    const struct {
        const char* description;
        json document;
        bool accepted;
    } cases[] = {
        {"complete", acceptableMetadata(issuer), true},
        {"no registration endpoint", without("registration_endpoint"), true},
        {"registration endpoint null", with("registration_endpoint", nullptr), false},
        {"registration endpoint plain http", with("registration_endpoint", "http://auth.example.com/r"), false},
        {"issuer with a query", with("issuer", "https://auth.example.com?tenant=1"), false},
        {"no token endpoint", without("token_endpoint"), false},
        {"token endpoint not text", with("token_endpoint", 7), false},
        {"authorization endpoint on localhost", with("authorization_endpoint", "http://localhost/authorize"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(OAuthServerMetadata::fromJSON(c.document).has_value(), c.accepted);
    }

    auto metadata = OAuthServerMetadata::fromJSON(acceptableMetadata(issuer));
    ASSERT_TRUE(metadata);
    EXPECT_EQ(*metadata, (OAuthServerMetadata{issuer, issuer + "/authorize", issuer + "/token", issuer + "/register",
                                              {"read", "write"}, true}));
    auto loose = OAuthServerMetadata::fromJSON(with("scopes_supported", json::array({"read", 3})));
    ASSERT_TRUE(loose);
    EXPECT_TRUE(loose->scopesSupported.empty());
    EXPECT_FALSE(OAuthServerMetadata::fromJSON(with("authorization_response_iss_parameter_supported", "yes"))
                     ->authorizationResponseIssuerSupported);
}

TEST(OAuthDiscovery, WellKnownLocationsInsertThenAppendThePath) {
    EXPECT_EQ(OAuthDiscovery::wellKnownMetadataURLs("https://auth.example.com/tenant/x/"),
              (std::vector<std::string>{"https://auth.example.com/.well-known/oauth-authorization-server/tenant/x",
                                        "https://auth.example.com/tenant/x/.well-known/oauth-authorization-server",
                                        "https://auth.example.com/.well-known/openid-configuration/tenant/x",
                                        "https://auth.example.com/tenant/x/.well-known/openid-configuration"}));
    EXPECT_EQ(OAuthDiscovery::wellKnownMetadataURLs("https://auth.example.com"),
              (std::vector<std::string>{"https://auth.example.com/.well-known/oauth-authorization-server",
                                        "https://auth.example.com/.well-known/oauth-authorization-server",
                                        "https://auth.example.com/.well-known/openid-configuration",
                                        "https://auth.example.com/.well-known/openid-configuration"}));
    EXPECT_TRUE(OAuthDiscovery::wellKnownMetadataURLs("no url").empty());
}

// Documents by URL; every fetch is recorded, unknown URLs fail as a 404 would.
struct FakeFetch {
    std::map<std::string, std::string> documents;
    std::vector<std::string> requested;

    OAuthDiscovery discovery() {
        return OAuthDiscovery{[this](const std::string& url) {
            requested.push_back(url);
            auto found = documents.find(url);
            if (found == documents.end()) throw OAuthError::malformedMetadata(url);
            return found->second;
        }};
    }
};

TEST(OAuthDiscovery, FollowsTheProtectedResourceToItsAuthorizationServer) {
    const std::string resource = "https://mcp.example.com/mcp?session=1";
    FakeFetch fetch;
    fetch.documents["https://mcp.example.com/.well-known/oauth-protected-resource"] =
        json{{"resource", resource}, {"authorization_servers", {"https://auth.example.com/tenant"}}}.dump();
    fetch.documents["https://auth.example.com/tenant/.well-known/openid-configuration"] =
        acceptableMetadata("https://auth.example.com/tenant").dump();

    auto metadata = fetch.discovery().metadata({std::nullopt, resource});
    EXPECT_EQ(metadata.issuer, "https://auth.example.com/tenant");
    EXPECT_EQ(fetch.requested, (std::vector<std::string>{
                                   "https://mcp.example.com/.well-known/oauth-protected-resource/mcp",
                                   "https://mcp.example.com/.well-known/oauth-protected-resource",
                                   "https://auth.example.com/.well-known/oauth-authorization-server/tenant",
                                   "https://auth.example.com/tenant/.well-known/oauth-authorization-server",
                                   "https://auth.example.com/.well-known/openid-configuration/tenant",
                                   "https://auth.example.com/tenant/.well-known/openid-configuration"}));
}

TEST(OAuthDiscovery, TheChallengesMetadataURLComesFirst) {
    const std::string resource = "https://mcp.example.com/mcp";
    FakeFetch fetch;
    fetch.documents["https://elsewhere.example.com/prm.json"] =
        json{{"resource", resource}, {"authorization_servers", {"https://auth.example.com"}}}.dump();
    fetch.documents["https://auth.example.com/.well-known/oauth-authorization-server"] =
        acceptableMetadata("https://auth.example.com").dump();
    auto metadata = fetch.discovery().metadata({"https://elsewhere.example.com/prm.json", resource});
    EXPECT_EQ(metadata.tokenEndpoint, "https://auth.example.com/token");
    EXPECT_EQ(fetch.requested.front(), "https://elsewhere.example.com/prm.json");
}

TEST(OAuthDiscovery, WithoutAResourceDocumentTheServerAndItsOriginAreTried) {
    const std::string resource = "https://mcp.example.com/mcp";
    FakeFetch fetch;
    fetch.documents["https://mcp.example.com/.well-known/oauth-authorization-server"] =
        acceptableMetadata("https://mcp.example.com").dump();
    auto metadata = fetch.discovery().metadata({std::nullopt, resource});
    EXPECT_EQ(metadata.issuer, "https://mcp.example.com");
    // The server URL itself first, as an authorization server at /mcp.
    EXPECT_EQ(fetch.requested.at(2), "https://mcp.example.com/.well-known/oauth-authorization-server/mcp");
}

TEST(OAuthDiscovery, RefusesDocumentsThatDoNotNameExactlyThisServer) {
    const std::string resource = "https://mcp.example.com/mcp";
    const std::string first = "https://mcp.example.com/.well-known/oauth-protected-resource/mcp";
    FakeFetch trailingSlash;
    trailingSlash.documents[first] = json{{"resource", resource + "/"}}.dump();
    trailingSlash.documents["https://mcp.example.com/.well-known/oauth-protected-resource"] =
        json{{"resource", resource}}.dump();
    EXPECT_EQ(oauthErrorOf([&] { trailingSlash.discovery().metadata({std::nullopt, resource}); }),
              OAuthError::malformedMetadata(first));
    EXPECT_EQ(trailingSlash.requested.size(), 1u) << "a later candidate was tried";

    FakeFetch wrongIssuer;
    wrongIssuer.documents[first] = json{{"resource", resource}, {"authorization_servers", {"https://auth.example.com"}}}.dump();
    json metadata = acceptableMetadata("https://auth.example.com/");
    wrongIssuer.documents["https://auth.example.com/.well-known/oauth-authorization-server"] = metadata.dump();
    EXPECT_EQ(oauthErrorOf([&] { wrongIssuer.discovery().metadata({std::nullopt, resource}); }),
              OAuthError::discoveryFailed(resource));
}

TEST(OAuthDiscovery, AnHTTPSServerNeverAcceptsPlainLoopbackEndpoints) {
    json loopbackToken = acceptableMetadata("https://auth.example.com");
    loopbackToken["token_endpoint"] = "http://127.0.0.1:9/token";
    const std::string httpsResource = "https://mcp.example.com/mcp";
    FakeFetch remote;
    remote.documents["https://mcp.example.com/.well-known/oauth-protected-resource/mcp"] =
        json{{"resource", httpsResource}, {"authorization_servers", {"https://auth.example.com"}}}.dump();
    remote.documents["https://auth.example.com/.well-known/oauth-authorization-server"] = loopbackToken.dump();
    EXPECT_THROW(remote.discovery().metadata({std::nullopt, httpsResource}), OAuthError);

    const std::string loopbackResource = "http://127.0.0.1:7/mcp";
    FakeFetch local;
    local.documents["http://127.0.0.1:7/.well-known/oauth-protected-resource/mcp"] =
        json{{"resource", loopbackResource}, {"authorization_servers", {"https://auth.example.com"}}}.dump();
    local.documents["https://auth.example.com/.well-known/oauth-authorization-server"] = loopbackToken.dump();
    EXPECT_EQ(local.discovery().metadata({std::nullopt, loopbackResource}).tokenEndpoint, "http://127.0.0.1:9/token");
}

TEST(OAuthDiscovery, ARefusedServerURLFailsBeforeAnyRequest) {
    for (const std::string url : {"https://mcp.example.com/mcp#part", "http://mcp.example.com/mcp", "http://localhost:1/mcp"}) {
        SCOPED_TRACE(url);
        FakeFetch fetch;
        EXPECT_EQ(oauthErrorOf([&] { fetch.discovery().metadata({std::nullopt, url}); }),
                  OAuthError::discoveryFailed(url));
        EXPECT_TRUE(fetch.requested.empty());
    }
}

TEST(OAuthDiscovery, LoadFollowsNoRedirectAndSendsJSONAccept) {
    testing::LoopbackHTTPServer target([](const testing::LoopbackRequest&) {
        return testing::LoopbackReply::with(200, {{"Content-Type", "application/json"}}, "{}");
    });
    testing::LoopbackHTTPServer server([&](const testing::LoopbackRequest& request) {
        if (request.target == "/moved") return testing::LoopbackReply::with(307, {{"Location", target.baseURL() + "/doc"}});
        return testing::LoopbackReply::with(200, {}, R"({"ok":true})");
    });
    EXPECT_EQ(OAuthDiscovery::load(server.baseURL() + "/doc"), R"({"ok":true})");
    EXPECT_EQ(server.requests().at(0).method, "GET");
    EXPECT_EQ(server.requests().at(0).header("Accept"), "application/json");
    EXPECT_EQ(oauthErrorOf([&] { OAuthDiscovery::load(server.baseURL() + "/moved"); }),
              OAuthError::malformedMetadata(server.baseURL() + "/moved"));
    EXPECT_TRUE(target.requests().empty());
}

} // namespace
} // namespace velmo
