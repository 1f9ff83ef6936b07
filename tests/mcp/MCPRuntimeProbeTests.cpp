/*
 * Runs MCPRuntimeProbe against real child processes of a Python fake server and checks what comes
 * back: health, the failure sentence, identity, tools, the child's environment and folder, and
 * that no process stays behind. The fixture supplies a resolver cut off from the user's own setup,
 * and its run() turns a list of flags into one probe call while counting how often the probe
 * announces the tool listing. Flags select the server's behaviour. Files the server writes into
 * the scratch folder show the child's side of the conversation, and the tests read them once the
 * probe has returned.
 */
#include "mcp/MCPRuntimeProbe.h"

#include "MCPTestFixtures.h"
#include "TemporaryDirectory.h"
#include "platform/Subprocess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace velmo {
namespace {

using nlohmann::json;

// A resolver that knows nothing of this machine's user: no login shell, no
// private node runtime, our own environment.
RuntimeResolver isolatedResolver(const std::filesystem::path& home) {
    RuntimeResolver resolver;
    resolver.home = home;
    resolver.processEnvironment = Subprocess::currentEnvironment();
    resolver.bundledRuntimeBin = std::nullopt;
    // An empty optional stands for "no PATH from a login shell", so shell profiles on the machine
    // cannot change which commands resolve.
    resolver.loginShellPATH = [] { return std::optional<std::string>(); };
    return resolver;
}

// GoogleTest builds a fresh fixture for each test, so a timeout lowered in one test does not reach
// the next. The folders are declared before probe_ and therefore outlive it.
class MCPRuntimeProbeTest : public ::testing::Test {
protected:
    MCPRuntimeProbeTest() {
        probe_.resolver = isolatedResolver(home_.path());
        // Generous, so that a slow interpreter start does not count as a failure; tests that wait
        // for the deadline itself lower it to one second.
        probe_.timeout = 10.0;
    }

    // Resets the counter first, so table tests can call it in a loop and each row sees only its
    // own count. The command gets no working folder and is never cancelled; tests about those two
    // call probe() directly.
    MCPProbeResult run(const std::vector<std::string>& flags, std::map<std::string, std::string> environment = {},
                       const std::vector<std::string>& secretValues = {}) {
        willListToolsCalls_ = 0;
        return probe_.probe(testing::python, testing::fakeServerArguments(flags), "", environment,
                            [] { return false; }, [this] { ++willListToolsCalls_; }, secretValues);
    }

    // Keeps the order of result.tools, so comparing the names also checks the sorting.
    std::vector<std::string> toolNames(const MCPProbeResult& result) {
        std::vector<std::string> names;
        for (const auto& tool : result.tools) names.push_back(tool.name);
        return names;
    }

