/*
 * Drives the store's add, update, duplicate and enable calls against real workspace files in a
 * temporary home, then compares what reached the disk with what the store shows. A call such as an
 * add changes the visible rows at once and leaves its write queued in the fake runtime, so a test
 * can inspect the moment in between before run() lets the write finish. Results on disk are read
 * back through the fixture's own workspace object, while rows, selection, error and activity come
 * from the store. Seed files must therefore be saved before the call under test, and stored values
 * read after run(). The failure tests make the write itself fail and check that the rows return to
 * what is stored.
 */
#include "AppStoreTesting.h"
#include "FileSizeLimit.h"
#include "StoreTestFixture.h"
#include "WithoutFilePrivileges.h"

#include "mcp/ServerHealthSnapshotStore.h"
#include "platform/Text.h"
#include "secrets/KeychainSecretStore.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <algorithm>
#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;

// Sets just the launch fields and leaves the others at the type's defaults. One default matters
// below: a server built here is stored as enabled unless a test or the store switches it off.
CanonicalMCPServer definition(std::string name, std::string command = "npx", std::vector<std::string> arguments = {})
{
    CanonicalMCPServer server;
    server.name = std::move(name);
    server.command = std::move(command);
    server.arguments = std::move(arguments);
    return server;
}

mode_t modeOf(const fs::path& path)
{
    // Zeroed first, so a path that cannot be read gives mode 0 and fails a comparison with 0600.
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The mask drops the file type bits, leaving permissions that compare directly with an octal
    // literal such as 0600.
    return info.st_mode & 0777;
}

// Each save replaces the file with a new one.
ino_t inodeOf(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

// Returns bare file names, so a test can compare the whole folder with literals and notice a
// leftover file as well as a missing one.
std::vector<fs::path> serverFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename());
    // Directory iteration has no defined order, so the names are sorted to make the comparison
    // repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// A store over a workspace on real files in the temporary home.
class ServerEditingTest : public StoreTest {
protected:
    // Must stay declared before workspace, whose initializer reads it; members are initialized in
    // declaration order.
    fs::path root = fakes.home / ".corvane";
    CanonicalWorkspaceService workspace{root, fakes.home};

    // Finishes the queued background work and whatever follows from it. Until then a store call's
    // write is still pending.
    void run() { fakes.runtime.runUntilIdle(); }

    // Loads from disk on each call, so the result reflects the last finished write and not the
    // store's rows. The name must match exactly, including case. A missing server throws with its
    // name, which ends the test there instead of letting it go on with an empty definition.
    CanonicalMCPServer stored(std::string_view name) const
    {
        const auto servers = workspace.loadServers();
        const auto found = std::find_if(servers.begin(), servers.end(), [name](const auto& s) { return s.name == name; });
        if (found == servers.end())
            throw std::runtime_error("no stored server " + std::string(name));
        return *found;
    }

    // Keeps the order in which the workspace loads the servers, so comparing with a list checks
    // order and duplicates as well as membership.
    std::vector<std::string> storedNames() const
    {
        std::vector<std::string> names;
        for (const auto& server : workspace.loadServers())
            names.push_back(server.name);
        return names;
    }

    std::vector<std::string> activityTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& event : store->activity())
            titles.push_back(event.title);
        return titles;
    }

    // Shorthand for an add with no working directory, environment or headers, for tests in which
    // just the name, the pasted text and perhaps the transport matter.
    void add(const std::string& name, const std::string& command,
             const std::optional<std::string>& transport = std::nullopt)
    {
        store->addServer(name, command, "", {}, {}, transport);
    }
};

