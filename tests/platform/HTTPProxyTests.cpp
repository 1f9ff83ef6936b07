#include "platform/HTTPClient.h"

#include "LoopbackHTTPServer.h"
#include "ScopedEnvironmentVariable.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace velmo {
namespace {
using testing::LoopbackHTTPServer;
using testing::LoopbackReply;
using testing::LoopbackRequest;
using testing::ScopedEnvironmentVariable;

TEST(HTTPProxy, RequestsForThisComputerNeverGoThroughAProxy) {
    LoopbackHTTPServer target([](const LoopbackRequest&) { return LoopbackReply::with(200, {}, "target"); });
    LoopbackHTTPServer proxy([](const LoopbackRequest&) { return LoopbackReply::with(200, {}, "proxy"); });
    ScopedEnvironmentVariable lower("http_proxy", proxy.baseURL());
    ScopedEnvironmentVariable upper("HTTP_PROXY", proxy.baseURL());
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        HTTPRequest request;
        // The port is what follows the last colon of baseURL; an earlier colon belongs to the
        // scheme. Rebuilding the URL lets the same server be addressed under both host names.
        request.url = "http://" + host + ":" + target.baseURL().substr(target.baseURL().rfind(':') + 1) + "/v1";
        request.setHeader("Authorization", "Bearer secret-value");
        EXPECT_EQ(HTTPClient::shared().execute(request, 5).body, "target");
    }
    EXPECT_TRUE(proxy.requests().empty());
}

} // namespace
} // namespace velmo
