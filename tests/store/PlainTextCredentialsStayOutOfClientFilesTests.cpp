// A credential a stored definition holds in its plain environment (written
// by hand, or left by an older import) never reaches a client file: the
// store moves it into the keyring when it loads the definition, every
// client gets a launcher entry that passes it on, and the settings beside
// it stay as they are.
#include "ClientSyncTestFixture.h"

#include "platform/Subprocess.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/SecurityAuditService.h"
#include "workspace/ClientCatalogue.h"
#include "workspace/CodexTOML.h"
#include "workspace/WorkerRuntime.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string worker = VELMO_BINARY_DIR "/velmo-worker";

class PlainTextCredentialsTest : public ClientSyncTest {
protected:
    void SetUp() override
    {
        ClientSyncTest::SetUp();
        if (IsSkipped())
            return;
        WorkerRuntime::recordInstalledWorker(fs::path(worker));
        CanonicalMCPServer server;
        server.name = "handwritten";
        server.command = "/bin/sh";
        server.arguments = {"-c", "printf '%s|%s' \"$" + variable + "\" \"$LOG_LEVEL\" > " + seen.string()};
        server.environment = {{variable, value}, {"LOG_LEVEL", "debug"}};
        saveServers({server});
        id = server.id;
    }

    void TearDown() override
    {
        WorkerRuntime::recordInstalledWorker(std::nullopt);
        KeychainSecretStore().remove(variable);
        for (const auto& name : movedNames)
            KeychainSecretStore().remove(name);
    }

    // What the client starts, read from its file: command, arguments, env.
    struct Entry {
        std::string command;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
    };

    Entry entryIn(const SyncedClient& client) const
    {
        const std::string text = testing::readFile(clientFile(client));
        if (client.family == ClientFamily::codex) {
            const auto document = CodexTOML::parse(text, "config.toml");
            const auto& table = *document["mcp_servers"]["handwritten"].as_table();
            Entry entry{table["command"].value_or(std::string()), {}, {}};
            for (const auto& argument : *table["args"].as_array())
                entry.arguments.push_back(argument.value_or(std::string()));
            if (const auto* environment = table["env"].as_table())
                for (const auto& [name, setting] : *environment)
                    entry.environment[std::string(name.str())] = setting.value_or(std::string());
            return entry;
        }
        const json servers = json::parse(text).at(client.name == "Visual Studio Code" ? "servers" : "mcpServers");
        const json& entry = servers.at("handwritten");
        return {entry.at("command"), entry.at("args"), entry.value("env", std::map<std::string, std::string>())};
    }

    // Starts the entry as the client would and returns what the server saw.
    std::string launch(const Entry& entry) const
    {
        std::error_code ignored;
        fs::remove(seen, ignored);
        Subprocess::Options options;
        options.executable = entry.command;
        options.arguments = entry.arguments;
        auto environment = Subprocess::currentEnvironment();
        environment["HOME"] = home.path().string();
        for (const auto& [name, setting] : entry.environment)
            environment[name] = setting;
        options.environment = environment;
        const auto result = Subprocess::run(options, std::chrono::seconds(20));
        EXPECT_EQ(result.exitCode, 0) << result.standardError;
        return fs::exists(seen) ? testing::readFile(seen) : std::string();
    }

    const std::string variable = uniqueKey("OPENAI_API_KEY");
    const std::string value = "sk-plain-" + testing::uniqueKeyringName("value");
    const fs::path seen = home.path() / "seen";
    UUID id;
    std::vector<std::string> movedNames; // keyring names the test's edits went to
};

TEST_F(PlainTextCredentialsTest, EveryClientGetsALauncherEntryAndTheKeyringTheValue)
{
    store->refreshServerInventory();
    run();
    EXPECT_EQ(KeychainSecretStore().value(variable), value) << "moved when the store loaded the definition";
    const auto stored = workspace().loadServers().front();
    EXPECT_EQ(stored.environment, (std::map<std::string, std::string>{{"LOG_LEVEL", "debug"}}));
    EXPECT_EQ(stored.secretReferences, std::vector<std::string>{variable});

    std::vector<SyncedClient> clients = syncedClients();
    clients.push_back({"Visual Studio Code", ClientFamily::generic, ".config/Code/User/mcp.json", "vscode", "json",
                       "{\n  \"servers\": {}\n}\n"});
    clients.push_back({"Devin Desktop", ClientFamily::generic, ".codeium/windsurf/mcp_config.json", "windsurf", "json",
                       "{\n  \"mcpServers\": {}\n}\n"});
    for (const auto& client : clients) {
        SCOPED_TRACE(client.name);
        testing::writeFile(clientFile(client), client.userText);
        previewAndApply(client);
        EXPECT_EQ(testing::readFile(clientFile(client)).find(value), std::string::npos);
        const Entry entry = entryIn(client);
        EXPECT_EQ(entry.command, worker);
        EXPECT_EQ(entry.arguments, (std::vector<std::string>{"--launch-mcp", id.text()}));
        EXPECT_EQ(entry.environment.at("LOG_LEVEL"), "debug");
        EXPECT_FALSE(entry.environment.contains(variable));
        EXPECT_EQ(launch(entry), value + "|debug") << "the launcher injects the key";
    }

    const auto report = SecurityAuditService(home.path()).audit(ClientCatalogue::clientDescriptors(home.path()));
    EXPECT_GE(report.scannedFileCount, clients.size());
    EXPECT_TRUE(report.findings.empty()) << report.verdict();
}

// The user types a new key into the definition whose key is already in the
// keyring, twice: the server gets the key typed last at once, the store
// moves each into the keyring under a name of its own (the earlier values
// are never replaced), and only the newest stays bound.
TEST_F(PlainTextCredentialsTest, AKeyTypedBesideAMovedOneMovesAndReachesTheServer)
{
    store->refreshServerInventory();
    run();
    ASSERT_EQ(KeychainSecretStore().value(variable), value);
    const auto& cursor = syncedClient("Cursor");
    testing::writeFile(clientFile(cursor), cursor.userText);
    previewAndApply(cursor);
    run();

    const fs::path file = workspace().serversDirectory() / "handwritten.json";
    for (const std::string round : {"second", "third"}) {
        SCOPED_TRACE(round);
        json edited = json::parse(testing::readFile(file));
        const std::string typed = "sk-" + round + "-" + testing::uniqueKeyringName("value");
        edited["environment"][variable] = typed;
        testing::writeFile(file, edited.dump(2));
        EXPECT_EQ(launch(entryIn(cursor)), typed + "|debug") << "before the store has loaded it";

        store->refreshServerInventory();
        run();

        EXPECT_EQ(testing::readFile(file).find(typed), std::string::npos) << "moved out of the definition";
        const auto bindings = workspace().loadServers().front().effectiveSecretBindings();
        ASSERT_EQ(bindings.size(), 1u);
        EXPECT_EQ(bindings.front().environmentName, variable);
        movedNames.push_back(bindings.front().keychainName);
        EXPECT_EQ(KeychainSecretStore().value(bindings.front().keychainName), typed);
        EXPECT_EQ(launch(entryIn(cursor)), typed + "|debug") << "from the keyring";
    }
    EXPECT_EQ(KeychainSecretStore().value(variable), value) << "the first value is never replaced";
    EXPECT_EQ(std::set<std::string>(movedNames.begin(), movedNames.end()).size(), 2u) << "a name of its own each";
    EXPECT_FALSE(std::count(movedNames.begin(), movedNames.end(), variable));
}

} // namespace
} // namespace velmo
