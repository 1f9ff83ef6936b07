// The router against real peers: the official TypeScript SDK client and
// the inspector CLI in front, two server-everything servers and a broken
// one behind it.
#include "RouterTestSupport.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// Runs Node programs against the worker in a temporary home whose workspace holds two working
// servers and one that can't start. Both tests go through runNode and then judge the JSON the
// program printed.
class RouterEndToEndTest : public ::testing::Test {
protected:
    // A skip here also keeps the test body from running, so the tests can rely on node being set
    // and the workspace being saved.
    void SetUp() override {
        if (!testing::nodePeersInstalled()) GTEST_SKIP() << "tests/peers/node_modules is not installed";
        node = Subprocess::findExecutable("node", std::nullopt).value_or("");
        if (node.empty()) GTEST_SKIP() << "node is not on PATH";
        testing::saveWorkspace(home.path(), {everything("everything-a"), everything("everything-b"), broken()});
    }

    fs::path modules() const { return testing::peersFolder() / "node_modules"; }
    fs::path everythingScript() const {
        return modules() / "@modelcontextprotocol" / "server-everything" / "dist" / "index.js";
    }

    // Both servers run the same script and differ only in name, so equal answers are expected from
    // either.
    CanonicalMCPServer everything(const std::string& name) const {
        CanonicalMCPServer server;
        server.name = name;
        server.command = "node";
        server.arguments = {everythingScript().string(), "stdio"};
        return server;
    }

    // The path does not exist, so starting this server fails and the search has a failure to
    // report beside its matches.
    static CanonicalMCPServer broken() {
        CanonicalMCPServer server;
        server.name = "broken";
        server.command = "/nonexistent/velmo-broken-server";
        return server;
    }

    Subprocess::Result runNode(std::vector<std::string> arguments) const {
        Subprocess::Options options;
        options.executable = node;
        options.arguments = std::move(arguments);
        options.workingDirectory = testing::peersFolder();
        auto environment = Subprocess::currentEnvironment();
        // HOME leads to the test's workspace instead of the one of the user running the tests. The
        // rest of the environment is kept, PATH included, which the plain command name node
        // depends on.
        environment["HOME"] = home.path().string();
        options.environment = environment;
        return Subprocess::run(options, 120s);
    }

    testing::TemporaryDirectory home;
    std::string node;
};

TEST_F(RouterEndToEndTest, TheSDKClientSearchesAndExecutesThroughTheRouter) {
    auto run = runNode({(fs::path(VELMO_SOURCE_DIR) / "tests/router/router-client.mjs").string(),
                        testing::workerExecutable, home.path().string(), modules().string(),
                        everythingScript().string()});
    // Checked before parsing, so that a failed run shows its error output instead of a JSON
    // exception.
    ASSERT_EQ(run.exitCode, 0) << run.standardError;
    const json report = json::parse(run.standardOutput);

    EXPECT_EQ(report.at("serverVersion"), (json{{"name", "Velmo Router"}, {"version", "1.0"}}));
    std::vector<std::string> tools;
    for (const auto& tool : report.at("tools")) tools.push_back(tool.at("name"));
    EXPECT_EQ(tools, (std::vector<std::string>{"list_available_servers", "search_tools", "execute_tool"}));

    const std::string search = testing::resultText(report.at("search"));
    // One server that can't start does not make the search an error; it is named in the text after
    // the matches.
    EXPECT_EQ(report.at("search").at("isError"), false);
    EXPECT_TRUE(search.starts_with("Matching tools (server \u00B7 tool):\n")) << search;
    EXPECT_NE(search.find("\n- everything-a \u00B7 echo: "), std::string::npos) << search;
    EXPECT_NE(search.find("\n- everything-b \u00B7 echo: "), std::string::npos) << search;
    EXPECT_NE(search.find("\nServers that could not be searched:\n- broken: broken could not be started: "),
              std::string::npos)
        << search;

    // Each routed result must equal the direct one in full, so the router may neither add to a
    // tool's result nor drop anything from it.
    EXPECT_EQ(report.at("executeA"), report.at("direct"));
    EXPECT_EQ(report.at("executeB"), report.at("direct"));

    const auto lines = testing::fileLines(home / ".corvane/activity/routed.jsonl");
    // Stops the test on any other count, because the loop and the last check index by position.
    ASSERT_EQ(lines.size(), 3u);
    const char* actions[] = {"search_tools", "execute_tool", "execute_tool"};
    for (std::size_t index = 0; index < lines.size(); ++index) {
        SCOPED_TRACE(lines[index]);
        const json entry = json::parse(lines[index]);
        EXPECT_EQ(entry.at("client"), "velmo-e2e-client");
        EXPECT_EQ(entry.at("action"), actions[index]);
        EXPECT_EQ(entry.at("ok"), true);
        // Searches the raw line, so the text would be found under whatever key it was stored.
        EXPECT_EQ(lines[index].find("routed hello"), std::string::npos);
        EXPECT_FALSE(entry.contains("arguments"));
    }
    // The definition is spelled everything-b, so an entry holding the defined name instead would
    // fail here.
    EXPECT_EQ(json::parse(lines[2]).at("server"), "Everything-B");
}

TEST_F(RouterEndToEndTest, TheInspectorCLIListsAndCallsTheRouterTools) {
    const std::string cli = (modules() / "@modelcontextprotocol/inspector/cli/build/cli.js").string();
    // No folder is passed on this command line; the test workspace is reached through the HOME
    // that runNode sets.
    auto listing = runNode({cli, "--cli", testing::workerExecutable, "--router", "--method", "tools/list"});
    ASSERT_EQ(listing.exitCode, 0) << listing.standardError;
    const json tools = json::parse(listing.standardOutput).at("tools");
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools.at(2).at("name"), "execute_tool");

    // The value after arguments= is JSON text, while the server and tool are plain words.
    auto call = runNode({cli, "--cli", testing::workerExecutable, "--router", "--method", "tools/call", "--tool-name",
                         "execute_tool", "--tool-arg", "server=everything-a", "tool=echo",
                         R"(arguments={"message":"from the inspector"})"});
    ASSERT_EQ(call.exitCode, 0) << call.standardError;
    const json result = json::parse(call.standardOutput);
    // A result without the isError flag counts as a success.
    EXPECT_EQ(result.value("isError", false), false) << result.dump();
    EXPECT_NE(testing::resultText(result).find("from the inspector"), std::string::npos) << result.dump();
}

} // namespace
} // namespace velmo
