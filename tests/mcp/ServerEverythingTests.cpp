// The reference server-everything from tests/peers, started the way a
// user's entry "npx -y @modelcontextprotocol/server-everything stdio" is:
// through command resolution, with npm kept off the network.

#include "mcp/MCPDownstreamSession.h"
#include "mcp/MCPRuntimeProbe.h"
#include "mcp/MCPSessionError.h"

#include "MCPTestFixtures.h"
#include "TemporaryDirectory.h"
#include "platform/Subprocess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velmo {
namespace {

using nlohmann::json;

const std::vector<std::string> npxArguments{"-y", "@modelcontextprotocol/server-everything", "stdio"};

// Resolves npx with a temporary home, no bundled runtime and no login shell PATH, which leaves the
// environment of the test process as the only PATH the fixture supplies.
class ServerEverything : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::serverEverythingInstalled()) GTEST_SKIP() << "tests/peers/node_modules is not installed";
        resolver_.home = home_.path();
        resolver_.processEnvironment = Subprocess::currentEnvironment();
        resolver_.bundledRuntimeBin = std::nullopt;
        resolver_.loginShellPATH = [] { return std::optional<std::string>(); };
    }

    // npm reads npm_config_ variables as settings, so offline makes npx fail instead of
    // downloading a package. The PATH comes from the resolver because npx has to find node in its
    // turn.
    std::map<std::string, std::string> serverEnvironment() const {
        return {{"npm_config_offline", "true"}, {"PATH", resolver_.childPATH()}};
    }

    std::unique_ptr<MCPDownstreamSession> startedSession() {
        auto resolved = resolver_.resolve("npx", npxArguments);
        // An ASSERT cannot be used in a function that returns a value, so a failed resolution is
        // recorded here and the start is attempted all the same.
        EXPECT_FALSE(resolved.failure);
        auto session = std::make_unique<MCPDownstreamSession>("Everything", resolved.executable, resolved.arguments,
                                                              testing::peersFolder().string(), serverEnvironment());
        session->start();
        return session;
    }

    static std::string textOf(const json& result) { return result.at("content").at(0).at("text").get<std::string>(); }

    testing::TemporaryDirectory home_;
    RuntimeResolver resolver_;
};

TEST_F(ServerEverything, ProbeReportsIdentityAndSortedTools) {
    MCPRuntimeProbe probe{30.0, resolver_};
    int listings = 0;
    auto result = probe.probe("npx", npxArguments, testing::peersFolder().string(), serverEnvironment(),
                              [] { return false; }, [&] { ++listings; });
    // Stops here with the probe's own reason, before the checks on the tools of a failed probe add
    // noise.
    ASSERT_TRUE(result.healthy) << result.failureReason.value_or("");
    EXPECT_EQ(result.failureReason, std::nullopt);
    EXPECT_EQ(result.serverName, "mcp-servers/everything");
    EXPECT_TRUE(result.serverVersion);
    EXPECT_TRUE(result.startupMilliseconds);
    EXPECT_EQ(listings, 1);
    std::vector<std::string> names;
    for (const auto& tool : result.tools) names.push_back(tool.name);
    // The names are not sorted in this test: the order is the probe's own, and front() below
    // counts on echo being first.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "echo", "get-annotated-message", "get-env", "get-resource-links", "get-resource-reference",
                         "get-structured-content", "get-sum", "get-tiny-image", "gzip-file-as-resource",
                         "simulate-research-query", "toggle-simulated-logging", "toggle-subscriber-updates",
                         "trigger-long-running-operation"}));
    EXPECT_EQ(result.rawTools.size(), result.tools.size());
    EXPECT_EQ(result.tools.front().summary, "Echoes back the input string");
}

TEST_F(ServerEverything, SessionCallsTools) {
    auto session = startedSession();
    auto tools = session->listTools(30);
    // The same 13 tools that the probe test lists by name.
    EXPECT_EQ(tools.size(), 13u);
    EXPECT_EQ(textOf(session->callTool("echo", {{"message", "hello from Velmo"}}, 30)), "Echo: hello from Velmo");
    EXPECT_EQ(textOf(session->callTool("get-sum", {{"a", 2}, {"b", 40}}, 30)), "The sum of 2 and 40 is 42.");
    session->terminate();
}

// callTool blocks its caller, so it runs on a second thread and the cancel comes from this one.
// failure and waited are written there and read only after join, so they need no lock.
TEST_F(ServerEverything, CancellingAWaitingCallStopsAtOnce) {
    auto session = startedSession();
    std::optional<MCPSessionError> failure;
    std::chrono::steady_clock::duration waited{};
    std::thread caller([&] {
        auto began = std::chrono::steady_clock::now();
        try {
            // The limit of 600 lies above the operation's 300 seconds, and both lie far above the
            // 60 seconds allowed below, so neither a timeout nor a normal end can pass for a
            // cancel.
            session->callTool("trigger-long-running-operation", {{"duration", 300}, {"steps", 5}}, 600);
        } catch (const MCPSessionError& error) {
            // An exception of another type would leave the thread function and end the test
            // program.
            failure = error;
        }
        waited = std::chrono::steady_clock::now() - began;
    });
    // Gives the call time to be sent and to start waiting; a cancel that came first might find no
    // request to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    session->cancelCurrentRequest();
    caller.join();
    ASSERT_TRUE(failure);
    // The cancelled call fails with the text for a stopped server, not with one about a timeout.
    EXPECT_EQ(std::string(failure->what()), "Everything is not running.");
    // The operation runs for five minutes; the call gave up long before.
    EXPECT_LT(waited, std::chrono::seconds(60));
}

} // namespace
} // namespace velmo
