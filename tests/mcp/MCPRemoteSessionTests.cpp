// The Streamable HTTP session against a scripted server on 127.0.0.1.
#include "mcp/MCPRemoteSession.h"
#include "mcp/MCPSessionError.h"

#include "LoopbackHTTPServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>
#include <mutex>
#include <thread>

namespace velmo {
namespace {

using nlohmann::json;
using testing::LoopbackReply;
using testing::LoopbackRequest;

// The content type is appended to the headers a test passes, so those should not contain one of
// their own.
LoopbackReply jsonReply(const json& body, std::vector<std::pair<std::string, std::string>> headers = {}) {
    headers.emplace_back("Content-Type", "application/json");
    return LoopbackReply::with(200, std::move(headers), body.dump());
}

// The type can be replaced because tests vary its case and its parameters.
LoopbackReply streamReply(const std::string& body, const std::string& type = "text/event-stream") {
    return LoopbackReply::with(200, {{"Content-Type", type}}, body);
}

// Copies the id with its type, so a text id stays text. A message without an id makes at throw,
// which is why scripts check for notifications first.
json result(const json& request, json value) {
    return {{"jsonrpc", "2.0"}, {"id", request.at("id")}, {"result", std::move(value)}};
}

// A reply whose result nests 100,000 arrays deep, as text: no value could hold it.
std::string deepResult(const json& id) {
    // The id is dumped as JSON, so a text id keeps its quotes in the assembled reply.
    return R"({"jsonrpc":"2.0","id":)" + id.dump() + R"(,"result":{"deep":)" + std::string(100000, '[') +
           std::string(100000, ']') + "}}";
}

// A server whose answers the test scripts by JSON-RPC message.
class ScriptedServer {
public:
    using Script = std::function<LoopbackReply(const json& message, const LoopbackRequest& request)>;

    // The lock is held while the script runs, so a script cannot be swapped in the middle of an
    // answer, and counters it captures are changed by one request at a time. A script must not
    // call answer itself: the mutex is not recursive.
    ScriptedServer()
        : server_([this](const LoopbackRequest& request) {
              std::lock_guard guard(mutex_);
              return script_(json::parse(request.body), request);
          }) {}

