// The settings page's own logic: counting restore points on real folder
// trees, the restore points caption, when the keyring access notice shows,
// and the diagnostics switch over its marker file through the page's model.
#include "ui/settings/SettingsContent.h"

#include "TemporaryDirectory.h"
#include "store/AppStore.h"
#include "store/testing/FakeStoreEnvironment.h"
#include "ui/bridge/StoreBridge.h"
#include "ui/settings/SettingsViewModel.h"
#include "workspace/MCPServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;
using testing::writeFile;

TEST(SettingsContentTest, TheRestorePointsCaptionFollowsTheCount) {
    // An absent count and a count of zero are different cases: the first gives the general
    // sentence alone, the second says that there are no snapshots yet. Larger counts are put in
    // front of the general sentence, with “snapshot” in the singular for 1.
    const std::vector<std::pair<std::optional<std::size_t>, std::string>> cases{
        {std::nullopt, "Snapshots taken before client, skill and instruction changes."},
        {0, "No snapshots yet. One is taken before every client, skill or instruction change."},
        {1, "1 snapshot. Snapshots taken before client, skill and instruction changes."},
        {3, "3 snapshots. Snapshots taken before client, skill and instruction changes."},
    };
    for (const auto& [count, caption] : cases) {
        SCOPED_TRACE(caption);
        EXPECT_EQ(SettingsContent::restorePointsDetail(count), caption);
    }
}

// Builds a server that already has a check time. The time itself is a default value, as these
// cases turn on whether one is present.
MCPServer checkedServer(const std::string& name, HealthState health, bool active, std::string detail) {
    MCPServer server;
    server.name = name;
    server.command = "npx -y @example/" + name;
    server.health = health;
    server.isActive = active;
    server.lastCheckedAt = Dates::TimePoint{};
    server.healthDetail = std::move(detail);
    return server;
}

TEST(SettingsContentTest, OnlyASwitchedOnCheckedFailureThatNamesTheKeyringAsksForAccess) {
    // Active and with a detail that names the keychain, this server is kept out by its missing
    // check and unchecked health.
    MCPServer unchecked = checkedServer("never", HealthState::unchecked, true, "Keychain access denied");
    unchecked.lastCheckedAt.reset();
    struct Case {
        const char* name;
        std::vector<MCPServer> servers;
        bool notice;
    };
    // The notice needs four things together: switched on, checked, not healthy, and a detail
    // containing “keychain” in any case. Both offline and warning count as failures. The “switched
    // off”, “healthy” and “another failure” rows each break one condition, so a lost condition
    // shows up as one failing row.
    const std::vector<Case> cases{
        {"a keyring failure", {checkedServer("a", HealthState::offline, true, "Keychain item not readable")}, true},
        {"two keyring failures, one notice",
         {checkedServer("a", HealthState::offline, true, "keychain denied"),
          checkedServer("b", HealthState::warning, true, "KEYCHAIN locked")},
         true},
        {"switched off", {checkedServer("a", HealthState::offline, false, "Keychain denied")}, false},
        {"never checked", {unchecked}, false},
        {"healthy with an old detail", {checkedServer("a", HealthState::healthy, true, "Keychain denied")}, false},
        {"another failure", {checkedServer("a", HealthState::offline, true, "command not found")}, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SettingsContent::needsKeychainRepair(row.servers), row.notice);
    }
}

class SettingsViewModelTest : public ::testing::Test {
protected:
    // Declaration order is part of the setup: the fakes need the folder's path, the store needs
    // their environment and the bridge needs the store. Destruction runs in reverse, so the
    // settings model goes before the bridge it was given a pointer to. GoogleTest builds a new
    // fixture for each test, so no marker or backup carries over.
    TemporaryDirectory home;
    FakeStoreEnvironment fakes{home.path()};
    AppStore store{fakes.environment()};
    StoreBridge bridge{store};
    SettingsViewModel settings;

    void SetUp() override { settings.setStore(&bridge); }
    // The existence of this file is the stored state of the diagnostics switch.
    fs::path marker() { return fakes.environment().workspaceRoot / "activity/router-debug.enabled"; }
};

TEST_F(SettingsViewModelTest, TheDiagnosticsSwitchWritesAndRemovesTheMarker) {
    EXPECT_FALSE(settings.routerDiagnosticsEnabled());
    settings.setRouterDiagnosticsEnabled(true);
    EXPECT_TRUE(settings.routerDiagnosticsEnabled());
    // Looking at the disk as well as the getter shows that the switch did more than change a value
    // in memory.
    EXPECT_TRUE(fs::exists(marker()));
    settings.setRouterDiagnosticsEnabled(false);
    EXPECT_FALSE(settings.routerDiagnosticsEnabled());
    EXPECT_FALSE(fs::exists(marker()));
    EXPECT_FALSE(store.workspaceError().has_value());
}

TEST_F(SettingsViewModelTest, TheDiagnosticsSwitchRevertsWhenTheMarkerCannotBeWritten) {
    // A file where the activity folder belongs: the folder cannot be made.
    writeFile(fakes.environment().workspaceRoot / "activity", "not a folder");
    settings.setRouterDiagnosticsEnabled(true);
    // After a failed write the switch reads as off, although it was just asked to be on, so the
    // page does not claim diagnostics that are not enabled.
    EXPECT_FALSE(settings.routerDiagnosticsEnabled());
    // Asserted, not expected, because the next line dereferences the optional. Just the start of
    // the message is compared, leaving the reason after it open.
    ASSERT_TRUE(store.workspaceError().has_value());
    EXPECT_TRUE(store.workspaceError()->starts_with("Router diagnostics could not be updated: "))
        << *store.workspaceError();
}

TEST_F(SettingsViewModelTest, ShowingThePageAgainRereadsTheMarkerAndRecounts) {
    // Both files are written after SetUp has attached the store, without going through the model,
    // so refresh() has to pick them up. The single file inside backups/claude brings the count to
    // 1, which means that folders below backups are searched too.
    writeFile(marker(), "enabled\n");
    writeFile(fakes.environment().workspaceRoot / "backups/claude/a.bak", "x");
    settings.refresh();
    EXPECT_TRUE(settings.routerDiagnosticsEnabled());
    EXPECT_EQ(settings.restorePointsDetail(),
              "1 snapshot. Snapshots taken before client, skill and instruction changes.");
}

TEST_F(SettingsViewModelTest, RevealingCreatesTheFoldersFirst) {
    // Nothing has made the backups folder in this test, so it exists afterwards because of this
    // call.
    settings.revealRestorePoints();
    const fs::path backups = fakes.environment().workspaceRoot / "backups";
    EXPECT_TRUE(fs::is_directory(backups));
    // Calling back() on an empty list is undefined, so the test stops here if no request was
    // recorded.
    ASSERT_FALSE(fakes.opener.requests.empty());
    EXPECT_EQ(fakes.opener.requests.back().target, backups.string());
}

} // namespace
} // namespace velmo
