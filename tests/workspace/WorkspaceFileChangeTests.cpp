// Files written together in one change go back together when the change
// is not committed: each to the bytes it had, a new one removed.
#include "workspace/WorkspaceFileChange.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

TEST(WorkspaceFileChange, FilesWrittenTogetherGoBackUnlessCommitted) {
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "committed" : "dropped");
        TemporaryDirectory dir;
        FileIO::writeAtomically(dir / "kept.json", "before");
        FileIO::writeAtomically(dir / "same.json", "same");
        {
            WorkspaceFileChange change;
            change.write({{dir / "kept.json", "after"}, {dir / "same.json", "same"}, {dir / "new.json", "new"}});
            change.write(dir / "kept.json", "latest");
            if (committed) change.commit();
        }
        EXPECT_EQ(testing::readFile(dir / "kept.json"), committed ? "latest" : "before");
        EXPECT_EQ(testing::readFile(dir / "same.json"), "same");
        EXPECT_EQ(fs::exists(dir / "new.json"), committed);
    }
}

} // namespace
} // namespace velmo
