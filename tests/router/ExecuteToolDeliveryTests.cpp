// execute_tool end to end inside one process: arguments and results
// relayed as text, and the single retry of a call that never reached its
// server.
#include "mcp/MCPSessionError.h"
#include "router/MCPRouterCore.h"
#include "router/RouterDiagnosticsConfiguration.h"

#include "RouterCoreFixture.h"
#include "RouterTestSupport.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <csignal>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::resultText;

const std::string minimalServer = VELMO_BINARY_DIR "/tests/velmo-minimal-mcp-server";

// Joins the line by hand so that the arguments reach the router byte for byte as the test wrote
// them. The server and tool names are pasted in without escaping and must not contain quotes or
// backslashes.
std::string executeLine(const json& id, const std::string& server, const std::string& tool, const std::string& arguments) {
    return R"({"jsonrpc":"2.0","id":)" + id.dump() +
           R"(,"method":"tools/call","params":{"name":"execute_tool","arguments":{"server":")" + server +
           R"(","tool":")" + tool + R"(","arguments":)" + arguments + "}}}";
}

// A core over real child processes, with both logs in a temporary workspace.
class ExecuteToolDeliveryTest : public ::testing::Test {
protected:
    // The core is missing if a test ended before makeCore. It may also have been shut down already
    // by the test itself.
    void TearDown() override {
        if (core) core->shutdown();
    }

    // Diagnostics are enabled before the core is built, because the tests count retries from the
    // debug log. Activity log, debug log and schema cache all share the one temporary root.
    void makeCore(std::vector<CanonicalMCPServer> servers) {
        RouterDiagnosticsConfiguration(root.path()).setEnabled(true);
        MCPRouterCore::Configuration configuration;
        configuration.servers = std::move(servers);
        configuration.activityLog = RoutedActivityLog(root.path());
        configuration.debugLog = RouterDebugLog(root.path());
        configuration.schemaCache = ToolSchemaCache(root.path());
        core = std::make_shared<MCPRouterCore>(std::move(configuration));
    }

    // Gives nullopt both for a line that does not parse and for a message that gets no reply.
    std::optional<MCPRouterReply> send(const std::string& line) {
        auto message = MCPRouterMessage::parse(line);
        if (!message) return std::nullopt;
        return core->reply(*message);
    }

    // Addresses the server "notes" with id 1, and gives a null value when there was no reply.
    json execute(const std::string& tool, const json& arguments = json::object()) {
        auto reply = send(executeLine(1, "notes", tool, arguments.dump()));
        return reply ? std::move(*reply).toJSON().at("result") : json();
    }

    // An empty event keeps every line of the file. Otherwise a line counts only if its "event"
    // member equals the one asked for.
    std::vector<json> logLines(const std::string& file, const std::string& event = "") const {
        std::vector<json> lines;
        for (const auto& line : testing::fileLines(root / "activity" / file)) {
            json parsed = json::parse(line);
            if (event.empty() || parsed.value("event", "") == event) lines.push_back(parsed);
        }
        return lines;
    }

    testing::TemporaryDirectory root;
    std::shared_ptr<MCPRouterCore> core;
};

TEST_F(ExecuteToolDeliveryTest, TheResultGoesOutAsTheServerWroteIt) {
    CanonicalMCPServer minimal;
    minimal.name = "Minimal";
    minimal.command = minimalServer;
    makeCore({minimal});
    const std::string message(100000, 'x');
    // The server is defined as "Minimal" but called as "minimal", and the log below carries the
    // lower-case name too.
    auto reply = send(executeLine("call-7", "minimal", "echo", R"({"message":")" + message + "\"}"));
    ASSERT_TRUE(reply && reply->serializedResult);
    const json result = {{"content", json::array({{{"type", "text"}, {"text", message}}})}};
    // Compared as text, so member order and spacing count as well. The "bytes" logged below are
    // the length of the result alone, without the envelope around it.
    EXPECT_EQ(reply->line(), R"({"jsonrpc":"2.0","id":"call-7","result":)" + result.dump() + "}");
    const auto entries = logLines("routed.jsonl");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].at("ok"), true);
    EXPECT_EQ(entries[0].at("bytes"), result.dump().size());
    EXPECT_EQ(entries[0].at("server"), "minimal");
}

TEST_F(ExecuteToolDeliveryTest, AResultWrittenLooselyIsWrittenAgainCompactly) {
    makeCore({testing::fakeServer("notes")});
    // The fake server separates tokens with spaces.
    auto reply = send(executeLine(2, "notes", "echo", R"({"message":"hi"})"));
    ASSERT_TRUE(reply && reply->serializedResult);
    // The logged size is that of this compact text and not of the spaced text the server sent.
    EXPECT_EQ(*reply->serializedResult, R"({"content":[{"text":"hi","type":"text"}],"isError":false})");
    EXPECT_EQ(logLines("routed.jsonl").at(0).at("bytes"), reply->serializedResult->size());
}

