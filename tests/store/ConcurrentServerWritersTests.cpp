// Several store processes change servers/ of one home at the same time:
// every change of each must survive the others. The test binary runs
// itself once per writer, each child a test below that skips unless it is
// given its role and home.
#include "FakeAuthorizationServer.h"
#include "OAuthTestBrowser.h"
#include "StoreKeyringTest.h"
#include "TemporaryDirectory.h"

#include "mcp/OAuthCoordinator.h"
#include "platform/Paths.h"
#include "platform/Subprocess.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <set>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Parent and children are the same binary, so the names the parent expects, stem-0 to stem-24, are
// the ones the children write.
constexpr int writesPerProcess = 25;
// runWriters sets both variables and ServerWriterChild::SetUp reads them; if either is absent, the
// child test skips.
constexpr std::string_view roleVariable = "VELMO_SERVER_WRITER_ROLE";
constexpr std::string_view homeVariable = "VELMO_SERVER_WRITER_HOME";
constexpr std::string_view remoteName = "remote-signed-in";

std::string numbered(std::string_view stem, int index)
{
    return std::string(stem) + "-" + std::to_string(index);
}

// The servers member of a client file: `count` stdio servers named stem-N.
json clientServers(std::string_view stem)
{
    // Starts as an object because a default json value is null.
    json servers = json::object();
    for (int i = 0; i < writesPerProcess; ++i)
        servers[numbered(stem, i)] = {{"command", "/usr/bin/true"}, {"args", {numbered("--serve", i)}}};
    return servers;
}

std::set<std::string> storedNames(const CanonicalWorkspaceService& workspace)
{
    // A set makes the comparison independent of the order in which the writers got their turns.
    std::set<std::string> names;
    for (const auto& server : workspace.loadServers())
        names.insert(server.name);
    return names;
}

std::set<std::string> expectedNames(std::initializer_list<std::string_view> stems)
{
    std::set<std::string> names;
    for (const auto stem : stems) {
        for (int i = 0; i < writesPerProcess; ++i)
            names.insert(numbered(stem, i));
    }
    return names;
}

class ConcurrentServerWritersTest : public StoreKeyringTest {
protected:
    // Builds a new service on each call, so the checks after runWriters don't go through one
    // created before the children wrote.
    CanonicalWorkspaceService workspace() const { return CanonicalWorkspaceService(root(), home.path()); }

    // Starts one writer per role on this test's home and waits for all.
    void runWriters(const std::vector<std::string>& roles)
    {
        std::vector<std::unique_ptr<Subprocess>> writers;
        for (const auto& role : roles) {
            Subprocess::Options options;
            // On Linux this link leads to the running executable, so the test needs no path to its
            // own binary.
            options.executable = "/proc/self/exe";
            // The role doubles as the test name: "Adds" selects ServerWriterChild.Adds. A new role
            // therefore needs a child test of exactly that name.
            options.arguments = {"--gtest_filter=ServerWriterChild." + role};
            // Starts from the parent's variables so that the children stay in the same session,
            // then adds the two of their own.
            auto environment = Subprocess::currentEnvironment();
            environment[std::string(roleVariable)] = role;
            environment[std::string(homeVariable)] = home.path().string();
            options.environment = environment;
            // Without pipes nothing has to be drained while waiting; the children's output goes
            // straight to the parent's streams.
            options.pipeStdin = options.pipeStdout = options.pipeStderr = false;
            options.inheritStdio = true;
            writers.push_back(std::make_unique<Subprocess>(options));
        }
        // Waiting starts only when all the writers are running. A wait inside the loop above would
        // run them one after another, and nothing would compete.
        for (std::size_t i = 0; i < writers.size(); ++i) {
            SCOPED_TRACE(roles[i]);
            // A skipped test also exits with 0, so this alone doesn't prove that anything was
            // written; the callers compare the stored servers too.
            EXPECT_EQ(writers[i]->wait().exitCode, 0);
        }
    }
};

TEST_F(ConcurrentServerWritersTest, AddingAdoptingAndSigningInTogetherLoseNothing)
{
    const auto clientFile = Paths::devinDesktopConfiguration(home.path());
    testing::writeFile(clientFile, json{{"mcpServers", clientServers("found")}}.dump(2));

    runWriters({"Adds", "AdoptsDiscoveredServers", "SignsInAndSwitchesTools"});

    // 25 added, 25 found and the remote one make 51 names. A missing name means that one process
    // overwrote another's change.
    auto expected = expectedNames({"added", "found"});
    expected.insert(std::string(remoteName));
    EXPECT_EQ(storedNames(workspace()), expected);
    for (const auto& server : workspace().loadServers()) {
        if (server.name != remoteName)
            continue;
        EXPECT_TRUE(server.usesOAuth);
        EXPECT_TRUE(server.enabled) << "activated by the check after the sign-in";
        EXPECT_EQ(server.disabledTools, std::vector<std::string>{"beta"});
    }
}

TEST_F(ConcurrentServerWritersTest, RemovingAddingAndImportingTogetherLoseNothing)
{
    CanonicalWorkspaceService::ServerList old;
    for (int i = 0; i < writesPerProcess; ++i) {
        CanonicalMCPServer server;
        server.name = numbered("old", i);
        server.command = "/usr/bin/true";
        old.push_back(server);
    }
    // Saved before any writer starts, because the Removes child loads its rows once and expects to
    // find all 25 names.
    workspace().saveServers(old);
    testing::writeFile(Paths::claudeCodeConfiguration(home.path()),
                       json{{"mcpServers", clientServers("imported")}}.dump(2));

    runWriters({"Removes", "Adds", "Imports"});

    // No old-N may be left: one that reappears would mean a writer put back a list read before the
    // removal.
    EXPECT_EQ(storedNames(workspace()), expectedNames({"added", "imported"}));
}

