// Router sessions over real child processes: keyring secrets in the
// environment, remote definitions, and cancellation of a running call.
#include "router/MCPRouterCore.h"

#include "secrets/KeychainSecretStore.h"

#include "RouterTestSupport.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;
using testing::resultText;

// Sends JSON-RPC tool calls to a router core and checks what its child processes received,
// answered and left behind. A test describes its servers, builds the core with makeCore and calls
// through execute; one test instead saves a workspace and talks to a separate router process.
// Evidence comes from the child's replies and from files under root, a temporary directory. Time
// is read from clock, so a test can move it without waiting. Keyring tests skip unless the session
// variable is set.
class RouterSessionsTest : public ::testing::Test {
protected:
    // A skipped test or one using RouterProcess never sets core, hence the null check. The core is
    // shut down before the secrets its servers may be bound to are removed.
    void TearDown() override {
        if (core) core->shutdown();
        for (const auto& name : savedSecrets) KeychainSecretStore().remove(name);
    }

    // The now callback holds this, so the fixture must outlive any use the core makes of it.
    void makeCore(std::vector<CanonicalMCPServer> servers) {
        MCPRouterCore::Configuration configuration;
        configuration.servers = std::move(servers);
        configuration.schemaCache = ToolSchemaCache(root.path());
        configuration.now = [this] { return clock.load(); };
        core = std::make_shared<MCPRouterCore>(std::move(configuration));
    }

    json execute(const std::string& server, const std::string& tool, const json& arguments = json::object(),
                 const json& id = 1) {
        // A call without a reply becomes a null json. contains is false for null, so null and
        // error replies are returned whole, while a success is unwrapped to its result.
        json reply = core->handle({{"jsonrpc", "2.0"}, {"id", id}, {"method", "tools/call"},
                                   {"params", testing::executeToolParams(server, tool, arguments)}})
                         .value_or(json());
        return reply.contains("result") ? reply.at("result") : reply;
    }

    bool keyringAvailable() const {
        const char* inner = std::getenv("VELMO_TEST_SESSION_INNER");
        return inner && std::string_view(inner) == "1";
    }

    // The random suffix keeps runs from overwriting each other's entries, so a test must bind the
    // returned name, not the stem. The name is noted after the save, so a save that throws leaves
    // nothing to remove.
    std::string saveSecret(const std::string& stem, const std::string& value) {
        std::string name = stem + "_" + UUID::generate().text().substr(0, 8);
        KeychainSecretStore().save(name, value);
        savedSecrets.push_back(name);
        return name;
    }

    testing::TemporaryDirectory root;
    // Declared before core so that it is destroyed after it. Atomic because handle may run on a
    // second thread, as in the cancellation test.
    std::atomic<MCPRouterCore::TimePoint> clock{std::chrono::system_clock::now()};
    std::shared_ptr<MCPRouterCore> core;
    std::vector<std::string> savedSecrets;
};

TEST_F(RouterSessionsTest, KeyringSecretsReachTheChildInItsEnvironmentAndItsArgumentPlaceholders) {
    if (!keyringAvailable()) GTEST_SKIP() << "needs the private keyring of scripts/test-session";
    const std::string secret = saveSecret("ROUTER_TOKEN", "s3cret-value");
    // As the launcher does: only a bound variable's placeholder is filled in.
    const fs::path recordFile = root / "record-${MODE}.log";
    auto server = testing::fakeServer("notes", {"--api-key=${API_TOKEN}", "--record-file", recordFile.string()});
    // API_TOKEN is given a plain value and is also bound to the secret below; the child must see
    // the secret, so the binding wins.
    server.environment = {{"API_TOKEN", "plain"}, {"MODE", "fast"}};
    // The pair is the keyring entry's name, then the variable that receives its value.
    server.secretBindings = {{secret, "API_TOKEN"}};
    server.workingDirectory = root.path().string();
    makeCore({server});

    EXPECT_EQ(resultText(execute("notes", "env", {{"name", "API_TOKEN"}})), "s3cret-value");
    EXPECT_EQ(resultText(execute("notes", "env", {{"name", "MODE"}})), "fast");
    EXPECT_EQ(resultText(execute("notes", "cwd")), root.path().string());
    EXPECT_EQ(json::parse(resultText(execute("notes", "argv"))),
              (json{"--api-key=s3cret-value", "--record-file", recordFile.string()}));
    // The name on disk still contains ${MODE}: MODE has a value but is not bound to a secret, so
    // the child got the path as written.
    EXPECT_TRUE(fs::exists(recordFile));
}

