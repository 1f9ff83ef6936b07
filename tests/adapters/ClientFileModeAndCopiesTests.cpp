// A client file keeps the mode the user gave it through every write
// (sync, restore, eject), for the JSON clients and Codex alike; and a
// restore keeps a copy of the file it replaces only when no copy holds
// those bytes yet, the newest ten such copies at most.
#include "ClientAdapterTestSupport.h"
#include "TemporaryDirectory.h"
#include "adapters/ClaudeCodeAdapter.h"
#include "workspace/CanonicalWorkspaceService.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::fileMode;
using testing::readFile;
using testing::stdioServer;
using testing::writeFile;

// One client's sync, restore and eject, as the store calls them.
struct Lifecycle {
    std::string name;
    // A function of the home folder, because the cases are built before any fixture has its
    // temporary directory.
    std::function<fs::path(const fs::path& home)> file;
    // The user's text before the first sync. It names no servers, so the synced text has to differ
    // from it and eject has to bring it back exactly.
    std::string original;
    std::function<void(const CanonicalWorkspaceService&, const fs::path& file)> sync;
    std::function<void(const CanonicalWorkspaceService&, const fs::path& file)> restore;
    std::function<void(const CanonicalWorkspaceService&, const fs::path& file)> eject;
    std::string backupFolder;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Lifecycle; without it a failure would print the raw bytes of the parameter.
void PrintTo(const Lifecycle& lifecycle, std::ostream* out) { *out << lifecycle.name; }

// Built anew for each step, so restore and eject cannot lean on anything an earlier adapter object
// remembered.
ClaudeCodeAdapter claudeCode(const CanonicalWorkspaceService& workspace, const fs::path& file) {
    return ClaudeCodeAdapter(file, RoutingModeStore(workspace.rootURL()));
}

std::vector<Lifecycle> lifecycles() {
    return {
        {"Claude Code", [](const fs::path& home) { return home / ".claude.json"; },
         "{\"theme\": \"dark\", \"mcpServers\": {}}\n",
         [](const CanonicalWorkspaceService& workspace, const fs::path& file) {
             const auto adapter = claudeCode(workspace, file);
             adapter.applyAndVerify(adapter.previewDeployment(workspace, testing::entryCommands()), workspace);
         },
         [](const CanonicalWorkspaceService& workspace, const fs::path& file) {
             claudeCode(workspace, file).restoreLatestBackup(workspace);
         },
         [](const CanonicalWorkspaceService& workspace, const fs::path& file) {
             claudeCode(workspace, file).unwire(workspace);
         },
         "claude-code"},
        {"Codex", [](const fs::path& home) { return home / ".codex/config.toml"; }, "model = \"o3\"\n",
         [](const CanonicalWorkspaceService& workspace, const fs::path& file) {
             // Codex has no adapter object here: its preview, restore and eject are methods of the
             // workspace service itself.
             workspace.applyAndVerifyCodexDeployment(
                 workspace.previewCodexDeployment(testing::entryCommands(), file, false));
         },
         [](const CanonicalWorkspaceService& workspace, const fs::path& file) {
             workspace.restoreLatestCodexBackup(file);
         },
         [](const CanonicalWorkspaceService& workspace, const fs::path& file) { workspace.unwireCodex(file); },
         "codex"},
    };
}

class ClientFileTest : public ::testing::TestWithParam<Lifecycle> {
protected:
    // One server has to be saved first, or a sync would have none to add to the client's file.
    void SetUp() override { workspace.saveServers({stdioServer("alpha")}); }

    void sync() const { GetParam().sync(workspace, file); }
    void restore() const { GetParam().restore(workspace, file); }
    void eject() const { GetParam().eject(workspace, file); }
    fs::path backups() const { return workspace.rootURL() / "backups" / GetParam().backupFolder; }
    // Iterating a folder that does not exist throws, so call this only after a sync has made the
    // backup folder.
    std::size_t filesIn(const fs::path& folder, std::string_view prefix, std::string_view extension) const {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            count += name.starts_with(prefix) && name.ends_with(extension) ? 1 : 0;
        }
        return count;
    }
    std::size_t beforeRestoreCopies() const { return filesIn(backups(), "before-restore-", ".snapshot"); }

