/*
 * Drives the shared apply, verify, restore and unwire operations of ClientConfigurationAdapter on
 * real files in a temporary directory, through a fake client that supplies little more than names
 * and a path. A test writes the client's file, takes a preview of it, hands that to apply or
 * applyAndVerify, and then looks at the file, its mode and the backup folder. The preview carries
 * the hash of the bytes it was made from, so the order of steps matters: an edit between preview
 * and apply is what makes apply refuse. The backup folder is the only link between an apply and a
 * later restore or unwire.
 */
#include "adapters/ClientConfigurationAdapter.h"

#include "ClientAdapterTestSupport.h"
#include "TemporaryDirectory.h"
#include "adapters/ClientAdapterError.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/JSONConfiguration.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <set>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::fileMode;
using testing::readFile;
using testing::TemporaryDirectory;
using testing::writeFile;

// The shared operations over a client that only says where its file is;
// its verification can be told to reject.
class FakeAdapter : public ClientConfigurationAdapter {
public:
    // The path may point at a file that does not exist yet; tests create it when they need one.
    explicit FakeAdapter(fs::path location) : location_(std::move(location)) {}

    const std::string& clientName() const override { return name_; }
    const std::string& backupFolderName() const override { return folder_; }
    const std::string& backupFileExtension() const override { return extension_; }
    const fs::path& configurationURL() const override { return location_; }
    bool restartRequired() const override { return true; }
    const std::string& configurationSectionName() const override { return section_; }
    // The tests hand apply a preview they built themselves, so the import and preview overrides
    // have no part in them. Throwing a std::logic_error makes a test that does reach one fail,
    // since expectCase and EXPECT_THROW accept other exception types.
    ClientImportResult importConfiguration(const CanonicalWorkspaceService&,
                                           const MCPJSONServerCodec::ExistingSecretLookup&) const override {
        throw std::logic_error("not used");
    }
    ClientDeploymentPreview previewDeployment(const CanonicalWorkspaceService&, const EntryCommands&) const override {
        throw std::logic_error("not used");
    }
    ClientDeploymentPreview previewSecurityFixDeployment(const CanonicalWorkspaceService&,
                                                         const EntryCommands&) const override {
        throw std::logic_error("not used");
    }
    // With `rejects` set this throws the same case as a real mismatch before the base check runs,
    // so a correct write can be made to fail verification and its rollback observed. Otherwise the
    // base check decides.
    void verifyWritten(const ClientDeploymentPreview& preview, const CanonicalWorkspaceService& workspace,
                       const ProposalCheck& proposalHoldsServers) const override {
        if (rejects)
            throw ClientAdapterError(ClientAdapterError::Case::verificationFailed, clientName());
        ClientConfigurationAdapter::verifyWritten(preview, workspace, proposalHoldsServers);
    }

    bool rejects = false;

private:
    // These values are repeated in what the tests expect: the folder in backups(), the extension
    // in the config-*.json names, and the client name in the error texts. Change them together.
    std::string name_ = "Cursor", folder_ = "cursor", extension_ = "json", section_ = "mcpServers";
    fs::path location_;
};

// Keeps the client's file under home/ and the workspace under root/, so a test can tell what was
// written beside the client's file from what went into the backup folder.
class ClientConfigurationAdapterTest : public ::testing::Test {
protected:
    fs::path clientFile() const { return temporary / "home/.cursor/mcp.json"; }
    fs::path backups() const { return temporary / "root/backups/cursor"; }

