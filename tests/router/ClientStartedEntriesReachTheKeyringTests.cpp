// A launcher entry and a router entry, synced into client files, started
// exactly as written by the official SDK client and by the inspector CLI
// with the environment such a client gives a stdio server: no
// DBUS_SESSION_BUS_ADDRESS, no XDG_RUNTIME_DIR. They find the keyring
// through the address the window records at its start.
#include "RouterTestSupport.h"
#include "TemporaryDirectory.h"
#include "adapters/ClaudeDesktopAdapter.h"
#include "adapters/CursorAdapter.h"
#include "platform/Paths.h"
#include "platform/SecretBackend.h"
#include "platform/SessionBusLocator.h"
#include "platform/UUID.h"
#include "secrets/KeychainSecretStore.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

// Each test gets its own temporary home holding a workspace with two servers, which the real
// adapters deploy into two client configuration files. The tests read the entries back from those
// files, so the commands and arguments they start are the ones the adapters wrote.
class ClientStartedEntriesReachTheKeyringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, but googletest still calls TearDown,
        // which then removes a key name that was never saved.
        if (!testing::nodePeersInstalled()) GTEST_SKIP() << "tests/peers/node_modules is not installed";
        node = Subprocess::findExecutable("node", std::nullopt).value_or("");
        if (node.empty()) GTEST_SKIP() << "node is not on PATH";
        // Saved by this process, in its own environment. The servers started later have to find
        // the same key from the reduced environment of a client.
        keyring.save(keyName, keyValue);

        keyed.name = "keyed";
        keyed.command = node;
        keyed.arguments = {(modules() / "@modelcontextprotocol/server-everything/dist/index.js").string(), "stdio"};
        // The binding carries the key's name in the keyring and not its value, so the value can
        // turn up in the server's environment only if the keyring was read when the server
        // started.
        keyed.secretBindings = {{keyName, "EVERYTHING_API_KEY"}};
        CanonicalMCPServer router;
        router.name = "velmo-router";
        router.command = testing::workerExecutable;
        router.arguments = {"--router"};
        testing::saveWorkspace(home.path(), {keyed, router});

        // Claude Desktop direct (the launcher entry), Cursor routed.
        const RoutingModeStore routing(root);
        // Only Cursor is switched to routed. Claude Desktop keeps its default, for which the first
        // test expects a --launch-mcp entry. The mode is set before either adapter makes its
        // preview.
        routing.setMode(ClientRoutingMode::routed, "Cursor");
        const CanonicalWorkspaceService workspace(root, home.path());
        EntryCommands commands;
        commands.launcherExecutablePath = testing::workerExecutable;
        const ClaudeDesktopAdapter claudeDesktop(Paths::claudeDesktopConfiguration(home.path()), routing);
        claudeDesktop.applyAndVerify(claudeDesktop.previewDeployment(workspace, commands), workspace);
        const CursorAdapter cursor(Paths::cursorConfiguration(home.path()), routing);
        cursor.applyAndVerify(cursor.previewDeployment(workspace, commands), workspace);

        // What the window does at each start, in the test session's desktop.
        SessionBusLocator::recordAddress(Subprocess::currentEnvironment(), home.path());
    }

    // The keyring outlives the temporary home, so the key has to be taken out by name here.
    void TearDown() override { keyring.remove(keyName); }

    fs::path modules() const { return testing::peersFolder() / "node_modules"; }

    // The variables the SDK passes on from its own environment.
    std::map<std::string, std::string> clientEnvironment() const {
        // HOME is the temporary home, where SetUp wrote the workspace, the client files and the
        // recorded bus address.
        std::map<std::string, std::string> environment{{"HOME", home.path().string()}};
        const auto own = Subprocess::currentEnvironment();
        // A variable this process lacks is left out and not passed as an empty string. The bus
        // variables are not in the list, so they stay out even when the test session has them.
        for (const char* name : {"LOGNAME", "PATH", "SHELL", "TERM", "USER"})
            if (const auto value = own.find(name); value != own.end()) environment.emplace(name, value->second);
        return environment;
    }

    // Hands the result back without checking the exit code, because the last test runs the client
    // into an expected failure. The 120 seconds bound a client or server that hangs.
    Subprocess::Result runNode(std::vector<std::string> arguments, std::map<std::string, std::string> environment) const {
        Subprocess::Options options;
        options.executable = node;
        options.arguments = std::move(arguments);
        options.workingDirectory = testing::peersFolder();
        options.environment = std::move(environment);
        return Subprocess::run(options, 120s);
    }

    // The SDK client's results of `calls` on the entry.
    json sdkResults(const fs::path& file, const std::string& member, const std::string& name, const json& calls) const {
        // entry-client.mjs takes its arguments by position: the modules folder, the client file,
        // the member holding the entries, the entry's name and the calls as JSON text.
        const auto run = runNode({(fs::path(VELMO_SOURCE_DIR) / "tests/router/entry-client.mjs").string(),
                                  modules().string(), file.string(), member, name, calls.dump()},
                                 clientEnvironment());
        // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and
        // cannot be used in a function that returns one. Output that is not JSON then throws in
        // the parse and fails the test.
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        const json report = json::parse(run.standardOutput);
        EXPECT_FALSE(report.contains("error")) << report.dump();
        return report.at("results");
    }

    // The inspector CLI's result of one tool call on the entry; the
    // inspector gives the server its own environment, so that is the
    // client's defaults and the entry's env.
    json inspectorResult(const json& entry, const std::string& tool, const std::vector<std::string>& toolArguments) const {
        // The command comes first, its own arguments after "--", so that
        // the inspector takes none of them for its options.
        std::vector<std::string> arguments{(modules() / "@modelcontextprotocol/inspector/cli/build/index.js").string(),
                                           entry.at("command"), "--method", "tools/call", "--tool-name", tool};
        // Each "key=value" string gets its own --tool-arg, so two arguments add four items to the
        // command line.
        for (const auto& argument : toolArguments) arguments.insert(arguments.end(), {"--tool-arg", argument});
        arguments.push_back("--");
        for (const auto& argument : entry.at("args")) arguments.push_back(argument);
        auto environment = clientEnvironment();
        // Held in a named value because items() refers to the object it is called on, and a
        // temporary would be gone while the loop still reads it. An entry without env gives an
        // empty object.
        const json entryEnvironment = entry.value("env", json::object());
        // Assignment lets the entry's own variables replace the client's defaults of the same
        // name.
        for (const auto& [name, value] : entryEnvironment.items()) environment[name] = value;
        const auto run = runNode(std::move(arguments), std::move(environment));
        EXPECT_EQ(run.exitCode, 0) << run.standardOutput << run.standardError;
        // With exceptions off, output that is not JSON gives a discarded value, so the exit code
        // failure above is reported with the output and not hidden by a parse exception.
        return json::parse(run.standardOutput, nullptr, false);
    }

    static json entryOf(const fs::path& file, const std::string& name) {
        return json::parse(testing::readFile(file)).at("mcpServers").at(name);
    }

    testing::TemporaryDirectory home;
    // Built from home, so it has to stay declared after it: members are initialised in the order
    // of declaration.
    fs::path root = home / ".corvane";
    std::string node;
    KeychainSecretStore keyring;
    // A random name keeps runs that share a keyring from touching each other's key, and a random
    // value means that finding it in a server's output is no coincidence.
    const std::string keyName = "EVERYTHING_KEY_" + UUID::generate().text().substr(0, 8);
    const std::string keyValue = "sk-everything-" + UUID::generate().text();
    // A member, so that a test can compare the id in the written entry with the id of the server
    // saved in SetUp.
    CanonicalMCPServer keyed;
};

