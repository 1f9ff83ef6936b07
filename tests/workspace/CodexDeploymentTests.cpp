/*
 * Runs the whole life of a Codex deployment on real files in a temporary folder: preview, apply,
 * verify, restore, unwire and import. Servers are saved first, since a preview without any is
 * refused; the preview then carries both the text it was made from and the text to write. Apply
 * goes ahead only while the file is still the one previewed, and keeps a timed backup of an
 * existing file beside the snapshot of the original. Restore and unwire save the current file
 * under a prefix of their own before they replace it. Most tests therefore check the target and
 * the backups folder together.
 */
#include "workspace/CanonicalWorkspaceService.h"

#include "TemporaryDirectory.h"
#include "platform/Digest.h"
#include "workspace/CanonicalWorkspaceError.h"
#include "workspace/CodexTOMLError.h"
#include "workspace/OriginalConfiguration.h"
#include "workspace/RoutingModeStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using testing::readFile;
using testing::writeFile;
using ErrorCase = CanonicalWorkspaceError::Case;

constexpr const char* workerPath = "/opt/velmo/bin/velmo-worker";

// A direct server whose command never resolves and whose PATH is its own,
// so that the generated table is the same on every machine.
CanonicalMCPServer server(const std::string& name, const Names& arguments = {})
{
    CanonicalMCPServer result;
    result.name = name;
    result.command = "/nonexistent/" + name + "-server";
    result.arguments = arguments;
    result.environment = {{"PATH", "/bin"}};
    return result;
}

// The table the generator writes for server(name) without arguments; the two must be changed
// together. It has no final line feed, so callers add the one that ends a file or the empty line
// between tables.
std::string tableOf(const std::string& name)
{
    return "[mcp_servers.\"" + name + "\"]\n"
           "command = \"/nonexistent/" + name + "-server\"\n"
           "enabled = true\n"
           "\n"
           "[mcp_servers.\"" + name + "\".env]\n"
           "\"PATH\" = \"/bin\"";
}

Names namesOf(const std::vector<CanonicalMCPServer>& servers)
{
    Names names;
    for (const auto& s : servers)
        names.push_back(s.name);
    return names;
}

// A set, because a folder is listed in no fixed order. The iterator throws if the folder is
// missing, so a call also requires that it exists.
std::set<std::string> filesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The order of the result is not fixed, so tests check that there is exactly one match before they
// use the first.
std::vector<fs::path> filesStartingWith(const fs::path& folder, const std::string& prefix)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix))
            files.push_back(entry.path());
    }
    return files;
}

