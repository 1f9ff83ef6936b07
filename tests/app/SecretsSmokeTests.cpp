// A key typed into the real window's editor, under the test session's
// keyring: its value reaches the keyring and nothing else (no file of the
// home, not the process's standard error), and a server it is attached to
// reaches Claude Desktop as a launcher entry, never as the value.
#include "WindowSmokeTest.h"

#include "platform/UUID.h"
#include "secrets/KeychainSecretStore.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace velmo::testing {
namespace {

constexpr const char* keyName = "OPENAI_API_KEY";
constexpr const char* serverID = "6F1C2D3E-0000-4000-8000-00000000E2E1";

std::string contents(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

class SecretsSmokeTest : public PrivateDisplaySmokeTest {
protected:
    void SetUp() override {
        PrivateDisplaySmokeTest::SetUp();
        if (HasFatalFailure()) return;
        writeSettings(R"({"tp.onboarding.completed": true})");
        const auto workspace = home.path() / ".corvane";
        FileIO::writeAtomically(workspace / "workspace.json",
                                R"({"importedClients": ["Claude Desktop"], "schemaVersion": 1,
                                    "serverFiles": ["Fetch.json"], "updatedAt": "2025-03-12T16:05:00Z"})");
        FileIO::writeAtomically(workspace / "servers/Fetch.json",
                                std::string(R"({"arguments": ["mcp-server-fetch"], "command": "uvx", "enabled": true,
                                    "environment": {}, "id": ")") +
                                    serverID + R"(", "name": "Fetch", "secretBindings": [],
                                    "secretReferences": [], "sourceClients": ["Claude Desktop"], "transport": "stdio"})");
        FileIO::writeAtomically(claudeConfig(), R"({"mcpServers": {}})");
        KeychainSecretStore().remove(keyName);
    }
    void TearDown() override {
        KeychainSecretStore().remove(keyName);
        PrivateDisplaySmokeTest::TearDown();
    }

    std::filesystem::path claudeConfig() const { return home.path() / ".config/Claude/claude_desktop_config.json"; }

    // Every file under the home that holds the text.
    std::vector<std::string> filesHolding(const std::string& text) const {
        std::vector<std::string> holding;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
            if (entry.is_regular_file() && contents(entry.path()).find(text) != std::string::npos)
                holding.push_back(entry.path().string());
        return holding;
    }

    void key(const std::vector<std::string>& keys) {
        std::vector<std::string> arguments{"key", "--clearmodifiers", "--delay", "60"};
        arguments.insert(arguments.end(), keys.begin(), keys.end());
        xdotool(arguments);
    }

    // Types the keys once this Ctrl+K has focused the bar's field: the bar
    // focused for an earlier command says nothing of this one.
    void runCommand(ErrorLog& log, const std::string& search, const std::vector<std::string>& keys) {
        ASSERT_TRUE(actionLogs(log, [&] { key({"ctrl+k"}); }, "Command bar search field focused")) << log.text();
        xdotool({"type", "--delay", "40", search});
        key(keys);
    }
};

TEST_F(SecretsSmokeTest, ATypedKeyGoesToTheKeyringOnlyAndReachesClaudeDesktopThroughTheLauncher) {
    const std::string value = "sk-e2e-" + UUID::generate().text();
    Subprocess process = start({{"QT_LOGGING_RULES", "velmo.shell.debug=true;velmo.secrets.debug=true"}});
    const auto window = drawnWindow(process);
    ASSERT_TRUE(window.has_value()) << "no window was drawn within a minute";
    ErrorLog log(process.stderrFD());
    xdotool({"windowfocus", "--sync", std::to_string(window->window)});

    // "Add API Key" leads the rows for "add"; the editor opens on its
    // display name.
    const std::size_t beforeAdd = log.mark();
    ASSERT_NO_FATAL_FAILURE(runCommand(log, "add", {"Return"}));
    ASSERT_TRUE(waitFor([&] { return log.containsSince(beforeAdd, "velmo.secrets: secretEditorSheet takes the keyboard"); }))
        << log.text();
    // Display name, variable, value.
    key({"Tab", "Tab"});
    xdotool({"type", "--delay", "40", value});
    // On to the follow-up menu: environment, rotation, expiry switch, owner,
    // billing, purpose, note, availability switch, then the menu.
    key({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"});
    key({"Down", "Down", "Return"});
    const std::size_t beforeSave = log.mark();
    key({"Return"});
    ASSERT_TRUE(waitFor([&] { return KeychainSecretStore().value(keyName) == value; }))
        << "the typed value never reached the keyring:\n" << log.text();
    ASSERT_TRUE(waitFor([&] { return log.containsSince(beforeSave, "velmo.secrets: secretAttachmentSheet takes the keyboard"); }))
        << "the attach sheet the save asked for did not follow:\n" << log.text();
    const std::size_t beforeAttach = log.mark();
    key({"Return"});
    const auto serverFile = home.path() / ".corvane/servers/Fetch.json";
    ASSERT_TRUE(waitFor([&] { return contents(serverFile).find("\"keychainName\": \"OPENAI_API_KEY\"") !=
                                     std::string::npos; }))
        << "the key was not attached to the server:\n" << contents(serverFile) << log.text();

    // The window's shortcuts pass by the sheet until it has closed.
    ASSERT_TRUE(waitFor([&] { return log.containsSince(beforeAttach, "No modal showing"); })) << log.text();
    ASSERT_NO_FATAL_FAILURE(runCommand(log, "sync claude", {"Return"}));
    ASSERT_TRUE(waitFor([&] { return contents(claudeConfig()).find("--launch-mcp") != std::string::npos; }))
        << "Claude Desktop got no launcher entry:\n" << contents(claudeConfig()) << log.text();
    EXPECT_NE(contents(claudeConfig()).find(serverID), std::string::npos);

    closeAndExpectStatus0(process, *window);
    log.contains("");
    EXPECT_EQ(log.text().find(value), std::string::npos) << "the value reached standard error";
    EXPECT_EQ(filesHolding(value), std::vector<std::string>{}) << "the value reached a file of the home";
    EXPECT_EQ(KeychainSecretStore().value(keyName), value);
}

} // namespace
} // namespace velmo::testing
