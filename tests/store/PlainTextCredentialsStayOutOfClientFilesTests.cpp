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

} // namespace
} // namespace velmo
