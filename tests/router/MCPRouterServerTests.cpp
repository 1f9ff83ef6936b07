// The router as the process clients start: its reading loop, admission,
// exit statuses and what stops it, driven over its standard streams.
#include "mcp/MCPProcessTree.h"
#include "workspace/CanonicalWorkspaceService.h"

#include "RouterTestSupport.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;
using testing::RouterProcess;

// Runs the real router executable as a child process with a temporary home, writes JSON lines to
// its input and judges it by its output lines, its exit status and the processes left behind. A
// test usually saves a workspace, starts the router, makes it start a fake server through a call,
// and then ends the call, the session or the router. The pid file links these steps: it shows that
// the server has started and names the processes that must be gone at the end. Because it lies in
// the shared home, tests that start a server again remove it first.
class RouterProcessTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;

    fs::path pids() const { return home / "pids"; }

    // A workspace with one fake server that writes its pid.
    void saveFakeServer(bool enabled = true) {
        auto server = testing::fakeServer("notes", {"--pid-file", pids().string()});
        server.enabled = enabled;
        testing::saveWorkspace(home.path(), {server});
    }

    static json toolCall(const json& id, const json& params) {
        return {{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"}, {"params", params}};
    }

    // The default of 30 seconds is longer than the waits in the tests that use it, so such a call
    // can't finish by itself before the test stops it.
    static json sleepCall(const json& id, int seconds = 30) {
        return toolCall(id, testing::executeToolParams("notes", "sleep", {{"seconds", seconds}}));
    }

    // Starts the fake server's child through a call and returns its pid.
    pid_t startChild(RouterProcess& router) {
        // A successful echo proves the session is fully up, not merely that the process exists.
        auto reply = router.call("start", "tools/call", testing::executeToolParams("notes", "echo", {{"message", "hi"}}));
        EXPECT_EQ(testing::resultText(reply.at("result")), "hi");
        auto started = testing::waitForPIDs(pids());
        return started.empty() ? 0 : started.at(0);
    }
};

TEST_F(RouterProcessTest, EndOfInputAtOnceExitsZeroSilently) {
    // The worker and the main program must behave alike here, so both go through the same steps.
    for (const std::string& executable : {testing::workerExecutable, std::string(VELMO_BINARY_DIR "/velmo")}) {
        SCOPED_TRACE(executable);
        RouterProcess router(home.path(), executable);
        router.closeInput();
        auto result = router.waitForExit(10s);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->exitCode, 0);
        // The process has ended, so no line now means that it never wrote one to its output.
        EXPECT_EQ(router.next(1s), std::nullopt);
    }
}

TEST_F(RouterProcessTest, AnUnreadableWorkspaceExitsSeventy) {
    // One malformed server file is enough to make the whole workspace unreadable.
    testing::writeFile(home / ".corvane/servers/broken.json", "{ not json");
    RouterProcess router(home.path());
    auto result = router.waitForExit(10s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitCode, 70);
    std::string error;
    char chunk[4096];
    // The router has already exited, so this collects what it left in the pipe and stops at end of
    // file instead of waiting.
    for (ssize_t got; (got = ::read(router.process().stderrFD(), chunk, sizeof chunk)) > 0;)
        error.append(chunk, static_cast<std::size_t>(got));
    EXPECT_TRUE(error.starts_with("Velmo router: ")) << error;
    EXPECT_TRUE(error.ends_with("\n"));
    // Together with the check on the ending, a single newline means the message is exactly one
    // line. It goes to the error stream, as the output carries only protocol replies.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1);
    EXPECT_EQ(router.next(1s), std::nullopt);
}