    // Initialized in this order: the workspace and the file path both need `home`.
    testing::TemporaryDirectory home;
    const CanonicalWorkspaceService workspace{home / ".corvane", home.path()};
    const fs::path file = GetParam().file(home.path());
};

TEST_P(ClientFileTest, SyncRestoreAndEjectKeepTheFilesMode) {
    for (const unsigned mode : {0644u, 0640u, 0600u}) {
        SCOPED_TRACE(mode);
        // The original snapshot is written once and then kept, so without this the 0640 round
        // would run against one taken in the 0644 round.
        fs::remove_all(workspace.rootURL() / "backups");
        writeFile(file, GetParam().original);
        fs::permissions(file, static_cast<fs::perms>(mode));

        sync();
        EXPECT_EQ(fileMode(file), mode) << "sync";
        // Shows that the sync did change the file; otherwise the restore check below would pass
        // without a restore.
        EXPECT_NE(readFile(file), GetParam().original);
        restore();
        EXPECT_EQ(fileMode(file), mode) << "restore";
        EXPECT_EQ(readFile(file), GetParam().original);

        // The restore has already brought the original text back, so another sync is needed to
        // give eject something to undo.
        sync();
        eject();
        EXPECT_EQ(fileMode(file), mode) << "eject";
        EXPECT_EQ(readFile(file), GetParam().original);
    }
}

// The mode the file had before the takeover comes back with its bytes,
// whatever became of the file meanwhile.
TEST_P(ClientFileTest, EjectGivesBackTheOriginalModeOfAFileRemovedSince) {
    writeFile(file, GetParam().original);
    fs::permissions(file, static_cast<fs::perms>(0640));
    sync();
    // With the file gone, its mode can only come from what was kept at the first sync.
    fs::remove(file);

    eject();
    EXPECT_EQ(readFile(file), GetParam().original);
    EXPECT_EQ(fileMode(file), 0640u);
}

TEST_P(ClientFileTest, RestoringAnUnchangedFileAgainAddsNoCopy) {
    writeFile(file, GetParam().original);
    sync();
    restore();
    ASSERT_EQ(beforeRestoreCopies(), 1u) << "the synced file differs from every copy";
    // From here on each restore replaces the original text, which the backup of the sync already
    // holds, so the count stays at one.
    for (int restores = 0; restores < 5; ++restores)
        restore();
    EXPECT_EQ(beforeRestoreCopies(), 1u);
    EXPECT_EQ(readFile(file), GetParam().original);
}

TEST_P(ClientFileTest, ThirtySyncsWithRestoresBetweenKeepTenBackupsTenCopiesAndTheOriginal) {
    writeFile(file, GetParam().original);
    std::vector<CanonicalMCPServer> servers;
    // Round n syncs n + 1 servers. The restore after it puts the original text back, so the next
    // sync starts from the same file. Thirty backups and thirty before-restore copies would pile
    // up without the limit of ten for each kind.
    for (int round = 0; round < 30; ++round) {
        // Each sync writes other bytes, so each restore has a new file to keep.
        servers.push_back(stdioServer("server-" + std::to_string(round)));
        workspace.saveServers(servers);
        sync();
        restore();
    }
    // The extension comes from the client's file, so this counts .json backups for one client and
    // .toml for the other.
    EXPECT_EQ(filesIn(backups(), "config-", file.extension().string()), 10u);
    EXPECT_EQ(beforeRestoreCopies(), 10u);
    EXPECT_TRUE(fs::exists(backups() / "original.snapshot"));
}

INSTANTIATE_TEST_SUITE_P(JSONClientAndCodex, ClientFileTest, ::testing::ValuesIn(lifecycles()),
                         [](const ::testing::TestParamInfo<Lifecycle>& info) {
                             std::string name = info.param.name;
                             // GoogleTest does not allow spaces in the names of parameterized
                             // tests, so "Claude Code" becomes "ClaudeCode".
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
} // namespace velmo
