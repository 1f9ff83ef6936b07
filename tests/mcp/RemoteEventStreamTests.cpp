#include "mcp/MCPRemoteSession.h"

#include "LoopbackHTTPServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmo {
namespace {
using nlohmann::json;
using testing::LoopbackReply;
using testing::LoopbackRequest;

// Answers on event streams; the tools/list one stays open after its reply.
// (The test server answers one connection at a time, so only the last
// request may keep its stream.)
LoopbackReply openEventStream(const LoopbackRequest& request) {
    const json message = json::parse(request.body);
    if (!message.contains("id")) return LoopbackReply::with(202);
    json result = message.at("method") == "tools/list" ? json{{"tools", json::array({{{"name", "echo"}}})}}
                                                        : json{{"protocolVersion", "2025-06-18"}};
    const json reply = {{"jsonrpc", "2.0"}, {"id", message.at("id")}, {"result", result}};
    LoopbackReply stream = LoopbackReply::rawBytes("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n"
                                                   "event: message\ndata: " + reply.dump() + "\n\n");
    stream.keepOpen = message.at("method") == "tools/list";
    return stream;
}

TEST(RemoteEventStream, AReplyOnAStreamThatStaysOpenEndsTheWait) {
    testing::LoopbackHTTPServer server(openEventStream);
    MCPRemoteSession session("Streaming", server.baseURL() + "/mcp");
    session.start();
    EXPECT_EQ(session.listTools(5), (std::vector<json>{{{"name", "echo"}}}));
}

} // namespace
} // namespace velmo
