// The three router tools: their texts, the search, execute_tool's lookup,
// refusals and retry rule, and what each call leaves in the logs.
#include "mcp/MCPSessionError.h"
#include "router/MCPRouterMessage.h"
#include "router/RouterText.h"

#include "RouterCoreFixture.h"

namespace velmo {
namespace {

using nlohmann::json;
using testing::RouterCoreFixture;
using testing::resultText;

// Checks the router's own tools by comparing exact texts, result JSON and log entries. A test
// describes servers, builds the core with makeCore, then scripts each server through downstream:
// its tools, its answers and what happens when it starts. Calls go in through tool, toolText or
// execute. The counters on downstream then show how often a session was made, started, listed,
// called or terminated, which is how the tests prove that work was avoided or not repeated. The
// routed and debug logs are read back from the fixture.
json toolObject(const std::string& name, const std::string& description) {
    return {{"name", name}, {"description", description}, {"inputSchema", {{"type", "object"}}}};
}

class RouterToolsTest : public RouterCoreFixture {
protected:
    // The called tool's arguments are nested inside those of execute_tool, so an empty object is
    // still sent when a test gives none.
    json execute(const std::string& server, const std::string& toolName, const json& arguments = json::object()) {
        return tool("execute_tool", {{"server", server}, {"tool", toolName}, {"arguments", arguments}});
    }
};

TEST_F(RouterToolsTest, ListAvailableServersCountsCachedToolsWithoutStartingAnything) {
    auto notes = server("notes");
    // Differs in case from the tool delete, yet must disable it: three tools are listed and the
    // count below is 2.
    notes.disabledTools = {"Delete"};
    makeCore({notes, server("files")});
    downstream("notes").tools = {toolObject("read", "Reads."), toolObject("write", "Writes."),
                                 toolObject("delete", "Deletes.")};

    EXPECT_EQ(toolText("list_available_servers"),
              "Managed servers reachable through this router:\n"
              "- notes (tools not loaded yet)\n"
              "- files (tools not loaded yet)");
    // No session was made, so the text came from the configuration and the empty cache alone.
    EXPECT_EQ(downstream("notes").made, 0);

    // A search loads the tools of both servers. Afterwards files reads 0 tools, which is distinct
    // from not loaded yet.
    toolText("search_tools", {{"query", "read"}});
    EXPECT_EQ(toolText("list_available_servers"),
              "Managed servers reachable through this router:\n- notes (2 tools)\n- files (0 tools)");
}

TEST_F(RouterToolsTest, ListAvailableServersWithNothingEnabled) {
    // The workspace does contain a server, but one that is turned off counts as none.
    auto off = server("off");
    off.enabled = false;
    makeCore({off});
    json result = tool("list_available_servers");
    // The whole result is compared, so an added or missing field fails too. Having no servers is
    // not an error.
    EXPECT_EQ(result, (json{{"content", json::array({{{"type", "text"},
                                                      {"text", "No managed stdio servers are enabled in the local workspace."}}})},
                            {"isError", false}}));
}

TEST_F(RouterToolsTest, SearchMatchesEveryTermAcrossNameAndDescription) {
    makeCore({server("files")});
    // The first description begins with a blank line and has a second line of text; the search
    // shows just the line between. The last entry matches by description but has a number for a
    // name, so it must be left out of every result.
    downstream("files").tools = {
        toolObject("read_file", "\nReturns a GitHub file.\nMore text."),
        toolObject("read_dir", "Lists a folder."),
        toolObject("file_info", ""),
        {{"name", 42}, {"description", "read github file"}},
    };
    struct Case {
        const char* query;
        std::string text;
    };
    // Terms ignore case and each must be found in the name or the description. READ_File, GitHub
    // gives read_file alone, its name meeting one term and its description the other. A query of
    // nothing but separators has no terms and so matches every valid tool. The text for no match
    // repeats the query in the caller's own letter case.
    const Case cases[] = {
        {"READ_File, GitHub", "Matching tools (server \u00B7 tool):\n- files \u00B7 read_file: Returns a GitHub file."},
        {"file", "Matching tools (server \u00B7 tool):\n- files \u00B7 read_file: Returns a GitHub file.\n"
                 "- files \u00B7 file_info: "},
        {"  ,;", "Matching tools (server \u00B7 tool):\n- files \u00B7 read_file: Returns a GitHub file.\n"
                 "- files \u00B7 read_dir: Lists a folder.\n- files \u00B7 file_info: "},
        {"Nothing Here", "No tools matched \u201CNothing Here\u201D."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.query);
        EXPECT_EQ(toolText("search_tools", {{"query", row.query}}), row.text);
    }
    EXPECT_EQ(downstream("files").listings, 1); // later searches come from memory
}

TEST_F(RouterToolsTest, SearchShowsFiftyMatchesAndCountsTheRest) {
    makeCore({server("alpha"), server("beta")});
    // Gives 30 matches on alpha and 27 on beta, 57 in all, through the word thing in each
    // description.
    for (int index = 0; index < 30; ++index) {
        downstream("alpha").tools.push_back(toolObject("tool" + std::to_string(index), "Does thing " + std::to_string(index)));
        if (index < 27) downstream("beta").tools.push_back(toolObject("other" + std::to_string(index), "Also a thing"));
    }
    const auto lines = RouterText::lines(toolText("search_tools", {{"query", "THING"}}));
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines.front(), "Matching tools (server \u00B7 tool):");
    EXPECT_EQ(lines.at(1), "- alpha \u00B7 tool0: Does thing 0");
    EXPECT_EQ(lines.at(31), "- beta \u00B7 other0: Also a thing");
    EXPECT_EQ(lines.at(50), "- beta \u00B7 other19: Also a thing");
    EXPECT_EQ(lines.back(), "\u2026and 7 more. Narrow the query.");
}

TEST_F(RouterToolsTest, SearchNamesTheServersItCouldNotReach) {
    makeCore({server("broken"), server("files")});
    // Fails every start, so this server can never list its tools.
    downstream("broken").onStart = [] { throw MCPSessionError::startFailed("broken", "No such file or directory"); };
    downstream("files").tools = {toolObject("read", "Reads.")};

    // The failure is reported even when nothing matches, so that an empty answer is not taken for
    // a complete search. The server's name appears twice because the error's own text contains it.
    EXPECT_EQ(toolText("search_tools", {{"query", "zzz"}}),
              "No tools matched \u201Czzz\u201D.\nServers that could not be searched:\n"
              "- broken: broken could not be started: No such file or directory");
    json result = tool("search_tools", {{"query", "read"}});
    // One unreachable server does not turn the search into an error while the others can still
    // answer.
    EXPECT_EQ(result.at("isError"), false);
    EXPECT_EQ(resultText(result), "Matching tools (server \u00B7 tool):\n- files \u00B7 read: Reads.\n"
                                  "Servers that could not be searched:\n"
                                  "- broken: broken could not be started: No such file or directory");
    // Failures are not cached: each search tries the server again.
    EXPECT_EQ(downstream("broken").starts, 2);
}

TEST_F(RouterToolsTest, SearchCachesTheFullSchemaListButHidesDisabledTools) {
    auto notes = server("Team Notes");
    notes.disabledTools = {"WRITE"};
    makeCore({notes});
    downstream("Team Notes").tools = {toolObject("read", "Reads."), toolObject("write", "Writes.")};

    EXPECT_EQ(toolText("search_tools", {{"query", ""}}),
              "Matching tools (server \u00B7 tool):\n- Team Notes \u00B7 read: Reads.");
    // The file name comes from the server's name in lower case with a hyphen for the space: Team
    // Notes becomes team-notes.
    const auto cached = testing::readFile(root / "cache/tools/team-notes.json");
    // The cached list still contains write, so disabled tools are filtered out when results are
    // shown, not when the list is stored.
    EXPECT_EQ(json::parse(cached), json(downstream("Team Notes").tools));
    // Compared as text as well, which fixes the compact form without indentation.
    EXPECT_EQ(cached, json(downstream("Team Notes").tools).dump());
}

TEST_F(RouterToolsTest, ExecuteToolFindsTheServerIgnoringCaseAndReturnsTheResultUnchanged) {
    makeCore({server("notes")});
    // Has a field besides content, and text outside ASCII, so that a router which rebuilt or
    // re-encoded the result would be noticed.
    const json downstreamResult = {{"content", json::array({{{"type", "text"}, {"text", "héllo"}}})},
                                   {"structuredContent", {{"n", 1}}}};
    downstream("notes").answer = [&](const std::string&, const json&) { return downstreamResult; };

    EXPECT_EQ(execute("NOTES", "echo", {{"secret", "do-not-log"}}), downstreamResult);
    auto entry = routedLog().at(0);
    EXPECT_EQ(entry.at("action"), "execute_tool");
    // The log keeps the name as the caller spelt it, not the configured notes.
    EXPECT_EQ(entry.at("server"), "NOTES");
    EXPECT_EQ(entry.at("tool"), "echo");
    EXPECT_EQ(entry.at("ok"), true);
    // The size is that of the compact JSON in bytes, so é counts as two.
    EXPECT_EQ(entry.at("bytes"), downstreamResult.dump().size());
    EXPECT_TRUE(entry.at("ms").is_number_integer());
    // Neither the arguments nor the text of the result may reach the log.
    EXPECT_EQ(testing::readFile(root / "activity/routed.jsonl").find("do-not-log"), std::string::npos);
    EXPECT_EQ(testing::readFile(root / "activity/routed.jsonl").find("héllo"), std::string::npos);

    // The line written for the reply carries the result serialised once.
    auto reply = core->reply({{"jsonrpc", "2.0"}, {"id", "line"}, {"method", "tools/call"},
                              {"params", testing::executeToolParams("notes", "echo")}});
    ASSERT_TRUE(reply && reply->serializedResult);
    EXPECT_EQ(json::parse(reply->line()), (json{{"jsonrpc", "2.0"}, {"id", "line"}, {"result", downstreamResult}}));

    auto completed = debugEvents("tool_call_completed");
    // One event for execute and one for the direct core->reply call.
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_EQ(completed.at(0).at("server"), "NOTES");
    EXPECT_EQ(completed.at(0).at("outcome"), "succeeded");
    EXPECT_EQ(completed.at(0).size(), 6u); // at, event, server, tool, outcome, milliseconds
}

// The router writes a reply before it logs the call, so the client never
// waits for the log: the call's line is written when the reply's record runs.
TEST_F(RouterToolsTest, AReplyCanBeWrittenBeforeItsCallIsLogged) {
    makeCore({server("notes")});
    const MCPRouterMessage message{
        {{"jsonrpc", "2.0"}, {"id", 7}, {"method", "tools/call"}, {"params", testing::executeToolParams("notes", "echo")}},
        std::nullopt, std::nullopt};
    // In the test above core->reply has already logged when it returns; here the logging is handed
    // back as record, and the caller must run it or the call leaves no line.
    auto reply = core->replyRecordingLater(message);
    ASSERT_TRUE(reply && reply->record);
    EXPECT_TRUE(routedLog().empty());
    reply->record();
    ASSERT_EQ(routedLog().size(), 1u);
    EXPECT_EQ(routedLog().front().at("action"), "execute_tool");
}

TEST_F(RouterToolsTest, ExecuteToolRefusals) {
    auto notes = server("notes");
    // The configured name, the requested name and the refusal differ in case on purpose: matching
    // ignores case, but the text repeats what the caller sent.
    notes.disabledTools = {"Delete_All"};
    makeCore({notes});
    struct Case {
        const char* description;
        std::string server;
        std::string tool;
        std::string text;
    };
    const Case cases[] = {
        {"no such server", "nope", "echo", "\u201Cnope\u201D is not a managed server. Use list_available_servers."},
        {"missing server argument", "", "echo", "\u201C\u201D is not a managed server. Use list_available_servers."},
        {"disabled tool in other letter case", "notes", "DELETE_all",
         "notes rejected the request: the tool \u201CDELETE_all\u201D is disabled in Velmo"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        json result = execute(row.server, row.tool);
        EXPECT_EQ(result.at("isError"), true);
        EXPECT_EQ(resultText(result), row.text);
        auto entry = routedLog().back();
        EXPECT_EQ(entry.at("ok"), false);
        // Even a name that matches no server is logged as given.
        EXPECT_EQ(entry.at("server"), row.server);
        // A refused call has no downstream result to measure, so the field is left out instead of
        // being 0.
        EXPECT_FALSE(entry.contains("bytes"));
    }
    // Every refusal was decided before a session was made.
    EXPECT_EQ(downstream("notes").made, 0);
    EXPECT_EQ(debugEvents("tool_call_completed").back().at("outcome"), "failed");
}

TEST_F(RouterToolsTest, ExecuteToolRetriesOnlyARequestThatNeverReachedTheServer) {
    makeCore({server("notes")});
    struct Case {
        const char* description;
        std::function<json(const std::string&, const json&)> answer;
        std::function<void()> onStart;
        int calls;
        int retries;
        std::string text;
    };
    // Used by the last row's onStart, which holds it by reference. With 1 the first start throws
    // and leaves 0; the second finds 0 and succeeds, so the request reaches the server once after
    // one retry.
    int startsLeftToFail = 0;
    // An empty text marks a row that must succeed. The third row throws notStarted from answer,
    // when the request has already been handed over, so it must not be retried although that error
    // speaks of a server that is not running. Repeating such a call could carry out its effect
    // twice.
    const Case cases[] = {
        {"the server rejects the call", [](auto&, auto&) -> json { throw MCPSessionError::rejected("notes", "bad input"); },
         nullptr, 1, 0, "notes rejected the request: bad input"},
        {"the call times out", [](auto&, auto&) -> json { throw MCPSessionError::timedOut("notes", "tools/call"); },
         nullptr, 1, 0, "notes did not answer tools/call before the timeout."},
        {"the server dies while answering", [](auto&, auto&) -> json { throw MCPSessionError::notStarted("notes"); },
         nullptr, 1, 0, "notes is not running."},
        {"the first start fails", nullptr,
         [&] {
             if (startsLeftToFail-- > 0) throw MCPSessionError::startFailed("notes", "exited");
         },
         1, 1, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // A new core for each row keeps a session left by one row from serving the next.
        makeCore({server("notes")});
        auto& notes = downstream("notes");
        // Set back so that the expected number covers this row's call alone.
        notes.calls = 0;
        notes.answer = row.answer;
        notes.onStart = row.onStart;
        startsLeftToFail = 1;
        // The debug log grows across rows, so the difference is compared and not the total.
        const auto retriesBefore = debugEvents("downstream_retry").size();

        json result = execute("notes", "echo");
        EXPECT_EQ(notes.calls, row.calls);
        EXPECT_EQ(debugEvents("downstream_retry").size() - retriesBefore, static_cast<std::size_t>(row.retries));
        if (row.text.empty()) EXPECT_EQ(result.at("tool"), "echo");
        else EXPECT_EQ(resultText(result), row.text);
    }
}

TEST_F(RouterToolsTest, ASessionThatTimedOutIsNotUsedAgain) {
    makeCore({server("notes")});
    bool first = true;
    downstream("notes").answer = [&](const std::string& name, const json&) -> json {
        // exchange returns the old value and stores false, so the first call times out and later
        // ones are answered.
        if (std::exchange(first, false)) throw MCPSessionError::timedOut("notes", "tools/call");
        return {{"tool", name}};
    };
    execute("notes", "slow");
    EXPECT_EQ(execute("notes", "echo").at("tool"), "echo");
    // Two sessions made and one terminated: the timed-out session was ended, and the second call
    // got a new one that is still open.
    EXPECT_EQ(downstream("notes").made, 2);
    EXPECT_EQ(downstream("notes").terminations, 1);
}

TEST_F(RouterToolsTest, TheLogRecordsSizesOfTextResultsAndNoQuery) {
    makeCore({server("notes")});
    const std::string text = toolText("search_tools", {{"query", "private words"}});
    auto entry = routedLog().back();
    EXPECT_EQ(entry.at("action"), "search_tools");
    EXPECT_EQ(entry.at("ok"), true);
    // For the router's own text results the size is that of the text itself, unlike execute_tool,
    // where it is that of the serialised result.
    EXPECT_EQ(entry.at("bytes"), text.size());
    EXPECT_FALSE(entry.contains("server"));
    EXPECT_FALSE(entry.contains("tool"));
    EXPECT_EQ(testing::readFile(root / "activity/routed.jsonl").find("private"), std::string::npos);
    // The debug event belongs to calls passed on to a server, so a search leaves none.
    EXPECT_TRUE(debugEvents("tool_call_completed").empty());
}

} // namespace
} // namespace velmo