TEST_F(ClientStartedEntriesReachTheKeyringTest, TheSDKClientStartsTheLauncherAndTheRouterWithoutABusAddress) {
    const fs::path claudeDesktop = Paths::claudeDesktopConfiguration(home.path());
    // The direct entry names the server by its id and leaves its command out. The parentheses keep
    // the macro from splitting its arguments at the comma inside the braces.
    ASSERT_EQ(entryOf(claudeDesktop, "keyed").at("args"), (json{"--launch-mcp", keyed.id.text()}));
    // The arrays are spelled out because nlohmann reads a braced list of pairs that start with a
    // string as an object.
    const json launched = sdkResults(claudeDesktop, "mcpServers", "keyed",
                                     json::array({json::array({"echo", {{"message", "hello"}}}),
                                                  json::array({"get-env", json::object()})}));
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(testing::resultText(launched[0]), "Echo: hello");
    EXPECT_NE(testing::resultText(launched[1]).find(keyValue), std::string::npos) << "the server received its key";

    const fs::path cursor = Paths::cursorConfiguration(home.path());
    ASSERT_EQ(entryOf(cursor, "velmo-router").at("args"), (json{"--router"}));
    // The client passes the tool's name itself, so only the "arguments" member of the execute_tool
    // parameters is handed over.
    const json routed = sdkResults(
        cursor, "mcpServers", "velmo-router",
        json::array({json::array({"execute_tool",
                                  testing::executeToolParams("keyed", "echo", {{"message", "routed"}}).at("arguments")}),
                     json::array({"execute_tool", testing::executeToolParams("keyed", "get-env").at("arguments")})}));
    ASSERT_EQ(routed.size(), 2u);
    EXPECT_EQ(routed[0].value("isError", false), false) << routed[0].dump();
    EXPECT_NE(testing::resultText(routed[0]).find("Echo: routed"), std::string::npos) << routed[0].dump();
    EXPECT_NE(testing::resultText(routed[1]).find(keyValue), std::string::npos) << routed[1].dump();
}

