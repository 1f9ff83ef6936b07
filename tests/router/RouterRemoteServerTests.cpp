// The router reaching a remote server over Streamable HTTP.
#include "RouterTestSupport.h"

#include "LoopbackHTTPServer.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {
using nlohmann::json;
using testing::LoopbackReply;
using testing::LoopbackRequest;

// Plays the remote server: picks a result by method and wraps it in a reply with the request's id.
// A method it does not know gets an empty result object.
LoopbackReply answer(const LoopbackRequest& request) {
    const json message = json::parse(request.body);
    // A message without an id is a notification, which gets a bare 202 and no JSON-RPC reply.
    if (!message.contains("id")) return LoopbackReply::with(202);
    json result = json::object();
    const std::string method = message.at("method");
    if (method == "initialize") result = {{"protocolVersion", "2025-06-18"}, {"capabilities", json::object()}};
    if (method == "tools/list")
        result = {{"tools", json::array({{{"name", "echo"}, {"inputSchema", {{"type", "object"}}}}})}};
    // The prefix shows that the text passed through this server: the message hi comes back as
    // remote:hi.
    if (method == "tools/call")
        result = {{"content", json::array({{{"type", "text"},
                                            {"text", "remote:" + message.at("params").at("arguments").value("message", "")}}})}};
    const json reply = {{"jsonrpc", "2.0"}, {"id", message.at("id")}, {"result", result}};
    return LoopbackReply::with(200, {{"Content-Type", "application/json"}}, reply.dump());
}

TEST(RouterRemoteServer, ExecuteToolReachesARemoteServer) {
    // Declared before the router process and so destroyed after it, which keeps the server up for
    // as long as the router may call it.
    testing::LoopbackHTTPServer server(answer);
    testing::TemporaryDirectory home;
    CanonicalMCPServer remote;
    remote.id = UUID::generate();
    remote.name = "remote";
    remote.transport = "streamable-http";
    remote.url = server.baseURL() + "/mcp";
    // The URL holds the running server's address, so the workspace can only be saved once the
    // server exists.
    testing::saveWorkspace(home.path(), {remote});

    testing::RouterProcess router(home.path());
    // The MCP handshake comes before any tool call; its reply is not checked.
    router.call(1, "initialize", {{"protocolVersion", "2025-06-18"}, {"capabilities", json::object()},
                                  {"clientInfo", {{"name", "test"}, {"version", "1"}}}});
    const json reply = router.call(2, "tools/call", testing::executeToolParams("remote", "echo", {{"message", "hi"}}));
    EXPECT_EQ(testing::resultText(reply.at("result")), "remote:hi") << reply.dump();
}

} // namespace
} // namespace velmo
