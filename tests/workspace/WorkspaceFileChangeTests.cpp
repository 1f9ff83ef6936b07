// Files changed together in one change stand together, or every one of
// them goes back to the bytes it had, a new one removed; the record of the
// earlier bytes is gone either way.
#include "workspace/WorkspaceFileChange.h"

#include "TemporaryDirectory.h"
#include "WithoutFilePrivileges.h"
#include "platform/UserFacingError.h"
#include "workspace/WorkspaceUndoRecord.h"

#include <gtest/gtest.h>

#include <map>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

std::map<std::string, std::string> filesOf(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files.emplace(entry.path().lexically_relative(folder).string(), testing::readFile(entry.path()));
    }
    return files;
}

TEST(WorkspaceFileChange, ACommittedChangeStandsWhole)
{
    TemporaryDirectory dir;
    FileIO::writeAtomically(dir / "kept.json", "before");
    FileIO::writeAtomically(dir / "same.json", "same");
    FileIO::writeAtomically(dir / "gone.json", "old");
    WorkspaceFileChange change(dir.path());
    change.write({{dir / "kept.json", "after"}, {dir / "same.json", "same"}, {dir / "new.json", "new"}});
    change.write(dir / "kept.json", "latest");
    change.remove({dir / "gone.json", dir / "never-there.json"});
    EXPECT_EQ(filesOf(dir.path()).at("kept.json"), "before") << "nothing is done before the commit";
    change.commit();
    EXPECT_EQ(filesOf(dir.path()), (std::map<std::string, std::string>{
                                       {"kept.json", "latest"}, {"new.json", "new"}, {"same.json", "same"}}));
}

// A removal refused after a write was made (a read-only folder) leaves
// every file as it was before the change.
TEST(WorkspaceFileChange, AChangeStoppedPartWayPutsEveryFileBack)
{
    TemporaryDirectory dir;
    FileIO::writeAtomically(dir / "a.json", "a before");
    FileIO::writeAtomically(dir / "locked" / "gone.json", "gone before");
    const auto before = filesOf(dir.path());
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    {
        const testing::WithoutFilePrivileges asAUser;
        WorkspaceFileChange change(dir.path());
        change.write({{dir / "a.json", "a after"}, {dir / "b.json", "b new"}});
        change.remove({dir / "locked" / "gone.json"});
        try {
            change.commit();
            ADD_FAILURE() << "committed";
        } catch (const UserFacingError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Could not delete " + (dir / "locked" / "gone.json").string() + ": Permission denied.");
        }
    }
    fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(filesOf(dir.path()), before);
    EXPECT_FALSE(fs::exists(WorkspaceUndoRecord::location(dir.path())));
}

} // namespace
} // namespace velmo
