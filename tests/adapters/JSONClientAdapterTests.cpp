/*
 * Runs the JSON client adapters through import, preview, apply, unwire and restore on real files
 * in temporary folders. A table describes the clients, and the parameterised fixture repeats the
 * shared tests for each row, while a second fixture covers what differs between clients. Import
 * carries servers from a client file into the canonical workspace; a preview turns the workspace
 * into a proposed text, which applyAndVerify writes after backing up the old file. The shared
 * tests build a new adapter for nearly every step, so what one step leaves for the next has to
 * live on disk or in the stores.
 */
#include "adapters/JSONClientAdapter.h"

#include "ClientAdapterTestSupport.h"
#include "TemporaryDirectory.h"
#include "adapters/ClaudeCodeAdapter.h"
#include "adapters/ClaudeDesktopAdapter.h"
#include "adapters/ClientAdapterError.h"
#include "adapters/CursorAdapter.h"
#include "adapters/VSCodeAdapter.h"
#include "adapters/WindsurfAdapter.h"
#include "platform/Paths.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/JSONConfiguration.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::entryCommands;
using testing::fileMode;
using testing::readFile;
using testing::stdioServer;
using testing::TemporaryDirectory;
using testing::withSecret;
using testing::workerCommand;
using testing::writeFile;
using Names = std::vector<std::string>;

// One client as the tests expect it. The values are written by hand and not asked of the adapter,
// so a changed name, section or backup folder in an adapter fails here until the row is changed
// too.
struct Client {
    std::string name;
    std::string backupFolder;
    std::string section;
    std::string urlKey; // as the client writes remote entries
    bool restartRequired;
    // An empty path makes the adapter fall back to its default location; tests that touch files
    // pass one of their own, to stay out of the real home folder.
    std::function<std::unique_ptr<JSONClientAdapter>(std::optional<fs::path>, RoutingModeStore)> make;
    // Maps a home folder to the client's file. The result is only compared as a path, not opened.
    std::function<fs::path(const fs::path&)> defaultLocation;
    std::string fileInHome; // where the tests keep the file, under a temporary home
};

// Hides the concrete adapter type behind one signature, so that clients of different classes fit
// in a single table and tests see just the JSONClientAdapter interface.
template <typename Adapter>
std::function<std::unique_ptr<JSONClientAdapter>(std::optional<fs::path>, RoutingModeStore)> factory() {
    return [](std::optional<fs::path> location, RoutingModeStore routing) {
        return std::make_unique<Adapter>(std::move(location), std::move(routing));
    };
}

// A function-local static is built on first use, so the table is ready whenever the suite
// registration below asks for it. The order matters in one place: the test that searches for
// leaked secrets takes the first row as its source client.
const std::vector<Client>& clients() {
    static const std::vector<Client> all{
        {"Claude Desktop", "claude-desktop", "mcpServers", "url", true, factory<ClaudeDesktopAdapter>(),
         Paths::claudeDesktopConfiguration, ".config/Claude/claude_desktop_config.json"},
        {"Claude Code", "claude-code", "mcpServers", "url", true, factory<ClaudeCodeAdapter>(),
         Paths::claudeCodeConfiguration, ".claude.json"},
        {"Cursor", "cursor", "mcpServers", "url", true, factory<CursorAdapter>(), Paths::cursorConfiguration,
         ".cursor/mcp.json"},
        {"Visual Studio Code", "vscode", "servers", "url", false, factory<VSCodeAdapter>(),
         Paths::visualStudioCodeConfiguration, ".config/Code/User/mcp.json"},
        {"Devin Desktop", "windsurf", "mcpServers", "serverUrl", true, factory<WindsurfAdapter>(),
         Paths::devinDesktopConfiguration, ".codeium/windsurf/mcp_config.json"},
    };
    return all;
}

// Long and distinctive, so a plain substring search tells reliably whether the value leaked into a
// text.
const std::string plainSecret = "sk-test-8f3a9c2e71b04d56a1e2";

