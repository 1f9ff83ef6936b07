/*
 * Runs MCPDownstreamSession against a fake MCP server, a script started as a child process, and
 * checks what both sides see. A test builds a session with flags that change the server's
 * behaviour, calls start() to launch it and shake hands, sends list and call requests, and ends it
 * with terminate() or by releasing the session. Failures come back as MCPSessionError, which
 * errorOf turns into a value that can be compared. What the server received is read from a record
 * file, and which processes it ran from a file of process ids.
 */
#include "mcp/MCPDownstreamSession.h"
#include "mcp/MCPProcessTree.h"
#include "mcp/MCPSessionError.h"

#include "MCPTestFixtures.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

namespace velmo {
namespace {

using nlohmann::json;
using Kind = MCPSessionError::Kind;

// Time limit for requests that should be answered. Tests that want a timeout pass their own small
// value instead, such as 0.3 or 0.
constexpr double generous = 20.0;

// The environment entries are added to what the child inherits and do not replace it. An empty
// working directory leaves the child in the folder the tests run in.
std::unique_ptr<MCPDownstreamSession> fakeSession(const std::vector<std::string>& flags,
                                                  const std::string& workingDirectory = "",
                                                  std::map<std::string, std::string> environment = {}) {
    return std::make_unique<MCPDownstreamSession>("Fake", testing::python, testing::fakeServerArguments(flags),
                                                  workingDirectory, std::move(environment));
}

// Runs the operation and returns the session error it threw.
template <typename Operation>
std::optional<MCPSessionError> errorOf(Operation operation) {
    try {
        operation();
    } catch (const MCPSessionError& error) {
        return error;
    }
    // An empty optional means the operation finished without a session error. An exception of
    // another type is not caught here and fails the running test.
    return std::nullopt;
}

// Reads the first content item only. Because at() throws on a missing member, a result of another
// shape fails the test instead of passing as empty text.
std::string textOf(const json& result) {
    return result.at("content").at(0).at("text").get<std::string>();
}

// Expects one JSON message per line. A file that cannot be opened gives an empty list, while a
// half-written line makes the parser throw, so callers terminate the session before reading.
std::vector<json> recordedMessages(const std::filesystem::path& file) {
    std::vector<json> messages;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) messages.push_back(json::parse(line));
    return messages;
}

TEST(MCPDownstreamSession, HandshakeListAndCall) {
    testing::TemporaryDirectory folder;
    auto session = fakeSession({"--record-file", (folder / "record").string()});
    session->start();
    auto tools = session->listTools(generous);
    // The seven tools are the fake server's full set; FollowsCursorsToTheLastPage spells out their
    // names and order.
    ASSERT_EQ(tools.size(), 7u);
    EXPECT_EQ(tools.front().at("name"), "echo");
    EXPECT_EQ(textOf(session->callTool("echo", {{"message", "hello"}}, generous)), "hello");
    // A tool's own failure is a result, not an error.
    EXPECT_EQ(session->callTool("fail", json::object(), generous).at("isError"), true);
    session->terminate();

    auto messages = recordedMessages(folder / "record");
    // Stops here if messages are missing, because the checks below index the first four. The call
    // of "fail" comes after those and is not looked at.
    ASSERT_GE(messages.size(), 4u);
    // Compares the whole message, so an extra or missing member fails as well as a wrong value.
    EXPECT_EQ(messages[0], (json{{"jsonrpc", "2.0"},
                                 {"id", 1},
                                 {"method", "initialize"},
                                 {"params",
                                  {{"protocolVersion", "2025-06-18"},
                                   {"capabilities", json::object()},
                                   {"clientInfo", {{"name", "Velmo Router"}, {"version", "1.0"}}}}}}));
    // A notification carries no id and uses none up: initialize has id 1 and the tools/list after
    // it has id 2.
    EXPECT_EQ(messages[1], (json{{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}}));
    EXPECT_EQ(messages[2], (json{{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/list"}, {"params", json::object()}}));
    EXPECT_EQ(messages[3].at("params"), (json{{"name", "echo"}, {"arguments", {{"message", "hello"}}}}));
}

TEST(MCPDownstreamSession, ToleratesWhatServersSayAroundTheirReplies) {
    struct Row {
        const char* description;
        std::vector<std::string> flags;
    };
    const std::vector<Row> rows{
        {"ids echoed as text", {"--string-ids"}},
        {"log line and notification before the first reply", {"--banner"}},
        {"replies to other ids in between", {"--stray-reply"}},
        {"lines ending in CR LF", {"--crlf"}},
    };
    // Each row gets its own server, because a flag holds for the server's whole life. Handshake,
    // listing and call all run under it, so the banner, for instance, has to be skipped while
    // start() still waits for its first reply.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        auto session = fakeSession(row.flags);
        session->start();
        EXPECT_EQ(session->listTools(generous).size(), 7u);
        EXPECT_EQ(textOf(session->callTool("echo", {{"message", "hi"}}, generous)), "hi");
        session->terminate();
    }
}

TEST(MCPDownstreamSession, FirstObjectWithTheAwaitedIDIsTheReply) {
    // The server sends a request of its own that carries our id; it is taken
    // as the reply, and having no result it gives an empty object.
    auto session = fakeSession({"--request-with-awaited-id"});
    session->start();
    // A real echo reply would hold a content member with "hi", so the empty object shows that the
    // server's own request was taken first.
    EXPECT_EQ(session->callTool("echo", {{"message", "hi"}}, generous), json::object());
}

// A reply without "tools" counts as an empty list and one without "result" as an empty object;
// neither throws.
TEST(MCPDownstreamSession, MissingMembersGiveEmptyValues) {
    auto withoutTools = fakeSession({"--no-tools-member"});
    withoutTools->start();
    EXPECT_TRUE(withoutTools->listTools(generous).empty());

    auto withoutResult = fakeSession({"--no-call-result"});
    withoutResult->start();
    EXPECT_EQ(withoutResult->callTool("echo", json::object(), generous), json::object());
}

// With seven tools and pages of three, the pages hold tools 1 to 3, 4 to 6, and 7. That takes
// three requests, and the last reply ends the listing.
TEST(MCPDownstreamSession, FollowsCursorsToTheLastPage) {
    testing::TemporaryDirectory folder;
    auto session = fakeSession({"--page-size", "3", "--record-file", (folder / "record").string()});
    session->start();
    auto tools = session->listTools(generous);
    std::vector<std::string> names;
    for (const auto& tool : tools) names.push_back(tool.at("name"));
    // The order must hold across page borders, so pages are appended as they arrive.
    EXPECT_EQ(names, (std::vector<std::string>{"echo", "env", "cwd", "sleep", "huge", "exit", "fail"}));
    session->terminate();
    std::vector<json> cursors;
    for (const auto& message : recordedMessages(folder / "record"))
        if (message.value("method", "") == "tools/list") cursors.push_back(message.at("params"));
    // The first request has no cursor member at all, not an empty one. The later ones send back
    // the cursors "3" and "6" from the replies before them.
    EXPECT_EQ(cursors, (std::vector<json>{json::object(), {{"cursor", "3"}}, {{"cursor", "6"}}}));
}

// A server that keeps handing out the same cursor would otherwise be asked for the same page again
// and again. Two requests with two tools each give the four expected here; tools are not checked
// for duplicates.
TEST(MCPDownstreamSession, StopsPagingWhenACursorComesBack) {
    auto session = fakeSession({"--page-size", "2", "--repeat-cursor"});
    session->start();
    EXPECT_EQ(session->listTools(generous).size(), 4u); // the first page, and once more before the repeat shows
}

// The program lies in a fresh temporary folder that is named only in the PATH given to the child,
// so finding it proves that the lookup uses the child's environment and not that of the tests.
TEST(MCPDownstreamSession, BareCommandIsFoundOnTheChildsPATH) {
    testing::TemporaryDirectory folder;
    std::filesystem::create_directories(folder / "bin");
    // exec puts the server in the shell's place, so the process the session started is the server
    // itself. "$@" hands on the session's arguments unchanged.
    testing::writeFile(folder / "bin" / "fake-mcp",
                       "#!/bin/sh\nexec " + testing::python + " " + testing::fakeServerScript().string() + " \"$@\"\n");
    // Sets the execute bit, without which the script could not be run by its name.
    std::filesystem::permissions(folder / "bin" / "fake-mcp", std::filesystem::perms::owner_all);
    MCPDownstreamSession session("Fake", "fake-mcp", {"--name", "found"}, "", {{"PATH", (folder / "bin").string() + ":/usr/bin:/bin"}});
    session.start();
    EXPECT_EQ(textOf(session.callTool("env", {{"name", "PATH"}}, generous)), (folder / "bin").string() + ":/usr/bin:/bin");
}

TEST(MCPDownstreamSession, CommandIsNeverTakenAsAnOptionOfEnv) {
    // Taken as env's -S, this would start the fake server and succeed.
    MCPDownstreamSession session("Fake", "-S" + testing::python + " " + testing::fakeServerScript().string(), {}, "",
                                 {});
    auto error = errorOf([&] { session.start(); });
    ASSERT_TRUE(error);
    // The kind is not startFailed as in LaunchFailures: env itself launches, and the failure shows
    // only when it exits without having answered.
    EXPECT_EQ(error->kind(), Kind::notStarted); // env found no such program and exited
}

TEST(MCPDownstreamSession, WorkingFolderAndEnvironment) {
    testing::TemporaryDirectory folder;
    auto session = fakeSession({}, folder.path().string(), {{"VELMO_SAMPLE", "from the server entry"}});
    session->start();
    // The server reports its folder with symbolic links resolved, and the temporary path may
    // contain some, so the expected path is made canonical first.
    EXPECT_EQ(std::filesystem::path(textOf(session->callTool("cwd", json::object(), generous))),
              std::filesystem::canonical(folder.path()));
    // The env tool answers "<unset>" for a variable it does not have, so the HOME check that
    // follows needs HOME to be set where the tests run.
    EXPECT_EQ(textOf(session->callTool("env", {{"name", "VELMO_SAMPLE"}}, generous)), "from the server entry");
    // Everything else is inherited.
    EXPECT_NE(textOf(session->callTool("env", {{"name", "HOME"}}, generous)), "<unset>");

    // No working directory is given here, so the server must report the tests' own current folder.
    auto inheriting = fakeSession({});
    inheriting->start();
    EXPECT_EQ(std::filesystem::path(textOf(inheriting->callTool("cwd", json::object(), generous))),
              std::filesystem::current_path());
}

TEST(MCPDownstreamSession, LaunchFailures) {
    testing::TemporaryDirectory folder;
    struct Row {
        const char* description;
        std::string command;
        std::string workingDirectory;
        std::string sentence;
    };
    // Both rows expect the same system text. With a missing working folder the sentence still
    // names the command and not the folder, so the wording alone does not tell the two causes
    // apart.
    const std::vector<Row> rows{
        {"missing working folder", testing::python, (folder / "gone").string(),
         "Fake could not be started: Could not start " + testing::python + ": No such file or directory."},
        {"missing executable", (folder / "nothing").string(), "",
         "Fake could not be started: Could not start " + (folder / "nothing").string() + ": No such file or directory."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        MCPDownstreamSession session("Fake", row.command, testing::fakeServerArguments({}), row.workingDirectory, {});
        auto error = errorOf([&] { session.start(); });
        ASSERT_TRUE(error);
        // startFailed means that the launch itself did not succeed, in contrast to a server that
        // ran and then went away, which gives notStarted.
        EXPECT_EQ(error->kind(), Kind::startFailed);
        EXPECT_EQ(std::string(error->what()), row.sentence);
    }
}

TEST(MCPDownstreamSession, RefusalsCarryTheServersMessage) {
    struct Row {
        const char* description;
        std::vector<std::string> flags;
        // Empty when start() itself is expected to throw. A std::function made from nullptr tests
        // as false, which the loop uses to skip the call.
        std::function<void(MCPDownstreamSession&)> operation;
        std::string sentence;
    };
    auto listing = [](MCPDownstreamSession& session) { session.listTools(generous); };
    auto unknownTool = [](MCPDownstreamSession& session) { session.callTool("nope", json::object(), generous); };
    // The text after "rejected the request:" is the server's own message. If the error has none,
    // the method name stands in, as in "initialize failed".
    const std::vector<Row> rows{
        {"initialize refused", {"--initialize-error", "bad token"}, nullptr, "Fake rejected the request: bad token"},
        {"initialize refused without message", {"--initialize-error-without-message"}, nullptr,
         "Fake rejected the request: initialize failed"},
        {"tools/list refused", {"--tools-error", "Method not found"}, listing,
         "Fake rejected the request: Method not found"},
        {"tools/call refused", {}, unknownTool, "Fake rejected the request: Unknown tool: nope"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        auto session = fakeSession(row.flags);
        // start() and the operation share one lambda, so an error from either is caught. The
        // sentence then shows which of the two was refused.
        auto error = errorOf([&] {
            session->start();
            if (row.operation) row.operation(*session);
        });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::rejected);
        EXPECT_EQ(std::string(error->what()), row.sentence);
    }
}

TEST(MCPDownstreamSession, RefusedInitializeStopsTheServer) {
    testing::TemporaryDirectory folder;
    auto session = fakeSession({"--initialize-error", "no", "--pid-file", (folder / "pids").string()});
    EXPECT_TRUE(errorOf([&] { session->start(); }));
    // The file of ids outlives the server, so it can still be read after the refused start() has
    // stopped the process.
    EXPECT_TRUE(testing::allGone(testing::waitForPIDs(folder / "pids", 1)));
    // A refused handshake ends the session for good. Another start() reports cancelled, just as it
    // does after terminate(), and does not try a new launch.
    EXPECT_EQ(errorOf([&] { session->start(); })->kind(), Kind::cancelled);
}

TEST(MCPDownstreamSession, ServerExitingDuringACall) {
    auto session = fakeSession({});
    session->start();
    // The "exit" tool makes the server quit instead of answering. The waiting call must notice
    // this and fail as not running, well before its time limit.
    auto error = errorOf([&] { session->callTool("exit", json::object(), generous); });
    ASSERT_TRUE(error);
    EXPECT_EQ(std::string(error->what()), "Fake is not running.");
    // The session does not start the server again by itself, so the next request fails with the
    // same kind.
    EXPECT_EQ(errorOf([&] { session->listTools(generous); })->kind(), Kind::notStarted);
}

TEST(MCPDownstreamSession, ReplyLineOverTheLimitIsARefusal) {
    auto session = fakeSession({});
    session->start();
    auto error = errorOf([&] {
        // Asks for one byte more than the limit, so the text alone is too long even before the
        // JSON around it is counted. The limit is 32 * 1024 * 1024 = 33554432 bytes.
        session->callTool("huge", {{"bytes", MCPDownstreamSession::maximumLineBytes + 1}}, generous);
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(std::string(error->what()), "Fake rejected the request: MCP response exceeded the 33554432-byte line limit.");
}

// Depth is counted from the outermost object of the response. The deepest reply accepted below has
// 510 arrays inside the result object inside the response, so 510 + 2 = 512 levels, exactly the
// bound.
TEST(MCPDownstreamSession, AReplyNestedTooDeepIsARefusal) {
    auto session = fakeSession({"--deep-schema", "100000"});
    session->start();
    // callToolRaw takes its arguments as JSON text and returns the result as text, so the bound
    // has to hold on that path as well as on the one that builds values. Both requests use the
    // same session, which shows that a refusal does not end it.
    const std::vector<std::pair<const char*, std::function<void()>>> requests{
        {"a tool list", [&] { session->listTools(generous); }},
        {"a result relayed as text", [&] { session->callToolRaw("deep", R"({"levels":100000})", generous); }},
    };
    for (const auto& [what, request] : requests) {
        SCOPED_TRACE(what);
        auto error = errorOf(request);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), Kind::rejected);
        EXPECT_EQ(std::string(error->what()), "Fake rejected the request: MCP response nests deeper than 512 levels.");
    }
    // The server is still there for what it can answer, nesting at the bound included.
    EXPECT_EQ(session->callToolRaw("deep", R"({"levels":510})", generous),
              R"({"content":)" + std::string(510, '[') + std::string(510, ']') + "}");
    EXPECT_EQ(textOf(session->callTool("echo", {{"message", "still here"}}, generous)), "still here");
}

TEST(MCPDownstreamSession, Timeouts) {
    testing::TemporaryDirectory folder;
    auto session = fakeSession({"--record-file", (folder / "record").string()});
    session->start();
    // The tool sleeps for 30 seconds against a limit of 0.3, so the timeout is sure to come first.
    auto slow = errorOf([&] { session->callTool("sleep", {{"seconds", 30}}, 0.3); });
    ASSERT_TRUE(slow);
    EXPECT_EQ(std::string(slow->what()), "Fake did not answer tools/call before the timeout.");

    // A limit of zero fails before anything is sent.
    auto immediate = errorOf([&] { session->callTool("echo", {{"message", "never"}}, 0); });
    ASSERT_TRUE(immediate);
    EXPECT_EQ(immediate->kind(), Kind::timedOut);
    session->terminate();
    // The word "never" occurs only in the arguments of the call with the zero limit, so finding it
    // in a recorded message would mean that the call went out.
    for (const auto& message : recordedMessages(folder / "record"))
        EXPECT_EQ(message.dump().find("never"), std::string::npos) << "the call was sent: " << message.dump();
}

TEST(MCPDownstreamSession, SecondStartSendsNoSecondInitialize) {
    testing::TemporaryDirectory folder;
    auto session = fakeSession({"--record-file", (folder / "record").string()});
    session->start();
    // Starting a running session is allowed and has no effect: it neither throws nor repeats the
    // handshake, and the listing after it still works.
    session->start();
    EXPECT_EQ(session->listTools(generous).size(), 7u);
    session->terminate();
    int initializes = 0;
    for (const auto& message : recordedMessages(folder / "record"))
        initializes += message.value("method", "") == "initialize";
    EXPECT_EQ(initializes, 1);
}

TEST(MCPDownstreamSession, CancellingAWaitingCallEndsTheSession) {
    testing::TemporaryDirectory folder;
    auto session = fakeSession({"--pid-file", (folder / "pids").string()});
    session->start();
    // Written by the caller thread and read here only after join(), so no lock is needed.
    std::optional<MCPSessionError> callError;
    // The sleep of 60 and the limit of 120 are both far longer than the test should take, so only
    // the cancellation can end this call early.
    std::thread caller([&] { callError = errorOf([&] { session->callTool("sleep", {{"seconds", 60}}, 120); }); });
    auto pids = testing::waitForPIDs(folder / "pids", 1);
    // The ids may be written before the call is sent. The pause gives the other thread time to
    // send it and start waiting, so that there is a request to cancel.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    session->cancelCurrentRequest();
    caller.join();
    ASSERT_TRUE(callError);
    // The waiting call sees its server disappear and reports notStarted. Only a later start()
    // reports cancelled, as checked below.
    EXPECT_EQ(callError->kind(), Kind::notStarted);
    EXPECT_TRUE(testing::allGone(pids));
    auto restart = errorOf([&] { session->start(); });
    ASSERT_TRUE(restart);
    EXPECT_EQ(std::string(restart->what()), "Health check for Fake was cancelled.");
}

TEST(MCPDownstreamSession, TerminateStopsTheWholeTree) {
    struct Row {
        const char* description;
        std::vector<std::string> flags;
        // Number of ids expected in the file: the server's own, plus one if it starts a
        // grandchild.
        std::size_t processes;
    };
    // A process that ignores TERM goes away only through KILL, which cannot be ignored. A
    // grandchild in a session of its own is also outside the server's process group, so a signal
    // to that group does not reach it and it has to be found another way.
    const std::vector<Row> rows{
        {"server ignoring TERM", {"--ignore-term"}, 1},
        {"grandchild ignoring TERM in the server's group", {"--grandchild", "same-group"}, 2},
        {"grandchild ignoring TERM in a session of its own", {"--grandchild", "own-session"}, 2},
        {"both ignoring TERM, grandchild detached", {"--ignore-term", "--grandchild", "own-session"}, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        testing::TemporaryDirectory folder;
        auto flags = row.flags;
        flags.insert(flags.end(), {"--pid-file", (folder / "pids").string()});
        auto session = fakeSession(flags);
        session->start();
        auto pids = testing::waitForPIDs(folder / "pids", row.processes);
        // Makes sure that every expected process was running before terminate(), so that the check
        // afterwards covers all of them.
        ASSERT_EQ(pids.size(), row.processes);
        session->terminate();
        EXPECT_TRUE(testing::allGone(pids));
    }
}

TEST(MCPDownstreamSession, TerminateBeforeStart) {
    auto session = fakeSession({});
    // Terminating is final even when nothing has run yet: a later start() is refused as cancelled
    // and launches no server, and requests find none running.
    session->terminate();
    auto error = errorOf([&] { session->start(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), Kind::cancelled);
    EXPECT_EQ(errorOf([&] { session->listTools(generous); })->kind(), Kind::notStarted);
}

TEST(MCPDownstreamSession, ReleasingASessionStopsItsServer) {
    testing::TemporaryDirectory folder;
    // Declared outside the inner block, because the ids are needed after the session is gone.
    std::vector<pid_t> pids;
    {
        auto session = fakeSession({"--grandchild", "own-session", "--pid-file", (folder / "pids").string()});
        session->start();
        pids = testing::waitForPIDs(folder / "pids", 2);
    }
    // By now the session's destructor has run at the end of the block, without any call of
    // terminate(). The count shows that the server and its detached grandchild had both been up.
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_TRUE(testing::allGone(pids));
}

} // namespace
} // namespace velmo