// A line that is not a JSON object gets no reply of any kind; a request
// gets its reply with the id exactly as it came, whatever JSON value it is.
TEST_F(RouterProcessTest, EachLineGetsItsExactReplyOrNone) {
    saveFakeServer();
    RouterProcess router(home.path());
    // The brackets balance, so this is valid JSON and depth is the only reason left to drop a line
    // that holds it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    auto call = [](const std::string& tool, const std::string& arguments) {
        return R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":")" + tool + R"(","arguments":)" +
               arguments + "}}";
    };
    auto ping = [](const std::string& id) { return R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":"ping"})"; };
    // Replies are compared as text, so this fixes the member order and the absence of spaces, not
    // just the values.
    auto pong = [](const std::string& id) { return R"({"jsonrpc":"2.0","id":)" + id + R"(,"result":{}})"; };
    // An execute_tool call read without the parser, naming no known server.
    auto plainCall = [](const std::string& id) {
        return R"({"jsonrpc":"2.0","id":)" + id +
               R"(,"method":"tools/call","params":{"name":"execute_tool","arguments":{"server":"none","tool":"t","arguments":{}}}})";
    };
    // Only the start is compared for these calls, since the id is what matters and the result text
    // after it is not.
    auto callResult = [](const std::string& id) { return R"({"jsonrpc":"2.0","id":)" + id + R"(,"result":)"; };
    struct Row {
        const char* description;
        std::string line;
        std::optional<std::string> reply; // the whole line, or what it starts with when `prefix`
        bool prefix = false;
    };
    // The rows first cover input that must stay unanswered, then ids of every JSON kind. Numbers
    // keep their spelling, so 1e2 does not turn into 100.0, while an object id is written anew
    // without spaces: { "a" : [1, 2] } comes back as {"a":[1,2]}.
    const std::vector<Row> rows{
        {"not JSON", "nope", std::nullopt},
        {"an array", "[1]", std::nullopt},
        {"a number", "42", std::nullopt},
        {"a string", "\"text\"", std::nullopt},
        {"null", "null", std::nullopt},
        {"a boolean", "true", std::nullopt},
        {"a cut-off object", R"({"jsonrpc":"2.0","id":1,"method":"ping")", std::nullopt},
        {"an empty line", "", std::nullopt},
        {"a blank line", " \t ", std::nullopt},
        {"a notification", R"({"jsonrpc":"2.0","method":"notifications/progress"})", std::nullopt},
        {"an id nested too deep", ping(deep), std::nullopt},
        {"params nested too deep", R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":)" + deep + "}", std::nullopt},
        {"tool arguments nested too deep",
         call("execute_tool", R"({"server":"notes","tool":"echo","arguments":{"message":)" + deep + "}}"), std::nullopt},
        {"search arguments nested too deep", call("search_tools", R"({"query":)" + deep + "}"), std::nullopt},
        {"an empty object id", ping("{}"), pong("{}")},
        {"an empty array id", ping("[]"), pong("[]")},
        {"a boolean id", ping("true"), pong("true")},
        {"an object id", ping(R"({"a":1})"), pong(R"({"a":1})")},
        {"an object id written loosely", ping(R"({ "a" : [1, 2] })"), pong(R"({"a":[1,2]})")},
        {"an id with an exponent", ping("1e2"), pong("1e2")},
        {"minus zero", ping("-0"), pong("-0")},
        {"a 30-digit id", ping("123456789012345678901234567890"), pong("123456789012345678901234567890")},
        {"a string id", ping(R"("a b")"), pong(R"("a b")")},
        {"an unknown method with an object id", R"({"jsonrpc":"2.0","id":{"a":1},"method":"no/such/method"})",
         R"({"jsonrpc":"2.0","id":{"a":1},"error":{"code":-32601,"message":"Method not supported: no/such/method"}})"},
        {"a plain call with an exponent", plainCall("1e2"), callResult("1e2"), true},
        {"a plain call with minus zero", plainCall("-0"), callResult("-0"), true},
        {"a plain call with a 30-digit id", plainCall("123456789012345678901234567890"),
         callResult("123456789012345678901234567890"), true},
        {"a call with an array id", plainCall("[7]"), callResult("[7]"), true},
    };
    // Numbering the markers keeps a late answer to one row's ping from passing as the answer to
    // another's.
    int turn = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        router.sendLine(row.line);
        if (row.reply) {
            const auto reply = router.nextLine();
            ASSERT_TRUE(reply);
            if (row.prefix)
                EXPECT_TRUE(reply->starts_with(*row.reply)) << *reply;
            else
                EXPECT_EQ(*reply, *row.reply);
        }
        // The next line out answers the ping that follows: nothing came of
        // the row but its own reply.
        const std::string marker = "\"after " + std::to_string(++turn) + "\"";
        router.sendLine(ping(marker));
        EXPECT_EQ(router.nextLine(), pong(marker));
    }
    EXPECT_TRUE(router.process().running());
    // The row with tool arguments nested too deep names "notes", which does exist here. Without a
    // pid file, that line must have been dropped before a session was started for it.
    EXPECT_FALSE(fs::exists(pids())); // nothing reached the server
    router.closeInput();
    EXPECT_EQ(router.waitForExit(10s)->exitCode, 0);
    EXPECT_EQ(router.next(1s), std::nullopt);
}