// The mask keeps the permission bits and drops the file type. As stat follows links, a link gives
// the mode of its target. If the call fails, the failure is recorded and the result is 0.
mode_t permissionsOf(const fs::path& path)
{
    struct stat info{};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Passes only for a CanonicalWorkspaceError with this case and its standard text. An exception of
// another type is not caught here and reaches GoogleTest, which fails the test.
template <typename Operation>
void expectWorkspaceError(ErrorCase expected, Operation operation)
{
    try {
        operation();
        ADD_FAILURE() << "no error thrown";
    } catch (const CanonicalWorkspaceError& error) {
        EXPECT_EQ(error.errorCase(), expected);
        EXPECT_EQ(error.what(), CanonicalWorkspaceError::text(expected));
    }
}

// The target lies below the temporary home, so the tests work on a config.toml of their own and
// each test starts without one.
class CodexDeploymentTest : public ::testing::Test {
protected:
    void saveServers(const std::vector<CanonicalMCPServer>& servers) { workspace_.saveServers(servers); }
    fs::path backups() const { return workspace_.codexBackupsDirectory(); }

    // The order of the members matters: home_, workspace_, target_ and commands_ are all built
    // from members declared above them.
    testing::TemporaryDirectory folder_;
    fs::path home_ = folder_ / "home";
    CanonicalWorkspaceService workspace_{folder_ / "root", home_};
    fs::path target_ = home_ / ".codex" / "config.toml";
    EntryCommands commands_{workerPath, RuntimeResolver::forHome(home_)};
};

// Follows one file through preview, apply, verify and unwire. Its comments, the trailing remark
// and the profile must survive the apply, and unwire must bring back even the old files table that
// the apply replaced.
TEST_F(CodexDeploymentTest, ReplacesOnlyTheManagedTableAndUnwiresToTheOriginalBytes)
{
    const std::string original = "# Codex settings\n"
                                 "model = \"o3\"\n"
                                 "approval_policy = \"on-request\"  # ask first\n"
                                 "\n"
                                 "[profiles.fast]\n"
                                 "model = \"o4-mini\"\n"
                                 "\n"
                                 "# Managed by Velmo\n"
                                 "[mcp_servers.\"files\"]\n"
                                 "command = \"/old/files-server\"\n"
                                 "enabled = true\n";
    writeFile(target_, original);
    // 0640 differs from the 0600 that new files get, so a lost mode would show.
    fs::permissions(target_, static_cast<fs::perms>(0640));
    saveServers({server("files")});

    const auto preview = workspace_.previewCodexDeployment(commands_);
    EXPECT_EQ(preview.targetURL, target_);
    // The hash covers the whole file, settings included, and not just the managed tables.
    EXPECT_EQ(preview.originalHash, Digest::sha256Hex(original));
    EXPECT_EQ(preview.originalText, original);
    EXPECT_EQ(preview.originalManagedText,
              "[mcp_servers.\"files\"]\ncommand = \"/old/files-server\"\nenabled = true");
    EXPECT_EQ(preview.proposedManagedText, tableOf("files"));
    EXPECT_EQ(preview.proposedText, "# Codex settings\n"
                                    "model = \"o3\"\n"
                                    "approval_policy = \"on-request\"  # ask first\n"
                                    "\n"
                                    "[profiles.fast]\n"
                                    "model = \"o4-mini\"\n"
                                    "\n"
                                    "# Managed by Velmo\n" +
                                        tableOf("files") + "\n");
    EXPECT_EQ(preview.serverCount, 1);

    const auto backup = workspace_.applyCodexDeployment(preview);
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->parent_path(), backups());
    EXPECT_TRUE(backup->filename().string().starts_with("config-"));
    // The time in the name is not known here, so only the length is compared: the pattern has 31
    // characters.
    EXPECT_EQ(backup->filename().string().size(), std::string("config-yyyyMMdd-HHmmss-SSS.toml").size());
    EXPECT_EQ(readFile(*backup), original);
    // The backup is readable by its owner only, even though the file it copies had the wider mode
    // 0640.
    EXPECT_EQ(permissionsOf(*backup), 0600u);
    EXPECT_EQ(readFile(target_), preview.proposedText);
    EXPECT_EQ(permissionsOf(target_), 0640u) << "the file keeps its mode";
    EXPECT_TRUE(fs::exists(backups() / "original.snapshot"));
    EXPECT_NO_THROW(workspace_.verifyCodexDeployment(preview));

    // A preview of a file that is up to date proposes the text already there, so syncing again
    // changes nothing. Each preview still gets an id of its own.
    const auto again = workspace_.previewCodexDeployment(commands_);
    EXPECT_EQ(again.proposedText, again.originalText);
    EXPECT_NE(again.id, preview.id);

    // Unwire returns the snapshot it went by. The deployed text is not lost: it is kept in a
    // before-eject- copy.
    EXPECT_EQ(workspace_.unwireCodex(), backups() / "original.snapshot");
    EXPECT_EQ(readFile(target_), original);
    const auto ejected = filesStartingWith(backups(), "before-eject-");
    ASSERT_EQ(ejected.size(), 1u);
    EXPECT_EQ(readFile(ejected.front()), preview.proposedText);
}

