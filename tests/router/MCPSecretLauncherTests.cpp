// Runs the real velmo-worker in a temporary home, with the test session's
// private keyring.
#include "mcp/MCPDownstreamSession.h"
#include "platform/Subprocess.h"
#include "platform/UUID.h"
#include "secrets/KeychainSecretStore.h"
#include "workspace/CanonicalWorkspaceService.h"

#include "RouterTestSupport.h"
#include "TemporaryDirectory.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace velmo {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string worker = VELMO_BINARY_DIR "/velmo-worker";

class MCPSecretLauncherTest : public ::testing::Test {
protected:
    testing::TemporaryDirectory home;
    // Unique per test, so tests running side by side never share keyring items.
    const std::string suffix = UUID::generate().text().substr(0, 8);

    ~MCPSecretLauncherTest() override {
        for (const auto& name : savedSecrets) KeychainSecretStore().remove(name);
    }

    CanonicalMCPServer addServer(std::string command, std::vector<std::string> arguments,
                                 std::vector<CanonicalSecretBinding> bindings = {}) {
        CanonicalMCPServer server;
        server.id = UUID::generate();
        server.name = "server-" + suffix;
        server.command = std::move(command);
        server.arguments = std::move(arguments);
        server.secretBindings = std::move(bindings);
        CanonicalWorkspaceService(home / ".corvane", home.path()).saveServer(server);
        return server;
    }

    std::string secretName(const std::string& base) { return base + "_" + suffix; }

    void saveSecret(const std::string& name, const std::string& value) {
        KeychainSecretStore().save(name, value);
        savedSecrets.push_back(name);
    }

    Subprocess::Options launch(const std::vector<std::string>& arguments) {
        Subprocess::Options options;
        options.executable = worker;
        options.arguments = arguments;
        auto environment = Subprocess::currentEnvironment();
        environment["HOME"] = home.path().string();
        options.environment = environment;
        return options;
    }

    Subprocess::Result run(const std::vector<std::string>& arguments) { return Subprocess::run(launch(arguments), 20s); }

    std::vector<std::string> savedSecrets;
};

TEST_F(MCPSecretLauncherTest, RefusesWhatItCannotLaunch) {
    std::string emptyID = addServer("", {}).id.text();
    std::transform(emptyID.begin(), emptyID.end(), emptyID.begin(), ::tolower);
    CanonicalMCPServer other;
    other.id = UUID::generate();
    other.name = "other-kind-" + suffix;
    other.transport = "streamable-http";
    other.command = "npx";
    CanonicalWorkspaceService(home / ".corvane", home.path()).saveServer(other);

    struct Case { const char* description; std::vector<std::string> arguments; int status; std::string message; };
    const Case cases[] = {
        {"no id", {"--launch-mcp"}, 64, "Invalid MCP launcher arguments."},
        {"malformed id", {"--launch-mcp", "not-a-uuid"}, 64, "Invalid MCP launcher arguments."},
        {"unknown id", {"--launch-mcp", UUID::generate().text()}, 66, "The managed MCP server could not be found."},
        {"no command, lower-case id", {"--launch-mcp", emptyID}, 65,
         "Only stdio and remote MCP servers can use the keyring launcher."},
        {"not stdio", {"--launch-mcp", other.id.text()}, 65, "Only stdio and remote MCP servers can use the keyring launcher."},
        {"no mode", {"--other"}, 64, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        auto result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.status);
        EXPECT_TRUE(result.standardOutput.empty());
        if (!c.message.empty()) EXPECT_EQ(result.standardError, "Velmo launcher: " + c.message + "\n");
    }
}

