// What the first deployment keeps of a client's own file, and that a client
// file kept as a symbolic link (dotfiles) stays a link through every write.
#include "ClientAdapterTestSupport.h"
#include "TemporaryDirectory.h"
#include "adapters/ClaudeCodeAdapter.h"
#include "adapters/ClaudeDesktopAdapter.h"
#include "adapters/CursorAdapter.h"
#include "adapters/VSCodeAdapter.h"
#include "adapters/WindsurfAdapter.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <functional>
#include <memory>
#include <regex>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::entryCommands;
using testing::fileMode;
using testing::readFile;
using testing::stdioServer;
using testing::TemporaryDirectory;
using testing::withSecret;
using testing::writeFile;

using AdapterFactory = std::function<std::unique_ptr<JSONClientAdapter>(const fs::path&, const RoutingModeStore&)>;

// Hides the concrete adapter type behind AdapterFactory: the lambda returns a unique_ptr<Adapter>,
// which std::function converts to unique_ptr<JSONClientAdapter>, so Adapter must derive from that
// class.
template <typename Adapter>
AdapterFactory factory() {
    return [](const fs::path& location, const RoutingModeStore& routing) {
        return std::make_unique<Adapter>(location, routing);
    };
}

struct Client {
    std::string name;
    // Folder below root/backups; it does not follow from the display name, since "Devin Desktop"
    // backs up into "windsurf".
    std::string backupFolder;
    // Top-level key that holds the servers in this client's file: "servers" for Visual Studio
    // Code, "mcpServers" for the rest.
    std::string section;
    AdapterFactory make;
};

// A function-local static is built on first use, so the list is ready whenever gtest evaluates the
// parameter generator, whatever the order of static initialization.
const std::vector<Client>& clients() {
    static const std::vector<Client> all{
        {"Claude Desktop", "claude-desktop", "mcpServers", factory<ClaudeDesktopAdapter>()},
        {"Claude Code", "claude-code", "mcpServers", factory<ClaudeCodeAdapter>()},
        {"Cursor", "cursor", "mcpServers", factory<CursorAdapter>()},
        {"Visual Studio Code", "vscode", "servers", factory<VSCodeAdapter>()},
        {"Devin Desktop", "windsurf", "mcpServers", factory<WindsurfAdapter>()},
    };
    return all;
}

// EVP_DecodeBlock counts '=' padding as decoded zero bytes, so the padding is cut off afterwards.
// "TWE=" decodes to length 3; its last other character is at index 2, so padding is 4 - 2 - 1 = 1
// and the two bytes "Ma" remain.
std::string decodedBase64(const std::string& text) {
    // Base64 yields three bytes for four characters, so a buffer as long as the text has room
    // enough.
    std::string bytes(text.size(), '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0)
        throw std::runtime_error("not Base64: " + text);
    const std::size_t padding = text.size() - text.find_last_not_of('=') - 1;
    bytes.resize(static_cast<std::size_t>(length) - padding);
    return bytes;
}

// Directory iteration has no defined order; sorting lets a test address the files by index.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ClientFileTakeoverTest : public ::testing::TestWithParam<Client> {
protected:
    void SetUp() override {
        workspace.saveServers({stdioServer("alpha"), withSecret(stdioServer("keyed"), "KEYED_TOKEN", "TOKEN")});
    }

    const Client& client() const { return GetParam(); }
    // Builds a new adapter on each call, so what one step leaves for the next has to travel
    // through the files, the workspace or the routing store, as it would between two runs of the
    // program.
    std::unique_ptr<JSONClientAdapter> adapter() const { return client().make(clientFile, routing); }
    fs::path backups() const { return temporary / "root/backups" / client().backupFolder; }
    // The comment and the trailing comma make this text invalid as strict JSON. A copy that had
    // been parsed and written out again could not equal it, so comparing with it proves that the
    // bytes themselves were kept.
    std::string userFile() const {
        return "{\n  // the user's own\n  \"theme\": \"dark\",\n  \"" + client().section +
               "\": {\"mine\": {\"command\": \"/usr/bin/mine\"}},\n}\n";
    }

    // Declared first because the initializers of the members below build their paths from it; it
    // is also destroyed last.
    TemporaryDirectory temporary;
    CanonicalWorkspaceService workspace{temporary / "root", temporary / "home"};
    RoutingModeStore routing{temporary / "routing"};
    // Only a path at this point: each test decides whether a plain file or a link stands there.
    fs::path clientFile = temporary / "home/client.json";
};

