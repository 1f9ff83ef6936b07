// Importing one client file through each of the five JSON adapters: the
// launcher entry Velmo wrote earlier brings its workspace server back, one
// whose server is gone is reported as an orphan, credentials in arguments
// and headers become keyring names, and "${...}" values stay references.

#include "adapters/ClaudeCodeAdapter.h"
#include "adapters/ClaudeDesktopAdapter.h"
#include "adapters/CursorAdapter.h"
#include "adapters/VSCodeAdapter.h"
#include "adapters/WindsurfAdapter.h"

#include "TemporaryDirectory.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Names = std::vector<std::string>;

using AdapterFactory = std::function<std::unique_ptr<JSONClientAdapter>(fs::path, RoutingModeStore)>;

// The factory takes its arguments by value and moves them into the adapter, so an adapter owns its
// own path and routing store.
template <typename Adapter>
AdapterFactory factory() {
    return [](fs::path location, RoutingModeStore routing) {
        return std::make_unique<Adapter>(std::move(location), std::move(routing));
    };
}

// How one client's file differs from the others. The fixture derives both the input file and the
// expected outcome from these fields, so a new client needs a row in clientShapes() and no test of
// its own.
struct ClientShape {
    std::string name;
    AdapterFactory make;
    std::string section;
    std::string urlKey;   // the member this client keeps a remote server's address in
    bool readsURL;        // Claude Desktop keeps only local servers
    // When false, the Authorization header yields neither a secret nor a binding, and the plain
    // headers are dropped too.
    bool readsHeaders;
};

// gtest finds this overload by argument-dependent lookup and prints the client's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const ClientShape& client, std::ostream* out) { *out << client.name; }

const std::vector<ClientShape>& clientShapes() {
    static const std::vector<ClientShape> all{
        {"Claude Desktop", factory<ClaudeDesktopAdapter>(), "mcpServers", "url", false, false},
        {"Claude Code", factory<ClaudeCodeAdapter>(), "mcpServers", "url", true, true},
        {"Cursor", factory<CursorAdapter>(), "mcpServers", "url", true, true},
        {"Visual Studio Code", factory<VSCodeAdapter>(), "servers", "url", true, true},
        {"Devin Desktop", factory<WindsurfAdapter>(), "mcpServers", "serverUrl", true, true},
    };
    return all;
}

// Both values are searched for as plain text in the stored server files, so they must not occur
// there for any other reason.
const std::string argumentKey = "sk-live-0123456789abcdef";
const std::string bearerToken = "tok-5c1d9e0f2a7b";

// The fields an import decides, as JSON so that a failure shows them all.
json described(const CanonicalMCPServer& server) {
    // Each binding is flattened to "keyring name -> environment name", so a swapped pair shows up
    // as a different string.
    json bindings = json::array();
    for (const auto& binding : server.secretBindings)
        bindings.push_back(binding.keychainName + " -> " + binding.environmentName);
    // The server's id is left out, because an imported server's id is not known beforehand. The
    // test that cares about it compares the id of the managed server separately.
    return {{"name", server.name},
            {"transport", server.transport},
            {"command", server.command},
            {"arguments", server.arguments},
            {"url", server.url},
            {"environment", server.environment},
            {"headers", server.headers},
            {"secretReferences", server.secretReferences},
            {"secretBindings", bindings},
            {"bearer", server.bearerTokenEnvironmentVariable ? json(*server.bearerTokenEnvironmentVariable)
                                                             : json(nullptr)},
            {"sourceClients", server.sourceClients}};
}

class ClientImportEntryShapesTest : public ::testing::TestWithParam<ClientShape> {
protected:
    // Stores the server that the launcher entry will point back to. Its source client is one that
    // is not among the tested adapters, so the import has to add a name rather than find its own
    // already there.
    void SetUp() override {
        managed.name = "GitHub";
        managed.command = "npx";
        managed.arguments = {"-y", "@modelcontextprotocol/server-github"};
        // The keyring name and the environment name differ on purpose of the comparison: an import
        // that mixed up the two sides would not match.
        managed.secretBindings = {{"GITHUB_TOKEN", "GITHUB_PERSONAL_ACCESS_TOKEN"}};
        managed.sourceClients = {"OpenAI Codex"};
        workspace.saveServers({managed});
    }