// Follows one add from the pasted text to the file. The text is split like a shell line: npx
// becomes the command, and the quoted "some pkg" stays one argument between -y and --flag, giving
// three arguments.
TEST_F(ServerEditingTest, AnAddedCommandBecomesADisabledPrivateStdioServer) {
    store->addServer("Some pkg", R"(npx -y "some pkg" --flag)", "/work", {{"LOG_LEVEL", "debug"}}, {}, std::nullopt);
    ASSERT_FALSE(store->servers().empty());
    EXPECT_EQ(store->servers().front().name, "Some pkg") << "the row shows at once, first";
    EXPECT_EQ(store->selectedServerID(), store->servers().front().id());
    // The write is queued but has not run, so the row checked above came from the call itself. It
    // has the priority of work the user is waiting for.
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::userInitiated});
    run();

    const auto server = stored("Some pkg");
    // The stored definition takes over the id of the provisional row, which is why the selection
    // made before the save still points at the server afterwards.
    EXPECT_EQ(server.id, *store->selectedServerID());
    EXPECT_EQ(server.transport, "stdio");
    EXPECT_EQ(server.command, "npx");
    EXPECT_EQ(server.arguments, (std::vector<std::string>{"-y", "some pkg", "--flag"}));
    EXPECT_EQ(server.url, "");
    EXPECT_EQ(server.workingDirectory, "/work");
    EXPECT_FALSE(server.enabled);
    EXPECT_EQ(server.environment, (std::map<std::string, std::string>{{"LOG_LEVEL", "debug"}}));
    EXPECT_TRUE(server.sourceClients.empty());
    // The space in the name becomes a hyphen in the file name. Only the owner may read or write
    // the file, since it holds the environment values.
    EXPECT_EQ(modeOf(root / "servers/Some-pkg.json"), 0600u);

    ASSERT_EQ(store->activity().size(), 1u);
    EXPECT_EQ(store->activity().front().title, "Some pkg added");
    EXPECT_EQ(store->activity().front().detail, "Saved to the local workspace");
    EXPECT_EQ(store->activity().front().symbol, "plus.circle.fill");
    EXPECT_EQ(store->servers().size(), 1u) << "the inventory refresh put the stored row in the provisional one's place";
    EXPECT_EQ(store->workspaceSummary().serverCount, 1) << "the status refresh ran";
    EXPECT_EQ(store->deploymentStatus(), DeploymentStatus::deployed);
    EXPECT_FALSE(store->workspaceNotice());
}

// The scheme is recognized in any case, while the address is stored exactly as typed. Without a
// given transport an address gets http; a given sse is kept. Empty text is no address, so it
// becomes a stdio server with an empty command.
TEST_F(ServerEditingTest, RemoteTextsKeepAGivenTransport) {
    add("Upper", "HTTPS://Example.com/MCP");
    add("Pasted", "https://example.com/sse", "sse");
    add("Empty", "");
    // All three adds are queued before anything runs, so this also shows that later adds do not
    // overwrite earlier ones.
    run();
    const struct {
        std::string name, transport, command, url;
    } expected[]{
        {"Upper", "http", "", "HTTPS://Example.com/MCP"},
        {"Pasted", "sse", "", "https://example.com/sse"},
        {"Empty", "stdio", "", ""},
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(row.name);
        const auto server = stored(row.name);
        EXPECT_EQ(server.transport, row.transport);
        EXPECT_EQ(server.command, row.command);
        EXPECT_TRUE(server.arguments.empty());
        EXPECT_EQ(server.url, row.url);
    }
}

// Names are matched without regard to case, so GitHub takes the place of Github and two servers
// remain, not three. It is a new server and not an edit: it gets its own id and starts switched
// off, although the old one was enabled.
TEST_F(ServerEditingTest, AnAddedServerReplacesOneOfTheSameNameInAnyCase) {
    auto old = definition("Github");
    old.enabled = true;
    workspace.saveServers({old, definition("other")});
    add("GitHub", "uvx github-mcp");
    run();
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"GitHub", "other"}));
    const auto replacement = stored("GitHub");
    EXPECT_NE(replacement.id, old.id);
    EXPECT_FALSE(replacement.enabled);
    EXPECT_EQ(replacement.command, "uvx");
}

