// The env file that receives secret values is one plain file of the
// project folder, private from its first byte, and its name comes from the
// user: a name that would lead elsewhere is refused by the sync and by the
// preview alike, before anything is read or written.
#include "secrets/ProjectEnvironmentService.h"

#include "TemporaryDirectory.h"
#include "secrets/ProjectEnvironmentError.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::writeFile;

// Keeps the permission bits along with setuid, setgid and sticky, and masks out the file type. If
// stat fails, the expectation records it and the zeroed struct yields 0.
mode_t permissions(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

class EnvFileNameTest : public ::testing::Test {
protected:
    // Members are initialised before the constructor's body runs, so the folder's path is ready
    // here.
    EnvFileNameTest() { fs::create_directories(folder); }

    ManagedProject project(const std::string& envFileName) const {
        ManagedProjectFields fields;
        fields.path = folder.string();
        fields.envFileName = envFileName;
        fields.keyBindings = {{"GITHUB_TOKEN", "GITHUB_TOKEN"}};
        return ManagedProject(std::move(fields));
    }
    // Takes the place of the key lookup: one name has a value, and any other counts as missing.
    static std::optional<std::string> resolve(const std::string& name) {
        return name == "GITHUB_TOKEN" ? std::optional<std::string>("ghp_value") : std::nullopt;
    }

    // The order of these members matters: folder and service are both initialised from home, and
    // home, declared first, is destroyed last.
    testing::TemporaryDirectory home;
    fs::path folder = home / "project";
    ProjectEnvironmentService service{home / ".corvane", home.path()};
};

TEST_F(EnvFileNameTest, NamesThatLeadOutOfTheFolderOrAreNoPlainFileAreRefused) {
    const struct {
        const char* description;
        std::string name;
        // Differs from the name only in the padded row: "  .  " is reported as ".", so the name is
        // trimmed before it is judged and quoted.
        std::string stated; // the name as the sentence shows it
    } cases[] = {
        {"the folder itself", ".", "."},
        {"the folder itself, padded", "  .  ", "."},
        {"the parent folder", "..", ".."},
        {"a path into a sub folder", "config/.env", "config/.env"},
        {"an absolute path", "/etc/velmo.env", "/etc/velmo.env"},
        {"a carriage return", "a\rb.env", "a\rb.env"},
        {"a line separator", "a\u2028b.env", "a\u2028b.env"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        const std::string text = row.stated + " is not a valid env file name. Use a single file name such as .env.";
        // Both entry points must refuse the name with the same kind and sentence; otherwise a
        // preview could promise what the sync then rejects.
        for (const bool previewing : {false, true}) {
            SCOPED_TRACE(previewing ? "preview" : "sync");
            try {
                if (previewing)
                    service.preview(folder.string(), row.name, "GITHUB_TOKEN");
                else
                    service.syncProject(project(row.name), resolve);
                // Reached only when nothing was thrown. Without it, a name that is accepted would
                // pass the test unnoticed.
                ADD_FAILURE() << "went ahead";
            } catch (const ProjectEnvironmentError& error) {
                EXPECT_EQ(error.kind(), ProjectEnvironmentError::Kind::invalidEnvFileName);
                EXPECT_EQ(error.what(), text);
            }
        }
    }
    // A NUL would cut the path short for the system.
    const std::string withNUL("a\0b.env", 7);
    // The explicit length of 7 keeps the bytes after the NUL; built from the pointer alone, the
    // string would be just "a". Only the kind is compared, since what() is a C string and ends at
    // the first NUL.
    try {
        service.syncProject(project(withNUL), resolve);
        ADD_FAILURE() << "went ahead";
    } catch (const ProjectEnvironmentError& error) {
        EXPECT_EQ(error.kind(), ProjectEnvironmentError::Kind::invalidEnvFileName);
    }
    // The constructor created the folder empty, so a single stray file, even a .gitignore, fails
    // this.
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing was written in the project";
    EXPECT_FALSE(fs::exists("/etc/velmo.env"));
}

TEST_F(EnvFileNameTest, AnEnvFileTheUserMadeReadableByOthersBecomesPrivate) {
    writeFile(folder / ".env", "MINE=1\n");
    ::chmod((folder / ".env").c_str(), 0644);

    // The file exists with mode 0644 before the sync, so setting a mode only at creation would not
    // be enough. The user's line must survive, with a blank line between it and the managed block.
    const ManagedProject synced = service.syncProject(project(".env"), resolve);

    EXPECT_EQ(synced.lastSyncStatus, ProjectSyncStatus::synced);
    EXPECT_EQ(permissions(folder / ".env"), 0600u);
    EXPECT_EQ(readFile(folder / ".env"), "MINE=1\n\n# BEGIN VELMO MANAGED API KEYS\n"
                                         "# Managed by Velmo. Edit values in Velmo, not here.\n"
                                         "GITHUB_TOKEN=ghp_value\n# END VELMO MANAGED API KEYS\n");
}

// Two dots inside a longer name do not mean the parent folder, so a check that merely looks for
// ".." would be too strict. The name reaches .gitignore unchanged, spaces included.
TEST_F(EnvFileNameTest, ANameWithSpacesAndDotsInsideIsAPlainFile) {
    const ManagedProject synced = service.syncProject(project("my app..env"), resolve);
    EXPECT_EQ(synced.lastSyncMessage, "my app..env updated and added to .gitignore.");
    EXPECT_EQ(permissions(folder / "my app..env"), 0600u);
    EXPECT_EQ(readFile(folder / ".gitignore"), "my app..env\n");
}

} // namespace
} // namespace velmo
