// A remote session against the real server-everything in its Streamable
// HTTP mode, seen through a recording relay so that the headers of every
// POST can be checked.
#include "mcp/MCPRemoteSession.h"

#include "LoopbackHTTPServer.h"
#include "ServerEverythingHTTP.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmo {
namespace {

using nlohmann::json;
using testing::LoopbackReply;
using testing::LoopbackRequest;

// Passes each POST on to the server and its reply back, keeping both.
LoopbackReply relayed(const LoopbackRequest& request, const std::string& target) {
    HTTPRequest forwarded;
    forwarded.method = request.method;
    forwarded.url = target;
    forwarded.body = request.body;
    // Only these headers are copied. Those that belong to a single connection, such as Host, must
    // be made anew for the target.
    for (const char* name : {"Content-Type", "Accept", "Mcp-Session-Id", "MCP-Protocol-Version"}) {
        if (auto value = request.header(name)) forwarded.setHeader(name, *value);
    }
    const HTTPResponse response = HTTPClient::shared().execute(forwarded, 30);
    std::vector<std::pair<std::string, std::string>> headers;
    // Without Mcp-Session-Id in the reply the session would never learn the id that its later
    // requests have to carry.
    for (const char* name : {"Content-Type", "Mcp-Session-Id"}) {
        if (auto value = response.header(name)) headers.emplace_back(name, *value);
    }
    return LoopbackReply::with(static_cast<int>(response.status), headers, response.body);
}

// Puts the relay between the session and the server. Tests connect to relayURL() and afterwards
// read from relayedRequests() what the session really sent.
class RemoteServerEverything : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp with both pointers still null. GoogleTest then leaves out
        // the test body, which would otherwise dereference relay_.
        if (!testing::ServerEverythingHTTP::installed()) GTEST_SKIP() << "tests/peers/node_modules is not installed";
        everything_ = std::make_unique<testing::ServerEverythingHTTP>();
        relay_ = std::make_unique<testing::LoopbackHTTPServer>(
            [url = everything_->url()](const LoopbackRequest& request) { return relayed(request, url); });
    }

    std::string relayURL() const { return relay_->baseURL() + "/mcp"; }
    std::vector<LoopbackRequest> relayedRequests() const { return relay_->requests(); }

private:
    // Declared before relay_ and therefore destroyed after it, so the server outlives the relay
    // that passes requests to it.
    std::unique_ptr<testing::ServerEverythingHTTP> everything_;
    std::unique_ptr<testing::LoopbackHTTPServer> relay_;
};

TEST_F(RemoteServerEverything, InitialisesListsEveryToolAndCallsEcho) {
    MCPRemoteSession session("Everything", relayURL(), {}, {}, 60.0);
    session.start();
    std::vector<std::string> names;
    for (const auto& tool : session.listTools(30)) names.push_back(tool.at("name").get<std::string>());
    // Sorted here because the order in which the server lists its tools is not under test.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "echo", "get-annotated-message", "get-env", "get-resource-links", "get-resource-reference",
                         "get-structured-content", "get-sum", "get-tiny-image", "gzip-file-as-resource",
                         "simulate-research-query", "toggle-simulated-logging", "toggle-subscriber-updates",
                         "trigger-long-running-operation"}));
    const json result = session.callTool("echo", {{"message", "hello over HTTP"}}, 30);
    EXPECT_EQ(result.at("content").at(0).at("text"), "Echo: hello over HTTP");

    const auto requests = relayedRequests();
    // The handshake takes two POSTs, initialize and the initialized notification, followed by
    // tools/list and tools/call. The check is fatal because front() and at(1) below need those
    // entries.
    ASSERT_GE(requests.size(), 4u);
    // The first POST goes out before the server has issued an id, so it can carry none. The second
    // one's id becomes the reference for the rest.
    EXPECT_EQ(requests.front().header("Mcp-Session-Id"), std::nullopt);
    const auto sessionID = requests.at(1).header("Mcp-Session-Id");
    ASSERT_TRUE(sessionID);
    EXPECT_FALSE(sessionID->empty());
    for (std::size_t index = 1; index < requests.size(); ++index) {
        SCOPED_TRACE(requests[index].body);
        EXPECT_EQ(requests[index].header("Mcp-Session-Id"), sessionID);
        EXPECT_EQ(requests[index].header("MCP-Protocol-Version"), "2025-06-18");
    }
}

TEST_F(RemoteServerEverything, ARedirectToTheServerIsNotFollowed) {
    // A 307 keeps the method and the body, so a client that followed it would repeat initialize at
    // the relay and leave a request in relayedRequests().
    testing::LoopbackHTTPServer redirecting([this](const LoopbackRequest&) {
        return LoopbackReply::with(307, {{"Location", relayURL()}});
    });
    MCPRemoteSession session("Everything", redirecting.baseURL() + "/mcp");
    try {
        session.start();
        FAIL() << "the redirect was followed";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Everything rejected the request: HTTP 307 for initialize");
    }
    EXPECT_TRUE(relayedRequests().empty());
}

} // namespace
} // namespace velmo
