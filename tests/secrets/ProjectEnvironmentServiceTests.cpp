/*
 * Exercises how a project's key bindings end up in its env file, its .gitignore and the stored
 * project list. Most tests build a ManagedProject over a temporary folder, pass it to the service
 * with a resolver that maps keyring names to values, and then compare the returned status and the
 * exact file contents. A missing key or folder is reported as a status on the returned project,
 * whereas unsafe targets, invalid names and broken blocks are thrown as ProjectEnvironmentError. A
 * recurring check is that a refused sync leaves the files as they were. The last test replaces the
 * in-memory map with the real keyring.
 */
#include "secrets/ProjectEnvironmentService.h"

#include "PrivateKeyring.h"
#include "TemporaryDirectory.h"
#include "platform/FileIO.h"
#include "secrets/KeychainSecretStore.h"
#include "secrets/ProjectEnvironmentError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

// The expected files are compared byte for byte, so these markers must match what the service
// writes, line breaks included.
const std::string header = "# BEGIN VELMO MANAGED API KEYS\n# Managed by Velmo. Edit values in Velmo, not here.\n";
const std::string footer = "# END VELMO MANAGED API KEYS\n";

// The mask drops the file type bits and keeps the permission, setuid, setgid and sticky bits, so a
// plain private file compares equal to 0600. A failed stat is reported and yields 0.
mode_t permissions(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Gives each test its own home and workspace folders with an existing, empty project folder. The
// service gets both locations through its constructor, so the tests stay out of the real home
// folder.
class ProjectEnvironmentServiceTests : public ::testing::Test {
protected:
    ProjectEnvironmentServiceTests() : service(workspace / ".corvane", home.path()) {
        fs::create_directories(folder());
    }

    fs::path folder() const { return home / "project"; }

    // Each pair is the keyring name followed by the environment variable name. The first selects
    // the value, the second is what appears in the env file.
    ManagedProject project(std::vector<std::pair<std::string, std::string>> bindings, std::string envFileName = ".env") const {
        ManagedProjectFields fields;
        fields.path = folder().string();
        fields.envFileName = std::move(envFileName);
        for (auto& [keychainName, environmentName] : bindings)
            fields.keyBindings.push_back({keychainName, environmentName});
        return ManagedProject(std::move(fields));
    }

    // The lambda captures the fixture and looks in secrets at call time, so entries a test adds
    // beforehand are found. An unknown name gives nullopt, which the service reports as a missing
    // key.
    ProjectEnvironmentService::SecretResolver resolver() const {
        return [this](const std::string& name) -> std::optional<std::string> {
            if (const auto found = secrets.find(name); found != secrets.end())
                return found->second;
            return std::nullopt;
        };
    }

    // Other exception types pass through and fail the test by themselves. If nothing is thrown,
    // the failure is already recorded and the returned kind merely satisfies the signature.
    template <typename Operation>
    static ProjectEnvironmentError::Kind failureOf(Operation operation) {
        try {
            operation();
        } catch (const ProjectEnvironmentError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "no ProjectEnvironmentError";
        return ProjectEnvironmentError::Kind::invalidProjectPath;
    }

    // service is initialised from both folders, so they have to be declared before it.
    testing::TemporaryDirectory home;
    testing::TemporaryDirectory workspace;
    ProjectEnvironmentService service;
    // The first value ends in a newline on purpose: the env file is expected to hold
    // OPENAI_API_KEY=sk-live with no blank line after it.
    std::map<std::string, std::string> secrets{{"OPENAI_API_KEY", "sk-live\n"}, {"GITHUB_TOKEN", "ghp_123"}};
};

TEST_F(ProjectEnvironmentServiceTests, FirstSyncWritesAPrivateEnvFileAndTheGitignoreLine) {
    const auto synced = service.syncProject(project({{"OPENAI_API_KEY", "OPENAI_API_KEY"}}), resolver());

    EXPECT_EQ(synced.lastSyncStatus, ProjectSyncStatus::synced);
    EXPECT_EQ(synced.lastSyncMessage, ".env updated and added to .gitignore.");
    EXPECT_TRUE(synced.lastSyncedAt.has_value());
    EXPECT_EQ(readFile(folder() / ".env"), header + "OPENAI_API_KEY=sk-live\n" + footer);
    EXPECT_EQ(permissions(folder() / ".env"), 0600);
    EXPECT_EQ(readFile(folder() / ".gitignore"), ".env\n");

    // The second sync finds .env already listed, so the message no longer mentions .gitignore and
    // the entry is not duplicated.
    const auto again = service.syncProject(synced, resolver());
    EXPECT_EQ(again.lastSyncMessage, ".env updated.");
    EXPECT_EQ(readFile(folder() / ".gitignore"), ".env\n");
}

TEST_F(ProjectEnvironmentServiceTests, MissingSecretLeavesTheFilesAlone) {
    writeFile(folder() / ".env", "MINE=1\n");
    // A value made up of line breaks alone counts as missing, just like a name the resolver does
    // not know.
    secrets["BLANK"] = "\n\r\n";
    // One of the three bindings can be resolved, yet nothing is written. The message lists keyring
    // names in sorted order, so it says BLANK and not BLANK_VAR, and BLANK comes before ZED
    // although it was bound later.
    auto stale = project({{"OPENAI_API_KEY", "OPENAI_API_KEY"}, {"ZED", "ZED"}, {"BLANK", "BLANK_VAR"}});
    // An earlier sync time is set so the test can show that the failed sync clears it.
    stale.lastSyncedAt = std::chrono::system_clock::now();

    const auto synced = service.syncProject(stale, resolver());

    EXPECT_EQ(synced.lastSyncStatus, ProjectSyncStatus::missingKey);
    EXPECT_EQ(synced.lastSyncMessage, "Missing BLANK, ZED in system keyring.");
    EXPECT_FALSE(synced.lastSyncedAt.has_value());
    EXPECT_EQ(readFile(folder() / ".env"), "MINE=1\n");
    EXPECT_FALSE(fs::exists(folder() / ".gitignore"));
}

// One keyring value may feed several variables. When two bindings claim the same variable, the
// keyring names are compared: ANOTHER_KEY sorts before OPENAI_API_KEY, so SHARED becomes sk-live
// even though ANOTHER_KEY is listed last.
TEST_F(ProjectEnvironmentServiceTests, BindingsDecideWhichVariablesGetWhichValues) {
    secrets["ANOTHER_KEY"] = "other";
    // The user's own OPENAI_API_KEY line lies outside the block and must survive. The block is
    // appended after a blank line.
    writeFile(folder() / ".env", "MINE=1\nOPENAI_API_KEY=old\n");
    // There is no final newline here, so the service has to add one first; otherwise the entry
    // would merge into node_modules.env.
    writeFile(folder() / ".gitignore", "node_modules");

    const auto synced = service.syncProject(project({{"OPENAI_API_KEY", "FIRST"},
                                                     {"OPENAI_API_KEY", "SECOND"},
                                                     {"OPENAI_API_KEY", "SHARED"},
                                                     {"ANOTHER_KEY", "SHARED"}}),
                                            resolver());

    EXPECT_EQ(synced.lastSyncStatus, ProjectSyncStatus::synced);
    EXPECT_EQ(readFile(folder() / ".env"),
              "MINE=1\nOPENAI_API_KEY=old\n\n" + header + "FIRST=sk-live\nSECOND=sk-live\nSHARED=sk-live\n" + footer)
        << "SHARED takes the binding whose keyring name sorts last";
    EXPECT_EQ(readFile(folder() / ".gitignore"), "node_modules\n.env\n");
}

TEST_F(ProjectEnvironmentServiceTests, DetachingRemovesTheVariableFromTheBlock) {
    const auto synced = service.syncProject(
        project({{"OPENAI_API_KEY", "OPENAI_API_KEY"}, {"GITHUB_TOKEN", "GITHUB_TOKEN"}}), resolver());
    // Names are matched without regard to case, and two spellings of one name remove a single
    // binding. The remaining binding is synced again, which is why a resolver is needed.
    const auto detached = service.detachedProject(synced, {"openai_api_key", "Openai_Api_Key"}, resolver());
    EXPECT_EQ(detached.keyBindings.size(), 1u);
    EXPECT_EQ(readFile(folder() / ".env"), header + "GITHUB_TOKEN=ghp_123\n" + footer);
}

// A path of spaces counts as unset. Both cases share the projectMissing status, so the message is
// what tells them apart.
TEST_F(ProjectEnvironmentServiceTests, FolderProblemsAreStatusesNotErrors) {
    auto unset = project({});
    unset.path = "   ";
    auto gone = project({});
    gone.path = (home / "nowhere").string();
    const struct {
        const char* description;
        ManagedProject project;
        std::string message;
    } cases[] = {
        {"no path", unset, "Project folder is not configured."},
        {"no folder", gone, "Project folder could not be found."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        const auto synced = service.syncProject(row.project, resolver());
        EXPECT_EQ(synced.lastSyncStatus, ProjectSyncStatus::projectMissing);
        EXPECT_EQ(synced.lastSyncMessage, row.message);
    }
}

TEST_F(ProjectEnvironmentServiceTests, NormalisesThePathAndTheEnvFileName) {
    auto messy = project({{"GITHUB_TOKEN", "GITHUB_TOKEN"}}, "   ");
    // The path is trimmed and then normalised: /./sub/../ collapses to the project folder although
    // sub does not exist. A blank name falls back to the folder's last component and a blank env
    // file name to .env.
    messy.path = "  " + folder().string() + "/./sub/../  ";
    messy.name = "  ";

    const auto synced = service.syncProject(messy, resolver());

    EXPECT_EQ(synced.path, folder().string());
    EXPECT_EQ(synced.name, "project");
    EXPECT_EQ(synced.envFileName, ".env");
    EXPECT_TRUE(fs::exists(folder() / ".env"));
}

TEST_F(ProjectEnvironmentServiceTests, RefusesUnsafeTargetsBeforeWritingAnything) {
    writeFile(home / "elsewhere.txt", "outside\n");
    fs::create_symlink(home / "elsewhere.txt", folder() / "linked.env");
    // A link whose target does not exist is tested separately because fs::exists follows links and
    // reports false for it, while writing through it would create the target.
    fs::create_symlink(home / "missing-target", folder() / "dangling.env");
    const struct {
        const char* description;
        ManagedProject project;
        ProjectEnvironmentError::Kind kind;
        std::string text;
    } cases[] = {
        {"linked env file", project({{"GITHUB_TOKEN", "GITHUB_TOKEN"}}, "linked.env"),
         ProjectEnvironmentError::Kind::unsafeEnvFile,
         "Refusing to write secrets through a linked env file: " + (folder() / "linked.env").string() + "."},
        {"dangling link", project({{"GITHUB_TOKEN", "GITHUB_TOKEN"}}, "dangling.env"),
         ProjectEnvironmentError::Kind::unsafeEnvFile,
         "Refusing to write secrets through a linked env file: " + (folder() / "dangling.env").string() + "."},
        {"invalid variable", project({{"GITHUB_TOKEN", "GITHUB_TOKEN"}, {"OPENAI_API_KEY", "BAD-NAME"}}),
         ProjectEnvironmentError::Kind::invalidEnvironmentName, "BAD-NAME is not a valid environment variable name."},
        {"parent folder", project({{"GITHUB_TOKEN", "GITHUB_TOKEN"}}, "../escape.env"),
         ProjectEnvironmentError::Kind::invalidEnvFileName,
         "../escape.env is not a valid env file name. Use a single file name such as .env."},
        {"sub folder", project({}, "config/.env"), ProjectEnvironmentError::Kind::invalidEnvFileName,
         "config/.env is not a valid env file name. Use a single file name such as .env."},
        {"dot dot", project({}, ".."), ProjectEnvironmentError::Kind::invalidEnvFileName,
         ".. is not a valid env file name. Use a single file name such as .env."},
        {"line break", project({}, "a\nb"), ProjectEnvironmentError::Kind::invalidEnvFileName,
         "a\nb is not a valid env file name. Use a single file name such as .env."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        try {
            service.syncProject(row.project, resolver());
            ADD_FAILURE() << "the sync went ahead";
        } catch (const ProjectEnvironmentError& error) {
            EXPECT_EQ(error.kind(), row.kind);
            EXPECT_EQ(error.what(), row.text);
        }
    }
    // Checked after all the cases: neither link target was touched, nothing escaped the project
    // folder, and .gitignore was not created ahead of a refused env file.
    EXPECT_EQ(readFile(home / "elsewhere.txt"), "outside\n");
    EXPECT_FALSE(fs::exists(home / "missing-target"));
    EXPECT_FALSE(fs::exists(home / "escape.env"));
    EXPECT_FALSE(fs::exists(folder() / ".env"));
    EXPECT_FALSE(fs::exists(folder() / ".gitignore"));
}

TEST_F(ProjectEnvironmentServiceTests, BrokenBlockAndResolverFailuresLeaveTheFileAlone) {
    // An end marker without a begin marker leaves the extent of the block unknown, so the service
    // throws instead of choosing what to replace.
    writeFile(folder() / ".env", "A=1\n" + footer);
    EXPECT_EQ(failureOf([&] { service.syncProject(project({{"GITHUB_TOKEN", "GITHUB_TOKEN"}}), resolver()); }),
              ProjectEnvironmentError::Kind::malformedManagedBlock);
    EXPECT_EQ(readFile(folder() / ".env"), "A=1\n" + footer);

    const auto failing = [](const std::string&) -> std::optional<std::string> {
        throw std::runtime_error("keyring locked");
    };
    EXPECT_THROW(service.syncProject(project({{"GITHUB_TOKEN", "GITHUB_TOKEN"}}), failing), std::runtime_error);
    EXPECT_EQ(readFile(folder() / ".env"), "A=1\n" + footer);
}

// With no bindings a sync still succeeds, but it takes out the markers along with the lines
// between them. The text on either side, A=1 and B=2, is kept.
TEST_F(ProjectEnvironmentServiceTests, NoBindingsRemovesTheBlock) {
    writeFile(folder() / ".env", "A=1\n" + header + "OLD=1\n" + footer + "B=2\n");
    const auto synced = service.syncProject(project({}), resolver());
    EXPECT_EQ(synced.lastSyncStatus, ProjectSyncStatus::synced);
    EXPECT_EQ(readFile(folder() / ".env"), "A=1\nB=2\n");
}

TEST_F(ProjectEnvironmentServiceTests, RemovingFromTheBlockTakesOnlyThoseLinesOut) {
    const std::string mine = "MINE=1\nAPI_KEY=the-users-own\n";
    writeFile(folder() / ".env", mine + "\n" + header + "API_KEY=sk-gone\nGITHUB_TOKEN=ghp_123\n" + footer + "TAIL=2\n");

    // This works on the lines in the file and not on the project's bindings, so an unbound project
    // will do and no resolver is needed. NOT_THERE shows that unknown names are ignored.
    service.removeFromManagedBlock(project({}), {"API_KEY", "NOT_THERE"});
    EXPECT_EQ(readFile(folder() / ".env"), mine + "\n" + header + "GITHUB_TOKEN=ghp_123\n" + footer + "TAIL=2\n")
        << "the user's own line of the same name outside the block stays";
    EXPECT_EQ(permissions(folder() / ".env"), 0600);

    // A block left without assignments goes as a whole.
    service.removeFromManagedBlock(project({}), {"GITHUB_TOKEN"});
    // The blank line in front of the block is not part of it and therefore stays.
    EXPECT_EQ(readFile(folder() / ".env"), mine + "\n" + "TAIL=2\n");

    // Nothing to do: no file, or no such line, writes nothing.
    fs::remove(folder() / ".env");
    service.removeFromManagedBlock(project({}), {"API_KEY"});
    EXPECT_FALSE(fs::exists(folder() / ".env"));

    // The target was never created, so this link dangles; it is refused just as it is during a
    // sync.
    fs::create_symlink(home / "elsewhere.env", folder() / ".env");
    EXPECT_EQ(failureOf([&] { service.removeFromManagedBlock(project({}), {"API_KEY"}); }),
              ProjectEnvironmentError::Kind::unsafeEnvFile);
}

TEST_F(ProjectEnvironmentServiceTests, PreviewTellsWhatASyncWouldChange) {
    // The inputs are normalised as in a sync: the trailing slash goes and a blank file name
    // becomes .env. The key name new_key is shown as the variable NEW_KEY.
    const auto fresh = service.preview(folder().string() + "/", " ", "new_key");
    EXPECT_EQ(fresh, (ProjectEnvironmentPreview{(folder() / ".env").string(), true, true, {}, {"NEW_KEY"}}));

    writeFile(folder() / ".env", header + "ZED=1\nALPHA=2\n" + footer);
    writeFile(folder() / ".gitignore", "  .env  \n");
    // ALPHA is already in the block, so the variables before and after are the same two, listed in
    // sorted order. The padded .env line in .gitignore counts as an entry, so no addition is
    // announced.
    const auto existing = service.preview(folder().string(), ".env", "ALPHA");
    EXPECT_EQ(existing, (ProjectEnvironmentPreview{(folder() / ".env").string(), false, false, {"ALPHA", "ZED"},
                                                   {"ALPHA", "ZED"}}));

    // Git would ignore .env under either pattern, but the service compares whole lines and does
    // not evaluate patterns.
    writeFile(folder() / ".gitignore", "/.env\n*.env\n");
    EXPECT_TRUE(service.preview(folder().string(), ".env", "X").addsGitignoreEntry) << "only exact lines count";

    fs::create_symlink(folder() / ".env", folder() / "link.env");
    EXPECT_EQ(failureOf([&] { service.preview(folder().string(), "link.env", "X"); }),
              ProjectEnvironmentError::Kind::unsafeEnvFile);
}

TEST_F(ProjectEnvironmentServiceTests, ProjectsRoundTripThroughTheStore) {
    auto beta = project({{"GITHUB_TOKEN", "GITHUB_TOKEN"}});
    beta.name = "beta";
    auto alpha = project({});
    alpha.name = "Alpha";
    // Saved with beta first, so the order checked after loading shows that projects come back
    // sorted by name.
    service.saveProjects({beta, alpha});

    const fs::path file = workspace / ".corvane" / "projects.json";
    EXPECT_EQ(permissions(file), 0600);
    const std::string stored = readFile(file);
    EXPECT_NE(stored.find("\"schemaVersion\": 1"), std::string::npos);
    EXPECT_NE(stored.find("\\/project"), std::string::npos) << "slashes are escaped in projects.json";

    const auto loaded = service.loadProjects();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].name, "Alpha");
    EXPECT_EQ(loaded[1].name, "beta");
    ASSERT_EQ(loaded[1].keyBindings.size(), 1u);
    EXPECT_EQ(loaded[1].keyBindings[0].id(), "GITHUB_TOKEN-GITHUB_TOKEN");

    // The first save had no projects.json to preserve. This one replaces an existing file, which
    // accounts for exactly one backup.
    service.saveProjects(loaded);
    EXPECT_EQ(std::distance(fs::directory_iterator(workspace / ".corvane" / "backups" / "projects"),
                            fs::directory_iterator()),
              1);
}

TEST_F(ProjectEnvironmentServiceTests, BareListsOfEarlierVersionsLoadAndSkipDamagedElements) {
    // Of the four elements two are dropped: the one without a path, and the one named a, whose
    // lastSyncedAt has fractional seconds. The first element has no name and takes zeta-project
    // from its folder.
    writeFile(workspace / ".corvane" / "projects.json",
              R"([{"path": "/tmp/zeta-project"}, {"name": "no path"}, {"path": "/tmp/a", "name": "a",
                  "lastSyncedAt": "2025-01-01T10:00:00.5Z"}, {"path": "/tmp/b/", "name": "b"}])");
    const auto loaded = service.loadProjects();
    // A damaged element costs only itself. The survivors are sorted by name, lose trailing slashes
    // and get defaults for absent fields.
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].name, "b");
    EXPECT_EQ(loaded[0].path, "/tmp/b");
    EXPECT_EQ(loaded[1].name, "zeta-project");
    EXPECT_EQ(loaded[1].envFileName, ".env");
    EXPECT_EQ(loaded[1].lifecycleEnvironment, SecretEnvironment::dev);
}

