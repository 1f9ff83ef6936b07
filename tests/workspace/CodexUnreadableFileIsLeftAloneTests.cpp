// Only a missing Codex file reads as empty: a file that cannot be read, or
// is not UTF-8, is refused by the import and the apply as by the preview,
// and nothing is captured, backed up or written.
#include "TemporaryDirectory.h"
#include "platform/UserFacingError.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

class CodexUnreadableFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        CanonicalMCPServer files;
        files.name = "files";
        files.command = "/nonexistent/files-server";
        workspace.saveServers({files});
    }

    static void expectFailure(const std::function<void()>& operation, const std::string& text) {
        try {
            operation();
            ADD_FAILURE() << "expected: " << text;
        } catch (const UserFacingError& error) {
            EXPECT_EQ(error.what(), text);
        }
    }
    bool backupsAreEmpty() const {
        const fs::path folder = workspace.codexBackupsDirectory();
        return !fs::exists(folder) || fs::is_empty(folder);
    }

    testing::TemporaryDirectory folder;
    CanonicalWorkspaceService workspace{folder / "root", folder / "home"};
    fs::path target = folder / "home/.codex/config.toml";
    std::string readFailure = "Could not read " + target.string() + ": Is a directory.";
};

TEST_F(CodexUnreadableFileTest, ImportRefusesAFileThatCannotBeReadAsText) {
    const std::string latin1 = "model = \"caf\xE9\"\n[mcp_servers.other]\ncommand = \"/usr/bin/other\"\n";
    writeFile(target, latin1);
    expectFailure([&] { workspace.importCodexConfiguration(); },
                  target.string() + " is not UTF-8 text; it was left as it is.");
    EXPECT_EQ(readFile(target), latin1);

    fs::remove(target);
    fs::create_directories(target / "kept");
    expectFailure([&] { workspace.importCodexConfiguration(); }, readFailure);

    const auto servers = workspace.loadServers();
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers.front().name, "files");
    EXPECT_TRUE(servers.front().sourceClients.empty());
}

// A preview of a missing file expects no bytes; a file that appears there
// afterwards and cannot be read must not pass for "no bytes".
TEST_F(CodexUnreadableFileTest, ApplyRefusesAFileThatAppearedUnreadableAfterThePreview) {
    const auto preview = workspace.previewCodexDeployment(EntryCommands::current(workspace.homeDirectory()));
    ASSERT_EQ(preview.originalText, "");
    fs::create_directories(target / "kept");

    expectFailure([&] { workspace.applyCodexDeployment(preview); }, readFailure);
    expectFailure([&] { workspace.applyAndVerifyCodexDeployment(preview); }, readFailure);
    EXPECT_TRUE(fs::is_directory(target / "kept"));
    EXPECT_TRUE(backupsAreEmpty()) << "no snapshot or backup of an unread file";
}

} // namespace
} // namespace velmo
