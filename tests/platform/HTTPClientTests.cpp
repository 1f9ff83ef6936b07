/*
 * Runs the shared HTTPClient against loopback servers and checks both sides of an exchange: what
 * the caller gets back, and what the server recorded as received. The handler given to a server
 * decides its reply, and the recorded requests show whether anything was sent at all. Failing
 * exchanges go through one helper that turns the thrown HTTPError into its kind, so that time
 * limits, cancellation, bad URLs and bad headers can be compared as plain values.
 */
#include "platform/HTTPClient.h"

#include "LoopbackHTTPServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmo {
namespace {

using testing::LoopbackHTTPServer;
using testing::LoopbackReply;
using testing::LoopbackRequest;

LoopbackReply okReply(const LoopbackRequest&) {
    return LoopbackReply::with(200, {{"Content-Type", "application/json"}, {"Mcp-Session-Id", "abc"}}, "{\"ok\":true}");
}

// Returns the kind of the HTTPError that the exchange throws; an exception of another type passes
// through to the test. ADD_FAILURE does not leave the function, so a value is still needed when
// nothing is thrown, and Kind::other is one that no test here expects.
HTTPError::Kind failureKind(const HTTPRequest& request, double timeout,
                            const std::function<bool()>& isCancelled = {}) {
    try {
        HTTPClient::shared().execute(request, timeout, isCancelled);
    } catch (const HTTPError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "the exchange did not fail";
    return HTTPError::Kind::other;
}

TEST(HTTPClientTests, GetDeliversStatusHeadersAndBody) {
    LoopbackHTTPServer server(okReply);
    HTTPRequest request;
    request.url = server.baseURL() + "/v1/models?limit=1";
    request.setHeader("x-api-key", "first");
    // The same name in another case replaces the first value instead of adding a second header, so
    // the server must see "second".
    request.setHeader("X-API-Key", "second");

    const HTTPResponse response = HTTPClient::shared().execute(request, 5);

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "{\"ok\":true}");
    EXPECT_EQ(response.header("mcp-session-id"), "abc");
    EXPECT_EQ(response.header("X-Missing"), std::nullopt);
    const auto requests = server.requests();
    // An assertion that ends the test, because the lines below index requests[0].
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/v1/models?limit=1");
    EXPECT_EQ(requests[0].header("x-api-key"), "second");
    EXPECT_TRUE(requests[0].header("User-Agent").has_value());
    EXPECT_FALSE(requests[0].header("Expect").has_value());
}

TEST(HTTPClientTests, PostSendsMethodBodyAndContentType) {
    LoopbackHTTPServer server(okReply);
    HTTPRequest request;
    request.method = "POST";
    request.url = server.baseURL() + "/mcp";
    request.setHeader("Content-Type", "application/json");
    request.body = std::string(70000, 'x'); // large enough that curl would ask for 100-continue

    EXPECT_EQ(HTTPClient::shared().execute(request, 5).status, 200);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].body.size(), 70000u);
}

TEST(HTTPClientTests, RedirectIsDeliveredUnlessFollowingWasAskedFor) {
    LoopbackHTTPServer server([](const LoopbackRequest& request) -> LoopbackReply {
        if (request.target == "/moved")
            return LoopbackReply::with(307, {{"Location", "/target"}}, "moved");
        return LoopbackReply::with(200, {}, "arrived");
    });
    HTTPRequest request;
    request.url = server.baseURL() + "/moved";
    request.setHeader("Authorization", "Bearer secret");

    const HTTPResponse delivered = HTTPClient::shared().execute(request, 5);
    EXPECT_EQ(delivered.status, 307);
    EXPECT_EQ(delivered.header("Location"), "/target");
    // Still one request: the client handed over the 307 without asking for /target.
    EXPECT_EQ(server.requests().size(), 1u);

    request.followRedirects = true;
    const HTTPResponse followed = HTTPClient::shared().execute(request, 5);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "arrived");
    EXPECT_EQ(followed.header("Location"), std::nullopt) << "headers are those of the final reply";
}

