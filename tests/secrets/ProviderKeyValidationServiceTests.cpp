/*
 * Plays each provider with a loopback HTTP server and compares both what the service returns and
 * what the server received. The service takes its base address as a constructor argument, so the
 * server has to be running before the service is built. The handler passed to the server decides
 * the reply, and the server keeps a growing list of requests that shows whether a key was sent,
 * and how. Verdicts are compared as whole results: status, message and optional expiry.
 */
#include "secrets/ProviderKeyValidationService.h"

#include "LoopbackHTTPServer.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using testing::LoopbackHTTPServer;
using testing::LoopbackReply;
using testing::LoopbackRequest;

// Shared by the tests that expect acceptance, for replies with status 200 and 204 alike.
const std::string accepted = "Provider accepted the key.";

// Valid here means only that local checks passed. The server would accept any request, so the
// empty request list is what proves that the key stayed put.
TEST(ProviderKeyValidationServiceTests, ProvidersWithoutAFreeCheckSendNothing) {
    LoopbackHTTPServer server([](const LoopbackRequest&) { return LoopbackReply::with(200); });
    const ProviderKeyValidationService service(server.baseURL());
    for (const auto provider : {SecretProvider::perplexity, SecretProvider::custom}) {
        SCOPED_TRACE(std::string(rawValue(provider)));
        EXPECT_EQ(service.validate(provider, "pplx-123"),
                  (ProviderKeyValidationResult{SecretValidationStatus::valid,
                                               "Value passes local checks. This provider has no non-billable "
                                               "validation endpoint.",
                                               std::nullopt}));
    }
    EXPECT_TRUE(server.requests().empty());
}

// One server serves all rows, so its request list grows by one per row and the newest entry
// belongs to the current row.
TEST(ProviderKeyValidationServiceTests, EachProviderGetsItsOwnReadOnlyRequest) {
    LoopbackHTTPServer server([](const LoopbackRequest&) { return LoopbackReply::with(200, {}, "{}"); });
    const ProviderKeyValidationService service(server.baseURL());
    const struct {
        SecretProvider provider;
        const char* target;
        // Only these headers are compared; others that the client adds do not fail the test. The
        // space in the key shows that it arrives unaltered.
        std::vector<std::pair<std::string, std::string>> headers;
    } cases[] = {
        {SecretProvider::openAI, "/v1/models", {{"Authorization", "Bearer key value"}}},
        {SecretProvider::anthropic, "/v1/models?limit=1", {{"x-api-key", "key value"}, {"anthropic-version", "2023-06-01"}}},
        {SecretProvider::cloudflare, "/client/v4/user/tokens/verify", {{"Authorization", "Bearer key value"}}},
        {SecretProvider::github, "/user",
         {{"Authorization", "Bearer key value"}, {"Accept", "application/vnd.github+json"},
          {"X-GitHub-Api-Version", "2022-11-28"}}},
        {SecretProvider::google, "/v1beta/models?pageSize=1", {{"x-goog-api-key", "key value"}}},
        {SecretProvider::xai, "/v1/models", {{"Authorization", "Bearer key value"}}},
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        const auto& row = cases[index];
        SCOPED_TRACE(std::string(rawValue(row.provider)));
        EXPECT_EQ(service.validate(row.provider, "key value").message, accepted);
        const auto requests = server.requests();
        // After the third row, index 2, exactly 3 requests must exist. A provider that sent none
        // or two would stop the test here, before back() reads an empty list or the wrong entry.
        ASSERT_EQ(requests.size(), index + 1);
        EXPECT_EQ(requests.back().method, "GET");
        EXPECT_EQ(requests.back().target, row.target);
        for (const auto& [name, value] : row.headers)
            EXPECT_EQ(requests.back().header(name), value) << name;
    }
}