// A credential pasted with an install command never lands in the server's
// file: the keyring holds it, the definition binds it.
TEST_F(ServerEditingTest, PastedCredentialsGoToTheKeyring) {
    // A fresh part in each name keeps this run's keyring entries apart from other entries. It is
    // upper-cased because the secret's name is derived in upper case from the server's name:
    // acme-1A2B3C4D leads to ACME_1A2B3C4D_AUTHORIZATION.
    const auto unique = Text::uppercased(UUID::generate().text().substr(0, 8));
    const std::string variable = "ACME_" + unique + "_API_KEY";
    const std::string key = "sk-live-" + UUID::generate().text();
    const std::string token = "tok-" + UUID::generate().text();
    const std::string name = "acme-" + unique;
    // Each map mixes one credential with one ordinary value, so the test can tell moving the
    // secrets out from dropping the whole map.
    store->addServer(name, "https://acme.example/mcp", "", {{variable, key}, {"REGION", "eu"}},
                     {{"Authorization", "Bearer " + token}, {"Accept", "application/json"}}, std::nullopt);
    run();
    ASSERT_FALSE(store->workspaceError()) << *store->workspaceError();
    // Searches each file in the folder, not just the one expected for this server, so a copy under
    // another name would be noticed too.
    for (const auto& file : serverFiles(root / "servers")) {
        const auto text = testing::readFile(root / "servers" / file);
        EXPECT_EQ(text.find(key), std::string::npos) << file;
        EXPECT_EQ(text.find(token), std::string::npos) << file;
    }

    const auto server = stored(name);
    EXPECT_EQ(server.environment, (std::map<std::string, std::string>{{"REGION", "eu"}}));
    EXPECT_EQ(server.headers, (std::map<std::string, std::string>{{"Accept", "application/json"}}));
    const auto headerSecret = "ACME_" + unique + "_AUTHORIZATION";
    const auto bindings = server.effectiveSecretBindings();
    // A binding pairs a keyring entry with the place its value goes. For an environment variable
    // both names are the same here; for a header the target is written as header: followed by the
    // header's name.
    const auto bound = [&bindings](const std::string& keyring, const std::string& variableName) {
        return std::any_of(bindings.begin(), bindings.end(), [&](const CanonicalSecretBinding& binding) {
            return binding.keychainName == keyring && binding.environmentName == variableName;
        });
    };
    EXPECT_TRUE(bound(variable, variable));
    EXPECT_TRUE(bound(headerSecret, "header:Authorization"));
    const KeychainSecretStore keyring;
    EXPECT_EQ(keyring.value(variable), key);
    // The keyring holds the bare token; the "Bearer " prefix of the pasted header is not part of
    // the secret.
    EXPECT_EQ(keyring.value(headerSecret), token);
    // Takes out the two entries made above, which do not live in the temporary home's server
    // files.
    keyring.remove(variable);
    keyring.remove(headerSecret);
}

// The add shows its row before the write is tried, so a failure has to undo the row and the
// selection. Both are recorded after the inventory refresh, to have a settled state to compare
// with.
TEST_F(ServerEditingTest, AFailedSaveShowsWhyAndTakesTheRowBack) {
    workspace.saveServers({definition("kept")});
    store->refreshServerInventory();
    run();
    const auto shownRows = store->servers();
    const auto selection = store->selectedServerID();
    ::chmod((root / "servers").c_str(), 0555);

    add("Broken", "npx broken");
    EXPECT_EQ(store->servers().front().name, "Broken");
    {
        // Permission bits do not stop a privileged user, so the read-only folder makes the write
        // fail only while privileges are dropped. The scope ends before the folder's mode is
        // restored.
        testing::WithoutFilePrivileges unprivileged;
        run();
    }
    ::chmod((root / "servers").c_str(), 0755);

    ASSERT_TRUE(store->workspaceError());
    // rfind with position 0 matches only at the start, so this checks the beginning of the message
    // and leaves the system's reason open.
    EXPECT_EQ(store->workspaceError()->rfind("Could not write " + (root / "servers").string(), 0), 0u)
        << *store->workspaceError();
    EXPECT_TRUE(store->activity().empty()) << "no \"added\" event";
    EXPECT_EQ(store->servers(), shownRows);
    EXPECT_EQ(store->selectedServerID(), selection);
    EXPECT_EQ(storedNames(), std::vector<std::string>{"kept"});
}