TEST_F(RouterProcessTest, AServerWhoseToolListNestsTooDeepIsNamedAmongTheUnsearchable) {
    testing::saveWorkspace(home.path(), {testing::fakeServer("deep", {"--deep-schema", "100000"}),
                                         testing::fakeServer("notes")});
    RouterProcess router(home.path());
    // One server's unusable tool list must not spoil the search: the matches from the other server
    // and the reason for the failure arrive in the same reply.
    auto reply = router.call(1, "tools/call", {{"name", "search_tools"}, {"arguments", {{"query", "echo"}}}});
    EXPECT_EQ(testing::resultText(reply.at("result")),
              "Matching tools (server \u00B7 tool):\n- notes \u00B7 echo:   Echoes the message back.\n"
              "Servers that could not be searched:\n"
              "- deep: deep rejected the request: MCP response nests deeper than 512 levels.");
    // The ping shows that the router itself survived the deeply nested answer.
    EXPECT_EQ(router.call(2, "ping").at("result"), json::object());
}

TEST_F(RouterProcessTest, TheSixtyFifthUnfinishedRequestIsRefusedAtOnce) {
    saveFakeServer();
    RouterProcess router(home.path());
    // Waiting calls hold a place just as running ones do, so these 64 fill the router although
    // only a few run at once. None finishes within the test's waits, so no place comes free.
    for (int id = 1; id <= 64; ++id) router.send(sleepCall(id));
    router.send(sleepCall("sixty-five"));
    router.send({{"jsonrpc", "2.0"}, {"method", "tools/list"}}); // no id: dropped without a word
    // An id that is present but null still makes this a request, so unlike the line before it gets
    // the busy reply, with a null id. Even a ping is refused while the router is full.
    router.send({{"jsonrpc", "2.0"}, {"id", nullptr}, {"method", "ping"}});

    const json busy = {{"code", -32000}, {"message", "Router is busy; retry the request."}};
    EXPECT_EQ(router.next(5s), (json{{"jsonrpc", "2.0"}, {"id", "sixty-five"}, {"error", busy}}));
    EXPECT_EQ(router.next(5s), (json{{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", busy}}));
    // The pids are collected before the input closes, while the server is surely still running, so
    // the last check has real processes to look for.
    auto child = testing::waitForPIDs(pids());

    // Stopping cancels the running calls and drops the queued ones: no
    // reply for any of them.
    router.closeInput();
    auto result = router.waitForExit(10s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitCode, 0);
    EXPECT_EQ(router.next(1s), std::nullopt);
    EXPECT_TRUE(testing::allGone(child));
}

TEST_F(RouterProcessTest, ACancelledCallGetsNoReplyAndItsChildIsStopped) {
    saveFakeServer();
    RouterProcess router(home.path());
    router.send(sleepCall(7));
    auto first = testing::waitForPIDs(pids());
    ASSERT_EQ(first.size(), 1u);
    // The pid file appears when the server process starts, which is before the call reaches it.
    // The pause lets the call get there, so that the cancellation meets a running call.
    std::this_thread::sleep_for(200ms);
    // The call was sent with the number 7 and is cancelled with the string "7"; the two must
    // match.
    router.send({{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", "7"}}}});
    EXPECT_TRUE(testing::allGone(first, 1500ms));

    // Without this, the next wait could return at once with the pid of the stopped server.
    fs::remove(pids());
    auto reply = router.call("again", "tools/call", testing::executeToolParams("notes", "echo", {{"message", "new"}}));
    EXPECT_EQ(testing::resultText(reply.at("result")), "new");
    auto second = testing::waitForPIDs(pids());
    ASSERT_EQ(second.size(), 1u);
    // A different pid shows that the cancellation ended the whole session and that the next call
    // started a fresh one.
    EXPECT_NE(second.at(0), first.at(0));
    router.closeInput();
    EXPECT_EQ(router.waitForExit(10s)->exitCode, 0);
    // By now the router has exited, so a late reply to the cancelled call would already be in its
    // output.
    EXPECT_EQ(router.replyTo(7, 1s), std::nullopt);
}

// The reader that took a call keeps reading while the call waits on its
// server: what comes meanwhile is read and answered first.
TEST_F(RouterProcessTest, ARequestSentWhileACallWaitsOnItsServerIsAnsweredFirst) {
    saveFakeServer();
    RouterProcess router(home.path());
    // Two seconds leave ample time for the ping to overtake the call, yet the call still finishes
    // so that its own reply can be checked.
    router.send(sleepCall(7, 2));
    // The ping may go out only after the call has started its server; sent earlier, it would not
    // show that a waiting call leaves the reading free.
    ASSERT_EQ(testing::waitForPIDs(pids()).size(), 1u);
    router.send({{"jsonrpc", "2.0"}, {"id", "meanwhile"}, {"method", "ping"}});
    auto first = router.next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->at("id"), "meanwhile");
    auto second = router.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->at("id"), 7);
    router.closeInput();
    EXPECT_EQ(router.waitForExit(10s)->exitCode, 0);
}

TEST_F(RouterProcessTest, ADisabledServerIsDroppedAtTheNextReload) {
    saveFakeServer();
    RouterProcess router(home.path());
    pid_t child = startChild(router);
    saveFakeServer(false);
    // The router runs on the real clock here, so the test has to sleep through the five seconds,
    // with a tenth to spare.
    std::this_thread::sleep_for(5100ms); // the reload interval
    // Time alone reloads nothing: the list is checked when a message is handled, and this ping is
    // that message.
    router.call("ping", "ping");
    EXPECT_TRUE(testing::allGone({child}));
    auto reply = router.call("after", "tools/call", testing::executeToolParams("notes", "echo"));
    EXPECT_EQ(testing::resultText(reply.at("result")),
              "\u201Cnotes\u201D is not a managed server. Use list_available_servers.");
    router.closeInput();
    EXPECT_EQ(router.waitForExit(10s)->exitCode, 0);
}

TEST_F(RouterProcessTest, AStopSignalMidCallEndsTheRouterWithZeroAndNoChildLeft) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // The home is shared by both rounds, so the pid left by the first must not be taken for
        // the second's server.
        fs::remove(pids());
        saveFakeServer();
        RouterProcess router(home.path());
        router.send(sleepCall(1));
        auto child = testing::waitForPIDs(pids());
        ASSERT_EQ(child.size(), 1u);
        ::kill(router.pid(), signal);
        auto result = router.waitForExit(5s);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->exitCode, 0);
        // No signal in the result means that the router caught the request to stop and exited by
        // itself. Had the default action killed it, the signal would be reported here.
        EXPECT_EQ(result->signal, std::nullopt);
        EXPECT_EQ(router.next(1s), std::nullopt);
        EXPECT_TRUE(testing::allGone(child));
    }
}

// The daemon a server leaves ignores TERM, runs in a session of its own
// and its parent has exited: only the router, its reaper now, and the mark
// of the session it came from still lead to it.
TEST_F(RouterProcessTest, NothingADaemonizingServerStartedOutlivesItsSession) {
    const json cancelCall = {{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", 7}}}};
    const struct {
        const char* description;
        std::function<void(RouterProcess&)> stop;
        // When false, only the session stops, and the test must check that the router still
        // answers and then close its input itself.
        bool routerEnds;
    } cases[] = {
        {"at the end of the router's input", [](RouterProcess& router) { router.closeInput(); }, true},
        {"on SIGTERM", [](RouterProcess& router) { ::kill(router.pid(), SIGTERM); }, true},
        {"when the session stops", [&](RouterProcess& router) { router.send(cancelCall); }, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        fs::remove(pids());
        testing::saveWorkspace(home.path(), {testing::fakeServer("notes", {"--daemon", "--pid-file", pids().string()})});
        RouterProcess router(home.path());
        router.send(sleepCall(7));
        // Two pids are awaited, the server's first and its daemon's second; the lookup of the
        // daemon below relies on that order.
        const auto started = testing::waitForPIDs(pids(), 2);
        ASSERT_EQ(started.size(), 2u) << "the server and its daemon";
        std::this_thread::sleep_for(200ms); // the call has reached the server
        row.stop(router);
        EXPECT_TRUE(testing::allGone(started, 5s));
        if (!row.routerEnds) {
            // A process that has died but has not been waited for keeps its /proc entry. Waiting
            // for the entry to vanish therefore checks that the router collected the daemon, which
            // its death alone would not show.
            const fs::path daemon = "/proc/" + std::to_string(started.at(1));
            EXPECT_TRUE(testing::eventually([&] { return !fs::exists(daemon); })) << "the daemon was reaped";
            EXPECT_TRUE(router.call("after", "ping").contains("result")) << "the router goes on";
            router.closeInput();
        }
        const auto result = router.waitForExit(10s);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->exitCode, 0);
    }
}

// Killed outright, the router gets no chance to stop its sessions: each
// server was started to die with it.
TEST_F(RouterProcessTest, ARouterKilledOutrightTakesItsServersWithIt) {
    auto sleeper = testing::fakeServer("sleeper");
    // This program never answers the MCP handshake, so its session is still starting when the
    // router is killed. Its 60 seconds outlast the waits below, so it can't just run out in time
    // to pass the test.
    sleeper.command = "/bin/sleep";
    sleeper.arguments = {"60"};
    testing::saveWorkspace(home.path(), {sleeper, testing::fakeServer("notes", {"--pid-file", pids().string()})});
    RouterProcess router(home.path());
    const pid_t notes = startChild(router);
    // Sent without waiting for a reply, because none can come while the handshake is unanswered.
    router.send(toolCall(2, testing::executeToolParams("sleeper", "anything")));
    // The plain sleep program writes no pid file, so it has to be found among the router's
    // descendants.
    const pid_t sleep = testing::waitForSleeperBelow(router.pid());
    ASSERT_GT(sleep, 0);
    ::kill(router.pid(), SIGKILL);
    ASSERT_TRUE(router.waitForExit(10s));
    // One pid belongs to a session in use and the other to one still starting; both must go
    // although the router could run no cleanup.
    EXPECT_TRUE(testing::allGone({notes, sleep}, 5s));
}

// A client matches replies by id, perhaps by its very bytes: no number is
// rounded or rewritten, whatever its size or form, and no string re-escaped.
TEST_F(RouterProcessTest, EveryReplyCarriesTheIDAsItsBytesWereSent) {
    // No server is needed: the tool call names one that does not exist and is still answered with
    // its id.
    testing::saveWorkspace(home.path(), {});
    RouterProcess router(home.path());
    // Each id would change if it were parsed and written again: -1.50E+3 could become -1500.0, and
    // the escaped string in the last entry would come back as "x/".
    const std::string ids[] = {"123456789012345678901234567890", "-0", "1e2", "\"x\"", "-1.50E+3", "\"\\u0078\\/\""};
    const std::string requests[] = {
        R"("method":"ping")",
        R"("method":"resources/list")",
        R"("method":"tools/call","params":{"name":"execute_tool","arguments":{"server":"none","tool":"t","arguments":{}}})",
    };
    for (const auto& id : ids) {
        for (const auto& request : requests) {
            SCOPED_TRACE(id + " " + request);
            // The spaces around the id are deliberate. They are not part of it, so "id" : 1e2 ,
            // must return as "id":1e2, with only the value's own bytes kept.
            router.sendLine("{\"jsonrpc\":\"2.0\", \"id\" : " + id + " ," + request + "}");
            const auto line = router.nextLine();
            ASSERT_TRUE(line);
            EXPECT_TRUE(line->starts_with("{\"jsonrpc\":\"2.0\",\"id\":" + id + ",")) << *line;
        }
    }
    router.closeInput();
    EXPECT_EQ(router.waitForExit(10s)->exitCode, 0);
}

TEST_F(RouterProcessTest, AClosedStandardOutputEndsTheRouterWithZero) {
    saveFakeServer();
    RouterProcess router(home.path());
    pid_t child = startChild(router);
    // Our end of its output goes away; the next reply it writes fails.
    int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ::dup2(null, router.process().stdoutFD());
    ::close(null);
    // This ping exists only to make the router write. Its reply can't be read any more, so the
    // test sends it without waiting for an answer.
    router.send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "ping"}});
    auto result = router.waitForExit(5s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitCode, 0);
    // Writing to a pipe without a reader raises SIGPIPE, whose default action kills the process.
    // No signal here shows that the router took the failed write as a reason to stop in order.
    EXPECT_EQ(result->signal, std::nullopt);
    EXPECT_TRUE(testing::allGone({child}));
}

// Starts the router the way a client would, then goes away itself while
// another process keeps the router's input open.
const char* const vanishingParent = R"(
import json, os, subprocess, sys, time
worker, home, output = sys.argv[1:4]
read_end, write_end = os.pipe()
holder = os.fork()
if holder == 0:
    os.close(read_end)
    time.sleep(60)
    os._exit(0)
router = subprocess.Popen([worker, "--router"], stdin=read_end, stdout=open(output, "w"),
                          env=dict(os.environ, HOME=home))
os.write(write_end, (json.dumps({"jsonrpc": "2.0", "id": 1, "method": "tools/call",
    "params": {"name": "execute_tool", "arguments": {"server": "notes", "tool": "echo",
    "arguments": {"message": "hi"}}}}) + "\n").encode())
print(router.pid, holder, flush=True)
sys.stdin.readline()
os._exit(0)
)";