// A client file as users keep them: comments, a trailing comma, CRLF line
// ends, members before and after the servers member.
std::string userFile(const Client& client) {
    // The details serve later checks. autoApprove is a member of the client's own that must
    // survive a deployment, notes is a second server without secrets, and zafter marks where the
    // text after the servers member begins.
    return "{\r\n"
           "  // my settings\r\n"
           "  \"theme\": \"dark\",\r\n"
           "  \"projects\": {\"/home/me/app\": {\"history\": [\"a\", \"b\"]}},\r\n"
           "  \"" + client.section + "\": {\r\n"
           "    \"files\": {\"command\": \"npx\", \"args\": [\"-y\", \"server-files\"], "
           "\"env\": {\"API_KEY\": \"" + plainSecret + "\"}, \"autoApprove\": [\"read\"]},\r\n"
           "    \"notes\": {\"command\": \"/opt/notes/server\", \"args\": []},\r\n"
           "  },\r\n"
           "  \"zafter\": {\"keep\": [1, 2, 3]},\t/* tail */\r\n"
           "}\r\n";
}

// GoogleTest creates a new fixture object for each test, so every run starts with an empty folder,
// workspace and routing store.
class JSONClientAdapterTest : public ::testing::TestWithParam<Client> {
protected:
    const Client& client() const { return GetParam(); }
    fs::path home() const { return temporary / "home"; }
    fs::path clientFile() const { return home() / client().fileInHome; }
    fs::path backups() const { return temporary / "root/backups" / client().backupFolder; }
    // Builds a new adapter on each call, with an explicit path under the temporary home.
    std::unique_ptr<JSONClientAdapter> adapter() const { return client().make(clientFile(), routing); }

    // Checks both the error case and the exact sentence. An action that does not throw is reported
    // as a failure, and an exception of another type leaves the helper and fails the test through
    // GoogleTest.
    void expectCase(const std::function<void()>& action, ClientAdapterError::Case expected, const std::string& text) const {
        try {
            action();
            ADD_FAILURE() << "expected: " << text;
        } catch (const ClientAdapterError& error) {
            EXPECT_EQ(error.errorCase(), expected);
            EXPECT_EQ(error.what(), text);
        }
    }
    json parsedFile() const {
        return json::parse(JSONConfiguration::normalizedBytes(readFile(clientFile()), true));
    }
    // Every byte before the servers member's key and from the member after it.
    static std::pair<std::string, std::string> outsideServers(const std::string& text, const std::string& section) {
        // The quotes belong to the search, so "servers" cannot match the end of "mcpServers". Both
        // names must be in the text: without zafter the position is npos, and substr throws.
        std::size_t key = text.find("\"" + section + "\"");
        std::size_t after = text.find("\"zafter\"");
        return {text.substr(0, key), text.substr(after)};
    }

    // Has to stay the first data member: the stores below take their paths from it during
    // construction, and members are destroyed in reverse order, so the folder outlives them.
    TemporaryDirectory temporary;
    CanonicalWorkspaceService workspace{temporary / "root", temporary / "home"};
    RoutingModeStore routing{temporary / "routing"};
};