TEST_P(ClientFileTakeoverTest, TheFirstApplyKeepsTheOldBytesInTheSnapshotAndTheBackup) {
    writeFile(clientFile, userFile());

    const std::optional<fs::path> backup = adapter()->applyAndVerify(adapter()->previewDeployment(workspace, entryCommands()), workspace);

    ASSERT_TRUE(backup);
    const std::vector<std::string> kept = namesIn(backups());
    // Has to be an ASSERT, because the lines below index kept[0] and kept[1]. "config-" sorts
    // before "original.snapshot", which fixes which is which.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(std::regex_match(kept[0], std::regex(R"(config-\d{8}-\d{6}-\d{3}\.json)"))) << kept[0];
    EXPECT_EQ(kept[1], "original.snapshot");
    EXPECT_EQ(readFile(*backup), userFile());
    const nlohmann::json snapshot = nlohmann::json::parse(readFile(backups() / "original.snapshot"));
    EXPECT_EQ(snapshot.at("target"), clientFile.string());
    // The snapshot is itself JSON, so the old file travels inside it as Base64 and comes back byte
    // for byte.
    EXPECT_EQ(decodedBase64(snapshot.at("contents").get<std::string>()), userFile());
    for (const std::string& name : kept) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fileMode(backups() / name), 0600u);
    }
}

TEST_P(ClientFileTakeoverTest, ALinkedClientFileStaysALinkThroughApplyRestoreAndUnwire) {
    const fs::path dotfile = temporary / "dotfiles/client.json";
    writeFile(dotfile, userFile());
    // A mode unlike the 0600 of the backups, so a target recreated with private permissions would
    // be noticed.
    fs::permissions(dotfile, static_cast<fs::perms>(0640));
    // Creating a symbolic link does not create its parent folder.
    fs::create_directories(clientFile.parent_path());
    fs::create_symlink(dotfile, clientFile);

    const ClientDeploymentPreview preview = adapter()->previewDeployment(workspace, entryCommands());
    EXPECT_EQ(preview.originalText, userFile());
    adapter()->applyAndVerify(preview, workspace);
    EXPECT_TRUE(fs::is_symlink(clientFile));
    EXPECT_EQ(readFile(dotfile), preview.proposedText);
    EXPECT_EQ(fileMode(dotfile), 0640u) << "the target keeps its mode";

    // An edit made since is kept beside the backups, then the backup goes back.
    writeFile(dotfile, preview.proposedText.str() + " ");
    // The added space makes the file differ from what was applied, yet the restore must still
    // bring back the user's original text and write it through the link.
    adapter()->restoreLatestBackup(workspace);
    EXPECT_TRUE(fs::is_symlink(clientFile));
    EXPECT_EQ(readFile(dotfile), userFile());

    // The restore undid the first deployment, so a second one is needed to give unwire something
    // to take out.
    adapter()->applyAndVerify(adapter()->previewDeployment(workspace, entryCommands()), workspace);
    adapter()->unwire(workspace);
    EXPECT_TRUE(fs::is_symlink(clientFile));
    EXPECT_EQ(fs::read_symlink(clientFile), dotfile);
    EXPECT_EQ(readFile(dotfile), userFile());
}

// gtest accepts only letters, digits and underscores in a parameter name, so the spaces go:
// "Visual Studio Code" becomes "VisualStudioCode".
INSTANTIATE_TEST_SUITE_P(EveryJSONClient, ClientFileTakeoverTest, ::testing::ValuesIn(clients()),
                         [](const ::testing::TestParamInfo<Client>& info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
} // namespace velmo