// On a full disk the add fails at its first write, the record of the
// earlier bytes of the files it changes (the largest file, as it holds the
// manifest, which lists every long name), so no server file is left and
// the next start does not show the server either.
TEST_F(ServerEditingTest, AnAddOnAFullDiskIsGoneAfterARestart) {
    std::vector<CanonicalMCPServer> kept;
    // Forty long names make the manifest much larger than a single server's file, which the size
    // limit below depends on.
    for (int index = 0; index < 40; ++index)
        kept.push_back(definition("a-server-with-a-rather-long-name-number-" + std::to_string(index)));
    workspace.saveServers(kept);
    store->start();
    run();

    // Queued before the limit is set; the write itself happens in run(), inside the limited scope.
    add("Added", "npx added");
    {
        // Half the manifest's size lets small files through but not a record that contains the
        // manifest: with a manifest of 8000 bytes the limit is 4000. The limit ends with the
        // scope, so the restart below can write normally.
        const testing::FileSizeLimit fullDisk(static_cast<std::size_t>(fs::file_size(workspace.manifestURL()) / 2));
        run();
    }
    // Naming the undo file proves that the add stopped at that record, before a server file was
    // begun.
    EXPECT_EQ(store->workspaceError(), "Could not write " + (root / "workspace.json.undo").string() + ": File too large.");
    EXPECT_FALSE(fs::exists(root / "servers/Added.json"));

    // A new store knows just what is on disk, so a row left over in the old store's memory cannot
    // hide or fake the result.
    rebuildStore();
    store->start();
    run();
    EXPECT_EQ(store->servers().size(), 40u);
    EXPECT_EQ(storedNames().size(), 40u);
}

// Both calls change the stored servers. If they worked from the same earlier list, the later save
// could drop the other's change, so they have to run one after the other.
TEST_F(ServerEditingTest, AnAddAndAToolSwitchStartedTogetherBothPersist) {
    const auto files = definition("Files");
    workspace.saveServers({files});
    add("Dev", "npx dev");
    store->setTool("read_file", false, files.id);
    EXPECT_EQ(fakes.runtime.pendingBackgroundJobCount(), 1u) << "the second write waits for the first";
    run();
    EXPECT_FALSE(store->workspaceError());
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"Dev", "Files"}));
    EXPECT_EQ(stored("Files").disabledTools, std::vector<std::string>{"read_file"});
}

// Three edits in a row on the same id: the same address, then a command, then an address again.
// The transport depends on what the server was before, so the order of the edits matters.
TEST_F(ServerEditingTest, EditingStoresTheDefinitionSwitchedOffAndForgetsItsCheck) {
    auto server = definition("Docs", "", {});
    server.transport = "sse";
    server.url = "https://docs.example/sse";
    server.enabled = true;
    server.headers = {{"Accept", "text/event-stream"}};
    // This and the neighbouring fields are not arguments of updateServer, so they have to be
    // carried over from the stored definition.
    server.secretBindings = {{"DOCS_KEY", "header:X-Api-Key"}};
    server.environment = {{"MODE", "fast"}};
    server.sourceClients = {"Cursor"};
    workspace.saveServers({server});
    // Saves a healthy result under the server's id, so that its absence after the edit shows it
    // was discarded and had not simply never existed.
    const ServerHealthSnapshotStore health(root);
    ServerHealthSnapshot snapshot;
    snapshot.health = HealthState::healthy;
    health.save(snapshot, server.id);

    // The address is unchanged, yet the edit still switches the server off and drops its check
    // result.
    store->updateServer(server.id, "Docs", "https://docs.example/sse", "");
    run();
    auto edited = stored("Docs");
    EXPECT_FALSE(edited.enabled);
    EXPECT_EQ(edited.transport, "sse") << "an SSE server keeps its transport when its address is edited";
    EXPECT_EQ(edited.url, "https://docs.example/sse");
    EXPECT_EQ(edited.headers, server.headers);
    EXPECT_EQ(edited.secretBindings, server.secretBindings);
    EXPECT_EQ(edited.environment, server.environment);
    EXPECT_EQ(edited.sourceClients, server.sourceClients);
    EXPECT_FALSE(health.load().contains(server.id));
    ASSERT_FALSE(store->activity().empty());
    EXPECT_EQ(store->activity().front().title, "Docs updated");
    EXPECT_EQ(store->activity().front().detail, "Canonical definition saved to the local workspace");
    EXPECT_EQ(store->activity().front().symbol, "pencil.circle.fill");

    // Turning an address into a command clears the URL and sets the transport to stdio. The quotes
    // again keep "docs mcp" together as the first of three arguments.
    store->updateServer(server.id, "Docs", R"(uvx "docs mcp" --port 3)", "/srv");
    run();
    edited = stored("Docs");
    EXPECT_EQ(edited.transport, "stdio");
    EXPECT_EQ(edited.url, "");
    EXPECT_EQ(edited.command, "uvx");
    EXPECT_EQ(edited.arguments, (std::vector<std::string>{"docs mcp", "--port", "3"}));
    EXPECT_EQ(edited.workingDirectory, "/srv");

    // The earlier sse is not remembered: the server was stdio just before this edit, so the
    // address gets http, and the old command is cleared.
    store->updateServer(server.id, "Docs", "HTTPS://docs.example/mcp", "");
    run();
    edited = stored("Docs");
    EXPECT_EQ(edited.transport, "http") << "a program edited into an address speaks Streamable HTTP";
    EXPECT_EQ(edited.url, "HTTPS://docs.example/mcp");
    EXPECT_EQ(edited.command, "");
}