// A missing file is previewed as empty text, with the hash of the empty string. With no settings
// the marker is left out, and the servers come sorted although b was saved first.
TEST_F(CodexDeploymentTest, AMissingFileGetsTheGeneratedTablesAndIsRemovedAgainByUnwire)
{
    saveServers({server("b"), server("a")});

    const auto preview = workspace_.previewCodexDeployment(commands_);
    EXPECT_EQ(preview.originalText, "");
    EXPECT_EQ(preview.originalHash, Digest::sha256Hex(""));
    EXPECT_EQ(preview.originalManagedText, "");
    EXPECT_EQ(preview.proposedText, tableOf("a") + "\n\n" + tableOf("b") + "\n");

    // There was no file to back up, hence no path. The snapshot is written all the same, as unwire
    // needs to know how things were before.
    EXPECT_EQ(workspace_.applyCodexDeployment(preview), std::nullopt);
    EXPECT_EQ(readFile(target_), preview.proposedText);
    EXPECT_EQ(permissionsOf(target_), 0600u);
    EXPECT_EQ(filesIn(backups()), (std::set<std::string>{"original.snapshot"}));
    const auto snapshot = nlohmann::json::parse(readFile(backups() / "original.snapshot"));
    // The absent contents key records that there was no file. It is what tells unwire to delete
    // the target; an empty string would stand for an empty file.
    EXPECT_FALSE(snapshot.contains("contents"));

    workspace_.unwireCodex();
    EXPECT_FALSE(fs::exists(target_));
}

// A preview is valid only for the text it was made from. If the user edits the file in between, an
// apply would overwrite an edit that the preview never showed.
TEST_F(CodexDeploymentTest, AChangedFileRefusesTheApplyAndNothingIsWritten)
{
    writeFile(target_, "model = \"o3\"\n");
    saveServers({server("files")});
    const auto preview = workspace_.previewCodexDeployment(commands_);

    writeFile(target_, "model = \"o4\"\n");
    expectWorkspaceError(ErrorCase::configurationChanged, [&] { workspace_.applyCodexDeployment(preview); });
    EXPECT_EQ(readFile(target_), "model = \"o4\"\n");
    // The refusal comes before anything is written, so there is not even a snapshot.
    EXPECT_TRUE(filesIn(backups()).empty());

    const auto fresh = workspace_.previewCodexDeployment(commands_);
    workspace_.applyCodexDeployment(fresh);
    const auto afterFirstApply = filesIn(backups());
    // A preview can be applied once. The first apply changed the file, so the same preview no
    // longer matches it, and no further backup appears.
    expectWorkspaceError(ErrorCase::configurationChanged, [&] { workspace_.applyCodexDeployment(fresh); });
    EXPECT_EQ(filesIn(backups()), afterFirstApply);
    EXPECT_EQ(readFile(target_), fresh.proposedText);
}

// A file that cannot be understood must not be rewritten, since splitting it could lose what the
// user wrote. Each refusal is checked together with the bytes left on disk.
TEST_F(CodexDeploymentTest, AFileThatCannotBeReadAsTOMLRefusesThePreviewAndStaysAsItIs)
{
    saveServers({server("files")});
    const struct {
        const char* description;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"not TOML", "model = \"o3\"\n[mcp_servers.a\n",
         "The Codex configuration ~/.codex/config.toml is not valid TOML: "},
        {"not UTF-8", "model = \"\xff\xfe\"\n", target_.string() + " is not UTF-8 text; it was left as it is."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        writeFile(target_, row.bytes);
        try {
            workspace_.previewCodexDeployment(commands_);
            ADD_FAILURE() << "no error thrown";
        } catch (const UserFacingError& error) {
            // Only the start is compared, because the wording of the parser follows it.
            EXPECT_TRUE(std::string(error.what()).starts_with(row.message)) << error.what();
        }
        EXPECT_EQ(readFile(target_), row.bytes);
    }

    writeFile(target_, "model = \"o3\"\nbroken = \n");
    try {
        workspace_.importCodexConfiguration();
        ADD_FAILURE() << "no error thrown";
    } catch (const CodexTOMLError& error) {
        // The value is missing in the second line, and the error has to name that line. The failed
        // import leaves the stored servers alone.
        EXPECT_EQ(error.line(), 2u);
    }
    EXPECT_EQ(namesOf(workspace_.loadServers()), (Names{"files"}));

    // A folder in place of the file is refused as well, and is not treated like a missing file.
    fs::remove(target_);
    fs::create_directories(target_);
    EXPECT_THROW(workspace_.previewCodexDeployment(commands_), UserFacingError);
}

