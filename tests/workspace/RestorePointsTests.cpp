/*
 * Checks how many restore points countRestorePoints finds in a backups folder, using real files in
 * a temporary directory. Zero and unknown are separate answers: a missing folder counts as zero,
 * an unreadable one gives no value.
 */
#include "workspace/RestorePoints.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmo {
namespace {

using testing::TemporaryDirectory;
using testing::writeFile;

TEST(RestorePoints, RestorePointsAreCountedFromTheBackupsTree) {
    struct Case {
        const char* name;
        std::vector<std::string> files; // under backups/
        std::size_t expected;
    };
    // Entries inside a category folder count, so loose.json does not. Under skills the count is
    // one level deeper: alpha/1, alpha/2 and beta/1 make 3, while direct.md adds nothing.
    const std::vector<Case> cases{
        {"one file directly and a folder of three", {"loose.json", "claude/a.bak", "claude/b.bak", "claude/c.bak"}, 3},
        {"skills count their grandchildren only",
         {"skills/alpha/1/SKILL.md", "skills/alpha/2/SKILL.md", "skills/beta/1/SKILL.md", "skills/direct.md"}, 3},
        {"hidden names never count, at any level",
         {".DS_Store/x", "codex/.hidden", "codex/config.toml.bak", "skills/.cache/1/x", "skills/alpha/.tmp"}, 1},
        {"empty category folders hold nothing", {"cursor/.keep"}, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryDirectory root;
        for (const std::string& file : row.files) writeFile(root / ("backups/" + file), "x");
        EXPECT_EQ(countRestorePoints(root / "backups"), row.expected);
    }
}

TEST(RestorePoints, AMissingBackupsFolderHoldsNoneAndAnUnreadableOneIsUnknown) {
    TemporaryDirectory root;
    EXPECT_EQ(countRestorePoints(root / "backups"), 0u);

    writeFile(root / "backups/claude/a.bak", "x");
    ::chmod((root / "backups").c_str(), 0);
    // Root may read a folder whatever its mode, so the check is left out there. The mode is
    // restored afterwards because other users could not list the folder to delete it.
    if (::geteuid() != 0) EXPECT_EQ(countRestorePoints(root / "backups"), std::nullopt);
    ::chmod((root / "backups").c_str(), 0700);
}

} // namespace
} // namespace velmo
