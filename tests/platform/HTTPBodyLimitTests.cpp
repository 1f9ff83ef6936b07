/*
 * Checks that a request's maximumBodyBytes is an inclusive limit: a reply of exactly 100,000 bytes
 * is delivered, and the same reply against a limit of 99,999 ends in an HTTPError.
 */
#include "platform/HTTPClient.h"

#include "LoopbackHTTPServer.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {
using testing::LoopbackHTTPServer;
using testing::LoopbackReply;
using testing::LoopbackRequest;

TEST(HTTPBodyLimit, StopsAReplyThatPassesTheLimit) {
    LoopbackHTTPServer server([](const LoopbackRequest&) {
        return LoopbackReply::with(200, {{"Content-Type", "text/plain"}}, std::string(100'000, 'x'));
    });
    HTTPRequest request;
    request.url = server.baseURL() + "/file";
    request.maximumBodyBytes = 100'000;
    EXPECT_EQ(HTTPClient::shared().execute(request, 5).body.size(), 100'000u) << "exactly the limit is fine";

    // The server still sends 100,000 bytes, so lowering the limit by one makes the reply too large
    // by a single byte.
    request.maximumBodyBytes = 99'999;
    try {
        HTTPClient::shared().execute(request, 5);
        ADD_FAILURE() << "the oversized reply was accepted";
    } catch (const HTTPError& error) {
        EXPECT_EQ(error.kind(), HTTPError::Kind::responseTooLarge);
        EXPECT_STREQ(error.what(), "The server's reply was larger than allowed.");
    }
}

} // namespace
} // namespace velmo
