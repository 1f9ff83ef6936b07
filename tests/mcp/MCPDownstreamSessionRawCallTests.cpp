// Tool calls as text, the way the router relays them, and what a failed
// call tells about whether the server ever got it.
#include "mcp/MCPDownstreamSession.h"
#include "mcp/MCPSessionError.h"

#include "MCPTestFixtures.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace velmo {
namespace {

using nlohmann::json;
using Kind = MCPSessionError::Kind;

// Long enough that a call here ends by its reply or by the server's exit and not by this limit.
constexpr double generous = 20.0;

// The path is joined from adjacent string literals, so VELMO_BINARY_DIR must be defined by the
// build as a quoted string.
const std::string minimalServer = VELMO_BINARY_DIR "/tests/velmo-minimal-mcp-server";

// The session is returned unstarted, so each test calls start() itself. "Fake" is the name that
// opens the expected error texts.
std::unique_ptr<MCPDownstreamSession> fakeSession(const std::vector<std::string>& flags) {
    return std::make_unique<MCPDownstreamSession>("Fake", testing::python, testing::fakeServerArguments(flags), "",
                                                  std::map<std::string, std::string>{});
}

// Keeps only the tool calls among the recorded lines, as raw text, so that their exact spelling
// can be compared. A file that does not exist gives an empty list.
std::vector<std::string> recordedCalls(const std::filesystem::path& file) {
    std::vector<std::string> calls;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"tools/call\"") != std::string::npos) calls.push_back(line);
    return calls;
}

// Gives nothing when the operation succeeds. Other exception types pass through and fail the test.
template <typename Operation>
std::optional<MCPSessionError> errorOf(Operation operation) {
    try {
        operation();
    } catch (const MCPSessionError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(MCPDownstreamSessionRawCall, ACompactResultComesBackAsTheServerWroteIt) {
    MCPDownstreamSession session("Minimal", minimalServer, {}, "", {});
    session.start();
    // This is JSON string content, not plain text: raw UTF-8 for the accented letter and the
    // emoji, escaped quotes and an escaped control character. It is pasted into the arguments as
    // it stands and parsed once to build the expected result.
    const std::string message = "caf\xC3\xA9 \\\"quoted\\\" \\u0001 \xF0\x9F\x98\x80";
    const std::string result(session.callToolRaw("echo", "{\"message\":\"" + message + "\"}", generous).view());
    // The minimal server writes its replies with dump(), so the result's
    // text is exactly what dump() gives for it.
    const json expected = {{"content", json::array({{{"type", "text"}, {"text", json::parse("\"" + message + "\"")}}})}};
    EXPECT_EQ(result, expected.dump());
    session.terminate();
}

// "zeta" stands before "message" in the arguments and must stay there; parsing and dumping them
// with nlohmann::json would sort the keys. The result does go that way, so its keys are expected
// in sorted order and without spaces.
TEST(MCPDownstreamSessionRawCall, ArgumentsGoOutAsGivenAndOtherResultsAreWrittenCompactly) {
    testing::TemporaryDirectory folder;
    auto session = fakeSession({"--record-file", (folder / "record").string()});
    session->start();
    // The fake server writes ", " and ": " between tokens.
    EXPECT_EQ(session->callToolRaw("echo", R"({"zeta":[1,2.5],"message":"hi"})", generous),
              R"({"content":[{"text":"hi","type":"text"}],"isError":false})");
    const auto calls = recordedCalls(folder / "record");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find(R"("params":{"arguments":{"zeta":[1,2.5],"message":"hi"},"name":"echo"})"), std::string::npos)
        << calls[0];

    auto refusal = errorOf([&] { session->callToolRaw("nope", "{}", generous); });
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind(), Kind::rejected);
    EXPECT_EQ(std::string(refusal->what()), "Fake rejected the request: Unknown tool: nope");
    // A refusal is an answer, so the server must have received the request.
    EXPECT_FALSE(refusal->requestWasNotSent());
    session->terminate();
}