// A 429 counts as valid because the provider had to recognise the key to limit it. 401 and 403
// share the rejection message, while 404 and 307 fall through to the general one that quotes the
// status.
TEST(ProviderKeyValidationServiceTests, RepliesAreSortedIntoTheirClasses) {
    const struct {
        const char* description;
        LoopbackReply reply;
        ProviderKeyValidationResult expected;
    } cases[] = {
        {"valid", LoopbackReply::with(204), {SecretValidationStatus::valid, accepted, std::nullopt}},
        {"rate limited", LoopbackReply::with(429),
         {SecretValidationStatus::valid, "Provider recognized the key but rate-limited the check.", std::nullopt}},
        {"rejected 401", LoopbackReply::with(401),
         {SecretValidationStatus::needsReview, "Provider rejected the key (HTTP 401).", std::nullopt}},
        {"rejected 403", LoopbackReply::with(403),
         {SecretValidationStatus::needsReview, "Provider rejected the key (HTTP 403).", std::nullopt}},
        {"other status", LoopbackReply::with(404),
         {SecretValidationStatus::needsReview, "Provider check returned HTTP 404.", std::nullopt}},
        {"redirect", LoopbackReply::with(307, {{"Location", "/elsewhere"}}),
         {SecretValidationStatus::needsReview, "Provider check returned HTTP 307.", std::nullopt}},
        {"not HTTP", LoopbackReply::rawBytes("SSH-2.0-OpenSSH\r\n\r\n"),
         {SecretValidationStatus::needsReview, "Provider returned an unreadable response.", std::nullopt}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // The handler refers to the row instead of copying it, which holds because the server is
        // destroyed before the loop moves on. A fresh server also starts the request count at
        // zero.
        LoopbackHTTPServer server([&](const LoopbackRequest&) { return row.reply; });
        EXPECT_EQ(ProviderKeyValidationService(server.baseURL()).validate(SecretProvider::anthropic, "sk-ant"),
                  row.expected);
        // The redirect row's Location is a path on this same server, so following it would show up
        // as a second request.
        EXPECT_EQ(server.requests().size(), 1u) << "a redirect is never followed";
    }
}

TEST(ProviderKeyValidationServiceTests, UnreachableProviderNeedsReview) {
    std::string base;
    {
        // Leaving the inner scope destroys the server while base keeps its address, so the first
        // check asks a port that the server no longer serves.
        LoopbackHTTPServer gone([](const LoopbackRequest&) { return LoopbackReply::with(200); });
        base = gone.baseURL();
    }
    // Both cases share one result: a caller cannot tell a failed connection from a request that
    // was held back.
    const ProviderKeyValidationResult unreachable{
        SecretValidationStatus::needsReview,
        "Could not reach the provider. The value remains stored and was not changed.", std::nullopt};
    EXPECT_EQ(ProviderKeyValidationService(base).validate(SecretProvider::openAI, "sk"), unreachable);
    // Plain http to another machine would expose the key: it is not sent.
    EXPECT_EQ(ProviderKeyValidationService("http://provider.invalid").validate(SecretProvider::openAI, "sk"),
              unreachable);
}

TEST(ProviderKeyValidationServiceTests, OnlyCloudflareRepliesCarryAnExpiry) {
    const auto expiry = Dates::parseISO8601("2030-01-31T12:00:00Z");
    // The body never changes the verdict: each row expects a valid key, and an expiry that is
    // missing or unreadable only leaves the date empty.
    const struct {
        const char* description;
        SecretProvider provider;
        std::string body;
        // 13:00 at offset +01:00 is the same instant as 12:00Z, so the first two rows expect one
        // value. The GitHub row repeats the first row's body, so only the provider can explain its
        // missing expiry.
        std::optional<Dates::TimePoint> expiresAt;
    } cases[] = {
        {"cloudflare expiry", SecretProvider::cloudflare, R"({"result": {"expires_on": "2030-01-31T12:00:00Z"}})", expiry},
        {"numeric offset", SecretProvider::cloudflare, R"({"result": {"expires_on": "2030-01-31T13:00:00+01:00"}})", expiry},
        {"fractional seconds", SecretProvider::cloudflare, R"({"result": {"expires_on": "2030-01-31T12:00:00.5Z"}})",
         std::nullopt},
        {"no expiry", SecretProvider::cloudflare, R"({"result": {"status": "active"}})", std::nullopt},
        {"not JSON", SecretProvider::cloudflare, "<html>", std::nullopt},
        {"github body", SecretProvider::github, R"({"result": {"expires_on": "2030-01-31T12:00:00Z"}})", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        LoopbackHTTPServer server([&](const LoopbackRequest&) { return LoopbackReply::with(200, {}, row.body); });
        EXPECT_EQ(ProviderKeyValidationService(server.baseURL()).validate(row.provider, "token"),
                  (ProviderKeyValidationResult{SecretValidationStatus::valid, accepted, row.expiresAt}));
    }
}

} // namespace
} // namespace velmo