    // Writes the same four servers for each client, changing only the section key and the member
    // for the address. The entry "github-from-velmo" carries the managed server's id under another
    // name, so the match has to come from the id. The entry "gone" carries a freshly generated id
    // that no stored server has.
    std::string clientFileText() const {
        const ClientShape& client = GetParam();
        const json servers = {
            {"github-from-velmo",
             {{"command", "/home/me/.corvane/bin/velmo-worker"}, {"args", {"--launch-mcp", managed.id.text()}}}},
            {"gone", {{"command", "velmo-worker"}, {"args", {"--launch-mcp", UUID::generate().text()}}}},
            {"files",
             {{"command", "npx"},
              {"args", {"-y", "server-files", "--api-key", argumentKey}},
              {"env", {{"API_TOKEN", "${TOKEN_FROM_SHELL}"}, {"LOG_LEVEL", "debug"}}}}},
            {"web",
             {{client.urlKey, "https://mcp.example.com/mcp"},
              {"headers", {{"Authorization", "Bearer " + bearerToken}, {"X-Team", "blue"}}}}},
        };
        // The "theme" member lies outside the server section and must not turn up as a server.
        return json{{"theme", "dark"}, {client.section, servers}}.dump(2);
    }

    // What each client's shape reads into the workspace, by server name.
    std::map<std::string, json> expectedServers() const {
        const ClientShape& client = GetParam();
        json github = described(managed);
        // The source clients are expected in sorted order, so the position depends on the name:
        // "Cursor" goes before "OpenAI Codex", "Visual Studio Code" after it.
        github["sourceClients"] = client.name < "OpenAI Codex" ? Names{client.name, "OpenAI Codex"}
                                                               : Names{"OpenAI Codex", client.name};
        // Two kinds of credential meet here. The literal after "--api-key" is replaced by
        // "${FILES_API_KEY}", a name made from the server and the option. API_TOKEN already held a
        // "${...}" value, so it leaves the environment and becomes a reference without a secret to
        // store. LOG_LEVEL is an ordinary value and stays.
        const json files = {{"name", "files"},
                            {"transport", "stdio"},
                            {"command", "npx"},
                            {"arguments", {"-y", "server-files", "--api-key", "${FILES_API_KEY}"}},
                            {"url", ""},
                            {"environment", {{"LOG_LEVEL", "debug"}}},
                            {"headers", json::object()},
                            {"secretReferences", {"API_TOKEN", "FILES_API_KEY"}},
                            {"secretBindings", json::array()},
                            {"bearer", nullptr},
                            {"sourceClients", {client.name}}};
        // Starts from what remains when neither address nor headers are read: a server with the
        // default transport and an empty command. Claude Desktop is expected to give exactly this;
        // the blocks below add what the other clients read.
        json web = {{"name", "web"},
                    {"transport", "stdio"},
                    {"command", ""},
                    {"arguments", json::array()},
                    {"url", ""},
                    {"environment", json::object()},
                    {"headers", json::object()},
                    {"secretReferences", json::array()},
                    {"secretBindings", json::array()},
                    {"bearer", nullptr},
                    {"sourceClients", {client.name}}};
        if (client.readsURL) {
            web["url"] = "https://mcp.example.com/mcp";
            web["transport"] = "http";
        }
        if (client.readsHeaders) {
            // Plain headers stay, for Cursor too.
            web["headers"] = {{"X-Team", "blue"}};
            // Braces around a single string make a JSON array of one element, which is how
            // described() renders a list of names.
            web["secretReferences"] = {"WEB_AUTHORIZATION"};
            // A header secret is bound to the target "header:Authorization" in place of an
            // environment variable's name.
            web["secretBindings"] = {"WEB_AUTHORIZATION -> header:Authorization"};
            web["bearer"] = "WEB_AUTHORIZATION";
        }
        // The orphan has no row here, since it must not become a workspace server.
        return {{"GitHub", github}, {"files", files}, {"web", web}};
    }