    // A preview of the file as it is now, proposing `text`.
    ClientDeploymentPreview previewOf(std::string text) const {
        // apply compares originalHash with the file on the disk, so the preview is good only while
        // the file keeps the bytes read here. A missing file is recorded as empty text together
        // with the hash of that text.
        ClientDeploymentPreview preview;
        preview.clientName = "Cursor";
        preview.targetURL = clientFile();
        preview.originalText = fs::exists(clientFile()) ? readFile(clientFile()) : "";
        preview.originalHash = ClientConfigurationAdapter::hash(preview.originalText);
        preview.proposedText = std::move(text);
        return preview;
    }
    // Names without their folder, sorted because directory order is unspecified; a backup folder
    // that was never made gives an empty list.
    std::vector<fs::path> backupFiles() const {
        std::vector<fs::path> files;
        if (fs::exists(backups())) {
            for (const auto& entry : fs::directory_iterator(backups()))
                files.push_back(entry.path().filename());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
    // Checks both the error case and the full message. ADD_FAILURE does not throw by default, so
    // an action that returns normally is reported once; an exception of another type passes
    // through and fails the test in the framework.
    static void expectCase(const std::function<void()>& action, ClientAdapterError::Case expected, const std::string& text) {
        try {
            action();
            ADD_FAILURE() << "expected: " << text;
        } catch (const ClientAdapterError& error) {
            EXPECT_EQ(error.errorCase(), expected);
            EXPECT_EQ(error.what(), text);
        }
    }

    // Members are initialized in this order, and both the workspace and the adapter build their
    // paths from `temporary`, so it has to stay first. It is then also destroyed last.
    TemporaryDirectory temporary;
    CanonicalWorkspaceService workspace{temporary / "root", temporary / "home"};
    FakeAdapter adapter{clientFile()};
    // The comment and the trailing comma are not strict JSON. A write that parsed and
    // re-serialized the proposal would lose them and fail the byte comparisons.
    const std::string before = "{\n  // mine\n  \"mcpServers\": {},\n}\n";
    const std::string after = "{\n  // mine\n  \"mcpServers\": {\"a\": {\"command\": \"x\"}},\n}\n";
};

// Two known digests fix the algorithm and the spelling at once: an upper-case digit would already
// fail the string comparison.
TEST_F(ClientConfigurationAdapterTest, HashIsLowerCaseHexSHA256) {
    EXPECT_EQ(ClientConfigurationAdapter::hash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ClientConfigurationAdapter::hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST_F(ClientConfigurationAdapterTest, ApplyingToAMissingFileCreatesItPrivatelyWithoutBackup) {
    // No bytes were replaced, so there is no backup path to return.
    EXPECT_EQ(adapter.apply(previewOf(after), workspace), std::nullopt);

    EXPECT_EQ(readFile(clientFile()), after);
    EXPECT_EQ(fileMode(clientFile()), 0600u);
    EXPECT_EQ(backupFiles(), std::vector<fs::path>{"original.snapshot"});
    nlohmann::json snapshot = nlohmann::json::parse(readFile(backups() / "original.snapshot"));
    // The snapshot is written even when there was no file, and then leaves out the contents
    // member. It does not count as a backup either, as the zero below shows.
    EXPECT_FALSE(snapshot.contains("contents"));
    EXPECT_EQ(adapter.backupCount(workspace), 0);
}

// The two applies go before to after and back to before. The first backup must therefore hold
// `before` and the second `after`, while the snapshot still has what the first apply wrote.
TEST_F(ClientConfigurationAdapterTest, ApplyKeepsTheOldBytesOnceAsSnapshotAndEachTimeAsBackup) {
    writeFile(clientFile(), before);
    fs::permissions(clientFile(), static_cast<fs::perms>(0640));
    std::optional<fs::path> first = adapter.apply(previewOf(after), workspace);

    ASSERT_TRUE(first);
    // The digits are grouped eight, six and three, as in config-20250115-101112-131.json.
    EXPECT_TRUE(std::regex_match(first->filename().string(), std::regex(R"(config-\d{8}-\d{6}-\d{3}\.json)")));
    EXPECT_EQ(first->parent_path(), backups());
    EXPECT_EQ(readFile(*first), before);
    // The backup is readable by its owner alone although the file it copies has mode 0640; only
    // the client's file keeps the user's mode.
    EXPECT_EQ(fileMode(*first), 0600u);
    EXPECT_EQ(readFile(clientFile()), after);
    EXPECT_EQ(fileMode(clientFile()), 0640u) << "the file keeps its mode";
    const std::string snapshot = readFile(backups() / "original.snapshot");
    EXPECT_EQ(fileMode(backups() / "original.snapshot"), 0600u);

    std::optional<fs::path> second = adapter.apply(previewOf(before), workspace);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_EQ(readFile(*second), after);
    EXPECT_EQ(readFile(backups() / "original.snapshot"), snapshot);
    EXPECT_EQ(adapter.backupCount(workspace), 2);
}

// Once the backup folder is there, the new text and its backup are written
// ahead while the file is checked: a refusal still leaves nothing of them.
TEST_F(ClientConfigurationAdapterTest, AFileChangedSinceThePreviewIsNotTouched) {
    writeFile(clientFile(), before);
    ClientDeploymentPreview preview = previewOf(after);
    writeFile(clientFile(), before + " ");

    expectCase([&] { adapter.apply(preview, workspace); }, ClientAdapterError::Case::configurationChanged,
               "Cursor configuration changed after the preview was created. Refresh the preview before applying.");
    EXPECT_EQ(readFile(clientFile()), before + " ");
    // This was the first apply in the workspace, and the refusal came without even the backup
    // folder being left behind.
    EXPECT_FALSE(fs::exists(backups()));

    // A successful apply creates the backup folder, so the second refusal below runs with the
    // folder in place. It also leaves the file holding `before`, the text that `later` is then
    // made from.
    adapter.apply(previewOf(before), workspace);
    const std::vector<fs::path> kept = backupFiles();
    ClientDeploymentPreview later = previewOf(after);
    writeFile(clientFile(), before + "  ");
    expectCase([&] { adapter.apply(later, workspace); }, ClientAdapterError::Case::configurationChanged,
               "Cursor configuration changed after the preview was created. Refresh the preview before applying.");
    EXPECT_EQ(readFile(clientFile()), before + "  ");
    EXPECT_EQ(backupFiles(), kept);
    // The one entry is the client's file itself: no temporary of the refused text stays beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(clientFile().parent_path()), fs::directory_iterator()), 1);
}

// The check is the hash; the backup holds the bytes it was taken of, even
// when a preview's text is not those bytes.
TEST_F(ClientConfigurationAdapterTest, TheBackupHoldsTheBytesWhoseHashWasChecked) {
    writeFile(clientFile(), before);
    ClientDeploymentPreview preview = previewOf(after);
    // The hash still matches the file, so apply goes ahead. A backup taken from the preview's text
    // would hold {} and fail the comparison below.
    preview.originalText = "{}";

    std::optional<fs::path> backup = adapter.apply(preview, workspace);
    ASSERT_TRUE(backup);
    EXPECT_EQ(readFile(*backup), before);
    EXPECT_EQ(readFile(clientFile()), after);
}

// After the first apply the file holds `after`, whose hash is not the one the preview recorded, so
// using it again is refused.
TEST_F(ClientConfigurationAdapterTest, APreviewAppliesOnceUnlessItChangesNothing) {
    writeFile(clientFile(), before);
    ClientDeploymentPreview preview = previewOf(after);
    adapter.apply(preview, workspace);
    expectCase([&] { adapter.apply(preview, workspace); }, ClientAdapterError::Case::configurationChanged,
               "Cursor configuration changed after the preview was created. Refresh the preview before applying.");

    // Proposed and current text are equal here, so the file's hash is the same after the apply as
    // before it and the preview stays valid.
    ClientDeploymentPreview unchanged = previewOf(readFile(clientFile()));
    adapter.apply(unchanged, workspace);
    EXPECT_NO_THROW(adapter.apply(unchanged, workspace));
}

// Renaming a new file over the link's own path would replace the link and leave the target with
// its old bytes. The test therefore checks that the link survives and that the target changed.
TEST_F(ClientConfigurationAdapterTest, ALinkedClientFileIsWrittenAtItsTarget) {
    fs::path target = temporary / "dotfiles/cursor-mcp.json";
    writeFile(target, before);
    fs::permissions(target, static_cast<fs::perms>(0640));
    fs::create_directories(clientFile().parent_path());
    fs::create_symlink(target, clientFile());

    std::optional<fs::path> backup = adapter.applyAndVerify(previewOf(after), workspace);

    EXPECT_TRUE(fs::is_symlink(clientFile()));
    EXPECT_EQ(readFile(target), after);
    EXPECT_EQ(fileMode(target), 0640u) << "the target keeps its mode";
    ASSERT_TRUE(backup);
    EXPECT_EQ(readFile(*backup), before);
}

TEST_F(ClientConfigurationAdapterTest, AFailedVerificationPutsBackWhatThisApplyReplaced) {
    writeFile(clientFile(), before);
    // A newer-dated backup from elsewhere must not be what comes back.
    writeFile(backups() / "config-29991231-235959-999.json", "{\"decoy\": true}");
    // Restore goes by modification time, so the decoy is made newest by its date as well as by its
    // name. A rollback that simply took the latest backup would put the decoy's text in the
    // client's file.
    fs::last_write_time(backups() / "config-29991231-235959-999.json",
                        fs::file_time_type::clock::now() + std::chrono::hours(24));
    adapter.rejects = true;

    expectCase([&] { adapter.applyAndVerify(previewOf(after), workspace); },
               ClientAdapterError::Case::verificationFailed,
               "Cursor rejected or changed the generated configuration. The previous configuration can be restored "
               "from its recovery snapshot.");
    EXPECT_EQ(readFile(clientFile()), before);
}

// There are no earlier bytes to put back, so undoing the write means removing the file. Writing
// the preview's empty original text instead would leave an empty file and fail here.
TEST_F(ClientConfigurationAdapterTest, AFailedVerificationRemovesAFileItCreated) {
    adapter.rejects = true;
    EXPECT_THROW(adapter.applyAndVerify(previewOf(after), workspace), ClientAdapterError);
    EXPECT_FALSE(fs::exists(clientFile()));
}

// Verification reads the file again and compares parsed values, so 1.0 equals 1 and key order is
// ignored. Equality alone is not enough: the last three rows have identical text on both sides and
// still fail, because mcpServers is not an object, is missing, or the root is an array.
TEST_F(ClientConfigurationAdapterTest, DefaultVerificationComparesJSONValues) {
    struct Row {
        std::string description;
        std::string written;
        std::string proposed;
        bool passes;
    };
    const std::vector<Row> rows{
        {"same text", after, after, true},
        {"order, spacing and comments do not matter", R"({"z": 1.0, "mcpServers": {}})",
         "{\n  \"mcpServers\": {}, // managed\n  \"z\": 1,\n}", true},
        {"a changed value", R"({"mcpServers": {}, "z": 2})", R"({"mcpServers": {}, "z": 1})", false},
        {"servers member not an object", R"({"mcpServers": []})", R"({"mcpServers": []})", false},
        {"servers member missing", R"({"z": 1})", R"({"z": 1})", false},
        {"root is an array", "[1]", "[1]", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        writeFile(clientFile(), row.written);
        ClientDeploymentPreview preview = previewOf(row.proposed);
        if (row.passes)
            EXPECT_NO_THROW(adapter.verifyDeployment(preview, workspace));
        else
            expectCase([&] { adapter.verifyDeployment(preview, workspace); }, ClientAdapterError::Case::verificationFailed,
                       "Cursor rejected or changed the generated configuration. The previous configuration can be "
                       "restored from its recovery snapshot.");
    }
    // The proposal is fine here; it is the file on the disk that cannot be parsed, which is
    // reported as a UserFacingError.
    writeFile(clientFile(), "{ not json");
    EXPECT_THROW(adapter.verifyDeployment(previewOf(after), workspace), UserFacingError);
}

TEST_F(ClientConfigurationAdapterTest, RestoreTakesTheNewestBackupAndKeepsTheCurrentBytes) {
    const std::string noBackup = "No Cursor recovery snapshot is available.";
    expectCase([&] { adapter.restoreLatestBackup(workspace); }, ClientAdapterError::Case::noBackup, noBackup);
    // None of these three may be taken for a backup: the first two lack the config- prefix and the
    // client's extension, and the third starts with a dot.
    writeFile(backups() / "original.snapshot", "{}");
    writeFile(backups() / "before-eject-X.snapshot", "{}");
    writeFile(backups() / ".config-hidden.json", "{}");
    expectCase([&] { adapter.restoreLatestBackup(workspace); }, ClientAdapterError::Case::noBackup, noBackup);
    EXPECT_EQ(adapter.backupCount(workspace), 0);

    // By name config-older.json sorts after config-newest.json, so only the modification times,
    // two hours and one hour ago, can make restore choose the right one.
    const auto now = fs::file_time_type::clock::now();
    writeFile(backups() / "config-older.json", "older");
    fs::last_write_time(backups() / "config-older.json", now - std::chrono::hours(2));
    writeFile(backups() / "config-newest.json", "newest");
    fs::last_write_time(backups() / "config-newest.json", now - std::chrono::hours(1));
    writeFile(clientFile(), "edited since");
    fs::permissions(clientFile(), static_cast<fs::perms>(0640));
    EXPECT_EQ(adapter.backupCount(workspace), 2);

    EXPECT_EQ(adapter.restoreLatestBackup(workspace), backups() / "config-newest.json");
    EXPECT_EQ(readFile(clientFile()), "newest");
    EXPECT_EQ(fileMode(clientFile()), 0640u) << "the file keeps its mode";
    std::vector<fs::path> kept;
    for (const fs::path& name : backupFiles()) {
        if (name.string().starts_with("before-restore-"))
            kept.push_back(backups() / name);
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(std::regex_match(kept[0].filename().string(),
                                 std::regex("before-restore-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.snapshot")));
    EXPECT_EQ(readFile(kept[0]), "edited since");
    // Still two: the restored backup stays in the folder, and the before-restore copy is not
    // counted among the backups.
    EXPECT_EQ(adapter.backupCount(workspace), 2);
}

// Each file holds its own name as text, so the client's file shows afterwards which backup was
// taken.
TEST_F(ClientConfigurationAdapterTest, RestoreAmongEqualDatesTakesTheOneListedFirst) {
    const auto date = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string name : {"config-a.json", "config-b.json", "config-c.json"}) {
        writeFile(backups() / name, name);
        fs::last_write_time(backups() / name, date);
    }
    // Directory order depends on the filesystem, so the test asks for the first entry instead of
    // assuming config-a.json.
    fs::path listedFirst;
    for (const auto& entry : fs::directory_iterator(backups())) {
        listedFirst = entry.path();
        break;
    }
    EXPECT_EQ(adapter.restoreLatestBackup(workspace), listedFirst);
    EXPECT_EQ(readFile(clientFile()), listedFirst.filename().string());
}

// A writer killed before its rename leaves a named temporary of a backup
// that no later write of that very name would find: the next backup
// written into the folder sweeps it, and leaves everything else.
TEST_F(ClientConfigurationAdapterTest, TheNextBackupSweepsATemporaryLeftInTheBackupFolder) {
    // A dot, the full name of the backup being written, then .tmp- and a suffix.
    const std::string leftover = ".config-20250115-101112-131.json.tmp-k2j4h6g8f0";
    writeFile(clientFile(), before);
    ASSERT_TRUE(adapter.apply(previewOf(after), workspace));
    writeFile(backups() / leftover, "half a backup");
    // Three names: the snapshot, one backup and the leftover. The next apply adds a backup and
    // removes the leftover, so the count is three again.
    const std::vector<fs::path> kept = backupFiles();

    ASSERT_TRUE(adapter.apply(previewOf(before), workspace));
    const std::vector<fs::path> now = backupFiles();
    EXPECT_FALSE(fs::exists(backups() / leftover));
    EXPECT_EQ(now.size(), kept.size()) << "one backup more, the leftover gone";
    for (const fs::path& name : kept) {
        if (name != leftover)
            EXPECT_TRUE(fs::exists(backups() / name)) << name;
    }
}

// Each sync leaves a whole copy of the client's file (megabytes for Claude
// Code): the newest ten stay, and so do the original and the copies that
// restore and unwire keep, however many syncs follow.
TEST_F(ClientConfigurationAdapterTest, ThirtySyncsKeepTheTenNewestBackupsAndEveryNamedCopy) {
    // Every round has different text, so the contents of a backup tell which round it came from.
    auto userText = [](int edit) { return "{\"mcpServers\": {}, \"edit\": " + std::to_string(edit) + "}\n"; };
    for (int edit = 0; edit < 30; ++edit) {
        writeFile(clientFile(), userText(edit));
        ASSERT_TRUE(adapter.apply(previewOf(after), workspace));
        // The restore and the unwire come early, at rounds 5 and 6, so more than twenty syncs
        // follow the copies they make. If pruning counted those copies among the backups, they
        // would be gone by the end.
        if (edit == 5)
            adapter.restoreLatestBackup(workspace);
        if (edit == 6)
            adapter.unwire(workspace);
    }

    EXPECT_EQ(adapter.backupCount(workspace), 10);
    std::set<std::string> kept, named;
    for (const fs::path& name : backupFiles()) {
        // Backups are compared by contents and named copies by name, with the random UUID replaced
        // so that the set can be written down.
        if (name.extension() == ".json")
            kept.insert(readFile(backups() / name));
        else
            named.insert(std::regex_replace(name.string(), std::regex("-[0-9A-F-]{36}"), "-<UUID>"));
    }
    std::set<std::string> newest;
    // Rounds 20 to 29 are the last ten of the thirty.
    for (int edit = 20; edit < 30; ++edit)
        newest.insert(userText(edit));
    EXPECT_EQ(kept, newest);
    EXPECT_EQ(named, (std::set<std::string>{"before-eject-<UUID>.snapshot", "before-restore-<UUID>.snapshot",
                                            "original.snapshot"}));

    adapter.restoreLatestBackup(workspace);
    EXPECT_EQ(readFile(clientFile()), userText(29));
    // Unwiring gives the client the original's servers, without the
    // managed one, whatever the syncs since.
    workspace.saveServers({testing::stdioServer("a", "x")});
    ASSERT_TRUE(adapter.apply(previewOf(after), workspace));
    EXPECT_EQ(adapter.unwire(workspace), backups() / "original.snapshot");
    const auto unwired = nlohmann::json::parse(JSONConfiguration::normalizedBytes(readFile(clientFile()), true));
    // The snapshot dates from round 0, whose mcpServers was empty, and the managed server `a` is
    // taken out, so no server is left.
    EXPECT_EQ(unwired.at("mcpServers"), nlohmann::json::object());
}

} // namespace
} // namespace velmo
