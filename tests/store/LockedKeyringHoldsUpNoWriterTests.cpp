// A locked keyring, whose unlock prompt nobody answers (the test session
// has no prompter at all), holds up no writer of the workspace: the
// window's load leaves a key typed into a definition where it is and says
// so once, and another process adds a server meanwhile. A locked keyring
// would stall every other test of the session, so the scene plays in a
// session of its own (scripts/test-session started again), where this
// binary runs once per process of the scene, each a test below that skips
// unless it is given its role.
#include "TemporaryDirectory.h"

#include "platform/Subprocess.h"
#include "secrets/KeychainSecretStore.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view sceneVariable = "VELMO_LOCKED_KEYRING_SCENE";
constexpr std::string_view roleVariable = "VELMO_LOCKED_KEYRING_ROLE";
constexpr std::string_view homeVariable = "VELMO_LOCKED_KEYRING_HOME";
const std::string typedKey = "sk-typed-while-locked-3f9a0c";
// Its key's variable has an item in the keyring already.
const std::string serverName = "handwritten";
// Its key's has none: the key would be a new item.
const std::string newKeyServerName = "another-typed";
const std::string addedName = "added-meanwhile";
// "Finishes", not a speed goal: far below the 15 s a writer waits for the
// workspace lock, and far above what the work takes.
constexpr auto finishes = 5s;

bool isSet(std::string_view variable)
{
    return std::getenv(variable.data()) != nullptr;
}

TEST(LockedKeyringTest, NeitherTheLoadNorAnotherProcessesAddWaitsForTheUnlock)
{
    if (!isSet("VELMO_TEST_SESSION_INNER") || isSet(sceneVariable))
        GTEST_SKIP() << "needs scripts/test-session, which it starts again for a keyring of its own";
    Subprocess::Options options;
    options.executable = VELMO_SOURCE_DIR "/scripts/test-session";
    options.arguments = {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=LockedKeyringScene.*"};
    auto environment = Subprocess::currentEnvironment();
    environment.erase("VELMO_TEST_SESSION_INNER");
    environment[std::string(sceneVariable)] = "1";
    options.environment = environment;

    const auto result = Subprocess::run(options, 120s);

    EXPECT_EQ(result.exitCode, 0) << result.standardOutput << result.standardError;
    EXPECT_NE(result.standardOutput.find("[  PASSED  ] 1 test"), std::string::npos) << result.standardOutput;
}

// Locks the default collection as the desktop does after a while, or at
// the screen lock.
void lockTheKeyring()
{
    Subprocess::Options options;
    options.executable = "gdbus";
    options.arguments = {"call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
                         "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock",
                         "['/org/freedesktop/secrets/aliases/default']"};
    const auto result = Subprocess::run(options, 10s);
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
}

std::unique_ptr<Subprocess> startRole(const std::string& role, const fs::path& home)
{
    Subprocess::Options options;
    options.executable = "/proc/self/exe";
    options.arguments = {"--gtest_filter=LockedKeyringRole." + role};
    auto environment = Subprocess::currentEnvironment();
    environment[std::string(roleVariable)] = role;
    environment[std::string(homeVariable)] = home.string();
    options.environment = environment;
    options.pipeStdin = options.pipeStdout = options.pipeStderr = false;
    options.inheritStdio = true;
    return std::make_unique<Subprocess>(options);
}

// Waits for the role until the deadline; a role still running then is
// stopped and counts as hanging.
Subprocess::Result waitUntil(Subprocess& process, std::chrono::steady_clock::time_point deadline)
{
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto result = process.poll())
            return *result;
        std::this_thread::sleep_for(10ms);
    }
    auto stopped = process.terminate();
    stopped.timedOut = true;
    return stopped;
}

TEST(LockedKeyringScene, TheLoadLeavesTheKeyAndAnotherProcessAddsAtOnce)
{
    if (!isSet(sceneVariable) || isSet(roleVariable))
        GTEST_SKIP() << "runs only in the session LockedKeyringTest starts";
    testing::TemporaryDirectory home;
    const CanonicalWorkspaceService workspace(home / ".corvane", home.path());
    // The key went to the keyring once; the user then typed a new one into
    // the definition by hand.
    KeychainSecretStore().save("OPENAI_API_KEY", "sk-moved-earlier");
    CanonicalMCPServer server;
    server.name = serverName;
    server.command = "/usr/bin/true";
    server.secretReferences = {"OPENAI_API_KEY"};
    server.environment = {{"OPENAI_API_KEY", typedKey}};
    CanonicalMCPServer newKey;
    newKey.name = newKeyServerName;
    newKey.command = "/usr/bin/true";
    newKey.environment = {{"ANTHROPIC_API_KEY", typedKey}};
    workspace.saveServers({server, newKey});
    lockTheKeyring();

    const auto started = std::chrono::steady_clock::now();
    const auto loads = startRole("LoadsTheWorkspace", home.path());
    const auto adds = startRole("AddsAServer", home.path());
    const auto added = waitUntil(*adds, started + finishes);
    const auto loaded = waitUntil(*loads, started + finishes);

    EXPECT_FALSE(added.timedOut) << "the other process's add waited";
    EXPECT_EQ(added.exitCode, 0);
    EXPECT_FALSE(loaded.timedOut) << "the load waited for the unlock";
    EXPECT_EQ(loaded.exitCode, 0);
    std::vector<std::string> names;
    for (const auto& stored : workspace.loadServers()) {
        SCOPED_TRACE(stored.name);
        names.push_back(stored.name);
        if (stored.name != addedName)
            EXPECT_EQ(stored.environment.begin()->second, typedKey) << "left where it was";
    }
    EXPECT_EQ(names, (std::vector<std::string>{addedName, newKeyServerName, serverName}));
}

// One process of the scene: a store of its own on the scene's home.
class LockedKeyringRole : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!isSet(roleVariable) || !isSet(homeVariable))
            GTEST_SKIP() << "runs only as a process of LockedKeyringScene";
        fakes = std::make_unique<FakeStoreEnvironment>(fs::path(std::getenv(homeVariable.data())));
        store = std::make_unique<AppStore>(fakes->environment());
    }

    void run() { fakes->runtime.runUntilIdle(); }

    std::unique_ptr<FakeStoreEnvironment> fakes;
    std::unique_ptr<AppStore> store;
};

TEST_F(LockedKeyringRole, LoadsTheWorkspace)
{
    store->refreshServerInventory();
    run();
    const auto& rows = store->servers();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const MCPServer& row) { return row.name == serverName; }))
        << "the rows are shown all the same";
    EXPECT_EQ(store->workspaceNotice(), "Keys stay in plain text in the server files of " + newKeyServerName +
                                            ", " + serverName +
                                            " until the keyring takes them. The system keyring is locked. Unlock "
                                            "it and try again.");
    store->setWorkspaceNotice(std::nullopt);
    store->refreshServerInventory();
    run();
    EXPECT_EQ(store->workspaceNotice(), std::nullopt) << "said once, not on every load";
}

TEST_F(LockedKeyringRole, AddsAServer)
{
    store->addServer(addedName, "/usr/bin/true --serve", "", {}, {}, std::nullopt);
    run();
    EXPECT_EQ(store->workspaceError(), std::nullopt) << store->workspaceError().value_or("");
}

} // namespace
} // namespace velmo