    // Lists the values that have to reach the keyring. The bearer token is stored without its
    // "Bearer " prefix. API_TOKEN is absent because the file held only a reference and no value
    // for it.
    std::map<std::string, std::string> expectedSecrets() const {
        std::map<std::string, std::string> secrets{{"FILES_API_KEY", argumentKey}};
        if (GetParam().readsHeaders) secrets.emplace("WEB_AUTHORIZATION", bearerToken);
        return secrets;
    }

    // Comes first because the members below build their paths from it.
    testing::TemporaryDirectory temporary;
    fs::path clientFile = temporary / "home" / "client.json";
    CanonicalWorkspaceService workspace{temporary / "root", temporary / "home"};
    RoutingModeStore routing{temporary / "routing"};
    CanonicalMCPServer managed;
};

// Runs one import and checks it from both sides: what the result reports to the caller, and what a
// fresh load of the workspace then holds.
TEST_P(ClientImportEntryShapesTest, LauncherEntriesComeBackOrphansAreNamedAndCredentialsAreLifted) {
    testing::writeFile(clientFile, clientFileText());

    const ClientImportResult result = GetParam().make(clientFile, routing)->importConfiguration(workspace);

    // The three are the managed server that came back, "files" and "web".
    EXPECT_EQ(result.importedServerCount, 3) << "the orphan is not counted";
    EXPECT_EQ(result.orphanedLauncherNames, Names{"gone"});
    EXPECT_TRUE(result.conflicts.empty());
    std::map<std::string, std::string> secrets;
    for (const auto& secret : result.secrets) secrets[secret.name] = secret.value;
    EXPECT_EQ(secrets, expectedSecrets());

    const auto stored = workspace.loadServers();
    Names order;
    std::map<std::string, json> byName;
    for (const auto& server : stored) {
        order.push_back(server.name);
        byName[server.name] = described(server);
    }
    // The order ignores case: by byte value "GitHub" would come before "files".
    EXPECT_EQ(order, (Names{"files", "GitHub", "web"}));
    for (const auto& [name, expected] : expectedServers()) {
        SCOPED_TRACE(name);
        // For a missing server, operator[] yields a null JSON value, so the comparison fails and
        // prints the expected fields instead of throwing.
        EXPECT_EQ(byName[name], expected);
    }
    const auto github = std::find_if(stored.begin(), stored.end(), [](const auto& s) { return s.name == "GitHub"; });
    // Guards the dereferences below; without the ASSERT a missing server would mean reading
    // through the end iterator.
    ASSERT_NE(github, stored.end());
    EXPECT_EQ(github->id, managed.id) << "the launcher entry is the workspace's own server";
    EXPECT_EQ(github->secretBindings, managed.secretBindings);
    EXPECT_EQ(result.summary.importedClients, (Names{GetParam().name}));
}

// Looks at the raw text of the files rather than at loaded servers, so a secret would be found in
// whatever field it had ended up in.
TEST_P(ClientImportEntryShapesTest, NoSecretValueReachesTheServerFiles) {
    testing::writeFile(clientFile, clientFileText());
    GetParam().make(clientFile, routing)->importConfiguration(workspace);

    for (const auto& entry : fs::directory_iterator(temporary / "root" / "servers")) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = testing::readFile(entry.path());
        EXPECT_EQ(text.find(argumentKey), std::string::npos);
        EXPECT_EQ(text.find(bearerToken), std::string::npos);
    }
}

// Spaces are removed because gtest allows only letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(EveryJSONClient, ClientImportEntryShapesTest, ::testing::ValuesIn(clientShapes()),
                         [](const ::testing::TestParamInfo<ClientShape>& info) {
                             std::string name = info.param.name;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

} // namespace
} // namespace velmo
