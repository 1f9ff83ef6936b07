// The router's server set: what it may reach, the reload of a changed
// list, one lane per folded name, failed starts and the idle reap.
#include "mcp/MCPSessionError.h"

#include "RouterCoreFixture.h"

#include <thread>

namespace velmo {
namespace {

using nlohmann::json;
using testing::RouterCoreFixture;
using testing::resultText;

// Builds a router core in the test process, with a clock that moves only when told and fake
// downstream servers that count the sessions made, started and terminated. Each test calls
// makeCore first, sends messages through the fixture, then reads the outcome from the routable
// names, those counters and the debug events. In the reload tests onDisk stands for the saved
// list: editing it changes nothing until the clock has moved far enough and another message is
// handled.
class RouterServerSetTest : public RouterCoreFixture {
protected:
    json execute(const std::string& server, const std::string& toolName = "echo") {
        return tool("execute_tool", {{"server", server}, {"tool", toolName}});
    }

    std::vector<std::string> routableNames() const {
        std::vector<std::string> names;
        for (const auto& definition : core->routableServers()) names.push_back(definition.name);
        return names;
    }
};

TEST_F(RouterServerSetTest, RoutesEveryEnabledServerButTheRouterEntry) {
    auto disabled = server("disabled");
    disabled.enabled = false;
    auto routerEntry = server("velmo-router");
    routerEntry.arguments = {"velmo-router", "--router"};
    auto lookalike = server("lookalike");
    // Only an argument that is exactly "--router" marks the router's own entry. A value after an
    // equals sign or another letter case does not, so this server stays routable.
    lookalike.arguments = {"lookalike", "--router=yes", "--ROUTER"};
    auto remote = server("remote");
    remote.transport = "streamable-http";
    remote.url = "https://example.invalid/mcp";
    makeCore({server("alpha"), disabled, routerEntry, lookalike, remote});

    EXPECT_EQ(routableNames(), (std::vector<std::string>{"alpha", "lookalike", "remote"}));
    EXPECT_EQ(resultText(execute("velmo-router")),
              "\u201Cvelmo-router\u201D is not a managed server. Use list_available_servers.");
}

TEST_F(RouterServerSetTest, ReloadDropsADisabledServerAtTheFirstMessageFiveSecondsLater) {
    onDisk = {server("notes"), server("files")};
    makeCore(onDisk, true);
    // Searching has to ask every server for its tools, so this starts both sessions without a
    // call. That gives "notes" something to terminate later and "files" a known tool count.
    toolText("search_tools", {{"query", ""}});
    ASSERT_EQ(downstream("notes").starts, 1);
    const int loadsAfterFirstCheck = loads;

    onDisk.at(0).enabled = false;
    // At 4.9 seconds the list is not even loaded, so the edit stays unseen. Another 0.1 makes
    // exactly 5.0, which is already enough.
    advanceClock(4.9);
    request(2, "ping");
    EXPECT_EQ(loads, loadsAfterFirstCheck);
    EXPECT_EQ(routableNames(), (std::vector<std::string>{"notes", "files"}));

    advanceClock(0.1);
    request(3, "ping");
    EXPECT_EQ(loads, loadsAfterFirstCheck + 1);
    EXPECT_EQ(routableNames(), (std::vector<std::string>{"files"}));
    EXPECT_EQ(downstream("notes").terminations, 1);
    EXPECT_EQ(downstream("files").terminations, 0);
    auto events = debugEvents("workspace_reloaded");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.at(0).at("changed_servers"), "1");
    EXPECT_EQ(toolText("list_available_servers"),
              "Managed servers reachable through this router:\n- files (" +
                  std::to_string(downstream("files").tools.size()) + " tools)");
}

TEST_F(RouterServerSetTest, AChangedDefinitionStartsANewSessionWithIt) {
    onDisk = {server("notes")};
    makeCore(onDisk, true);
    execute("notes");
    // Name and command stay the same here; a different environment alone must retire the running
    // session.
    onDisk.at(0).environment["API_MODE"] = "strict";
    advanceClock(5);
    execute("notes");

    EXPECT_EQ(downstream("notes").made, 2);
    EXPECT_EQ(downstream("notes").terminations, 1);
    EXPECT_EQ(core->routableServers().at(0).environment.at("API_MODE"), "strict");
}

TEST_F(RouterServerSetTest, ARenameCountsAsTwoChangesAndAFailedLoadAsNone) {
    onDisk = {server("notes")};
    makeCore(onDisk, true);
    request(1, "ping");

    loaderFails = true;
    // The load at 6 seconds fails and keeps the old list, yet it restarts the five-second wait. A
    // ping 4 seconds later is too early, and one more second makes the next check due.
    advanceClock(6);
    request(2, "ping");
    EXPECT_TRUE(debugEvents("workspace_reloaded").empty());
    EXPECT_EQ(routableNames(), (std::vector<std::string>{"notes"}));

    loaderFails = false;
    onDisk.at(0).name = "journal";
    advanceClock(4);
    request(3, "ping");
    EXPECT_EQ(routableNames(), (std::vector<std::string>{"notes"})); // the failed check counted
    advanceClock(1);
    request(4, "ping");
    EXPECT_EQ(routableNames(), (std::vector<std::string>{"journal"}));
    // The old name disappearing and the new one appearing are counted separately, hence 2 for one
    // renamed server.
    EXPECT_EQ(debugEvents("workspace_reloaded").at(0).at("changed_servers"), "2");
}

TEST_F(RouterServerSetTest, NamesThatFoldAlikeShareOneLaneOwnedByTheLastDefinition) {
    // Case and accent are both folded away, so the two names give one key and the later definition
    // takes it.
    makeCore({server("Café"), server("cafe")});
    EXPECT_EQ(toolText("list_available_servers"),
              "Managed servers reachable through this router:\n- cafe (tools not loaded yet)");

    // Whichever spelling the client uses, the definition that owns the
    // key runs the call: no session of one serves the other.
    execute("Café");
    execute("CAFE");
    EXPECT_EQ(downstream("Café").made, 0);
    EXPECT_EQ(downstream("cafe").made, 1);
    EXPECT_EQ(downstream("cafe").calls, 2);
}

TEST_F(RouterServerSetTest, AFailedStartLeavesNoSessionBehind) {
    makeCore({server("notes")});
    // One call tries the start twice, so the first execute uses up both failures and terminates
    // two sessions. The second execute then makes the third session, which works.
    std::atomic<int> failuresLeft{2};
    downstream("notes").onStart = [&] {
        if (failuresLeft-- > 0) throw MCPSessionError::startFailed("notes", "exited with status 1");
    };
    EXPECT_EQ(resultText(execute("notes")), "notes could not be started: exited with status 1");
    EXPECT_EQ(downstream("notes").terminations, 2);

    EXPECT_EQ(execute("notes").at("tool"), "echo");
    EXPECT_EQ(downstream("notes").made, 3);
}

TEST_F(RouterServerSetTest, IdleSessionsCloseAfterSixHundredSecondsButTheirLanesStay) {
    makeCore({server("notes")});
    execute("notes");
    // The limit is inclusive: 599 idle seconds keep the session, 600 close it.
    advanceClock(599);
    core->reapIdleSessions();
    EXPECT_EQ(downstream("notes").terminations, 0);
    EXPECT_TRUE(debugEvents("idle_sessions_reaped").empty());

    advanceClock(1);
    core->reapIdleSessions();
    EXPECT_EQ(downstream("notes").terminations, 1);
    auto events = debugEvents("idle_sessions_reaped");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.at(0).at("count"), "1");

