// Request handling: the handshake, the replies the router builds itself,
// unknown methods and the cancellation of running tool calls.
#include "RouterCoreFixture.h"

#include <thread>

namespace velmo {
namespace {

using nlohmann::json;
using testing::RouterCoreFixture;

class RouterRequestTest : public RouterCoreFixture {
protected:
    void SetUp() override { makeCore({server("notes")}); }

    // A tools/call of execute_tool on "notes" run on its own thread.
    std::thread callInBackground(json id, std::optional<json>& reply) {
        // The message is copied into the thread, but the reply is written through a reference. The
        // caller's optional must outlive the thread and may be read only after join.
        json message = {{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"},
                        {"params", testing::executeToolParams("notes", "slow")}};
        return std::thread([this, message, &reply] { reply = handle(message); });
    }
};

TEST_F(RouterRequestTest, InitializeNegotiatesTheVersionAndRemembersTheClient) {
    struct Case {
        const char* description;
        json params;
        std::string version;
        std::string client;
    };
    // The rows share one core and their order matters. The second and third give no client name
    // and still expect "Cursor" from the first, and the last one replaces it. A version that is
    // unsupported, missing or not a string is answered with 2025-06-18.
    const Case cases[] = {
        {"supported older version, named client",
         {{"protocolVersion", "2024-11-05"}, {"clientInfo", {{"name", "Cursor"}}}}, "2024-11-05", "Cursor"},
        {"unsupported version, nameless client", {{"protocolVersion", "1999-01-01"}, {"clientInfo", json::object()}},
         "2025-06-18", "Cursor"},
        {"no params", nullptr, "2025-06-18", "Cursor"},
        {"version not a string, client renamed", {{"protocolVersion", 7}, {"clientInfo", {{"name", "Claude Code"}}}},
         "2025-06-18", "Claude Code"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        json reply = request(1, "initialize", row.params);
        EXPECT_EQ(reply, (json{{"jsonrpc", "2.0"},
                               {"id", 1},
                               {"result",
                                {{"protocolVersion", row.version},
                                 {"capabilities", {{"tools", json::object()}}},
                                 {"serverInfo", {{"name", "Velmo Router"}, {"version", "1.0"}}},
                                 {"instructions", "Routes tool calls to locally managed MCP servers. Use search_tools "
                                                  "to find a capability, then execute_tool to run it."}}}}));
        EXPECT_EQ(core->clientName(), row.client);
    }
    toolText("list_available_servers");
    // The log entry carries the name from the latest handshake that gave one.
    EXPECT_EQ(routedLog().back().at("client"), "Claude Code");
}

TEST_F(RouterRequestTest, ClientNameIsUnknownUntilTheClientGivesOne) {
    EXPECT_EQ(core->clientName(), "unknown client");
    toolText("list_available_servers");
    EXPECT_EQ(routedLog().back().at("client"), "unknown client");
}

TEST_F(RouterRequestTest, RepliesCarryTheIdExactlyAsItCame) {
    EXPECT_EQ(request(3, "ping"), (json{{"jsonrpc", "2.0"}, {"id", 3}, {"result", json::object()}}));
    EXPECT_EQ(request("a-7", "ping").at("id"), "a-7");
    EXPECT_EQ(request(2.5, "ping").at("id"), 2.5);
    // A tools/list without an id is still answered, with a null id. An unknown method without an
    // id gets no reply at all.
    auto withoutID = handle({{"jsonrpc", "2.0"}, {"method", "tools/list"}});
    ASSERT_TRUE(withoutID);
    EXPECT_TRUE(withoutID->at("id").is_null());
    EXPECT_EQ(withoutID->at("result").at("tools"), MCPRouterCore::routerToolDefinitions());
}

TEST_F(RouterRequestTest, ToolsListGivesExactlyTheThreeDefinitions) {
    // The cursor is ignored and the full list comes back. Together with the missing nextCursor
    // below, this pins that the list is a single page.
    const json tools = request(1, "tools/list", {{"cursor", "abc"}}).at("result").at("tools");
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools.at(0).at("name"), "list_available_servers");
    EXPECT_EQ(tools.at(1).at("name"), "search_tools");
    EXPECT_EQ(tools.at(2).at("name"), "execute_tool");
    EXPECT_EQ(tools.at(2).at("inputSchema"),
              json::parse(R"({"type":"object","properties":{
                  "server":{"type":"string","description":"Managed server name."},
                  "tool":{"type":"string","description":"Tool name on that server."},
                  "arguments":{"type":"object","description":"Arguments passed through to the tool."}},
                  "required":["server","tool"]})"));
    EXPECT_EQ(tools.at(0).at("inputSchema"), json::parse(R"({"type":"object","properties":{}})"));
    // An exact figure, so a change that alters what routerSurfaceBytes returns has to be made here
    // as well.
    EXPECT_EQ(MCPRouterCore::routerSurfaceBytes(), 918);
    EXPECT_FALSE(request(1, "tools/list").at("result").contains("nextCursor"));
}

TEST_F(RouterRequestTest, MethodsItDoesNotKnow) {
    struct Case {
        const char* description;
        json message;
        std::optional<json> reply;
    };
    // The id decides whether an unknown method gets an error or silence. A method that is missing
    // or not a string is reported with an empty name, and a message without "jsonrpc" is handled
    // like the others.
    const Case cases[] = {
        {"unknown method with an id", {{"jsonrpc", "2.0"}, {"id", 4}, {"method", "resources/list"}},
         json{{"jsonrpc", "2.0"}, {"id", 4}, {"error", {{"code", -32601}, {"message", "Method not supported: resources/list"}}}}},
        {"unknown method without an id", {{"jsonrpc", "2.0"}, {"method", "resources/list"}}, std::nullopt},
        {"an id and no method", {{"id", 5}},
         json{{"jsonrpc", "2.0"}, {"id", 5}, {"error", {{"code", -32601}, {"message", "Method not supported: "}}}}},
        {"a method that is not a string", {{"id", 6}, {"method", 12}},
         json{{"jsonrpc", "2.0"}, {"id", 6}, {"error", {{"code", -32601}, {"message", "Method not supported: "}}}}},
        {"method names are case-sensitive", {{"id", 7}, {"method", "PING"}},
         json{{"jsonrpc", "2.0"}, {"id", 7}, {"error", {{"code", -32601}, {"message", "Method not supported: PING"}}}}},
        {"initialized notification", {{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}}, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        EXPECT_EQ(handle(row.message), row.reply);
    }
}

TEST_F(RouterRequestTest, UnknownToolIsAProtocolErrorAndNotLogged) {
    // A tool the router does not offer gives a JSON-RPC error with code -32602 and no tool result.
    // Params that are not an object count as an empty tool name.
    EXPECT_EQ(request(9, "tools/call", {{"name", "read_file"}}),
              (json{{"jsonrpc", "2.0"}, {"id", 9}, {"error", {{"code", -32602}, {"message", "Unknown tool: read_file"}}}}));
    EXPECT_EQ(request(10, "tools/call", "not an object").at("error").at("message"), "Unknown tool: ");
    EXPECT_TRUE(routedLog().empty());
}

// The call has the string id "5" and the notification names the number 5, and the two must still
// meet.
TEST_F(RouterRequestTest, CancellationByNumberReachesACallWhoseIdIsTheSameDigits) {
    downstream("notes").blockCalls = true;
    // A starting value that no reply equals. Finding nullopt after the join proves that the call
    // returned without a reply and not that the thread never wrote one.
    std::optional<json> reply = json("not yet");
    auto call = callInBackground("5", reply);
    // The cancellation must not be sent before the call is running at the server, or it could find
    // nothing to cancel.
    ASSERT_TRUE(downstream("notes").waitForBlockedCall());

    EXPECT_EQ(handle({{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", 5}}}}),
              std::nullopt);
    call.join();

    EXPECT_EQ(reply, std::nullopt);
    EXPECT_EQ(downstream("notes").cancellations, 1);
    EXPECT_EQ(debugEvents("request_cancelled").size(), 1u);
    // The call is still logged, as failed.
    ASSERT_EQ(routedLog().size(), 1u);
    EXPECT_EQ(routedLog().at(0).at("ok"), false);

    // The next call starts a new session.
    downstream("notes").blockCalls = false;
    EXPECT_EQ(tool("execute_tool", {{"server", "notes"}, {"tool", "echo"}}).at("tool"), "echo");
    // The second session shows that the one used by the cancelled call was not taken up again.
    EXPECT_EQ(downstream("notes").made, 2);
}

TEST_F(RouterRequestTest, ASecondCallWithTheSameIdSupersedesTheFirst) {
    downstream("notes").blockCalls = true;
    std::optional<json> first = json("not yet");
    auto firstCall = callInBackground(7, first);
    ASSERT_TRUE(downstream("notes").waitForBlockedCall());
    // The first call is already held at the server. Clearing the flag lets the second one, made on
    // this thread, run through.
    downstream("notes").blockCalls = false;

    std::optional<json> second = handle(
        {{"jsonrpc", "2.0"}, {"id", 7}, {"method", "tools/call"}, {"params", testing::executeToolParams("notes", "echo")}});
    // The join returns only because the second call ended the first. If both were left running
    // under id 7, the test would hang here.
    firstCall.join();

    EXPECT_EQ(first, std::nullopt);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->at("id"), 7);
    EXPECT_EQ(second->at("result").at("tool"), "echo");
}

TEST_F(RouterRequestTest, CancellationsThatFindNothingAreIgnored) {
    // In turn: no params, params that are not an object, an id no call has, an id that is an
    // array, and a null id. None may give a reply or a log event.
    const json notifications[] = {
        {{"method", "notifications/cancelled"}},
        {{"method", "notifications/cancelled"}, {"params", "5"}},
        {{"method", "notifications/cancelled"}, {"params", {{"requestId", 99}}}},
        {{"method", "notifications/cancelled"}, {"params", {{"requestId", json::array({1})}}}},
        {{"method", "notifications/cancelled"}, {"params", {{"requestId", nullptr}}}},
    };
    for (const auto& notification : notifications) {
        SCOPED_TRACE(notification.dump());
        EXPECT_EQ(handle(notification), std::nullopt);
    }
    EXPECT_TRUE(debugEvents("request_cancelled").empty());
    // A finished call's id no longer names anything.
    tool("execute_tool", {{"server", "notes"}, {"tool", "echo"}});
    handle({{"method", "notifications/cancelled"}, {"params", {{"requestId", 1}}}});
    EXPECT_TRUE(debugEvents("request_cancelled").empty());
}

TEST_F(RouterRequestTest, ShutdownCancelsRunningCallsAndEndsEverySession) {
    // Replaces the core from SetUp with one that has two servers. "files" is left with an idle
    // session and "notes" with a running call, so the shutdown is seen to end both kinds.
    makeCore({server("notes"), server("files")});
    tool("execute_tool", {{"server", "files"}, {"tool", "echo"}});
    downstream("notes").blockCalls = true;
    std::optional<json> reply = json("not yet");
    auto call = callInBackground(11, reply);
    ASSERT_TRUE(downstream("notes").waitForBlockedCall());

    core->shutdown();
    call.join();
    // A second shutdown must do nothing more: the counts below still show one termination of
    // "files" and one shutdown event.
    core->shutdown();

    EXPECT_EQ(reply, std::nullopt);
    EXPECT_EQ(downstream("files").terminations, 1);
    auto events = debugEvents("router_shutdown");
    ASSERT_EQ(events.size(), 1u);
    // Both sessions are counted, the idle and the busy one. The debug log holds the number as a
    // string.
    EXPECT_EQ(events.at(0).at("sessions"), "2");
}

} // namespace
} // namespace velmo