TEST(HTTPClientTests, LimitOfZeroOrLessFailsBeforeSending) {
    LoopbackHTTPServer server(okReply);
    HTTPRequest request;
    request.url = server.baseURL() + "/";
    // NaN is listed because it compares false with everything: a check written as timeout <= 0
    // would let it through.
    for (double timeout : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(timeout);
        EXPECT_EQ(failureKind(request, timeout), HTTPError::Kind::timedOut);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(HTTPClientTests, UnansweredRequestTimesOut) {
    LoopbackHTTPServer server([](const LoopbackRequest&) { return LoopbackReply::hanging(); });
    HTTPRequest request;
    request.url = server.baseURL() + "/slow";
    EXPECT_EQ(failureKind(request, 0.3), HTTPError::Kind::timedOut);
}

TEST(HTTPClientTests, CancellationEndsTheWait) {
    LoopbackHTTPServer server([](const LoopbackRequest&) { return LoopbackReply::hanging(); });
    HTTPRequest request;
    request.url = server.baseURL() + "/slow";
    int asked = 0;
    // The callback answers false three times and true on the fourth call. The limit of 30 is far
    // away, so the wait has to end through the callback and not through the clock.
    EXPECT_EQ(failureKind(request, 30, [&] { return ++asked > 3; }), HTTPError::Kind::cancelled);
    // Exactly four calls also means that the callback is not asked again once it has said true.
    EXPECT_EQ(asked, 4);
}

TEST(HTTPClientTests, TransportFailuresHaveTheirKinds) {
    int closedPort = 0;
    {
        // This server exists only to obtain a port number. It is destroyed at the closing brace,
        // before the cases run, so that connecting to the port is refused.
        LoopbackHTTPServer gone(okReply);
        closedPort = gone.port();
    }
    LoopbackHTTPServer garbage([](const LoopbackRequest&) {
        return LoopbackReply::rawBytes("garbage without any status line\r\n\r\n");
    });
    const struct {
        const char* description;
        std::string url;
        HTTPError::Kind kind;
    } cases[] = {
        {"nothing listens", "http://127.0.0.1:" + std::to_string(closedPort) + "/", HTTPError::Kind::cannotConnect},
        {"file scheme", "file:///etc/passwd", HTTPError::Kind::unsupportedURL},
        {"ftp scheme", "ftp://127.0.0.1/", HTTPError::Kind::unsupportedURL},
        {"not a URL", "not a url", HTTPError::Kind::unsupportedURL},
        {"not HTTP", garbage.baseURL() + "/", HTTPError::Kind::badServerResponse},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        HTTPRequest request;
        request.url = row.url;
        EXPECT_EQ(failureKind(request, 5), row.kind);
    }
}

TEST(HTTPClientTests, HeaderWithALineBreakIsNeverSent) {
    LoopbackHTTPServer server(okReply);
    // The NUL case needs its explicit length of 3; built from the literal alone, the string would
    // end after "k" and be a valid value.
    for (const auto& value : {std::string("key\r\nX-Injected: 1"), std::string("key\n"), std::string("k\0y", 3)}) {
        SCOPED_TRACE(value);
        HTTPRequest request;
        request.url = server.baseURL() + "/";
        request.setHeader("x-api-key", value);
        EXPECT_EQ(failureKind(request, 5), HTTPError::Kind::invalidRequest);
    }
    // The error kind alone would not show that the refusal came before the connection was used;
    // the empty request list does.
    EXPECT_TRUE(server.requests().empty());
}

TEST(HTTPClientTests, CredentialsMayGoToHTTPSOrLoopbackOnly) {
    const struct {
        const char* url;
        bool permitted;
    } cases[] = {
        {"https://api.example.test/v1", true},  {"http://127.0.0.1:8080/", true},
        {"http://127.1.2.3/", true},            {"http://localhost:3000/x", true},
        {"http://LOCALHOST/", true},            {"http://[::1]:9000/", true},
        {"http://127.1/", true},                {"http://example.test/", false},
        {"http://127.0.0.1.example.test/", false}, {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},            {"not a url", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(HTTPClient::isSecureOrLoopback(row.url), row.permitted);
    }
}

TEST(HTTPClientTests, ErrorTextsReadLikeThePlatformsOwn) {
    EXPECT_STREQ(HTTPError(HTTPError::Kind::timedOut).what(), "The request timed out.");
    EXPECT_STREQ(HTTPError(HTTPError::Kind::cannotConnect).what(), "Could not connect to the server.");
}

} // namespace
} // namespace velmo
