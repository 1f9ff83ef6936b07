/*
 * Checks which folder the store opens when a client's configuration file cannot be read. The store
 * is given a list of blocked client names but tests the files again at the time of the call, so a
 * stale name opens nothing. The recording opener keeps the requests for comparison.
 */
#include "StoreTestFixture.h"
#include "WithoutFilePrivileges.h"

#include "platform/Paths.h"

#include <filesystem>
#include <fstream>

namespace velmo {
namespace {

using Request = RecordingOpener::Request;

class BlockedClientFolderTest : public StoreTest {
protected:
    std::filesystem::path cursorFile() const { return Paths::cursorConfiguration(home.path()); }

    void writeCursorFile(std::filesystem::perms permissions) {
        std::filesystem::create_directories(cursorFile().parent_path());
        // The temporary stream is closed at the end of this statement, so the text is written
        // before the mode can forbid access.
        std::ofstream(cursorFile()) << "{}";
        std::filesystem::permissions(cursorFile(), permissions);
    }
};

TEST_F(BlockedClientFolderTest, ShowsTheFolderOfTheFirstBlockedClientsRefusedFile) {
    writeCursorFile(std::filesystem::perms::none);
    store->setPermissionBlockedClients({"Cursor", "Claude Desktop"});
    {
        // Root ignores file modes, so privileges are dropped, and only for the length of this
        // block.
        testing::WithoutFilePrivileges unprivileged;
        store->openBlockedClientFolder();
    }
    EXPECT_EQ(fakes.opener.requests,
              (std::vector<Request>{{Request::Kind::folder, cursorFile().parent_path().string()}}));
}

TEST_F(BlockedClientFolderTest, ShowsNothingWhenNoFileIsRefused) {
    const struct {
        const char* name;
        std::vector<std::string> blocked;
    } cases[] = {
        {"no blocked client", {}},
        // The file became readable again since the last discovery.
        {"a readable file", {"Cursor"}},
        {"a client of no known name", {"Nobody"}},
    };
    writeCursorFile(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        store->setPermissionBlockedClients(row.blocked);
        testing::WithoutFilePrivileges unprivileged;
        store->openBlockedClientFolder();
        EXPECT_TRUE(fakes.opener.requests.empty());
    }
}

} // namespace
} // namespace velmo