// All rows share one session, so each also shows that the odd reply before it left the session
// usable. The reply to id 999 has to be skipped, an id may be written as a string or as a whole
// float, and an error wins over a result in the same reply.
TEST(MCPDownstreamSessionRawCall, TheReplyIsMatchedAndItsErrorSeenWhateverItsEnvelopeHolds) {
    struct Case {
        const char* description;
        const char* line; // "{id}" stands for the request's id
        const char* result; // none: refused with `error`
        const char* error;
    };
    const Case cases[] = {
        {"the plain envelope", R"({"id":{id},"jsonrpc":"2.0","result":{"a":1}})", R"({"a":1})", nullptr},
        {"a reply to another request first", "{\"id\":999,\"result\":{\"stray\":true}}\n{\"id\":{id},\"result\":{\"a\":2}}",
         R"({"a":2})", nullptr},
        {"the id as a string", R"({"id":"{id}","result":{"a":3}})", R"({"a":3})", nullptr},
        {"the id as a whole float", R"({"id":{id}.0,"result":{"a":4}})", R"({"a":4})", nullptr},
        {"an error beside the result", R"({"id":{id},"result":{"a":5},"error":{"code":1,"message":"no"}})", nullptr,
         "Fake rejected the request: no"},
        {"an error under an escaped key", R"({"id":{id},"result":{"a":6},"error":{"code":1,"message":"escaped"}})",
         nullptr, "Fake rejected the request: escaped"},
    };
    auto session = fakeSession({});
    session->start();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // dump() escapes the quotes and the line break, so a row with two replies travels as one
        // JSON string and the tool can write it out as two lines.
        const std::string arguments = json{{"line", row.line}}.dump();
        if (row.result) {
            EXPECT_EQ(session->callToolRaw("raw", arguments, generous).view(), row.result);
        } else {
            auto refusal = errorOf([&] { session->callToolRaw("raw", arguments, generous); });
            ASSERT_TRUE(refusal);
            EXPECT_EQ(std::string(refusal->what()), row.error);
        }
    }
    session->terminate();
}

// The caller always gets the text of an object, so it can put the result into a reply without
// checking its type.
TEST(MCPDownstreamSessionRawCall, ResultsThatAreNotObjectsGiveAnEmptyObject) {
    auto session = fakeSession({"--no-call-result"});
    session->start();
    EXPECT_EQ(session->callToolRaw("echo", "{}", generous), "{}");
    session->terminate();
}

// Both deaths give the same kind and the same text; only requestWasNotSent() tells them apart. The
// server's own record confirms it independently: no call in the first case, one in the second.
TEST(MCPDownstreamSessionRawCall, AStoppedServerTellsWhetherTheCallWasSent) {
    struct Case {
        const char* description;
        bool killWhileIdle;
        const char* tool;
        bool notSent;
    };
    const Case cases[] = {
        {"the server died while idle, before the call", true, "echo", true},
        {"the server died on receiving the call", false, "exit", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        testing::TemporaryDirectory folder;
        auto session = fakeSession({"--pid-file", (folder / "pids").string(), "--record-file", (folder / "record").string()});
        session->start();
        const auto pids = testing::waitForPIDs(folder / "pids", 1);
        if (row.killWhileIdle) {
            ::kill(pids.at(0), SIGKILL);
            // The call must wait until the process is really gone. Sent earlier, it could still be
            // written to the dying server and would no longer be the idle case.
            ASSERT_TRUE(testing::allGone(pids));
        }
        auto error = errorOf([&] { session->callToolRaw(row.tool, "{}", generous); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::notStarted);
        EXPECT_EQ(std::string(error->what()), "Fake is not running.");
        EXPECT_EQ(error->requestWasNotSent(), row.notSent);
        EXPECT_EQ(recordedCalls(folder / "record").size(), row.notSent ? 0u : 1u);
        session->terminate();
    }
}

// notStartedBeforeSending() and notStarted() share kind and text, so a caller has to ask
// requestWasNotSent(). For the other errors it stays false, including a timeout, after which the
// server may well have received the call.
TEST(MCPDownstreamSessionRawCall, OnlyTheNotSentCaseSaysSo) {
    EXPECT_TRUE(MCPSessionError::notStartedBeforeSending("Fake").requestWasNotSent());
    EXPECT_EQ(std::string(MCPSessionError::notStartedBeforeSending("Fake").what()), "Fake is not running.");
    EXPECT_EQ(MCPSessionError::notStartedBeforeSending("Fake").kind(), Kind::notStarted);
    for (const auto& error : {MCPSessionError::notStarted("Fake"), MCPSessionError::startFailed("Fake", "x"),
                              MCPSessionError::timedOut("Fake", "tools/call"), MCPSessionError::rejected("Fake", "x"),
                              MCPSessionError::cancelled("Fake")})
        EXPECT_FALSE(error.requestWasNotSent()) << error.what();
}

} // namespace
} // namespace velmo