// The form every import writes for a key given inline: the server gets the
// value where the placeholder stands, and it is written nowhere on the way.
TEST_F(RouterSessionsTest, ARoutedServerGetsItsKeyringValueAsItsArgumentAndNoFileHoldsIt) {
    if (!keyringAvailable()) GTEST_SKIP() << "needs the private keyring of scripts/test-session";
    // A fresh value for each run means that a match in the scan below can come from this run
    // alone.
    const std::string value = "routed-" + UUID::generate().text();
    const std::string secret = saveSecret("ROUTED_KEY", value);
    auto server = testing::fakeServer("keyed", {"--api-key", "${ROUTED_KEY}"});
    server.secretBindings = {{secret, "ROUTED_KEY"}};
    testing::saveWorkspace(root.path(), {server});
    const fs::path workspace = root / ".corvane";
    // The empty marker file must exist before the router starts, so that the debug log is written
    // and takes part in the scan.
    testing::writeFile(workspace / "activity" / "router-debug.enabled", "");

    testing::RouterProcess router(root.path());
    auto reply = router.call(1, "tools/call", testing::executeToolParams("keyed", "argv"));
    EXPECT_EQ(json::parse(resultText(reply.at("result"))), (json{"--api-key", value}));
    reply = router.call(2, "tools/call", {{"name", "search_tools"}, {"arguments", {{"query", "echo"}}}});
    EXPECT_NE(resultText(reply.at("result")).find("keyed \u00B7 echo"), std::string::npos);
    router.closeInput();
    // The scan waits until the router has exited, when it can write no more.
    ASSERT_TRUE(router.waitForExit(10s));

    // Both logs must have content; otherwise the scan could pass merely because nothing had been
    // logged.
    EXPECT_FALSE(testing::fileLines(workspace / "activity" / "routed.jsonl").empty());
    EXPECT_FALSE(testing::fileLines(workspace / "activity" / "router-debug.jsonl").empty());
    for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
        if (entry.is_regular_file()) EXPECT_EQ(testing::readFile(entry.path()).find(value), std::string::npos) << entry.path();
    }
}

TEST_F(RouterSessionsTest, AMissingSecretStartsNoChild) {
    if (!keyringAvailable()) GTEST_SKIP() << "needs the private keyring of scripts/test-session";
    // A random name makes it certain in practice that the keyring holds no such entry.
    const std::string missing = "ROUTER_MISSING_" + UUID::generate().text().substr(0, 8);
    auto server = testing::fakeServer("notes", {"--pid-file", (root / "pids").string()});
    server.secretBindings = {{missing, "API_TOKEN"}};
    makeCore({server});

    json result = execute("notes", "echo");
    EXPECT_EQ(result.at("isError"), true);
    EXPECT_EQ(resultText(result), "notes could not be started: Keyring secret " + missing + " is missing.");
    // The fake server writes this file when it runs, so its absence shows that the secret was
    // looked up before any child was launched.
    EXPECT_FALSE(fs::exists(root / "pids"));
}

