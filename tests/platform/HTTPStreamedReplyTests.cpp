/*
 * Covers replies whose connection stays open after the useful part has arrived. With an isComplete
 * callback the exchange returns once the callback accepts the response so far; without one it runs
 * into the time limit.
 */
#include "platform/HTTPClient.h"

#include "LoopbackHTTPServer.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {
using testing::LoopbackHTTPServer;
using testing::LoopbackReply;
using testing::LoopbackRequest;

// An event stream that delivers its reply and then stays open, as some
// servers' streams do.
LoopbackReply openStream(const LoopbackRequest&) {
    // The head gives neither a Content-Length nor a chunked encoding, so in HTTP only the closing
    // of the connection would mark the end of the body.
    LoopbackReply reply = LoopbackReply::rawBytes(
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n"
        "data: {\"id\":1,\"result\":{}}\n\n");
    reply.keepOpen = true;
    return reply;
}

TEST(HTTPStreamedReply, EndsAsSoonAsTheCallerHasWhatItWaitsFor) {
    LoopbackHTTPServer server(openStream);
    HTTPRequest request;
    request.method = "POST";
    request.url = server.baseURL() + "/mcp";
    request.isComplete = [](const HTTPResponse& soFar) {
        return soFar.body.find("\n\n") != std::string::npos;
    };
    const HTTPResponse response = HTTPClient::shared().execute(request, 10);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "data: {\"id\":1,\"result\":{}}\n\n");
    EXPECT_EQ(response.header("Content-Type"), "text/event-stream");
}

TEST(HTTPStreamedReply, WithoutTheTestAnOpenStreamRunsIntoTheTimeLimit) {
    LoopbackHTTPServer server(openStream);
    HTTPRequest request;
    request.url = server.baseURL() + "/mcp";
    try {
        // A whole event has arrived by then, yet the exchange reports a timeout and does not
        // return the partial body.
        HTTPClient::shared().execute(request, 0.3);
        ADD_FAILURE() << "an open stream completed";
    } catch (const HTTPError& error) {
        EXPECT_EQ(error.kind(), HTTPError::Kind::timedOut);
    }
}

} // namespace
} // namespace velmo