TEST_F(CodexDeploymentTest, APreviewNeedsServersAndAlwaysProposesTOMLThatParses)
{
    expectWorkspaceError(ErrorCase::noCanonicalServers, [&] { workspace_.previewCodexDeployment(commands_); });

    auto odd = server("odd");
    // TOML forbids both control characters in their raw form, so the proposed text parses only if
    // the arguments were escaped on the way.
    odd.arguments = {std::string("bell\x07") + "ring", "form\ffeed"};
    saveServers({odd});
    const auto preview = workspace_.previewCodexDeployment(commands_);
    const auto parsed = CanonicalWorkspaceService::parseCodexServers(preview.proposedText);
    ASSERT_EQ(parsed.servers.size(), 1u);
    EXPECT_EQ(parsed.servers.front().arguments, odd.arguments);
}

// In routed mode Codex gets the router alone, so the files table disappears and one server is
// counted. With the last argument of the preview set to true, servers that the file already lists
// stay beside the router: files is kept, while other is stored but not listed, which makes two.
TEST_F(CodexDeploymentTest, RoutedModeDeploysTheRouterAndTheSecurityFixKeepsListedServers)
{
    auto router = server("velmo-router", {"--router"});
    saveServers({router, server("files"), server("other")});
    RoutingModeStore(workspace_.rootURL()).setMode(ClientRoutingMode::routed, "OpenAI Codex");
    writeFile(target_, "[mcp_servers.files]\ncommand = \"/usr/bin/files\"\n");

    const auto routed = workspace_.previewCodexDeployment(commands_);
    EXPECT_EQ(routed.serverCount, 1);
    EXPECT_EQ(namesOf(CanonicalWorkspaceService::parseCodexServers(routed.proposedText).servers),
              (Names{"velmo-router"}));
    workspace_.applyCodexDeployment(routed);
    EXPECT_NO_THROW(workspace_.verifyCodexDeployment(routed));

    // Writes the user's table again, since the first apply replaced it and left only the router in
    // the file.
    writeFile(target_, "[mcp_servers.files]\ncommand = \"/usr/bin/files\"\n");
    const auto fix = workspace_.previewCodexDeployment(commands_, std::nullopt, true);
    EXPECT_EQ(fix.serverCount, 2);
    // Position 0 means that the router is written first. The names below come out in another order
    // only because the reader sorts them.
    EXPECT_EQ(fix.proposedManagedText.find("[mcp_servers.\"velmo-router\"]"), 0u);
    EXPECT_EQ(namesOf(CanonicalWorkspaceService::parseCodexServers(fix.proposedText).servers),
              (Names{"files", "velmo-router"}));
}

// The names of all deployed servers are merged, sorted and listed once: A_TOKEN is used by both
// servers. Of a binding, the first half is the keyring name, so API_KEY is not in the list.
TEST_F(CodexDeploymentTest, PreviewListsTheKeyringSecretsOfTheDeployedServers)
{
    auto first = server("first");
    first.secretReferences = {"B_TOKEN", "A_TOKEN"};
    auto second = server("second");
    second.secretBindings = {{"A_TOKEN", "API_KEY"}};
    saveServers({first, second});
    const auto preview = workspace_.previewCodexDeployment(commands_);
    EXPECT_EQ(preview.keychainSecretNames, (Names{"A_TOKEN", "B_TOKEN"}));
    EXPECT_TRUE(preview.externalEnvironmentSecretNames.empty());
    EXPECT_TRUE(preview.missingKeychainSecretNames.empty());
    EXPECT_TRUE(preview.disallowedKeychainSecretNames.empty());
}