// One writer: a store of its own on the shared home, driven by hand. The
// parent runs each child with only its own test selected.
class ServerWriterChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // data() can serve as a C string here only because the views cover whole string literals,
        // which end in a null character.
        const char* role = std::getenv(roleVariable.data());
        const char* shared = std::getenv(homeVariable.data());
        if (!role || !shared)
            GTEST_SKIP() << "runs only as a writer started by ConcurrentServerWritersTest";
        role_ = role;
        fakes = std::make_unique<FakeStoreEnvironment>(fs::path(shared));
    }

    void makeStore()
    {
        // Kept out of SetUp because the environment is taken at this point: a test that replaces
        // part of the fakes, such as the OAuth coordinator, has to do so first.
        store = std::make_unique<AppStore>(fakes->environment());
    }

    void run() { fakes->runtime.runUntilIdle(); }

    void expectNoError() const
    {
        EXPECT_EQ(store->workspaceError(), std::nullopt) << role_ << ": " << store->workspaceError().value_or("");
    }

    std::optional<UUID> rowID(const std::string& name) const
    {
        // Removal takes an id, while parent and child agree only on names, so the id is looked up
        // in the store's current rows.
        for (const auto& row : store->servers()) {
            if (row.name == name)
                return row.id();
        }
        return std::nullopt;
    }

    std::string role_;
    std::unique_ptr<FakeStoreEnvironment> fakes;
    // Declared after fakes so that it is destroyed first, while the environment it was built from
    // still exists.
    std::unique_ptr<AppStore> store;
};

TEST_F(ServerWriterChild, Adds)
{
    makeStore();
    for (int i = 0; i < writesPerProcess; ++i) {
        store->addServer(numbered("added", i), "/usr/bin/true " + numbered("--serve", i), "", {}, {}, std::nullopt);
        // Finishes this addition before the next is requested, so the child makes 25 separate
        // changes that can interleave with the other processes.
        run();
        expectNoError();
    }
}

TEST_F(ServerWriterChild, AdoptsDiscoveredServers)
{
    makeStore();
    const auto file = Paths::devinDesktopConfiguration(fakes->home);
    for (int i = 0; i < writesPerProcess; ++i) {
        MCPServer row;
        row.name = numbered("found", i);
        row.command = "/usr/bin/true " + numbered("--serve", i);
        row.transport = "stdio";
        row.isDiscovered = true;
        row.sourceClients = {"Windsurf"};
        row.sourcePaths = {"~/" + fs::relative(file, fakes->home).string()};
        // setServers takes the whole list, so the new row is appended to a copy of the current
        // ones; passing it alone would drop the rest from the store.
        auto rows = store->servers();
        rows.push_back(row);
        store->setServers(rows);
        store->adoptDiscoveredServer(row.id());
        run();
        expectNoError();
    }
}

TEST_F(ServerWriterChild, SignsInAndSwitchesTools)
{
    testing::FakeAuthorizationServer authorization;
    testing::TemporaryDirectory locks;
    testing::TestBrowser browser;
    OAuthCoordinator coordinator;
    coordinator.openURL = browser.opener();
    coordinator.lockFolder = locks.path();
    // Has to come before makeStore, which builds the store from the fakes as they are then.
    fakes->oauth = &coordinator;
    makeStore();

    CanonicalMCPServer remote;
    remote.name = std::string(remoteName);
    remote.transport = "streamable-http";
    remote.url = authorization.mcpURL();
    const CanonicalWorkspaceService workspace(fakes->home / ".corvane", fakes->home);
    workspace.saveServer(remote);
    // The server was saved through the workspace, not the store, so the store must reload before
    // it can sign in by this id.
    store->refreshServerInventory();
    run();

    store->signIntoServer(remote.id);
    run();
    expectNoError();
    // Switched back and forth, each a write of its own among the others'.
    for (int round = 0; round < writesPerProcess; ++round) {
        // Round 0 turns alpha off and on again; round 1 turns beta off and leaves alpha on.
        // Nothing turns beta back on, so the parent expects exactly beta among the disabled tools,
        // unless a write was lost.
        store->setTool(round % 2 == 0 ? "alpha" : "beta", false, remote.id);
        run();
        store->setTool("alpha", true, remote.id);
        run();
        expectNoError();
    }
    // Clears what the coordinator holds for this id; the server's definition stays for the parent
    // to check.
    coordinator.store.remove(remote.id);
}

TEST_F(ServerWriterChild, Removes)
{
    makeStore();
    // The children don't call start(), so the rows that rowID searches have to be loaded here.
    store->refreshServerInventory();
    run();
    for (int i = 0; i < writesPerProcess; ++i) {
        const auto id = rowID(numbered("old", i));
        ASSERT_TRUE(id) << numbered("old", i);
        // Removal takes two steps, a request and its confirmation, and both must be made before
        // run() carries it out.
        store->requestServerRemoval(*id);
        store->confirmPendingServerRemoval();
        run();
        expectNoError();
    }
}

TEST_F(ServerWriterChild, Imports)
{
    makeStore();
    // The same file again and again: each import is one merge of the
    // whole list, made while the others write.
    for (int round = 0; round < 5; ++round) {
        // From the second round on the imported names are already stored, so the error check also
        // requires that importing them again is accepted.
        store->importClaudeCodeConfiguration();
        run();
        expectNoError();
    }
}

} // namespace
} // namespace velmo