// Follows one file through the whole cycle. The central promise is that only the servers member
// changes, while comments, line ends, other members and the file mode stay as the user had them.
TEST_P(JSONClientAdapterTest, ImportPreviewApplyAndVerifyChangeOnlyTheServersMember) {
    const std::string original = userFile(client());
    writeFile(clientFile(), original);
    // This mode differs from the 0600 a new file gets, so finding it again after the apply proves
    // that it was carried over.
    fs::permissions(clientFile(), static_cast<fs::perms>(0640));

    ClientImportResult imported = adapter()->importConfiguration(workspace);
    EXPECT_EQ(imported.importedServerCount, 2);
    // Only files has a plain-text credential. Its value is handed back in the import result, and
    // the later search of the written file shows that it is no longer there.
    ASSERT_EQ(imported.secrets.size(), 1u);
    EXPECT_EQ(imported.secrets[0].value, plainSecret);
    EXPECT_EQ(imported.summary.serverCount, 2);
    EXPECT_TRUE(imported.conflicts.empty());
    std::vector<CanonicalMCPServer> stored = workspace.loadServers();
    ASSERT_EQ(stored.size(), 2u);
    const CanonicalMCPServer& files = stored[0];
    EXPECT_EQ(files.name, "files");

    ClientDeploymentPreview preview = adapter()->previewDeployment(workspace, entryCommands());
    EXPECT_EQ(preview.clientName, client().name);
    EXPECT_EQ(preview.targetURL, clientFile());
    EXPECT_EQ(preview.originalText, original);
    // The hash ties the preview to the bytes it was made from, which lets the apply step notice an
    // edit made in between.
    EXPECT_EQ(preview.originalHash, ClientConfigurationAdapter::hash(original));
    EXPECT_EQ(preview.configurationSectionName, client().section);
    EXPECT_EQ(preview.restartRequired, client().restartRequired);
    EXPECT_EQ(preview.deployedServerCount, 2);
    // Both servers came from this very file, so deploying them replaces entries that are already
    // there.
    EXPECT_EQ(preview.overwrittenServerNames, (Names{"files", "notes"}));
    EXPECT_EQ(preview.keychainSecretNames, files.keychainSecretNames());

    std::optional<fs::path> backup = adapter()->applyAndVerify(preview, workspace);

    const std::string written = readFile(clientFile());
    // What reaches the disk must be exactly what the preview showed.
    EXPECT_EQ(written, preview.proposedText);
    EXPECT_EQ(fileMode(clientFile()), 0640u) << "the file keeps its mode";
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->parent_path(), backups());
    EXPECT_TRUE(std::regex_match(backup->filename().string(), std::regex(R"(config-\d{8}-\d{6}-\d{3}\.json)")));
    EXPECT_EQ(readFile(*backup), original);
    // The snapshot is separate from the numbered backup: restoreLatestBackup goes back one apply,
    // while unwire goes back to the state before the takeover.
    json snapshot = json::parse(readFile(backups() / "original.snapshot"));
    EXPECT_EQ(snapshot.at("target"), clientFile().string());
    EXPECT_TRUE(snapshot.contains("contents"));
    EXPECT_EQ(outsideServers(written, client().section), outsideServers(original, client().section));

    json entry = parsedFile().at(client().section).at("files");
    // The client now starts the worker with the server's id in place of npx, so the entry itself
    // needs no credential.
    EXPECT_EQ(entry.at("command"), workerCommand());
    EXPECT_EQ(entry.at("args"), (json{"--launch-mcp", files.id.text()}));
    // Braces around one string make a one-element array in nlohmann's JSON, not a string.
    EXPECT_EQ(entry.at("autoApprove"), json{"read"});
    EXPECT_EQ(written.find(plainSecret), std::string::npos);

    // A second preview of a deployed file proposes the same text, so repeated syncs do not make
    // the file drift.
    ClientDeploymentPreview again = adapter()->previewDeployment(workspace, entryCommands());
    EXPECT_EQ(again.originalText, written);
    EXPECT_EQ(again.proposedText, written);
}

// The edit adds nothing but a line end, so the parsed JSON is equal and only a comparison of bytes
// can detect it. The refusal has to come before the backup step, hence the check that no backup
// folder exists.
TEST_P(JSONClientAdapterTest, AFileChangedAfterThePreviewIsRefusedAndNothingIsWritten) {
    writeFile(clientFile(), userFile(client()));
    workspace.saveServers({stdioServer("alpha")});
    ClientDeploymentPreview preview = adapter()->previewDeployment(workspace, entryCommands());
    const std::string edited = userFile(client()) + "\r\n";
    writeFile(clientFile(), edited);

    expectCase([&] { adapter()->applyAndVerify(preview, workspace); }, ClientAdapterError::Case::configurationChanged,
               client().name + " configuration changed after the preview was created. Refresh the preview before applying.");
    EXPECT_EQ(readFile(clientFile()), edited);
    EXPECT_FALSE(fs::exists(backups()));
}

