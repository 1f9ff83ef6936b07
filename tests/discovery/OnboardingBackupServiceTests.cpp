/*
 * Runs the backup made before other clients' files are touched, against a temporary home, and
 * reads the result back from disk. Each run gets a folder named after the time passed in, holding
 * numbered copies and a manifest that ties each copy to its source. The time is an argument, so
 * the tests can work out the folder name and can make two runs collide on purpose.
 */
#include "discovery/OnboardingBackupService.h"
#include "platform/Dates.h"
#include "platform/UserFacingError.h"

#include "TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace velmo {
namespace {
namespace fs = std::filesystem;
using testing::TemporaryDirectory;

// The mask drops the file type and keeps the permission and special bits. The buffer starts
// zeroed, so a path that cannot be read gives 0 and matches none of the expected modes.
mode_t modeOf(const fs::path& path) {
    struct stat info{};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(OnboardingBackupService, CopiesEachExistingFileByItsPosition) {
    TemporaryDirectory home;
    testing::writeFile(home / ".cursor/mcp.json", "{\"cursor\":1}");
    testing::writeFile(home / "my files/mcp.json", "{\"code\":1}");
    OnboardingBackupService service{CanonicalWorkspaceService(home / ".corvane", home.path())};
    const auto at = Dates::fromMillisecondsSince1970(1767322445007);
    fs::path run = service.createInitialBackup(
        {home / ".cursor/mcp.json", home / "missing.json", home / "my files/mcp.json"}, at);

    EXPECT_EQ(run, home / ".corvane/backups/onboarding" / Dates::localBackupStamp(at));
    EXPECT_EQ(modeOf(run), 0700u);
    EXPECT_EQ(testing::readFile(run / "1-mcp.json"), "{\"cursor\":1}");
    EXPECT_EQ(testing::readFile(run / "3-mcp.json"), "{\"code\":1}");
    EXPECT_FALSE(fs::exists(run / "2-missing.json"));
    EXPECT_EQ(modeOf(run / "1-mcp.json"), 0600u);
    EXPECT_EQ(modeOf(run / "manifest.json"), 0600u);

    std::string manifest = testing::readFile(run / "manifest.json");
    EXPECT_NE(manifest.find("\"backup\": \"1-mcp.json\""), std::string::npos);
    EXPECT_NE(manifest.find("\\/my files\\/mcp.json"), std::string::npos) << "slashes are escaped, spaces kept";
    auto entries = nlohmann::json::parse(manifest);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].at("source"), (home / "my files/mcp.json").string());
}

TEST(OnboardingBackupService, AnEmptyListStillLeavesAFolderAndAManifest) {
    TemporaryDirectory home;
    OnboardingBackupService service{CanonicalWorkspaceService(home / ".corvane", home.path())};
    fs::path run = service.createInitialBackup({home / "nothing.json"}, Dates::TimePoint{});
    EXPECT_EQ(modeOf(run), 0700u);
    EXPECT_EQ(nlohmann::json::parse(testing::readFile(run / "manifest.json")), nlohmann::json::array());
}

// The same time gives the same folder, where 1-a.json already exists. The second run must throw
// and not overwrite the earlier copy.
TEST(OnboardingBackupService, ASecondRunInTheSameMillisecondFailsOnItsFirstCopy) {
    TemporaryDirectory home;
    testing::writeFile(home / "a.json", "{}");
    OnboardingBackupService service{CanonicalWorkspaceService(home / ".corvane", home.path())};
    const auto at = Dates::fromMillisecondsSince1970(1767322445007);
    service.createInitialBackup({home / "a.json"}, at);
    EXPECT_THROW(service.createInitialBackup({home / "a.json"}, at), UserFacingError);
}

} // namespace
} // namespace velmo