TEST_F(ExecuteToolDeliveryTest, OnlyACallThatNeverReachedTheServerIsSentAgain) {
    struct Case {
        const char* description;
        bool killWhileIdle;
        const char* tool;
        std::size_t received; // tools/call messages the servers got, the first echo included
        std::size_t retries;
        std::string text;
        bool freshChild;
    };
    // Both rows end with 2 calls received. In the first, the killed child got the first echo and
    // its successor the repeated one. In the second, one child got the echo and then "exit", and
    // repeating that could run a call twice, so there is no retry.
    const Case cases[] = {
        {"the server exited while idle", true, "echo", 2, 1, "again", true},
        {"the server died on receiving the call", false, "exit", 2, 0, "notes is not running.", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // A new folder for each row, so the pid and record files start out absent. The logs live
        // in root and grow across the rows, which is why the retries are counted as a difference.
        testing::TemporaryDirectory folder;
        const fs::path pids = folder / "pids", record = folder / "record";
        makeCore({testing::fakeServer("notes", {"--pid-file", pids.string(), "--record-file", record.string()})});
        const std::size_t retriesBefore = logLines("router-debug.jsonl", "downstream_retry").size();

        // This first call makes the child start, so its pid can be read afterwards.
        ASSERT_EQ(resultText(execute("echo", {{"message", "first"}})), "first");
        const auto first = testing::waitForPIDs(pids);
        ASSERT_EQ(first.size(), 1u);
        if (row.killWhileIdle) {
            ::kill(first[0], SIGKILL);
            // The next call must find the child already dead, or it could still be delivered. The
            // pid file is removed so that the later read sees only the new child.
            ASSERT_TRUE(testing::allGone(first));
            fs::remove(pids);
        }

        EXPECT_EQ(resultText(execute(row.tool, {{"message", "again"}})), row.text);
        std::size_t received = 0;
        // Both children are given the same record file, so the count covers the old and the new
        // one. Other messages in it are passed over.
        for (const auto& line : testing::fileLines(record))
            if (json::parse(line).value("method", "") == "tools/call") ++received;
        EXPECT_EQ(received, row.received);
        EXPECT_EQ(logLines("router-debug.jsonl", "downstream_retry").size() - retriesBefore, row.retries);
        if (row.freshChild) {
            const auto second = testing::waitForPIDs(pids);
            ASSERT_EQ(second.size(), 1u);
            EXPECT_NE(second[0], first[0]);
        }
        // Ends the children before the row's folder is deleted and the next row makes another
        // core.
        core->shutdown();
    }
}

class ExecuteToolRetryTest : public testing::RouterCoreFixture {};

TEST_F(ExecuteToolRetryTest, ASessionFoundStoppedBeforeTheCallIsReplacedOnce) {
    struct Case {
        const char* description;
        MCPSessionError firstFailure;
        int calls;
        int sessions;
        std::string text; // empty: the retry's result
    };
    // The two errors differ in whether the call may have reached the server. Only the one raised
    // before sending leads to a second session and a second call.
    const Case cases[] = {
        {"stopped before anything was sent", MCPSessionError::notStartedBeforeSending("notes"), 2, 2, ""},
        {"stopped after the call was sent", MCPSessionError::notStarted("notes"), 1, 1, "notes is not running."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        makeCore({server("notes")});
        auto& notes = downstream("notes");
        notes.calls = 0;
        notes.made = 0;
        bool first = true;
        notes.answer = [&](const std::string& tool, const json& arguments) -> json {
            // exchange returns the old value and clears the flag, so the first call of a row
            // throws and a retry gets an answer.
            if (std::exchange(first, false)) throw row.firstFailure;
            return {{"tool", tool}, {"echo", arguments}};
        };
        const auto retriesBefore = debugEvents("downstream_retry").size();

        json result = tool("execute_tool", {{"server", "notes"}, {"tool", "echo"}, {"arguments", {{"n", 1}}}});
        EXPECT_EQ(notes.calls, row.calls);
        EXPECT_EQ(notes.made, row.sessions);
        // One retry for each call beyond the first: 2 calls give 1 event, 1 call gives 0.
        EXPECT_EQ(debugEvents("downstream_retry").size() - retriesBefore, static_cast<std::size_t>(row.calls - 1));
        if (row.text.empty()) {
            EXPECT_EQ(result, (json{{"tool", "echo"}, {"echo", {{"n", 1}}}}));
        } else {
            // The failure comes back as the text of a tool result and not as a protocol error.
            EXPECT_EQ(resultText(result), row.text);
        }
    }
}

} // namespace
} // namespace velmo