// The service's home folder, not the process's $HOME, is what "~" means.
TEST_F(ProjectEnvironmentServiceTests, StoredTildePathsExpandAgainstTheServicesHomeFolder) {
    writeFile(workspace / ".corvane" / "projects.json", R"([{"path": "~/code/app", "name": "app"}])");
    const auto loaded = service.loadProjects();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].path, (home / "code/app").string());
}

TEST_F(ProjectEnvironmentServiceTests, AuditMarksVanishedFoldersOnce) {
    auto present = project({});
    present.name = "present";
    auto vanished = project({});
    vanished.name = "vanished";
    vanished.path = (home / "gone").string();
    service.saveProjects({present, vanished});

    // The existing folder keeps notSynced, so an audit does not pretend to have synced anything;
    // just the project whose folder is gone changes status.
    const auto audited = service.auditProjects();
    ASSERT_EQ(audited.size(), 2u);
    EXPECT_EQ(audited[0].lastSyncStatus, ProjectSyncStatus::notSynced);
    EXPECT_EQ(audited[1].lastSyncStatus, ProjectSyncStatus::projectMissing);
    EXPECT_EQ(audited[1].lastSyncMessage,
              "Project folder could not be found. Choose the project again to relocate it.");

    const fs::path file = workspace / ".corvane" / "projects.json";
    // Read after the first audit, which has already stored the projectMissing status. A second
    // audit finds the same state, so the bytes must not change.
    const std::string afterFirst = readFile(file);
    service.auditProjects();
    EXPECT_EQ(readFile(file), afterFirst) << "nothing changed, so nothing is saved";
}