// File names follow server names, so a rename writes New-Name.json and must also remove the file
// of the old name. The id stays, so whatever refers to the server by id still finds it.
TEST_F(ServerEditingTest, ARenameKeepsTheIdAndLeavesOneFile) {
    const auto server = definition("Old Name");
    workspace.saveServers({server, definition("other")});
    store->updateServer(server.id, "New Name", "npx new", "");
    run();
    EXPECT_EQ(serverFiles(root / "servers"), (std::vector<fs::path>{"New-Name.json", "other.json"}));
    EXPECT_EQ(stored("New Name").id, server.id);
    EXPECT_EQ(store->activity().front().title, "New Name updated");
}

// Both calls get an id that is not stored. They must report it without creating a server or
// rewriting the one that exists.
TEST_F(ServerEditingTest, EditingOrCopyingAServerNoLongerStoredSaysSo) {
    workspace.saveServers({definition("other")});
    const auto before = testing::readFile(root / "servers/other.json");
    const struct {
        std::function<void()> call;
        std::string message;
    } cases[]{
        {[this] { store->updateServer(UUID::generate(), "Gone", "npx gone", ""); },
         "This server is no longer in the local workspace."},
        {[this] { store->duplicateServer(UUID::generate()); },
         "Only servers saved in the local workspace can be duplicated."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.message);
        // Clears the message of the previous row, so each case is judged by the error its own call
        // sets.
        store->setWorkspaceError(std::nullopt);
        row.call();
        run();
        EXPECT_EQ(store->workspaceError(), row.message);
        EXPECT_TRUE(store->activity().empty());
        EXPECT_EQ(storedNames(), std::vector<std::string>{"other"});
        EXPECT_EQ(testing::readFile(root / "servers/other.json"), before) << "nothing written";
    }
}

// "Dev copy" is already taken, so the copy becomes "Dev copy 2". The fields set below differ from
// an untouched definition, so the test can tell what is copied from what is reset. The launch
// settings, environment and secret bindings carry over; headers, source clients, disabled tools,
// OAuth use and the enabled flag do not.
TEST_F(ServerEditingTest, ADuplicateTakesTheNextFreeCopyNameAndStartsAfresh) {
    auto dev = definition("Dev", "npx", {"-y", "dev"});
    dev.enabled = true;
    dev.headers = {{"X-Team", "core"}};
    dev.environment = {{"MODE", "debug"}};
    dev.secretBindings = {{"DEV_TOKEN", "TOKEN"}};
    dev.sourceClients = {"Cursor"};
    dev.disabledTools = {"drop_table"};
    dev.usesOAuth = true;
    workspace.saveServers({dev, definition("Dev copy")});
    store->refreshServerInventory();
    run();
    // Selects the original explicitly, because a duplicate leaves the selection alone, whereas an
    // add moves it to the new row.
    store->setSelectedServerID(dev.id);

    store->duplicateServer(dev.id);
    run();
    const auto copy = stored("Dev copy 2");
    EXPECT_NE(copy.id, dev.id);
    EXPECT_FALSE(copy.enabled);
    EXPECT_TRUE(copy.headers.empty());
    EXPECT_TRUE(copy.sourceClients.empty());
    EXPECT_TRUE(copy.disabledTools.empty());
    EXPECT_FALSE(copy.usesOAuth);
    EXPECT_EQ(copy.command, dev.command);
    EXPECT_EQ(copy.arguments, dev.arguments);
    EXPECT_EQ(copy.environment, dev.environment);
    EXPECT_EQ(copy.secretBindings, dev.secretBindings);
    // The import time is the moment of copying on the fake clock, cut to whole seconds before the
    // comparison.
    EXPECT_EQ(copy.importedAt, Dates::wholeSeconds(fakes.runtime.wallNow()));
    EXPECT_EQ(store->selectedServerID(), dev.id) << "the selection stays";
    ASSERT_FALSE(store->activity().empty());
    EXPECT_EQ(store->activity().front().title, "Dev copy 2 created");
    EXPECT_EQ(store->activity().front().detail, "Duplicated in the local workspace");
    EXPECT_EQ(store->activity().front().symbol, "plus.square.on.square");
}