// The preview was made for one server and a second is stored before the apply. The file itself is
// unchanged, so the write goes through, but verification then finds that the deployed text no
// longer fits the stored servers. The backup goes back in place, and the text it displaces is kept
// in a before-restore- copy.
TEST_F(CodexDeploymentTest, AFailedVerificationPutsTheBackupBackAndKeepsWhatItReplaced)
{
    const std::string original = "model = \"o3\"\n";
    writeFile(target_, original);
    saveServers({server("files")});
    const auto preview = workspace_.previewCodexDeployment(commands_);
    saveServers({server("files"), server("added-since")});

    expectWorkspaceError(ErrorCase::verificationFailed, [&] { workspace_.applyAndVerifyCodexDeployment(preview); });
    EXPECT_EQ(readFile(target_), original);
    const auto kept = filesStartingWith(backups(), "before-restore-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept.front()), preview.proposedText);

    writeFile(target_, preview.proposedText + "# edited\n");
    expectWorkspaceError(ErrorCase::verificationFailed, [&] { workspace_.verifyCodexDeployment(preview); });
}

// The newest backup is chosen by the time of its last change and not by its name: the file named
// for 2024 is one hour old and wins over the one named for 2025, which is three. The snapshots and
// the hidden file are newer still, but are never candidates.
TEST_F(CodexDeploymentTest, RestoreCopiesTheNewestTOMLBackupAfterKeepingTheCurrentFile)
{
    expectWorkspaceError(ErrorCase::noBackup, [&] { workspace_.restoreLatestCodexBackup(); });

    const auto now = fs::file_time_type::clock::now();
    const struct {
        const char* name;
        const char* bytes;
        int hoursAgo;
    } files[] = {
        {"config-20250101-000000-000.toml", "old = 1\n", 3},
        {"config-20240101-000000-000.toml", "newest = 1\n", 1},
        {"original.snapshot", "{}", 0},
        {"before-eject-0A0A0A0A-0000-0000-0000-000000000000.snapshot", "eject = 1\n", 0},
        {".hidden.toml", "hidden = 1\n", 0},
    };
    for (const auto& file : files) {
        writeFile(backups() / file.name, file.bytes);
        // The time has to be set after the write, which would otherwise reset it to the present.
        fs::last_write_time(backups() / file.name, now - std::chrono::hours(file.hoursAgo));
    }
    writeFile(target_, "current = 1\n");
    fs::permissions(target_, static_cast<fs::perms>(0640));

    EXPECT_EQ(workspace_.restoreLatestCodexBackup(), backups() / "config-20240101-000000-000.toml");
    EXPECT_EQ(readFile(target_), "newest = 1\n");
    EXPECT_EQ(permissionsOf(target_), 0640u) << "the file keeps its mode";
    const auto kept = filesStartingWith(backups(), "before-restore-");
    ASSERT_EQ(kept.size(), 1u);
    // The ending matters: as a .toml file this copy would be the newest backup, and the next
    // restore would bring back the very text just replaced.
    EXPECT_EQ(kept.front().extension(), ".snapshot");
    EXPECT_EQ(readFile(kept.front()), "current = 1\n");
    EXPECT_EQ(permissionsOf(kept.front()), 0600u);
}

// Codex backups rotate as the client backups do: the newest ten stay,
// and the original and the copies restore and unwire keep always stay.
TEST_F(CodexDeploymentTest, ThirtySyncsKeepTheTenNewestBackupsAndEveryNamedCopy)
{
    saveServers({server("files")});
    // Each edit gives a different text, so the backups that remain can be told apart by their
    // content and no timed names are needed.
    auto userText = [](int edit) { return "model = \"o" + std::to_string(edit) + "\"\n"; };
    for (int edit = 0; edit < 30; ++edit) {
        // Overwrites the result of the previous sync, so every backup holds plain user text and
        // each round has a file to back up.
        writeFile(target_, userText(edit));
        ASSERT_TRUE(workspace_.applyAndVerifyCodexDeployment(workspace_.previewCodexDeployment(commands_)));
        // Restore and unwire run early on purpose. The 23 syncs after them would push their copies
        // out if rotation counted those among the ten.
        if (edit == 5)
            workspace_.restoreLatestCodexBackup();
        if (edit == 6)
            workspace_.unwireCodex();
    }

    // Only the timed backups are counted; the snapshot and the two named copies lie in the same
    // folder and are not included.
    EXPECT_EQ(workspace_.summary().backupCount, 10);
    std::set<std::string> kept, newest;
    for (const auto& file : filesStartingWith(backups(), "config-"))
        kept.insert(readFile(file));
    // Edits 20 to 29 are the last ten, so the backups of edits 0 to 19 must be gone.
    for (int edit = 20; edit < 30; ++edit)
        newest.insert(userText(edit));
    EXPECT_EQ(kept, newest);
    EXPECT_TRUE(fs::exists(backups() / "original.snapshot"));
    EXPECT_EQ(filesStartingWith(backups(), "before-restore-").size(), 1u);
    EXPECT_EQ(filesStartingWith(backups(), "before-eject-").size(), 1u);

    workspace_.restoreLatestCodexBackup();
    // The newest backup was taken just before the last apply, so it holds the text of edit 29
    // without any tables.
    EXPECT_EQ(readFile(target_), userText(29));
    EXPECT_EQ(workspace_.unwireCodex(), backups() / "original.snapshot");
    EXPECT_EQ(readFile(target_).find("mcp_servers"), std::string::npos);
}

// Takes four tables through the import. My_Server shares its merge key with my-server, so it takes
// over that entry and keeps its id. The two launcher entries are looked up by the id in their
// arguments: one leads back to known, the other to nothing and is only reported. The table fresh
// is new. That makes three imported servers.
TEST_F(CodexDeploymentTest, ImportReplacesServersByMergeKeyAndMapsLauncherEntriesBack)
{
    auto stored = server("my-server");
    stored.command = "/usr/bin/old";
    stored.sourceClients = {"Cursor"};
    auto known = server("known");
    saveServers({stored, known});
    // A newly made id, so no stored server can have it.
    const auto unknownID = UUID::generate().text();
    writeFile(target_, "[mcp_servers.My_Server]\n"
                       "command = \"/usr/bin/new\"\n"
                       "\n"
                       "[mcp_servers.known-launcher]\n"
                       "command = \"/opt/velmo/bin/velmo-worker\"\n"
                       "args = [\"--launch-mcp\", \"" + known.id.text() + "\"]\n"
                       "\n"
                       "[mcp_servers.gone]\n"
                       "command = \"/opt/velmo/bin/velmo-worker\"\n"
                       "args = [\"--launch-mcp\", \"" + unknownID + "\"]\n"
                       "\n"
                       "[mcp_servers.fresh.env]\n"
                       "OPENAI_API_KEY = \"sk-proj-1234567890\"\n"
                       "GITHUB_TOKEN = \"${GITHUB_TOKEN}\"\n");

    const auto result = workspace_.importCodexConfiguration();
    EXPECT_EQ(result.importedServerCount, 3);
    EXPECT_EQ(result.orphanedLauncherNames, (Names{"gone"}));
    // The GitHub variable holds only a placeholder, so it becomes a reference further down and is
    // not handed over as a secret.
    EXPECT_EQ(result.secrets, (std::vector<ImportedSecret>{{"OPENAI_API_KEY", "sk-proj-1234567890"}}));
    EXPECT_EQ(result.summary.serverCount, 3);
    EXPECT_EQ(result.summary.importedClients, (Names{"OpenAI Codex"}));

    const auto servers = workspace_.loadServers();
    // The order ignores case; by plain bytes the capital M would come first. The launcher entry
    // has gone back to its stored name, known.
    ASSERT_EQ(namesOf(servers), (Names{"fresh", "known", "My_Server"}));
    EXPECT_EQ(servers[0].secretReferences, (Names{"GITHUB_TOKEN", "OPENAI_API_KEY"}));
    EXPECT_EQ(servers[1].id, known.id);
    // The worker command from the file must not end up in the store, or the launcher would start
    // itself and the real command would be lost.
    EXPECT_EQ(servers[1].command, known.command);
    EXPECT_EQ(servers[1].sourceClients, (Names{"OpenAI Codex"}));
    EXPECT_EQ(servers[2].id, stored.id);
    EXPECT_EQ(servers[2].command, "/usr/bin/new");
    // The source is replaced and not added to: Cursor is gone.
    EXPECT_EQ(servers[2].sourceClients, (Names{"OpenAI Codex"}));

    fs::remove(target_);
    expectWorkspaceError(ErrorCase::noCodexConfiguration, [&] { workspace_.importCodexConfiguration(); });
}

// The merge key ignores case and treats space, hyphen and underscore alike, so all three names
// here have the same key. One imported table may replace one stored server at most; otherwise the
// import would silently drop the other.
TEST_F(CodexDeploymentTest, ImportKeepsStoredServersWhoseNamesShareAKey)
{
    saveServers({server("my-server"), server("my_server")});
    // Loaded from the store and not taken from the list above, because the order in the store
    // decides which of the two takes the import.
    const auto before = workspace_.loadServers();
    writeFile(target_, "[mcp_servers.\"MY SERVER\"]\ncommand = \"/usr/bin/new\"\n");

    workspace_.importCodexConfiguration();
    const auto after = workspace_.loadServers();
    ASSERT_EQ(after.size(), 2u);
    const auto withID = [&after](const UUID& id) {
        return *std::find_if(after.begin(), after.end(), [&id](const auto& s) { return s.id == id; });
    };
    // The first stored server of the key takes the import; the other stays.
    EXPECT_EQ(withID(before[0].id).name, "MY SERVER");
    EXPECT_EQ(withID(before[0].id).command, "/usr/bin/new");
    EXPECT_EQ(withID(before[1].id), before[1]);
}

// The keyring already holds another value under OPENAI_API_KEY. The import has to choose a
// different name, or storing the new value would break whatever uses the old one.
TEST_F(CodexDeploymentTest, ImportAsksTheKeyringSoThatNoStoredValueIsTakenOver)
{
    saveServers({server("files")});
    writeFile(target_, "[mcp_servers.fresh.env]\nOPENAI_API_KEY = \"sk-proj-1234567890\"\n");
    // Stands in for the keyring: a value means that the name is taken, nullopt that it is free.
    const auto result = workspace_.importCodexConfiguration(
        std::nullopt, [](const std::string& name) -> std::optional<std::string> {
            if (name == "OPENAI_API_KEY")
                return "sk-another-value";
            return std::nullopt;
        });
    ASSERT_EQ(result.secrets.size(), 1u);
    EXPECT_NE(result.secrets.front().name, "OPENAI_API_KEY");
    EXPECT_EQ(result.secrets.front().value, "sk-proj-1234567890");
}

// Unwire does not simply copy the old file back. It takes the settings as they are now, the tables
// captured before the first apply and the tables the user has added since. What the deployment
// wrote goes: the marker, files and other.
TEST_F(CodexDeploymentTest, UnwireKeepsTheCurrentSettingsTheCapturedTablesAndTheUsersOwnTables)
{
    const std::string original = "model = \"o3\"\n"
                                 "\n"
                                 "# my own server\n"
                                 "[mcp_servers.mine]\n"
                                 "command = \"/usr/bin/mine\"\n";
    writeFile(target_, original);
    saveServers({server("files"), server("other")});
    workspace_.applyCodexDeployment(workspace_.previewCodexDeployment(commands_));

    auto current = readFile(target_);
    // The four characters replaced are o3 with its two quotes, the first such match in the file.
    current.replace(current.find("\"o3\""), 4, "\"o4\"");
    // The remark stands after the added table and before the next header, so it travels with that
    // table. The sneaky entry is dropped for its --launch-mcp argument, although its command is
    // not the worker.
    current += "\n[mcp_servers.added]\ncommand = \"/usr/bin/added\"\n# note on added\n"
               "[mcp_servers.sneaky]\ncommand = \"/usr/local/bin/x\"\nargs = [\"--launch-mcp\", \"ID\"]\n";
    writeFile(target_, current);

    workspace_.unwireCodex();
    EXPECT_EQ(readFile(target_), "model = \"o4\"\n"
                                 "\n"
                                 "# my own server\n"
                                 "\n"
                                 "[mcp_servers.mine]\n"
                                 "command = \"/usr/bin/mine\"\n"
                                 "\n"
                                 "[mcp_servers.added]\n"
                                 "command = \"/usr/bin/added\"\n"
                                 "# note on added\n");
}

// There was no file at first, but the user has since written a setting, so the file is kept and
// not deleted. Deployed tables are matched by their whole name: files goes, while files-copy only
// begins the same way and stays.
TEST_F(CodexDeploymentTest, UnwireWithoutAnOriginalFileKeepsOnlyWhatTheUserAdded)
{
    saveServers({server("files")});
    workspace_.applyCodexDeployment(workspace_.previewCodexDeployment(commands_));
    writeFile(target_, "model = \"o4\"\n\n# Managed by Velmo\n" + tableOf("files") +
                           "\n\n[mcp_servers.\"files-copy\"]\ncommand = \"/usr/bin/copy\"\n");

    workspace_.unwireCodex();
    EXPECT_EQ(readFile(target_), "model = \"o4\"\n\n[mcp_servers.\"files-copy\"]\ncommand = \"/usr/bin/copy\"\n");
}

// Settings and added tables cannot be picked out of a file that does not parse, so unwire falls
// back to the captured bytes as a whole. The added table is then missing from the target, which
// makes the before-eject- copy the only place where it survives.
TEST_F(CodexDeploymentTest, UnwireGivesTheCapturedBytesBackWhenTheCurrentFileCannotBeRead)
{
    const std::string original = "model = \"o3\"\n[mcp_servers.mine]\ncommand = \"/usr/bin/mine\"\n";
    const struct {
        const char* description;
        std::string current;
    } cases[] = {
        {"current file is not TOML", "model = \n[mcp_servers.added]\ncommand = \"/usr/bin/added\"\n"},
        {"current file is not UTF-8", "model = \"\xff\"\n[mcp_servers.added]\ncommand = \"/usr/bin/added\"\n"},
    };
    saveServers({server("files")});
    writeFile(target_, original);
    // One apply serves both rows, so the second unwire also shows that the first one leaves the
    // snapshot usable.
    workspace_.applyCodexDeployment(workspace_.previewCodexDeployment(commands_));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        // Removes the copy of the previous row, so that exactly one is expected in each.
        for (const auto& copy : filesStartingWith(backups(), "before-eject-"))
            fs::remove(copy);
        writeFile(target_, row.current);
        workspace_.unwireCodex();
        EXPECT_EQ(readFile(target_), original);
        const auto ejected = filesStartingWith(backups(), "before-eject-");
        ASSERT_EQ(ejected.size(), 1u);
        EXPECT_EQ(readFile(ejected.front()), row.current);
    }
}

// Users may keep the file elsewhere and link to it. Renaming a new file over the path would
// replace the link with a plain file and leave the real one out of date, so the write has to
// follow the link, and the mode to keep is that of the target.
TEST_F(CodexDeploymentTest, AFileThatIsALinkIsWrittenAtItsTarget)
{
    const auto real = folder_ / "dotfiles" / "codex.toml";
    writeFile(real, "model = \"o3\"\n");
    fs::permissions(real, static_cast<fs::perms>(0640));
    // Creating a link does not create the folder it lies in.
    fs::create_directories(target_.parent_path());
    fs::create_symlink(real, target_);
    saveServers({server("files")});

    workspace_.applyCodexDeployment(workspace_.previewCodexDeployment(commands_));
    EXPECT_TRUE(fs::is_symlink(target_));
    EXPECT_EQ(readFile(real), "model = \"o3\"\n\n# Managed by Velmo\n" + tableOf("files") + "\n");
    EXPECT_EQ(permissionsOf(real), 0640u) << "the target keeps its mode";
}

} // namespace
} // namespace velmo