    testing::TemporaryDirectory home_;
    testing::TemporaryDirectory scratch_;
    MCPRuntimeProbe probe_;
    int willListToolsCalls_ = 0;
};

TEST_F(MCPRuntimeProbeTest, HealthyServerWithIdentityAndTools) {
    auto result = run({"--name", "Fake Server", "--version", "2.1.0", "--record-file", (scratch_ / "record").string()});
    EXPECT_TRUE(result.healthy);
    EXPECT_EQ(result.failureReason, std::nullopt);
    EXPECT_EQ(result.serverName, "Fake Server");
    EXPECT_EQ(result.serverVersion, "2.1.0");
    // ASSERT rather than EXPECT, since the next line dereferences the optional.
    ASSERT_TRUE(result.startupMilliseconds);
    EXPECT_GE(*result.startupMilliseconds, 0);
    // result.tools is sorted by name while rawTools stays as received: "cwd" leads here, "echo"
    // leads there, and "echo" is therefore tools[1] below.
    EXPECT_EQ(toolNames(result), (std::vector<std::string>{"cwd", "echo", "env", "exit", "fail", "huge", "sleep"}));
    ASSERT_EQ(result.rawTools.size(), 7u);
    EXPECT_EQ(result.rawTools.front().at("name"), "echo"); // the server's order
    EXPECT_EQ(result.tools[1].summary, "Echoes the message back.");
    EXPECT_TRUE(result.tools[1].enabled);
    EXPECT_EQ(willListToolsCalls_, 1);

    std::vector<json> sent;
    std::ifstream in(scratch_ / "record");
    // The record holds one JSON message per line; a line that is cut short makes json::parse throw
    // and fails the test.
    for (std::string line; std::getline(in, line);) sent.push_back(json::parse(line));
    // The whole conversation is three messages. The notification in the middle carries no id, so
    // the two requests are numbered 1 and 2.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].at("params").at("clientInfo"), (json{{"name", "Velmo"}, {"version", "1.0"}}));
    EXPECT_EQ(sent[0].at("params").at("protocolVersion"), "2025-06-18");
    EXPECT_EQ(sent[0].at("id"), 1);
    // Whole objects are compared, so an unexpected extra member, such as an id on the
    // notification, fails as well.
    EXPECT_EQ(sent[1], (json{{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}}));
    EXPECT_EQ(sent[2], (json{{"jsonrpc", "2.0"}, {"id", 2}, {"method", "tools/list"}, {"params", json::object()}}));
}

TEST_F(MCPRuntimeProbeTest, HandshakeSurvivesNoiseAroundReplies) {
    struct Row {
        const char* description;
        std::vector<std::string> flags;
    };
    // Each row puts something in the way of the initialize reply, and the probe has to get past
    // it. The stray reply uses id 2 because tools/list will use that id later: it must not end the
    // wait for id 1.
    const std::vector<Row> rows{
        {"banner line and notification before the reply", {"--banner"}},
        {"reply for id 2 while id 1 is awaited", {"--stray-reply"}},
        {"ids written as text", {"--string-ids"}},
        {"\"error\" that is no object", {"--initialize-error-as-string"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        auto result = run(row.flags);
        EXPECT_TRUE(result.healthy);
        EXPECT_EQ(result.failureReason, std::nullopt);
        EXPECT_EQ(result.tools.size(), 7u);
    }
}

TEST_F(MCPRuntimeProbeTest, StartUpFailures) {
    // The rows "never answers" and "writes invalid JSON" last until the deadline, so a short one
    // keeps the test quick.
    probe_.timeout = 1.0;
    struct Row {
        const char* description;
        std::vector<std::string> flags;
        std::string reason;
    };
    // The expected sentences fix how a reason is put together. Two stderr lines, "loading" and
    // "config file missing", are joined by a space; without stderr the "It reported:" part is left
    // out. A signal is given as its bare number, 9 for SIGKILL. A rejected initialize quotes the
    // server's message and leaves stderr out.
    const std::vector<Row> rows{
        {"exits at once with a message",
         {"--stderr", "loading", "--stderr", "config file missing", "--exit-at-start", "2"},
         "The server exited immediately (status 2). It reported: loading config file missing"},
        {"exits at once silently", {"--exit-at-start", "1"}, "The server exited immediately (status 1)."},
        {"killed by a signal", {"--kill-self-at-start", std::to_string(SIGKILL)},
         "The server exited immediately (status 9)."},
        {"never answers", {"--silent", "--stderr", "waiting for a token"},
         "No initialize response before the timeout. It reported: waiting for a token"},
        {"writes invalid JSON", {"--invalid-json"}, "No initialize response before the timeout."},
        {"refuses initialize", {"--initialize-error", "Unsupported client", "--stderr", "not shown"},
         "Initialize was rejected: Unsupported client"},
        {"refuses initialize without message", {"--initialize-error-without-message"},
         "Initialize was rejected: unknown error"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        auto result = run(row.flags);
        EXPECT_FALSE(result.healthy);
        // An empty optional equals no string, so a missing reason fails here too.
        EXPECT_EQ(result.failureReason, row.reason);
        EXPECT_EQ(result.startupMilliseconds, std::nullopt);
        EXPECT_TRUE(result.tools.empty());
        // The callback belongs to the step after a successful handshake, so none of these rows may
        // reach it.
        EXPECT_EQ(willListToolsCalls_, 0);
    }
}

TEST_F(MCPRuntimeProbeTest, ToolListingOutcomes) {
    struct Row {
        const char* description;
        std::vector<std::string> flags;
        std::optional<std::string> reason;
        std::vector<std::string> tools;
        std::size_t rawTools;
    };
    // The handshake alone decides health; a refused or unreadable listing only adds a reason and
    // leaves both lists empty. An array with an element that is no object is dropped whole, giving
    // 0 raw tools. Objects without a text name stay in rawTools, 3 in that row, and only "a"
    // becomes a tool. In the last row "Alpha" and "alpha" count as equal and keep the order they
    // arrived in.
    const std::vector<Row> rows{
        {"listing refused", {"--tools-error", "Method not found"}, "Method not found", {}, 0},
        {"a schema nested 100,000 deep", {"--deep-schema", "100000"}, "MCP response nests deeper than 512 levels.", {}, 0},
        {"no tools member", {"--no-tools-member"}, std::nullopt, {}, 0},
        {"an element that is no object", {"--tools-json", R"([{"name":"a"}, 7])"}, std::nullopt, {}, 0},
        {"a tool without a text name", {"--tools-json", R"([{"name":"a"}, {"name":3}, {}])"}, std::nullopt, {"a"}, 3},
        {"locale order, equal names in server order",
         {"--tools-json", R"([{"name":"beta"}, {"name":"Alpha"}, {"name":"alpha"}])"},
         std::nullopt,
         {"Alpha", "alpha", "beta"},
         3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.description);
        auto result = run(row.flags);
        EXPECT_TRUE(result.healthy);
        EXPECT_TRUE(result.startupMilliseconds);
        EXPECT_EQ(result.failureReason, row.reason);
        EXPECT_EQ(toolNames(result), row.tools);
        EXPECT_EQ(result.rawTools.size(), row.rawTools);
    }
}

TEST_F(MCPRuntimeProbeTest, NoToolListBeforeTheDeadlineIsStillHealthy) {
    // The deadline passes during the listing, after initialize was answered, so identity and
    // start-up time are kept. The callback count is 1 because the listing is announced before its
    // reply is awaited.
    probe_.timeout = 1.0;
    auto result = run({"--silent-after-initialize", "--name", "Quiet"});
    EXPECT_TRUE(result.healthy);
    EXPECT_EQ(result.failureReason, "No tools/list response before the timeout.");
    EXPECT_EQ(result.serverName, "Quiet");
    EXPECT_TRUE(result.startupMilliseconds);
    EXPECT_TRUE(result.tools.empty());
    EXPECT_EQ(willListToolsCalls_, 1);
}

TEST_F(MCPRuntimeProbeTest, SecretsAreMaskedInTheFailureSentence) {
    // Three cases in one sentence: the API_TOKEN value is masked although it is not passed as a
    // secret value, the REGION value stays readable, and "k9" is also handed over explicitly. A
    // mask is four bullets whatever the length, here for 14 and for 2 characters.
    const std::map<std::string, std::string> environment{
        {"API_TOKEN", "sk-live-123456"}, {"REGION", "eu-w1"}, {"SHORT_SECRET", "k9"}};
    auto result = run({"--stderr", "token sk-live-123456 region eu-w1 pin k9", "--exit-at-start", "1"}, environment,
                      {"k9"});
    EXPECT_EQ(result.failureReason,
              "The server exited immediately (status 1). It reported: token \u2022\u2022\u2022\u2022 region eu-w1 pin "
              "\u2022\u2022\u2022\u2022");
}

TEST_F(MCPRuntimeProbeTest, EnvironmentLayers) {
    auto dump = scratch_ / "env.json";
    auto result = run({"--dump-env", dump.string()}, {{"VELMO_SAMPLE", "server value"}});
    ASSERT_TRUE(result.healthy);
    auto seen = json::parse(testing::readFile(dump)).at("environment");
    // Without a PATH of its own the server gets the one the resolver puts together for children.
    EXPECT_EQ(seen.at("PATH"), probe_.resolver.childPATH());
    EXPECT_EQ(seen.at("VELMO_SAMPLE"), "server value");

    // A PATH set for the server replaces the resolver's completely; nothing is added before or
    // after it. The second run writes to the same dump file.
    run({"--dump-env", dump.string()}, {{"PATH", "/usr/bin:/bin:/opt/own"}});
    EXPECT_EQ(json::parse(testing::readFile(dump)).at("environment").at("PATH"), "/usr/bin:/bin:/opt/own");
}

TEST_F(MCPRuntimeProbeTest, WorkingFolder) {
    auto dump = scratch_ / "env.json";
    auto folder = scratch_ / "work";
    std::filesystem::create_directories(folder);
    auto result = probe_.probe(testing::python, testing::fakeServerArguments({"--dump-env", dump.string()}),
                               folder.string(), {}, [] { return false; }, [] {}, {});
    ASSERT_TRUE(result.healthy);
    // A process sees its working directory with symbolic links resolved, so the expected path is
    // made canonical in case the temporary folder is reached through a link.
    EXPECT_EQ(json::parse(testing::readFile(dump)).at("cwd"), std::filesystem::canonical(folder).string());

    // The interpreter exists; the missing folder is what stops the start, and the sentence names
    // the command together with the system's error text.
    auto missing = probe_.probe(testing::python, testing::fakeServerArguments({}), (scratch_ / "gone").string(), {},
                                [] { return false; }, [] {}, {});
    EXPECT_FALSE(missing.healthy);
    EXPECT_EQ(missing.failureReason,
              "The command could not be started: Could not start " + testing::python + ": No such file or directory.");
}

TEST_F(MCPRuntimeProbeTest, CommandThatDoesNotResolveStartsNothing) {
    // The expected sentence is taken from the same resolver, so the test checks that the probe
    // passes the message on without fixing its wording here.
    auto expected = probe_.resolver.resolve("", {});
    ASSERT_TRUE(expected.failure);
    auto result = probe_.probe("", {}, "", {}, [] { return false; }, [] {}, {});
    EXPECT_FALSE(result.healthy);
    EXPECT_EQ(result.failureReason, expected.failure->message());
}

TEST_F(MCPRuntimeProbeTest, Cancellation) {
    auto pidFile = scratch_ / "pids";
    // Cancelled from the first question on. The pid file is what a started server would have
    // written, so its absence shows that none was started.
    auto before = probe_.probe(testing::python, testing::fakeServerArguments({"--pid-file", pidFile.string()}), "", {},
                               [] { return true; }, [] { ADD_FAILURE() << "listed tools"; }, {});
    EXPECT_FALSE(before.healthy);
    EXPECT_EQ(before.failureReason, "Health check cancelled.");
    EXPECT_FALSE(std::filesystem::exists(pidFile)) << "a server was started";

    // The flag flips when the probe announces the listing, so cancellation comes after a
    // successful handshake. The result must still drop the name and start-up time already gained.
    bool listing = false;
    auto during = probe_.probe(testing::python, testing::fakeServerArguments({}), "", {},
                               [&] { return listing; }, [&] { listing = true; }, {});
    EXPECT_FALSE(during.healthy);
    EXPECT_EQ(during.failureReason, "Health check cancelled.");
    EXPECT_EQ(during.startupMilliseconds, std::nullopt);
    EXPECT_EQ(during.serverName, std::nullopt);
    EXPECT_TRUE(during.tools.empty());
}

TEST_F(MCPRuntimeProbeTest, LeavesNoProcessBehind) {
    auto pidFile = scratch_ / "pids";
    // The hardest case to clean up: a server that ignores SIGTERM and a grandchild in a session of
    // its own, which a signal to the server's process group does not reach. The two pids expected
    // below are those of this pair.
    auto result = run({"--ignore-term", "--grandchild", "own-session", "--pid-file", pidFile.string()});
    EXPECT_TRUE(result.healthy);
    auto pids = testing::waitForPIDs(pidFile, 2);
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_TRUE(testing::allGone(pids));
}

} // namespace
} // namespace velmo
