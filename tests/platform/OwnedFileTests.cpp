// A client file in a folder whose parent others may write: the folder is
// swapped (for a link, or for another folder) between the check and the
// write's last step, or after it.
#include "platform/FileIO.h"
#include "platform/OwnedFile.h"
#include "platform/UserFacingError.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <functional>

namespace velmo {
namespace {
namespace fs = std::filesystem;

class OwnedFileSwapTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(shared / "sub");
        fs::create_directories(elsewhere);
        // Anyone may replace what is in it: no sticky bit.
        fs::permissions(shared, fs::perms::all);
        testing::writeFile(file(), "real\n");
        fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        testing::writeFile(elsewhere / "client.json", "elsewhere\n");
    }
    void TearDown() override { FileIO::setBeforeRenameHook(nullptr); }

    fs::path file() const { return shared / "sub/client.json"; }
    fs::path moved() const { return shared / "sub-moved"; }

    // What another user does: the folder out of the way, something else in its place.
    void swapForLink() const {
        fs::rename(shared / "sub", moved());
        fs::create_directory_symlink(elsewhere, shared / "sub");
    }
    void swapForFolder() const {
        fs::rename(shared / "sub", moved());
        fs::rename(elsewhere, shared / "sub");
    }

    // Nothing but the file's own folder was written.
    void expectNeitherFileWritten(const fs::path& other) const {
        EXPECT_EQ(testing::readFile(moved() / "client.json"), "real\n");
        EXPECT_EQ(testing::readFile(other / "client.json"), "elsewhere\n");
    }

    testing::TemporaryDirectory temporary;
    fs::path home = temporary.path();
    fs::path shared = home / "shared";
    fs::path elsewhere = home / "elsewhere";
};

TEST_F(OwnedFileSwapTest, AFolderSwappedBeforeTheRenameIsRefusedAndNothingIsReplaced) {
    struct Case {
        const char* description;
        std::function<void()> swap;
        fs::path other; // where the other folder is once swapped in
    };
    const Case cases[] = {
        {"for a link to another folder", [&] { swapForLink(); }, elsewhere},
        {"for another folder", [&] { swapForFolder(); }, shared / "sub"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.description);
        const OwnedFile::Target target = OwnedFile::resolve(file(), home);
        bool swapped = false;
        FileIO::setBeforeRenameHook([&](const fs::path& destination) {
            if (destination != file() || std::exchange(swapped, true)) return;
            row.swap();
        });
        try {
            OwnedFile::write(target, "new\n");
            ADD_FAILURE() << "the write went through";
        } catch (const UserFacingError& error) {
            EXPECT_EQ(std::string(error.what()), "The folder " + (shared / "sub").string() + " was replaced while Velmo "
                                                 "wrote " + file().string() + "; Velmo stopped and wrote nothing to "
                                                 "the folder that took its place. Check who may change that folder, "
                                                 "then try again.");
        }
        EXPECT_TRUE(swapped);
        expectNeitherFileWritten(row.other);
        FileIO::setBeforeRenameHook(nullptr);
        // Back as it was, for the next row.
        fs::remove_all(shared / "sub");
        if (!fs::exists(elsewhere)) fs::create_directories(elsewhere);
        testing::writeFile(elsewhere / "client.json", "elsewhere\n");
        fs::rename(moved(), shared / "sub");
    }
}

// Swapped once the file is in place: the path leads to another file now, so
// the check after reading back refuses, and so does a removal, rather than
// touch anything of the folder that took its place.
TEST_F(OwnedFileSwapTest, AFolderSwappedAfterTheWriteIsNoticed) {
    const OwnedFile::Target target = OwnedFile::resolve(file(), home);
    OwnedFile::write(target, "new\n");
    EXPECT_NO_THROW(OwnedFile::ensureInPlace(target));
    EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << "the mode is kept";
    swapForLink();
    EXPECT_THROW(OwnedFile::ensureInPlace(target), UserFacingError);
    EXPECT_THROW(OwnedFile::remove(target), UserFacingError);
    EXPECT_EQ(testing::readFile(moved() / "client.json"), "new\n");
    EXPECT_EQ(testing::readFile(elsewhere / "client.json"), "elsewhere\n");
}

// A file that is a link is written at its target, in the target's folder.
TEST_F(OwnedFileSwapTest, ALinkedFileIsWrittenAtItsTarget) {
    fs::create_symlink(file(), home / "link.json");
    OwnedFile::write(home / "link.json", "new\n", home);
    EXPECT_TRUE(fs::is_symlink(home / "link.json"));
    EXPECT_EQ(testing::readFile(file()), "new\n");
}

} // namespace
} // namespace velmo