    // Takes effect from the next request on; a test may change the script between calls on the
    // same session.
    void answer(Script script) {
        std::lock_guard guard(mutex_);
        script_ = std::move(script);
    }
    std::string url() const { return server_.baseURL() + "/mcp"; }
    std::vector<LoopbackRequest> requests() const { return server_.requests(); }
    // Counts from 0 in order of arrival. An index beyond the last request throws instead of giving
    // an empty message.
    json message(std::size_t index) const { return json::parse(requests().at(index).body); }

private:
    std::mutex mutex_;
    // Until a test scripts something else, notifications get a bare 202 and messages with an id an
    // empty result.
    Script script_ = [](const json& message, const LoopbackRequest&) {
        if (!message.contains("id")) return LoopbackReply::with(202);
        return jsonReply(result(message, json::object()));
    };
    // Declared last, so it starts after the mutex and the script exist and is destroyed before
    // them; its handler uses both.
    testing::LoopbackHTTPServer server_;
};

// Turns the outcome into text that can be compared in one line: the exception's sentence, or "no
// failure" when the operation returns.
std::string failureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no failure";
}

// The session takes its address from the server, so the server has to be declared first.
class RemoteSession : public ::testing::Test {
protected:
    ScriptedServer server;
    MCPRemoteSession session{"Remote", server.url()};
};

TEST_F(RemoteSession, StartsWithInitializeThenEchoesTheSessionOnEveryPost) {
    // The server settles on an older protocol version than the 2025-06-18 the client offers, so
    // the later posts show whose version is used.
    server.answer([](const json& message, const LoopbackRequest&) {
        if (message.at("method") == "initialize")
            return jsonReply(result(message, {{"protocolVersion", "2025-03-26"}}), {{"Mcp-Session-Id", "session-7"}});
        if (!message.contains("id")) return LoopbackReply::with(202);
        return jsonReply(result(message, {{"tools", json::array({{{"name", "echo"}}})}}));
    });
    session.start();
    EXPECT_EQ(session.listTools(5), (std::vector<json>{{{"name", "echo"}}}));

    const auto requests = server.requests();
    // One post for initialize, one for the notification and one for the listing; listTools on a
    // started session does not initialize again.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(server.message(0), (json{{"jsonrpc", "2.0"},
                                       {"id", 1},
                                       {"method", "initialize"},
                                       {"params",
                                        {{"protocolVersion", "2025-06-18"},
                                         {"capabilities", json::object()},
                                         {"clientInfo", {{"name", "Velmo Router"}, {"version", "1.0"}}}}}}));
    // A notification has no id and uses none up: initialize had 1 and the listing gets 2.
    EXPECT_EQ(server.message(1), (json{{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}}));
    EXPECT_EQ(server.message(2), (json{{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/list"}, {"params", json::object()}}));
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, "/mcp");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Accept"), "application/json, text/event-stream");
    }
    // The session id and the agreed version are first known from the reply to initialize, so the
    // first post cannot carry them.
    EXPECT_EQ(requests[0].header("Mcp-Session-Id"), std::nullopt);
    EXPECT_EQ(requests[0].header("MCP-Protocol-Version"), std::nullopt);
    for (std::size_t index : {1u, 2u}) {
        EXPECT_EQ(requests[index].header("Mcp-Session-Id"), "session-7");
        EXPECT_EQ(requests[index].header("MCP-Protocol-Version"), "2025-03-26");
    }
}

TEST_F(RemoteSession, AnEventStreamIsSearchedForTheReplyAmongOtherMessages) {
    server.answer([](const json& message, const LoopbackRequest&) {
        // Neither message is the reply: one has no id, the other is a request of the server with
        // an id of its own. Both have to be passed over, like the data line that is not JSON.
        const json progress = {{"jsonrpc", "2.0"}, {"method", "notifications/progress"}, {"params", {{"progress", 1}}}};
        const json serverRequest = {{"jsonrpc", "2.0"}, {"id", 99}, {"method", "sampling/createMessage"}};
        // Mixes CRLF and LF line ends with comment, event, id and retry lines, none of which may
        // disturb the search.
        std::string body = ": keep-alive\r\nevent: message\r\nid: 1\r\ndata: " + progress.dump() + "\r\n\r\n" +
                           "retry: 100\ndata: " + serverRequest.dump() + "\n\ndata: not json\n\n";
        // Just one of the two tools gets its reply. That line has a tab and a space in front, a
        // no-break space behind and bare carriage returns as line ends. The U+2028 inside the text
        // must not be taken for a line end, or the JSON would be cut in two.
        if (message.at("params").at("name") == "answers")
            body += "data:\t " + result(message, {{"text", "line\u2028separator"}}).dump() + " \u00A0\r\r";
        return streamReply(body, "text/event-stream; charset=utf-8");
    });
    EXPECT_EQ(session.callTool("answers", json::object(), 5), (json{{"text", "line\u2028separator"}}));
    // The stream ends without the reply, and that is reported with the same sentence as a timeout.
    EXPECT_EQ(failureOf([&] { session.callTool("silent", json::object(), 5); }),
              "Remote did not answer tools/call before the timeout.");
}

TEST_F(RemoteSession, RepliesMustCarryTheRequestsId) {
    // The id may come back as text, so "1" answers request 1, but true and null match nothing. The
    // type in capitals is not recognised as an event stream, so its body is read as plain JSON and
    // found unreadable. An error reply yields the server's message, or a general sentence when it
    // has none.
    const struct {
        const char* description;
        std::function<LoopbackReply(const json&)> reply;
        std::string outcome;
    } cases[] = {
        {"id as text", [](const json& m) { return jsonReply({{"id", m.at("id").dump()}, {"result", {{"ok", 1}}}}); }, "ok"},
        {"id true", [](const json&) { return jsonReply({{"id", true}, {"result", json::object()}}); },
         "Remote rejected the request: response id did not match tools/call"},
        {"id null", [](const json&) { return jsonReply({{"id", nullptr}, {"result", json::object()}}); },
         "Remote rejected the request: response id did not match tools/call"},
        {"202 without body", [](const json&) { return LoopbackReply::with(202); },
         "Remote rejected the request: unreadable response for tools/call"},
        {"event stream in capitals", [](const json& m) { return streamReply("data: " + result(m, {}).dump() + "\n", "TEXT/EVENT-STREAM"); },
         "Remote rejected the request: unreadable response for tools/call"},
        {"error reply", [](const json& m) { return jsonReply({{"id", m.at("id")}, {"error", {{"code", -32602}, {"message", "bad arguments"}}}}); },
         "Remote rejected the request: bad arguments"},
        {"error without message", [](const json& m) { return jsonReply({{"id", m.at("id")}, {"error", {{"code", 1}}}}); },
         "Remote rejected the request: tools/call failed"},
        {"unauthorised", [](const json&) { return LoopbackReply::with(401, {{"WWW-Authenticate", "Bearer"}}); },
         "Remote rejected the request: HTTP 401 for tools/call"},
        {"session gone", [](const json&) { return LoopbackReply::with(404); }, "Remote rejected the request: HTTP 404 for tools/call"},
        {"a result nested 100,000 deep",
         [](const json& m) {
             // jsonReply takes a json value, so this text is put into a reply directly. Nesting
             // has its own sentence, so it is not confused with an unreadable response.
             return LoopbackReply::with(200, {{"Content-Type", "application/json"}}, deepResult(m.at("id")));
         },
         "Remote rejected the request: MCP response nests deeper than 512 levels."},
        {"the same in an event stream", [](const json& m) { return streamReply("data: " + deepResult(m.at("id")) + "\n"); },
         "Remote rejected the request: MCP response nests deeper than 512 levels."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // The session is shared by all rows and keeps counting its ids, so the replies take the id
        // from the message and do not assume a number.
        server.answer([&](const json& message, const LoopbackRequest&) { return c.reply(message); });
        std::string outcome;
        try {
            // Looks for the member the first row puts into its result, so a call that returns
            // something else shows as "other" instead of passing.
            outcome = session.callTool("t", json::object(), 5).contains("ok") ? "ok" : "other";
        } catch (const std::exception& error) {
            outcome = error.what();
        }
        EXPECT_EQ(outcome, c.outcome);
    }
}

TEST_F(RemoteSession, ARedirectIsRejectedAndNotFollowed) {
    ScriptedServer elsewhere;
    // A 307 asks for the same method and body at the new address, so a client that followed it
    // would post initialize to the second server. That server's empty request list shows that it
    // did not.
    server.answer([&](const json&, const LoopbackRequest&) {
        return LoopbackReply::with(307, {{"Location", elsewhere.url()}});
    });
    EXPECT_EQ(failureOf([&] { session.start(); }), "Remote rejected the request: HTTP 307 for initialize");
    EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(RemoteSession, ToolListingPagesThroughCursors) {
    // Listing goes on while a page brings a non-empty text cursor. With three pages, pages 1 and 2
    // give c1 and c2 and the third gives none. A cursor seen before stops it after the second
    // page, and cursors that keep changing stop it at 100 requests. An empty failure means the
    // listing succeeds.
    const struct {
        const char* description;
        std::function<json(int page)> nextCursor; // null: none
        std::size_t requests;
        std::string failure;
    } cases[] = {
        {"three pages", [](int page) { return page < 3 ? json("c" + std::to_string(page)) : json(); }, 3, ""},
        {"empty cursor ends", [](int) { return json(""); }, 1, ""},
        {"numeric cursor ends", [](int) { return json(5); }, 1, ""},
        {"repeated cursor", [](int) { return json("same"); }, 2,
         "Remote rejected the request: tools/list returned a repeated pagination cursor"},
        {"endless pages", [](int page) { return json("c" + std::to_string(page)); }, 100,
         "Remote rejected the request: tools/list exceeded 100 pages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        // A new server for each row, so the request count and the message positions start from 0.
        ScriptedServer paged;
        int page = 0;
        paged.answer([&](const json& message, const LoopbackRequest&) {
            ++page;
            // One tool for each page plus an entry that is not an object. The entry is dropped, so
            // the number of tools equals the number of pages.
            json value = {{"tools", json::array({{{"name", "tool" + std::to_string(page)}}, "not an object"})}};
            if (const json cursor = c.nextCursor(page); !cursor.is_null()) value["nextCursor"] = cursor;
            return jsonReply(result(message, value));
        });
        MCPRemoteSession listing("Remote", paged.url());
        const std::string failure = failureOf([&] {
            const auto tools = listing.listTools(60);
            // Reached when listTools returns; in the failing rows the exception skips both checks,
            // and the sentence and the request count are compared instead.
            EXPECT_EQ(tools.size(), c.requests);
            EXPECT_EQ(tools.back(), (json{{"name", "tool" + std::to_string(c.requests)}}));
        });
        EXPECT_EQ(failure, c.failure.empty() ? "no failure" : c.failure);
        EXPECT_EQ(paged.requests().size(), c.requests);
        if (c.requests > 1) {
            // The session was not started, so message 0 is the first listing and message 1 the
            // second, which must carry the cursor that page 1 returned.
            EXPECT_EQ(paged.message(1).at("params"), (json{{"cursor", c.nextCursor(1)}}));
        }
    }
}

TEST(MCPRemoteSession, TheLegacySSETransportIsRefusedWithoutANetworkRequest) {
    ScriptedServer server;
    // The transport's name is recognised in any mixture of case.
    for (const std::string transport : {"sse", "SSE", "Sse"}) {
        SCOPED_TRACE(transport);
        MCPRemoteSession session("Legacy", server.url(), {}, {}, std::nullopt, transport);
        const std::string sentence =
            "Legacy rejected the request: Legacy SSE is not supported by Velmo health checks or routing. Use the "
            "provider's Streamable HTTP endpoint or a compatible client's direct connection.";
        // The refusal does not depend on start: listing and forwarding give the same sentence on a
        // session that was never started.
        EXPECT_EQ(failureOf([&] { session.start(); }), sentence);
        EXPECT_EQ(failureOf([&] { session.listTools(5); }), sentence);
        EXPECT_EQ(failureOf([&] { session.forward({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "ping"}}, 5); }), sentence);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(MCPRemoteSession, AnExhaustedBudgetOrZeroTimeoutSendsNothing) {
    ScriptedServer server;
    // The fifth argument is a time budget in which the session's requests have to fit; at 0.0 it
    // is used up before the first one.
    MCPRemoteSession spent("Remote", server.url(), {}, {}, 0.0);
    EXPECT_EQ(failureOf([&] { spent.start(); }), "Remote did not answer initialize before the timeout.");
    MCPRemoteSession session("Remote", server.url());
    EXPECT_EQ(failureOf([&] { session.callTool("t", json::object(), 0); }),
              "Remote did not answer tools/call before the timeout.");
    // forward lets the HTTPError through where callTool and start turn it into a sentence, so its
    // callers have to handle both kinds of exception.
    EXPECT_THROW(session.forward({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "ping"}}, -1), HTTPError);
    EXPECT_TRUE(server.requests().empty());
}

TEST(MCPRemoteSession, CredentialHeadersAreBuiltForEveryPostAndTheirFailureSendsNothing) {
    ScriptedServer server;
    int built = 0;
    // With a provider given, its headers take the place of the fixed ones, so X-Ignored is not
    // sent. The number in the token tells which call built the headers of a post.
    MCPRemoteSession session("Remote", server.url(), {{"X-Ignored", "fixed"}}, {}, std::nullopt, "streamable-http", [&] {
        ++built;
        return std::map<std::string, std::string>{{"Authorization", "Bearer token-" + std::to_string(built)},
                                                  {"accept", "application/json"}};
    });
    session.start();
    session.callTool("t", json::object(), 5);
    // start posts initialize and its notification and callTool posts once, which makes three calls
    // of the provider and token-3 on the last request.
    EXPECT_EQ(built, 3);
    const auto requests = server.requests();
    EXPECT_EQ(requests.at(2).header("Authorization"), "Bearer token-3");
    // The provider wrote the name in lower case and still replaced the session's own Accept value,
    // so names are matched without regard to case.
    EXPECT_EQ(requests.at(2).header("Accept"), "application/json") << "a provider's header wins";
    EXPECT_EQ(requests.at(2).header("X-Ignored"), std::nullopt);

    // The provider runs before anything is sent and its exception arrives unchanged, so the
    // server's count stays at 3.
    MCPRemoteSession failing("Remote", server.url(), {}, {}, std::nullopt, "streamable-http",
                             []() -> std::map<std::string, std::string> {
                                 throw MCPSessionError::startFailed("Remote", "Required keyring secret K is missing.");
                             });
    EXPECT_EQ(failureOf([&] { failing.callTool("t", json::object(), 5); }),
              "Remote could not be started: Required keyring secret K is missing.");
    EXPECT_EQ(server.requests().size(), 3u);

    // Without a provider the fixed headers are sent.
    MCPRemoteSession fixed("Remote", server.url(), {{"X-Team", "blue"}});
    fixed.callTool("t", json::object(), 5);
    EXPECT_EQ(server.requests().back().header("X-Team"), "blue");
}

TEST(MCPRemoteSession, TerminatingDropsTheSessionAndCancelsEveryLaterRequest) {
    ScriptedServer server;
    // Gives out a session id, so terminate has a session to drop.
    server.answer([](const json& message, const LoopbackRequest&) {
        return jsonReply(result(message, json::object()), {{"Mcp-Session-Id", "s-1"}});
    });
    MCPRemoteSession session("Remote", server.url());
    session.callTool("t", json::object(), 5);
    session.terminate();
    // Cancellation outlasts terminate: the session cannot be used again, and a new one is needed
    // for further calls.
    EXPECT_EQ(failureOf([&] { session.callTool("t", json::object(), 5); }), "Health check for Remote was cancelled.");
    EXPECT_THROW(session.forward({{"jsonrpc", "2.0"}, {"id", 9}, {"method", "ping"}}, 5), HTTPError);
    // The one request is the call before terminate; ending the session tells the server nothing.
    EXPECT_EQ(server.requests().size(), 1u) << "a cancelled session sends nothing more";

    // The fourth argument is asked whether the creator has cancelled. It says yes from the start,
    // so initialize fails before it is posted.
    MCPRemoteSession external("Remote", server.url(), {}, [] { return true; });
    const auto before = server.requests().size();
    EXPECT_EQ(failureOf([&] { external.start(); }), "Health check for Remote was cancelled.");
    EXPECT_EQ(server.requests().size(), before) << "a cancelled creator uses up no request";
}

TEST(MCPRemoteSession, CancellingFromAnotherThreadEndsAWaitingCall) {
    ScriptedServer server;
    // The server accepts the request and does not answer, so within the 60 seconds just a
    // cancellation can end the call.
    server.answer([](const json&, const LoopbackRequest&) { return LoopbackReply::hanging(); });
    MCPRemoteSession session("Remote", server.url());
    // The call blocks, so it runs on a thread of its own, and its outcome comes back as text
    // through the future.
    auto call = std::async(std::launch::async, [&] { return failureOf([&] { session.callTool("slow", {}, 60); }); });
    while (server.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above waits until the request has reached the server, so the cancellation meets a
    // call that is really under way.
    session.cancelCurrentRequest();
    EXPECT_EQ(call.get(), "Health check for Remote was cancelled.");
}

TEST(MCPRemoteSession, ForwardPostsTheMessageUnchangedAndReturnsItsReply) {
    ScriptedServer server;
    MCPRemoteSession session("Remote", server.url());
    // A text id and a member outside the protocol show that forward neither renumbers the message
    // nor rebuilds it from known fields.
    const json request = {{"jsonrpc", "2.0"}, {"id", "abc"}, {"method", "tools/list"}, {"params", {{"x", 1}}}, {"extra", true}};
    EXPECT_EQ(session.forward(request, 5), result(request, json::object()));
    EXPECT_EQ(server.message(0), request);
    // The script answers a notification with 202 and no body, which forward reports as no reply,
    // not as unreadable.
    EXPECT_EQ(session.forward({{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}}, 5), std::nullopt);
    // The server does send a result here, because the message has an id. forward still returns
    // nothing, since a message with a result and no method is a reply itself.
    EXPECT_EQ(session.forward({{"jsonrpc", "2.0"}, {"id", 99}, {"result", json::object()}}, 5), std::nullopt)
        << "a reply of the client is not answered";

    // forward hands an error reply back to its caller, where callTool would throw. Its sentences
    // leave out the method, except for the one about the timeout.
    const struct {
        const char* description;
        LoopbackReply reply;
        std::string outcome;
    } cases[] = {
        {"error reply", jsonReply({{"jsonrpc", "2.0"}, {"id", "abc"}, {"error", {{"code", -1}, {"message", "no"}}}}), "returned"},
        {"other id", jsonReply({{"jsonrpc", "2.0"}, {"id", "xyz"}, {"result", json::object()}}),
         "Remote rejected the request: response id did not match the request"},
        {"not JSON", LoopbackReply::with(200, {}, "<html>"), "Remote rejected the request: unreadable response"},
        {"server error", LoopbackReply::with(500), "Remote rejected the request: HTTP 500"},
        {"stream without the reply", streamReply("data: {\"id\":\"other\"}\n\n"),
         "Remote did not answer tools/list before the timeout."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        server.answer([&](const json&, const LoopbackRequest&) { return c.reply; });
        // Stays as it is when forward returns; an exception replaces it with its sentence.
        std::string outcome = "returned";
        try {
            session.forward(request, 5);
        } catch (const std::exception& error) {
            outcome = error.what();
        }
        EXPECT_EQ(outcome, c.outcome);
    }
}

TEST(MCPRemoteSession, EventStreamLinesAreReadOneByOne) {
    const json id = 3;
    // The last line counts even without a line end.
    EXPECT_EQ(MCPRemoteSession::responseFromEventStream("data: {\"id\":3,\"result\":{}}", id), (json{{"id", 3}, {"result", json::object()}}));
    // A text id "3" matches the number 3, and the reply is returned with the id as the server
    // wrote it.
    EXPECT_EQ(MCPRemoteSession::responseFromEventStream("data: {\"id\":\"3\"}\n", id), (json{{"id", "3"}}));
    // The first line alone is not complete JSON, and the second has no data field in front.
    EXPECT_EQ(MCPRemoteSession::responseFromEventStream("data: {\"id\":\n3}\n", id), std::nullopt) << "data lines are not joined";
    EXPECT_EQ(MCPRemoteSession::responseFromEventStream("data: {\"id\":3}\xff\n", id), std::nullopt) << "not UTF-8";
    // The JSON would match, but it stands in an event field, and the reply is looked for in data
    // lines.
    EXPECT_EQ(MCPRemoteSession::responseFromEventStream("event: {\"id\":3}\n", id), std::nullopt);
}

} // namespace
} // namespace velmo