// The application's own wiring: values come from the keyring.
class ProjectSyncFromKeyringTests : public testing::PrivateKeyring {};

TEST_F(ProjectSyncFromKeyringTests, WritesTheKeyringValuesIntoTheBlock) {
    testing::TemporaryDirectory home;
    fs::create_directories(home / "app");
    const KeychainSecretStore keyring;
    // Unique names keep runs apart in a shared keyring. Nothing is ever saved under absent, so its
    // lookup has to come back empty.
    const std::string present = uniqueName("PROJECT_KEY");
    const std::string absent = uniqueName("ABSENT_KEY");
    keyring.save(present, "value with space");
    ManagedProjectFields fields;
    fields.path = (home / "app").string();
    fields.keyBindings = {{present, "API_KEY"}};
    const ProjectEnvironmentService service(home / ".corvane", home.path());
    const auto resolve = [&](const std::string& name) { return keyring.value(name); };

    const auto synced = service.syncProject(ManagedProject(fields), resolve);
    EXPECT_EQ(synced.lastSyncMessage, ".env updated and added to .gitignore.");
    // A value containing spaces is written in double quotes, unlike the plain sk-live and ghp_123
    // values above.
    EXPECT_EQ(readFile(home / "app" / ".env"), header + "API_KEY=\"value with space\"\n" + footer);

    // fields was passed as an lvalue, so it is still intact and can be extended. The first key
    // still resolves, but the second does not, and the env file keeps its earlier contents.
    fields.keyBindings.push_back({absent, "OTHER_KEY"});
    const auto missing = service.syncProject(ManagedProject(fields), resolve);
    EXPECT_EQ(missing.lastSyncStatus, ProjectSyncStatus::missingKey);
    EXPECT_EQ(missing.lastSyncMessage, "Missing " + absent + " in system keyring.");
    EXPECT_EQ(readFile(home / "app" / ".env"), header + "API_KEY=\"value with space\"\n" + footer);
    keyring.remove(present);
}

} // namespace
} // namespace velmo