// Unwiring combines two sources: the captured snapshot for the servers known before the takeover,
// and the live file for everything the user did since.
TEST_P(JSONClientAdapterTest, UnwireKeepsTheCapturedServersTheUsersLaterServerAndEdits) {
    const std::string original = userFile(client());
    writeFile(clientFile(), original);
    fs::permissions(clientFile(), static_cast<fs::perms>(0640));
    adapter()->importConfiguration(workspace);
    adapter()->applyAndVerify(adapter()->previewDeployment(workspace, entryCommands()), workspace);

    // Later the user adds a server of their own and changes a setting.
    json later = parsedFile();
    later[client().section]["mine"] = {{"command", "/home/me/bin/mine"}};
    later["theme"] = "light";
    // Dumping the parsed document drops the comments and the carriage returns, so the merge cannot
    // depend on the layout Velmo left behind.
    writeFile(clientFile(), later.dump(2));

    EXPECT_EQ(adapter()->unwire(workspace), backups() / "original.snapshot");

    json restored = parsedFile();
    EXPECT_EQ(restored.at("theme"), "light");
    json servers = restored.at(client().section);
    // Two servers come from the snapshot and mine from the live file, while the launcher entries
    // are gone. The API key is in plain text again because the user's own entry held it that way.
    EXPECT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers.at("files").at("env").at("API_KEY"), plainSecret);
    EXPECT_EQ(servers.at("notes").at("command"), "/opt/notes/server");
    EXPECT_EQ(servers.at("mine").at("command"), "/home/me/bin/mine");
    EXPECT_EQ(fileMode(clientFile()), 0640u) << "the original mode";
}

// Without edits the captured text itself has to come back. A merge that wrote the parsed document
// out again would lose the comments, the tab and the carriage returns.
TEST_P(JSONClientAdapterTest, UnwireWithNothingChangedGivesBackTheExactBytes) {
    const std::string original = userFile(client());
    writeFile(clientFile(), original);
    adapter()->importConfiguration(workspace);
    adapter()->applyAndVerify(adapter()->previewDeployment(workspace, entryCommands()), workspace);

    adapter()->unwire(workspace);
    EXPECT_EQ(readFile(clientFile()), original);
}

// Unlike unwire, this puts the last backup back whole and merges nothing. One apply left one
// backup, and the count is still one after restoring from it.
TEST_P(JSONClientAdapterTest, RestoreGivesBackTheBytesBeforeTheLastApply) {
    const std::string original = userFile(client());
    writeFile(clientFile(), original);
    workspace.saveServers({stdioServer("alpha")});
    adapter()->applyAndVerify(adapter()->previewDeployment(workspace, entryCommands()), workspace);

    adapter()->restoreLatestBackup(workspace);
    EXPECT_EQ(readFile(clientFile()), original);
    EXPECT_EQ(adapter()->backupCount(workspace), 1);
}

// Previewing treats an absent file as empty text, including its hash, so an apply can still tell
// whether a file has appeared meanwhile. Importing from an absent file is an error instead, since
// there is nothing to read.
TEST_P(JSONClientAdapterTest, AMissingFileBecomesANewDocument) {
    workspace.saveServers({stdioServer("alpha")});
    ClientDeploymentPreview preview = adapter()->previewDeployment(workspace, entryCommands());
    EXPECT_EQ(preview.originalText, "");
    EXPECT_EQ(preview.originalHash, ClientConfigurationAdapter::hash(""));
    json proposed = json::parse(preview.proposedText.str());
    EXPECT_EQ(proposed.size(), 1u);
    EXPECT_TRUE(proposed.at(client().section).contains("alpha"));
    EXPECT_EQ(preview.preservedServerCount, 0);

    // No earlier bytes exist, so no backup path is returned. The new file is readable and writable
    // by its owner alone.
    EXPECT_EQ(adapter()->applyAndVerify(preview, workspace), std::nullopt);
    EXPECT_EQ(fileMode(clientFile()), 0600u);

    expectCase([&] { client().make(temporary / "nowhere.json", routing)->importConfiguration(workspace); },
               ClientAdapterError::Case::configurationNotFound, "No " + client().name + " configuration was found to import.");
}