    // Nothing left to close; the next call starts a new session.
    core->reapIdleSessions();
    // A reap that closes nothing records no event, so the count stays at 1.
    EXPECT_EQ(debugEvents("idle_sessions_reaped").size(), 1u);
    execute("notes");
    EXPECT_EQ(downstream("notes").made, 2);
}

TEST_F(RouterServerSetTest, ARunningCallIsNeverReaped) {
    makeCore({server("notes")});
    downstream("notes").blockCalls = true;
    std::thread call([this] { execute("notes", "slow"); });
    // The clock may move only once the call is really inside the server; otherwise the session
    // could still be idle or not yet made.
    ASSERT_TRUE(downstream("notes").waitForBlockedCall());
    advanceClock(3600);
    core->reapIdleSessions();
    EXPECT_EQ(downstream("notes").terminations, 0);
    // Nothing else releases the blocked call, so the shutdown must come before the join or the
    // test would hang.
    core->shutdown();
    call.join();
}

TEST_F(RouterServerSetTest, EveryHandledMessageButCancellationReapsFirst) {
    makeCore({server("notes")});
    execute("notes");
    advanceClock(600);
    // The session is already due at 600 seconds, so its survival shows that a cancellation skips
    // the reap. The next notification closes it with no further clock movement.
    handle({{"method", "notifications/cancelled"}, {"params", {{"requestId", 1}}}});
    EXPECT_EQ(downstream("notes").terminations, 0);
    handle({{"method", "notifications/initialized"}});
    EXPECT_EQ(downstream("notes").terminations, 1);
}

} // namespace
} // namespace velmo