TEST_F(MCPSecretLauncherTest, AMissingSecretStopsBeforeTheChildStarts) {
    const std::string a = secretName("A"), b = secretName("B");
    saveSecret(a, "value-of-a");
    auto marker = home / "started";
    auto server = addServer("/bin/sh", {"-c", "touch " + marker.string()}, {{a, "FIRST"}, {b, "SECOND"}});
    auto result = run({"--launch-mcp", server.id.text()});
    EXPECT_EQ(result.exitCode, 78);
    EXPECT_EQ(result.standardError, "Velmo launcher: Required keyring secret " + b + " is missing.\n");
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(MCPSecretLauncherTest, PutsSecretsIntoTheEnvironmentAndPlaceholdersOnly) {
    const std::string token = secretName("API_TOKEN");
    saveSecret(token, "s3cr3t-value");
    auto output = home / "seen";
    auto server = addServer("/bin/sh",
                            {"-c", "printf '%s\\n' \"$API_TOKEN\" \"$1\" \"$2\" > " + output.string() + "; exit 3", "sh",
                             "--key=${API_TOKEN}", "${HOME}"},
                            {{token, "API_TOKEN"}});
    auto result = run({"--launch-mcp", server.id.text()});
    EXPECT_EQ(result.exitCode, 3) << result.standardError;
    EXPECT_EQ(testing::readFile(output), "s3cr3t-value\n--key=s3cr3t-value\n${HOME}\n");
}

// Client entries leave out a credential the definition still holds in its
// plain environment (the window moves it to the keyring when it loads the
// definition); until then the launcher passes it on itself.
TEST_F(MCPSecretLauncherTest, PassesOnAPlainTextCredentialTheEntryLeftOut) {
    auto output = home / "seen";
    auto server = addServer("/bin/sh", {"-c", "printf '%s|%s' \"$SERVICE_TOKEN\" \"$MODE\" > " + output.string()});
    server.environment = {{"SERVICE_TOKEN", "plain-value"}, {"MODE", "fast"}};
    CanonicalWorkspaceService(home / ".corvane", home.path()).saveServer(server);
    auto result = run({"--launch-mcp", server.id.text()});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(testing::readFile(output), "plain-value|") << "a setting comes from the entry's own env";
}

// A key typed into the definition after its variable was bound to the
// keyring is the one the server gets, even before the window has moved it;
// the keyring is not asked for the old one, so a missing or locked item
// does not stop the server either.
TEST_F(MCPSecretLauncherTest, AValueTypedBesideABindingIsTheOneTheServerGets) {
    const std::string old = secretName("OLD_TOKEN"), gone = secretName("GONE_TOKEN");
    saveSecret(old, "old-value");
    auto output = home / "seen";
    auto server = addServer("/bin/sh",
                            {"-c", "printf '%s|%s|%s' \"$SERVICE_TOKEN\" \"$OTHER_TOKEN\" \"$1\" > " + output.string(),
                             "sh", "--token=${SERVICE_TOKEN}"},
                            {{old, "SERVICE_TOKEN"}, {gone, "OTHER_TOKEN"}});
    server.environment = {{"SERVICE_TOKEN", "typed-value"}, {"OTHER_TOKEN", "typed-other"}};
    CanonicalWorkspaceService(home / ".corvane", home.path()).saveServer(server);
    auto result = run({"--launch-mcp", server.id.text()});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(testing::readFile(output), "typed-value|typed-other|--token=typed-value");
}

// The launcher opens libcurl, libsecret with GLib, libcrypto and ICU only
// when it needs them: a server without secrets starts next to a launcher
// that has none of them loaded, one with a secret next to one that has the
// keyring's. Neither needs ICU (nor libuuid, which nothing uses).
TEST_F(MCPSecretLauncherTest, LoadsOnlyWhatTheServerNeeds) {
    const std::string token = secretName("TOKEN");
    saveSecret(token, "value");
    struct Case {
        const char* description;
        std::vector<CanonicalSecretBinding> bindings;
        std::vector<std::string> loaded, notLoaded;
    };
    const Case cases[] = {
        {"no secret", {}, {}, {"libcurl", "libsecret", "libglib", "libgio", "libgobject", "libcrypto", "libicu", "libuuid"}},
        {"a keyring secret", {{token, "TOKEN"}}, {"libsecret", "libglib"}, {"libcurl", "libcrypto", "libicu", "libuuid"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        auto maps = home / "launcher-maps";
        auto server = addServer("/bin/sh", {"-c", "cat /proc/$PPID/maps > " + maps.string()}, row.bindings);
        auto result = run({"--launch-mcp", server.id.text()});
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
        const std::string mapped = testing::readFile(maps);
        for (const auto& library : row.loaded) EXPECT_NE(mapped.find("/" + library), std::string::npos) << library;
        for (const auto& library : row.notLoaded) EXPECT_EQ(mapped.find("/" + library), std::string::npos) << library;
    }
}

// One damaged server file fails the load of every server until it is
// mended, the one asked for included: the launcher reports the load's own
// sentence and starts nothing.
TEST_F(MCPSecretLauncherTest, ADamagedServerFileBesideTheServerStopsTheLaunch) {
    auto marker = home / "started";
    auto server = addServer("/bin/sh", {"-c", "touch " + marker.string()});
    testing::writeFile(home / ".corvane/servers/broken.json", "{ this is not a server file");
    std::string loadError;
    try {
        CanonicalWorkspaceService(home / ".corvane", home.path()).loadServers();
    } catch (const std::exception& error) {
        loadError = error.what();
    }
    ASSERT_FALSE(loadError.empty());
    auto result = run({"--launch-mcp", server.id.text()});
    EXPECT_EQ(result.exitCode, 70);
    EXPECT_EQ(result.standardError, "Velmo launcher: " + loadError + "\n");
    EXPECT_TRUE(result.standardOutput.empty());
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(MCPSecretLauncherTest, ReportsACommandThatCannotBeFound) {
    auto server = addServer("surely-not-installed-here", {});
    auto result = run({"--launch-mcp", server.id.text()});
    EXPECT_EQ(result.exitCode, 127);
    EXPECT_NE(result.standardError.find("surely-not-installed-here"), std::string::npos) << result.standardError;
}

TEST_F(MCPSecretLauncherTest, TerminatingTheLauncherEndsTheChild) {
    auto pidFile = home / "child.pid";
    auto server = addServer("/bin/sh", {"-c", "echo $$ > " + pidFile.string() + "; exec sleep 30"});
    Subprocess launcher(launch({"--launch-mcp", server.id.text()}));
    for (int i = 0; i < 500 && !fs::exists(pidFile); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(pidFile));
    std::this_thread::sleep_for(50ms);
    pid_t child = std::stoi(testing::readFile(pidFile));
    ::kill(launcher.pid(), SIGTERM);
    auto result = launcher.wait();
    EXPECT_EQ(result.exitCode, SIGTERM);
    std::this_thread::sleep_for(50ms);
    std::string state;
    if (fs::exists("/proc/" + std::to_string(child) + "/stat")) state = testing::readFile("/proc/" + std::to_string(child) + "/stat");
    EXPECT_TRUE(state.empty() || state.find(") Z") != std::string::npos) << state;
}

// Killed outright, the launcher gets no chance to stop its server: the
// server was started to die with it, though its input stays open.
TEST_F(MCPSecretLauncherTest, ALauncherKilledOutrightTakesItsServerWithIt) {
    auto server = addServer("/bin/sleep", {"60"});
    Subprocess launcher(launch({"--launch-mcp", server.id.text()}));
    const pid_t sleeper = testing::waitForSleeperBelow(launcher.pid());
    ASSERT_GT(sleeper, 0);
    ::kill(launcher.pid(), SIGKILL);
    EXPECT_EQ(launcher.wait().signal, SIGKILL);
    EXPECT_TRUE(testing::allGone({sleeper}, 5s));
}

// A grandchild in a session of its own has left the child's process group,
// and it ignores TERM: found through the process table, it is KILLed a
// second later, whether the server ended at the end of its input or the
// launcher was told to stop.
TEST_F(MCPSecretLauncherTest, NothingTheServerStartedOutlivesTheLauncher) {
    struct Case {
        const char* description;
        bool terminated;
        int status;
    };
    const Case cases[] = {{"end of input", false, 0}, {"SIGTERM", true, SIGTERM}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        const fs::path pidFile = home / (std::string("pids-") + (row.terminated ? "term" : "eof"));
        auto server = addServer(testing::python, {testing::fakeServerScript().string(), "--grandchild", "own-session",
                                                  "--pid-file", pidFile.string()});
        Subprocess launcher(launch({"--launch-mcp", server.id.text()}));
        const auto tree = testing::waitForPIDs(pidFile, 2);
        ASSERT_EQ(tree.size(), 2u);
        if (row.terminated) {
            ::kill(launcher.pid(), SIGTERM);
        } else {
            launcher.closeStdin();
        }
        ASSERT_TRUE(testing::eventually([&] { return !launcher.running(); }));
        EXPECT_EQ(launcher.poll()->exitCode, row.status);
        // Gone by the time the launcher is: nothing is left to init.
        EXPECT_TRUE(testing::allGone(tree, 200ms));
    }
}

TEST_F(MCPSecretLauncherTest, RunsTheReferenceServerWithItsSecret) {
    const fs::path everything = VELMO_SOURCE_DIR "/tests/peers/node_modules/@modelcontextprotocol/server-everything/dist/index.js";
    auto node = Subprocess::findExecutable("node", std::nullopt);
    if (!fs::exists(everything) || !node) GTEST_SKIP() << "the test peers are not installed";
    const std::string token = secretName("EVERYTHING_TOKEN");
    const std::string value = "tok-" + UUID::generate().text();
    saveSecret(token, value);
    auto server = addServer(*node, {everything.string(), "stdio"}, {{token, "EVERYTHING_TOKEN"}});

    MCPDownstreamSession session("everything", worker, {"--launch-mcp", server.id.text()}, "",
                                 {{"HOME", home.path().string()}});
    session.start();
    auto tools = session.listTools(30);
    EXPECT_FALSE(tools.empty());
    bool hasGetEnv = std::any_of(tools.begin(), tools.end(), [](const auto& tool) { return tool.value("name", "") == "get-env"; });
    ASSERT_TRUE(hasGetEnv);
    auto reply = session.callTool("get-env", nlohmann::json::object(), 30);
    EXPECT_NE(reply.dump().find(value), std::string::npos);
    session.terminate();

    for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(testing::readFile(entry.path()).find(value), std::string::npos) << entry.path();
    }
}

} // namespace
} // namespace velmo