// Covers three kinds of unusable file: valid JSON whose top level is an array, bytes that are not
// UTF-8, and no bytes at all. The array even contains an object with an mcpServers member, which
// must not be picked up from inside it.
TEST_P(JSONClientAdapterTest, FilesThatAreNotObjectsOrTextAreRefused) {
    workspace.saveServers({stdioServer("alpha")});
    writeFile(clientFile(), "[{\"mcpServers\": {}}]");
    const std::string malformed = client().name + " configuration is not valid JSON.";
    expectCase([&] { adapter()->importConfiguration(workspace); }, ClientAdapterError::Case::malformedConfiguration, malformed);
    expectCase([&] { adapter()->previewDeployment(workspace, entryCommands()); }, ClientAdapterError::Case::malformedConfiguration, malformed);

    // Text that is not UTF-8 must not be mistaken for an empty file, whose
    // preview would replace every other setting.
    const std::string latin1 = "{\"name\": \"caf\xE9\", \"" + client().section + "\": {}}";
    writeFile(clientFile(), latin1);
    EXPECT_THROW(adapter()->previewDeployment(workspace, entryCommands()), UserFacingError);
    EXPECT_THROW(adapter()->importConfiguration(workspace), UserFacingError);
    EXPECT_EQ(readFile(clientFile()), latin1);

    // An empty file is treated differently by the two operations: import refuses it, while a
    // preview starts a new document that holds just the servers member.
    writeFile(clientFile(), "");
    EXPECT_THROW(adapter()->importConfiguration(workspace), UserFacingError);
    EXPECT_EQ(json::parse(adapter()->previewDeployment(workspace, entryCommands()).proposedText.str()).size(), 1u);
}