TEST_F(ServerEditingTest, OnlyAStoredRowOpensTheEditSheet) {
    workspace.saveServers({definition("stored")});
    store->refreshServerInventory();
    run();
    // This row exists only in the store's list and not in the workspace. It is appended, so the
    // stored server remains the front row used below.
    MCPServer discovered;
    discovered.name = "found";
    discovered.isDiscovered = true;
    auto rows = store->servers();
    rows.push_back(discovered);
    store->setServers(rows);

    // A discovered row and an unknown id are both ignored, leaving no server in editing.
    store->beginEditingServer(discovered.id());
    store->beginEditingServer(UUID::generate());
    EXPECT_FALSE(store->editingServer());
    store->beginEditingServer(rows.front().id());
    ASSERT_TRUE(store->editingServer());
    EXPECT_EQ(store->editingServer()->name, "stored");
}

// Storing the flag is follow-up work to a switch the user already sees, so it runs at the lower
// utility priority and sets off no change of its own.
TEST_F(ServerEditingTest, TheEnabledFlagIsStoredQuietly) {
    workspace.saveServers({definition("quiet"), definition("other")});
    const auto id = stored("quiet").id;
    store->refreshServerInventory();
    run();
    // Drops the changes recorded during the refresh, so that the later check covers the flag's
    // write alone.
    changes.clear();

    // The definition was saved as enabled, so false is a real change that must reach the file.
    AppStoreTesting::persistServerEnabled(*store, id, false);
    EXPECT_EQ(fakes.runtime.pendingBackgroundPriorities(), std::vector{TaskPriority::utility});
    run();
    EXPECT_FALSE(stored("quiet").enabled);
    EXPECT_TRUE(changes.empty()) << "no store value changes";

    // A save would replace the manifest and give it a new inode. An equal inode afterwards
    // therefore shows that no save took place, even one with identical content.
    const auto manifest = inodeOf(root / "workspace.json");
    AppStoreTesting::persistServerEnabled(*store, UUID::generate(), true);
    run();
    EXPECT_FALSE(store->workspaceError()) << "a server that is not stored has nothing to keep";
    EXPECT_EQ(inodeOf(root / "workspace.json"), manifest) << "and nothing is written";
}

// The row is shown inactive while the file still says enabled. When the write fails, the row has
// to go back to the stored value, or the two would disagree.
TEST_F(ServerEditingTest, AFlagThatCannotBeStoredPutsTheRowBack) {
    workspace.saveServers({definition("switch")});
    store->refreshServerInventory();
    run();
    auto rows = store->servers();
    rows.front().isActive = false; // as a deactivation shows it at once
    store->setServers(rows);
    ::chmod((root / "servers").c_str(), 0555);

    AppStoreTesting::persistServerEnabled(*store, rows.front().id(), false);
    {
        // As with the failed add, the read-only folder blocks the write only without privileges.
        testing::WithoutFilePrivileges unprivileged;
        run();
    }
    ::chmod((root / "servers").c_str(), 0755);
    ASSERT_TRUE(store->workspaceError());
    // The message must name the server's file; the rest of its wording is left open.
    EXPECT_NE(store->workspaceError()->find("switch.json"), std::string::npos) << *store->workspaceError();
    EXPECT_TRUE(store->servers().front().isActive) << "the row shows what is stored";
    EXPECT_TRUE(stored("switch").enabled);
}

} // namespace
} // namespace velmo