TEST_F(RouterSessionsTest, RemoteDefinitions) {
    auto badURL = testing::fakeServer("bad-url");
    badURL.transport = "streamable-http";
    badURL.url = "not a url";
    auto remote = testing::fakeServer("remote");
    remote.transport = "streamable-http";
    // A well-formed loopback URL where nothing is expected to listen, so the failure comes from
    // connecting and not from parsing.
    remote.url = "http://127.0.0.1:9/mcp";
    auto noURL = testing::fakeServer("no-url");
    noURL.transport = "streamable-http"; // without a URL it is run like a local server
    makeCore({badURL, remote, noURL});

    EXPECT_EQ(resultText(execute("bad-url", "echo")), "bad-url could not be started: invalid URL");
    EXPECT_EQ(resultText(execute("remote", "echo")), "remote could not be started: Could not connect to the server.");
    EXPECT_EQ(resultText(execute("no-url", "echo", {{"message", "hi"}})), "hi");
}

TEST_F(RouterSessionsTest, CancellingARunningCallStopsTheChildAndTheNextCallStartsAnother) {
    const fs::path pids = root / "pids";
    makeCore({testing::fakeServer("notes", {"--pid-file", pids.string()})});
    // Starts with a value so that the final nullopt proves handle returned without a reply, and
    // not that reply was left unassigned.
    std::optional<json> reply = json("not yet");
    // handle blocks until the call ends, so it needs its own thread. The test reads reply after
    // join, which makes the plain variable enough.
    std::thread call([&] {
        reply = core->handle({{"jsonrpc", "2.0"}, {"id", "c-1"}, {"method", "tools/call"},
                              {"params", testing::executeToolParams("notes", "sleep", {{"seconds", 30}})}});
    });
    auto first = testing::waitForPIDs(pids);
    ASSERT_EQ(first.size(), 1u);
    std::this_thread::sleep_for(200ms); // let the call reach the child

    const auto cancelled = std::chrono::steady_clock::now();
    // The notification has no id of its own; requestId names the call to stop and must equal the
    // id sent above.
    core->handle({{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", "c-1"}}}});
    EXPECT_TRUE(testing::allGone(first, 1500ms));
    call.join();
    // The tool was asked to sleep 30 seconds, so ending within 1.5 shows that the cancellation
    // ended the call.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, 1500ms);
    EXPECT_EQ(reply, std::nullopt);

    // Without this the wait below could return the first child's entry.
    fs::remove(pids);
    EXPECT_EQ(resultText(execute("notes", "echo", {{"message", "again"}})), "again");
    auto second = testing::waitForPIDs(pids);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second.at(0), first.at(0));
}

TEST_F(RouterSessionsTest, TheIdleReapStopsTheChild) {
    const fs::path pids = root / "pids";
    makeCore({testing::fakeServer("notes", {"--pid-file", pids.string()})});
    // The answer does not matter; the call is there to start the child.
    execute("notes", "echo");
    auto child = testing::waitForPIDs(pids);
    ASSERT_EQ(child.size(), 1u);
    // Moves the core's time ten minutes on, and the reap is then called directly, so nothing waits
    // for a timer.
    clock = clock.load() + 600s;
    core->reapIdleSessions();
    EXPECT_TRUE(testing::allGone(child));
}

TEST_F(RouterSessionsTest, ACallThatKillsTheServerIsNotSentAgain) {
    const fs::path record = root / "record";
    makeCore({testing::fakeServer("notes", {"--record-file", record.string()})});
    json result = execute("notes", "exit");
    EXPECT_EQ(resultText(result), "notes is not running.");
    std::size_t calls = 0;
    // The record holds one JSON message per line. Messages without a method read as empty and are
    // not counted, so a second tools/call would mean the request was resent.
    for (const auto& line : testing::fileLines(record))
        if (json::parse(line).value("method", "") == "tools/call") ++calls;
    EXPECT_EQ(calls, 1u);
    // The dead session is not kept: the next call starts the server again.
    EXPECT_EQ(resultText(execute("notes", "echo", {{"message", "back"}})), "back");
}

} // namespace
} // namespace velmo
