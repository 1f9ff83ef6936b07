// A key under validation goes to the provider's address and nowhere else:
// a redirect is reported, never followed (the key header would travel with
// it), and plain http carries a key only to this machine.
#include "secrets/ProviderKeyValidationService.h"

#include "LoopbackHTTPServer.h"
#include "platform/HTTPClient.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmo {
namespace {

using testing::LoopbackHTTPServer;
using testing::LoopbackReply;
using testing::LoopbackRequest;

TEST(ProviderKeyStaysWithTheProviderTest, ARedirectToAnotherHostIsReportedAndNotFollowed) {
    LoopbackHTTPServer elsewhere([](const LoopbackRequest&) { return LoopbackReply::with(200); });
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        LoopbackHTTPServer provider([&](const LoopbackRequest&) {
            return LoopbackReply::with(status, {{"Location", elsewhere.baseURL() + "/collect"}});
        });
        EXPECT_EQ(ProviderKeyValidationService(provider.baseURL()).validate(SecretProvider::openAI, "sk-redirected"),
                  (ProviderKeyValidationResult{SecretValidationStatus::needsReview,
                                               "Provider check returned HTTP " + std::to_string(status) + ".",
                                               std::nullopt}));
        ASSERT_EQ(provider.requests().size(), 1u);
        EXPECT_EQ(provider.requests().front().header("Authorization"), "Bearer sk-redirected");
    }
    EXPECT_TRUE(elsewhere.requests().empty()) << "the key reached the redirect's target";
}

// The environment's proxy stands in for the network: a request to a host
// name that is not this machine reaches the loopback server only through it.
class PlainHTTPThroughAProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"http_proxy", "no_proxy", "NO_PROXY"}) {
            if (const char* value = std::getenv(name))
                saved.emplace_back(name, value);
        }
        ::setenv("http_proxy", proxy.baseURL().c_str(), 1);
        ::unsetenv("no_proxy");
        ::unsetenv("NO_PROXY");
    }
    void TearDown() override {
        ::unsetenv("http_proxy");
        for (const auto& [name, value] : saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

    LoopbackHTTPServer proxy{[](const LoopbackRequest&) { return LoopbackReply::with(200, {}, "{}"); }};
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(PlainHTTPThroughAProxyTest, AKeyIsNeverSentOverPlainHTTPToAnotherMachine) {
    // A request without a key does take the proxy, so the check below is no
    // accident of name lookup.
    HTTPRequest probe;
    probe.url = "http://provider.example/ping";
    ASSERT_EQ(HTTPClient::shared().execute(probe, 10).status, 200);
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_NE(proxy.requests().front().target.find("provider.example/ping"), std::string::npos);

    for (const auto provider : {SecretProvider::openAI, SecretProvider::anthropic, SecretProvider::github}) {
        SCOPED_TRACE(std::string(rawValue(provider)));
        EXPECT_EQ(ProviderKeyValidationService("http://provider.example").validate(provider, "sk-plain"),
                  (ProviderKeyValidationResult{
                      SecretValidationStatus::needsReview,
                      "Could not reach the provider. The value remains stored and was not changed.", std::nullopt}));
    }
    EXPECT_EQ(proxy.requests().size(), 1u) << "a key went out over plain http";
}

TEST(ProviderKeyStaysWithTheProviderTest, PlainHTTPToThisMachineIsAllowed) {
    LoopbackHTTPServer provider([](const LoopbackRequest&) { return LoopbackReply::with(200); });
    const std::string port = provider.baseURL().substr(provider.baseURL().rfind(':'));
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        EXPECT_EQ(ProviderKeyValidationService("http://" + host + port).validate(SecretProvider::xai, "xai-key").message,
                  "Provider accepted the key.");
    }
    EXPECT_EQ(provider.requests().size(), 2u);
}

} // namespace
} // namespace velmo