TEST_F(RouterProcessTest, WhenTheParentExitsTheRouterFollowsWithinTwoSeconds) {
    saveFakeServer();
    Subprocess::Options options;
    options.executable = testing::python;
    // The values after the script become its worker, home and output arguments, in that order. The
    // router's output goes to a file because the process that starts it is about to exit.
    options.arguments = {"-c", vanishingParent, testing::workerExecutable, home.path().string(), (home / "out").string()};
    Subprocess parent(options);
    std::string line;
    // Reading one byte at a time stops right after the first line. The parent stays alive waiting
    // for input, so reading until end of file would block.
    for (char c; ::read(parent.stdoutFD(), &c, 1) == 1 && c != '\n';) line += c;
    pid_t routerPID = 0, holderPID = 0;
    std::istringstream(line) >> routerPID >> holderPID;
    ASSERT_GT(routerPID, 0);
    auto child = testing::waitForPIDs(pids());
    ASSERT_EQ(child.size(), 1u);
    // A line in the output file is the reply to the echo call, so the router is serving and its
    // server is up before the parent goes away.
    ASSERT_TRUE(testing::eventually([&] { return !testing::fileLines(home / "out").empty(); }));

    (void)!::write(parent.stdinFD(), "go\n", 3);
    // From here on the parent is gone, but the holder still has the writing end of the router's
    // input. No end of input arrives, so only the parent's exit can make the router stop.
    parent.wait();
    // The extra half second allows for scheduling on top of the two seconds the router is given.
    EXPECT_TRUE(testing::allGone({routerPID}, 2500ms));
    EXPECT_TRUE(testing::allGone(child));
    ::kill(holderPID, SIGKILL);
}

} // namespace
} // namespace velmo
