// A server's secret values live in the keyring only: deploying the
// workspace to every client, recording the syncs and noting the secrets'
// metadata leaves no value in any file of the home folder.
#include "PrivateKeyring.h"
#include "TemporaryDirectory.h"
#include "adapters/ClaudeCodeAdapter.h"
#include "adapters/ClaudeDesktopAdapter.h"
#include "adapters/ClientSyncMetadataService.h"
#include "adapters/CursorAdapter.h"
#include "adapters/VSCodeAdapter.h"
#include "adapters/WindsurfAdapter.h"
#include "platform/Paths.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/SecretVaultService.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

// Both keyring names and both values are built from uniqueName and fixed for the life of one test.
// The home folder removes itself through its own member, but the keyring is outside it, so its two
// entries need the explicit clean-up in TearDown.
class SyncedSecretsStayInTheKeyringTest : public testing::PrivateKeyring {
protected:
    // Runs after a failed expectation too, so neither entry outlives its test in the keyring.
    void TearDown() override {
        for (const auto& name : {stdioKey, headerKey})
            keyring.remove(name);
    }

    static std::string upperCased(std::string text) {
        // The cast to unsigned char comes first because std::toupper is undefined for a negative
        // char, which any byte above 127 is where char is signed.
        for (char& character : text)
            character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
        return text;
    }

    // Codex is left out because it has no adapter here: the test deploys it through the workspace
    // service itself.
    std::vector<std::unique_ptr<JSONClientAdapter>> adapters() const {
        const RoutingModeStore routing(root);
        std::vector<std::unique_ptr<JSONClientAdapter>> all;
        all.push_back(std::make_unique<ClaudeDesktopAdapter>(Paths::claudeDesktopConfiguration(home.path()), routing));
        all.push_back(std::make_unique<ClaudeCodeAdapter>(Paths::claudeCodeConfiguration(home.path()), routing));
        all.push_back(std::make_unique<CursorAdapter>(Paths::cursorConfiguration(home.path()), routing));
        all.push_back(std::make_unique<VSCodeAdapter>(Paths::visualStudioCodeConfiguration(home.path()), routing));
        all.push_back(std::make_unique<WindsurfAdapter>(Paths::devinDesktopConfiguration(home.path()), routing));
        return all;
    }

    // Must stay above root, whose initialiser uses it: members are built in the order of their
    // declaration.
    testing::TemporaryDirectory home;
    fs::path root = home / ".corvane";
    KeychainSecretStore keyring;
    const std::string stdioKey = upperCased(uniqueName("STDIO_KEY"));
    const std::string headerKey = upperCased(uniqueName("HEADER_KEY"));
    const std::string stdioValue = "sk-stdio-" + uniqueName("value");
    // The scheme "Bearer " takes seven characters, so substr(7) leaves "hdr-" and the unique part.
    // The file search uses that remainder and so also finds a value written without its scheme.
    const std::string headerValue = "Bearer hdr-" + uniqueName("value");
};

TEST_F(SyncedSecretsStayInTheKeyringTest, NoFileOfTheHomeFolderHoldsAValueAfterSyncingEveryClient) {
    keyring.save(stdioKey, stdioValue);
    keyring.save(headerKey, headerValue);
    CanonicalMCPServer files;
    files.name = "files";
    files.command = "/usr/bin/files-server";
    // A binding holds the keyring name first and then the place the value goes to: here an
    // environment variable, for docs an HTTP header marked by "header:". The value itself is never
    // part of the server.
    files.secretBindings = {{stdioKey, "API_KEY"}};
    CanonicalMCPServer docs;
    docs.name = "docs";
    docs.transport = "streamable-http";
    docs.url = "https://docs.example/mcp";
    docs.secretBindings = {{headerKey, "header:Authorization"}};
    CanonicalMCPServer plain;
    plain.name = "plain";
    plain.command = "/usr/bin/plain-server";
    const CanonicalWorkspaceService workspace(root, home.path());
    // Stored before any preview, since previewDeployment is handed the workspace and the commands
    // but no servers.
    workspace.saveServers({files, docs, plain});
    const SecretVaultService vault(root);
    // Only the key's name and the client it came from are passed on, not the value.
    vault.noteImportedSecret(stdioKey, "Cursor");
    vault.noteImportedSecret(headerKey, "Claude Code");

    const ClientSyncMetadataService syncRecords(root);
    const EntryCommands commands = EntryCommands::current(home.path());
    for (const auto& adapter : adapters()) {
        SCOPED_TRACE(adapter->clientName());
        const ClientDeploymentPreview preview = adapter->previewDeployment(workspace, commands);
        adapter->applyAndVerify(preview, workspace);
        // Recorded after the apply, so the backup count includes whatever that apply has added.
        syncRecords.recordSuccessfulSync(adapter->clientName(), adapter->configurationURL(),
                                         adapter->backupCount(workspace));
        EXPECT_EQ(readFile(adapter->configurationURL()), preview.proposedText);
    }
    workspace.applyAndVerifyCodexDeployment(workspace.previewCodexDeployment(commands));

    // The secrets' servers start the launcher, which reads them at start.
    const nlohmann::json code = nlohmann::json::parse(readFile(Paths::claudeCodeConfiguration(home.path())));
    // The ids were set when the servers were constructed, and saving keeps them, so the local
    // objects can name what the files must hold. Two plain strings in braces make a JSON array, as
    // args needs. The docs server is remote, yet its entry starts the launcher as well.
    EXPECT_EQ(code.at("mcpServers").at("files").at("args"), (nlohmann::json{"--launch-mcp", files.id.text()}));
    EXPECT_EQ(code.at("mcpServers").at("docs").at("args"), (nlohmann::json{"--launch-mcp", docs.id.text()}));

    // Counted so that a walk that meets too few files fails instead of passing for want of
    // anything to search.
    std::size_t filesRead = 0;
    // The walk includes hidden folders, so the workspace under .corvane is searched along with the
    // client files.
    for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
        if (!entry.is_regular_file())
            continue;
        SCOPED_TRACE(entry.path().string());
        const std::string bytes = readFile(entry.path());
        EXPECT_EQ(bytes.find(stdioValue), std::string::npos);
        EXPECT_EQ(bytes.find(headerValue.substr(7)), std::string::npos);
        ++filesRead;
    }
    // Six client files, the server files, the vault, the sync records and the snapshots at least.
    EXPECT_GE(filesRead, 15u);
    // Shows that the values are missing from the files while still being stored, not because they
    // were lost on the way.
    EXPECT_EQ(keyring.value(stdioKey), stdioValue);
    EXPECT_EQ(keyring.value(headerKey), headerValue);
}

} // namespace
} // namespace velmo