// The user's entries are in that member: a sync that replaced it by an
// object would drop them from the live file without a word.
TEST_P(JSONClientAdapterTest, AServersMemberOfAnotherTypeIsRefusedBeforeAnyWrite) {
    workspace.saveServers({stdioServer("alpha")});
    const std::string section = "\"" + client().section + "\"";
    // Each value is pasted after the section name. The last row therefore yields the member twice,
    // first as {} and then as true; the later one counts, so the refusal speaks of a boolean and
    // not of an acceptable object.
    const struct {
        std::string value, kind;
    } rows[]{{"[\"x\"]", "an array"}, {"\"x\"", "a string"}, {"7", "a number"}, {"null", "null"},
             {"{}, " + section + ": true", "a boolean"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        const std::string text = "{" + section + ": " + row.value + ", \"other\": 1}";
        writeFile(clientFile(), text);
        const std::string refusal = client().name + " configuration holds " + section + " as " + row.kind +
                                    " where an object belongs; Velmo left the file as it is.";
        // Both directions must refuse with the same sentence, because an import that skipped the
        // member would report success with no servers.
        for (const auto& operation : std::vector<std::function<void()>>{
                 [&] { adapter()->previewDeployment(workspace, entryCommands()); },
                 [&] { adapter()->importConfiguration(workspace); },
             }) {
            try {
                operation();
                ADD_FAILURE() << "expected: " << refusal;
            } catch (const UserFacingError& error) {
                EXPECT_EQ(error.what(), refusal);
            }
        }
        EXPECT_EQ(readFile(clientFile()), text);
    }
    // The failed imports left the workspace with the one server saved at the start.
    EXPECT_EQ(workspace.loadServers().size(), 1u);
}

// The file is valid here, so the empty workspace is the only reason left to refuse.
TEST_P(JSONClientAdapterTest, AnEmptyWorkspaceHasNothingToPreview) {
    writeFile(clientFile(), "{}");
    expectCase([&] { adapter()->previewDeployment(workspace, entryCommands()); }, ClientAdapterError::Case::noCanonicalServers,
               "The canonical workspace does not contain any servers.");
}

// Each name takes a different path. files is unknown to the workspace and is kept as the user's,
// notes is known but disabled and so removed, and alpha gets no entry because the router serves
// it. With the router's own entry that leaves two servers, one deployed and one preserved.
TEST_P(JSONClientAdapterTest, ARoutedClientReceivesTheRouterEntryOnly) {
    // The mode is stored under the client's display name, so the string must equal the adapter's
    // clientName.
    routing.setMode(ClientRoutingMode::routed, client().name);
    writeFile(clientFile(), userFile(client()));
    CanonicalMCPServer router = stdioServer("velmo-router", "/old/velmo", {"--router"});
    CanonicalMCPServer disabled = stdioServer("notes");
    disabled.enabled = false;
    workspace.saveServers({stdioServer("alpha"), disabled, router});

    ClientDeploymentPreview preview = adapter()->previewDeployment(workspace, entryCommands());

    json servers = json::parse(JSONConfiguration::normalizedBytes(preview.proposedText, true)).at(client().section);
    EXPECT_EQ(servers.size(), 2u);
    EXPECT_TRUE(servers.contains("files"));
    // The workspace still holds /old/velmo for the router. The command written is the current one
    // from the entry commands, so an outdated path is corrected by the next sync.
    EXPECT_EQ(servers.at("velmo-router").at("command"), workerCommand());
    EXPECT_EQ(preview.deployedServerCount, 1);
    EXPECT_EQ(preview.preservedServerCount, 1) << "files";
    EXPECT_TRUE(preview.skippedServerNames.empty()) << "alpha is reached through the router";
    EXPECT_EQ(preview.removedServerNames, Names{"notes"}) << "a disabled server's entry goes";
}

// Compares paths and names only, so the real home folder is neither read nor changed.
TEST_P(JSONClientAdapterTest, DefaultLocationIsTheClientsFileUnderTheHomeFolder) {
    EXPECT_EQ(client().make(std::nullopt, routing)->configurationURL(), client().defaultLocation(Paths::homeDirectory()));
    std::unique_ptr<JSONClientAdapter> made = client().make(clientFile(), routing);
    EXPECT_EQ(made->clientName(), client().name);
    EXPECT_EQ(made->backupFolderName(), client().backupFolder);
    EXPECT_EQ(made->backupFileExtension(), "json");
    EXPECT_EQ(made->configurationSectionName(), client().section);
    EXPECT_EQ(made->restartRequired(), client().restartRequired);
}

INSTANTIATE_TEST_SUITE_P(EveryJSONClient, JSONClientAdapterTest, ::testing::ValuesIn(clients()),
                         [](const ::testing::TestParamInfo<Client>& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so Visual Studio Code becomes VisualStudioCode. std::remove
                             // only moves the kept characters forward; erase then cuts off the
                             // rest.
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

// What differs between the clients' entries for the same servers.
class ClientEntriesTest : public ::testing::Test {
protected:
    // The strict parser is enough here: the files previewed through this helper do not exist yet,
    // so the proposed text holds none of a user's comments.
    json previewServers(JSONClientAdapter& adapter, const std::string& section) const {
        return json::parse(adapter.previewDeployment(workspace, entryCommands()).proposedText.str()).at(section);
    }

    TemporaryDirectory temporary;
    CanonicalWorkspaceService workspace{temporary / "root", temporary / "home"};
    RoutingModeStore routing{temporary / "routing"};
};

// Deploys the same two remote servers to five clients. docs needs a plain header and a bearer
// token from an environment variable; keyed needs a secret in a header. What a client can express
// decides whether a server is written as a remote entry, started through the launcher or skipped.
TEST_F(ClientEntriesTest, RemoteServersFollowEachClientsRules) {
    CanonicalMCPServer docs = testing::remoteServer("docs", "https://docs.example/mcp", "sse");
    docs.headers = {{"X-Team", "blue"}};
    docs.bearerTokenEnvironmentVariable = "DOCS_TOKEN";
    CanonicalMCPServer keyed = withSecret(testing::remoteServer("keyed", "https://keyed.example/mcp"), "KEYED_KEY", "header:X-Api-Key");
    workspace.saveServers({docs, keyed});
    const json keyedLauncher = {{"command", workerCommand()}, {"args", {"--launch-mcp", keyed.id.text()}}};
    // Some clients label their launcher entries with a type and others do not, so both forms are
    // kept for comparison.
    json typedLauncher = keyedLauncher;
    typedLauncher["type"] = "stdio";

    ClaudeDesktopAdapter desktop(temporary / "desktop.json", routing);
    ClientDeploymentPreview desktopPreview = desktop.previewDeployment(workspace, entryCommands());
    // Even with both servers skipped the member is written, as an empty object.
    EXPECT_EQ(json::parse(desktopPreview.proposedText.str()).at("mcpServers"), json::object());
    EXPECT_EQ(desktopPreview.skippedServerNames, (Names{"docs", "keyed"}));

    ClaudeCodeAdapter code(temporary / "claude.json", routing);
    ClientDeploymentPreview codePreview = code.previewDeployment(workspace, entryCommands());
    json codeServers = json::parse(codePreview.proposedText.str()).at("mcpServers");
    // The token appears as a ${DOCS_TOKEN} reference inside the Authorization header, so the file
    // names the variable and not its value.
    EXPECT_EQ(codeServers.at("docs"),
              (json{{"type", "sse"},
                    {"url", "https://docs.example/mcp"},
                    {"headers", {{"Authorization", "Bearer ${DOCS_TOKEN}"}, {"X-Team", "blue"}}}}));
    EXPECT_EQ(codeServers.at("keyed"), typedLauncher);
    EXPECT_TRUE(codePreview.keychainSecretNames.empty());
    // The secret is listed by its binding, header:X-Api-Key, and under the external environment
    // names, while the keychain list stays empty.
    EXPECT_EQ(codePreview.externalEnvironmentSecretNames, Names{"header:X-Api-Key"});

    CursorAdapter cursor(temporary / "cursor.json", routing);
    ClientDeploymentPreview cursorPreview = cursor.previewDeployment(workspace, entryCommands());
    EXPECT_EQ(json::parse(cursorPreview.proposedText.str()).at("mcpServers"),
              (json{{"docs", {{"type", "sse"}, {"url", "https://docs.example/mcp"}, {"headers", {{"X-Team", "blue"}}}}}}));
    // This client gets no launcher entry for a remote server with a secret header, so the server
    // is reported as skipped and not silently left out.
    EXPECT_EQ(cursorPreview.skippedServerNames, Names{"keyed"});

    VSCodeAdapter vscode(temporary / "vscode.json", routing);
    json vscodeServers = previewServers(vscode, "servers");
    EXPECT_EQ(vscodeServers.at("docs"),
              (json{{"type", "sse"}, {"url", "https://docs.example/mcp"}, {"headers", {{"X-Team", "blue"}}}}));
    EXPECT_EQ(vscodeServers.at("keyed"), typedLauncher);

    WindsurfAdapter devin(temporary / "devin.json", routing);
    json devinServers = previewServers(devin, "mcpServers");
    // The address goes under serverUrl and there is no type member, although the server was
    // defined as sse.
    EXPECT_EQ(devinServers.at("docs"), (json{{"serverUrl", "https://docs.example/mcp"}, {"headers", {{"X-Team", "blue"}}}}));
    EXPECT_EQ(devinServers.at("keyed"), keyedLauncher);
}

// This client's servers live under servers, so an mcpServers member is ordinary foreign content:
// the import finds nothing in it without failing, and the preview carries it over unchanged.
TEST_F(ClientEntriesTest, VisualStudioCodeLeavesAnMcpServersMemberAlone) {
    const std::string text = "{\"mcpServers\": {\"old\": {\"command\": \"x\"}}}";
    writeFile(temporary / "vscode.json", text);
    VSCodeAdapter vscode(temporary / "vscode.json", routing);
    EXPECT_EQ(vscode.importConfiguration(workspace).importedServerCount, 0);

    workspace.saveServers({stdioServer("alpha")});
    json proposed = json::parse(vscode.previewDeployment(workspace, entryCommands()).proposedText.str());
    EXPECT_EQ(proposed.at("mcpServers"), (json{{"old", {{"command", "x"}}}}));
    EXPECT_TRUE(proposed.at("servers").at("alpha").at("env").contains("PATH"));
}

// Both faults are present at once, an array as the document and a workspace without servers, so
// the reported case reveals which check runs first. Adapters that share the plan look at the file
// first; ClaudeCodeAdapter looks at the workspace first.
TEST_F(ClientEntriesTest, SharedPlanClientsReportAMalformedFileBeforeAnEmptyWorkspace) {
    writeFile(temporary / "client.json", "[]");
    // Returns nothing when the preview succeeds, which equals neither expected case and so fails
    // the comparison.
    auto failure = [&](const JSONClientAdapter& adapter) -> std::optional<ClientAdapterError::Case> {
        try {
            adapter.previewDeployment(workspace, entryCommands());
        } catch (const ClientAdapterError& error) {
            return error.errorCase();
        }
        return std::nullopt;
    };
    EXPECT_EQ(failure(VSCodeAdapter(temporary / "client.json", routing)), ClientAdapterError::Case::malformedConfiguration);
    EXPECT_EQ(failure(WindsurfAdapter(temporary / "client.json", routing)), ClientAdapterError::Case::malformedConfiguration);
    EXPECT_EQ(failure(ClaudeCodeAdapter(temporary / "client.json", routing)), ClientAdapterError::Case::noCanonicalServers);
}

// In routed mode an ordinary preview leaves the client's own alpha entry as it is, plain-text
// token included. The security-fix preview replaces that entry by the launcher although the client
// is routed, which takes the value out of the proposed text.
TEST_F(ClientEntriesTest, SecurityFixRedeploysTheClientsOwnEntriesOfManagedServers) {
    routing.setMode(ClientRoutingMode::routed, "Cursor");
    const std::string text = "{\"mcpServers\": {\"alpha\": {\"command\": \"/old\", \"env\": {\"TOKEN\": \"" + plainSecret + "\"}}}}";
    writeFile(temporary / "cursor.json", text);
    CanonicalMCPServer alpha = withSecret(stdioServer("alpha"), "ALPHA_TOKEN", "TOKEN");
    workspace.saveServers({alpha, stdioServer("velmo-router", "/old/velmo", {"--router"})});
    CursorAdapter cursor(temporary / "cursor.json", routing);

    EXPECT_EQ(json::parse(cursor.previewDeployment(workspace, entryCommands()).proposedText.str()).at("mcpServers").at("alpha"),
              (json{{"command", "/old"}, {"env", {{"TOKEN", plainSecret}}}}));
    ClientDeploymentPreview fix = cursor.previewSecurityFixDeployment(workspace, entryCommands());
    EXPECT_EQ(json::parse(fix.proposedText.str()).at("mcpServers").at("alpha"),
              (json{{"command", workerCommand()}, {"args", {"--launch-mcp", alpha.id.text()}}}));
    EXPECT_EQ(fix.proposedText.str().find(plainSecret), std::string::npos);
}

// After a client's plain-text credential is imported and the workspace is
// deployed to every client, the value stays only in the user's own
// pre-takeover copies of that one file.
TEST_F(ClientEntriesTest, NoSecretValueIsWrittenOutsideTheOriginalsBackups) {
    const Client& source = clients().front();
    const fs::path home = temporary / "home";
    writeFile(home / source.fileInHome, userFile(source));
    // Without an imported secret the search at the end would pass without proving anything, so the
    // test stops here.
    ASSERT_EQ(source.make(home / source.fileInHome, routing)->importConfiguration(workspace).secrets.size(), 1u);
    CanonicalMCPServer remote = withSecret(testing::remoteServer("remote", "https://r.example/mcp"), "REMOTE_KEY", "header:Authorization");
    workspace.saveServer(remote);

    // Only the source client has a file at this point; the others receive new documents built from
    // the workspace, where a copied secret would show up.
    for (const Client& client : clients()) {
        SCOPED_TRACE(client.name);
        std::unique_ptr<JSONClientAdapter> adapter = client.make(home / client.fileInHome, routing);
        adapter->applyAndVerify(adapter->previewDeployment(workspace, entryCommands()), workspace);
    }

    // The source client's backups hold the user's text from before the takeover, secret included,
    // so this one folder is left out of the search.
    const fs::path originals = temporary / "root/backups" / source.backupFolder;
    // Walks the whole temporary folder, so the workspace files, the routing store and the other
    // clients' backups are searched along with the client files.
    for (const auto& entry : fs::recursive_directory_iterator(temporary.path())) {
        // Comparing the direct parent exempts only files immediately inside that folder; anything
        // in a subfolder of it would still be searched.
        if (!entry.is_regular_file() || entry.path().parent_path() == originals)
            continue;
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(readFile(entry.path()).find(plainSecret), std::string::npos);
    }
}

} // namespace
} // namespace velmo