TEST_F(ClientStartedEntriesReachTheKeyringTest, TheInspectorStartsTheLauncherAndTheRouterWithoutABusAddress) {
    const json launcher = entryOf(Paths::claudeDesktopConfiguration(home.path()), "keyed");
    EXPECT_EQ(testing::resultText(inspectorResult(launcher, "echo", {"message=hello"})), "Echo: hello");
    EXPECT_NE(testing::resultText(inspectorResult(launcher, "get-env", {})).find(keyValue), std::string::npos);

    const json router = entryOf(Paths::cursorConfiguration(home.path()), "velmo-router");
    const json routed = inspectorResult(router, "execute_tool", {"server=keyed", "tool=get-env"});
    EXPECT_EQ(routed.value("isError", false), false) << routed.dump();
    EXPECT_NE(testing::resultText(routed).find(keyValue), std::string::npos) << routed.dump();
}

TEST_F(ClientStartedEntriesReachTheKeyringTest, WithNoBusAnywhereTheLauncherSaysWhatToDo) {
    // SetUp recorded the address, so it is removed again. The launcher then has neither the
    // variables nor the record.
    fs::remove(SessionBusLocator::recordFile(home.path()));
    // Goes through runNode directly, because sdkResults would count the error as a failure. The
    // list of calls is empty: the start itself is what fails.
    const json report = json::parse(
        runNode({(fs::path(VELMO_SOURCE_DIR) / "tests/router/entry-client.mjs").string(), modules().string(),
                 Paths::claudeDesktopConfiguration(home.path()).string(), "mcpServers", "keyed", "[]"},
                clientEnvironment())
            .standardOutput);
    EXPECT_TRUE(report.contains("error")) << report.dump();
    // Compares the whole of stderr, so one extra line printed by the launcher also fails the test.
    EXPECT_EQ(report.at("stderr"), "Velmo launcher: " + std::string(SecretBackend::noSessionBusMessage) + "\n");
}

} // namespace
} // namespace velmo
