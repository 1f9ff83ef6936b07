// The global shortcut on a display of the test's own: the grab, what a
// press posts, the statuses when another client holds the key, and that a
// new registration leaves nothing of the old one grabbed. Another client
// asking for the same grab is how the tests see what is grabbed: the
// display refuses it (BadAccess) exactly while someone holds it.
#include "app/GlobalHotkeyService.h"

#include "X11TestClient.h"
#include "store/testing/RecordingCommandBus.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace testing::X11Keys;
using testing::OtherX11Client;
using testing::waitUntil;
using testing::xdotool;

constexpr int badAccess = 10;

class GlobalHotkeyServiceX11Test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(other.isConnected()); }

    // Types the keys and waits until the shortcut has been posted `count`
    // times in all.
    bool typeAndWaitForPosts(const std::string& keys, std::size_t count) {
        if (!xdotool({"key", keys})) return false;
        return waitUntil([&] { return commands.posted().size() >= count; });
    }

    static std::string registered(GlobalHotkeyService& service, const char* id) {
        return service.registerShortcut(GlobalShortcutOption::option(id));
    }

    RecordingCommandBus commands;
    GlobalHotkeyService service{commands};
    OtherX11Client other;
};

TEST_F(GlobalHotkeyServiceX11Test, ControlSpaceIsActiveAndOnlyItsPressPostsTheCommand) {
    ASSERT_EQ(registered(service, "control-space"), "Active globally");
    ASSERT_TRUE(typeAndWaitForPosts("ctrl+space", 1));
    EXPECT_EQ(commands.posted(), std::vector<StoreCommand>{StoreCommand::openVelmoGlobally});

    // Other keys are not the shortcut: the next post is the next Ctrl+Space.
    for (const char* keys : {"space", "alt+space", "ctrl+shift+space"}) ASSERT_TRUE(xdotool({"key", keys}));
    ASSERT_TRUE(typeAndWaitForPosts("ctrl+space", 2));
    EXPECT_EQ(commands.posted().size(), 2u);

    // Caps Lock and Num Lock on: still the shortcut.
    ASSERT_TRUE(xdotool({"key", "Num_Lock", "Caps_Lock"}));
    ASSERT_TRUE(typeAndWaitForPosts("ctrl+space", 3));
    ASSERT_TRUE(xdotool({"key", "Num_Lock", "Caps_Lock"}));
}

TEST_F(GlobalHotkeyServiceX11Test, TheKeyIsGrabbedInEveryLockState) {
    ASSERT_EQ(registered(service, "shift-command-k"), "Active globally");
    for (const std::uint16_t lockState : {0, +lock, +numLock, lock | numLock}) {
        SCOPED_TRACE(lockState);
        EXPECT_EQ(other.grabKey(letterK, shift | super | lockState), badAccess);
    }
    EXPECT_EQ(other.grabKey(letterK, shift | control), 0) << "Shift+Ctrl+K stays every application's own";
    ASSERT_TRUE(typeAndWaitForPosts("shift+super+k", 1));
}

TEST_F(GlobalHotkeyServiceX11Test, AKeyAnotherApplicationHoldsIsReportedAndTheOldShortcutIsGone) {
    ASSERT_EQ(registered(service, "option-space"), "Active globally");
    ASSERT_EQ(other.grabKey(space, control), 0);
    EXPECT_EQ(registered(service, "control-space"), "Shortcut is already used by another app");
    EXPECT_EQ(other.grabKey(space, alt), 0) << "Alt+Space was released first and not taken back";
    EXPECT_EQ(other.grabKey(space, control | numLock), 0) << "no lock state of the refused key is kept";
    EXPECT_EQ(other.grabKey(space, control | lock), 0);
}

TEST_F(GlobalHotkeyServiceX11Test, EachRegistrationReleasesTheOneBefore) {
    const struct {
        const char* description;
        std::vector<const char*> sequence;
        const char* status;
        std::vector<std::pair<std::uint32_t, std::uint16_t>> free, held;
    } cases[] = {
        {"switching", {"option-space", "control-space"}, "Active globally", {{space, alt}}, {{space, control}}},
        {"the same option twice", {"control-space", "control-space"}, "Active globally", {}, {{space, control}}},
        {"disabling", {"option-space", "disabled"}, "Disabled", {{space, alt}}, {}},
        {"after disabling, again", {"disabled", "option-space"}, "Active globally", {}, {{space, alt}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.description);
        GlobalHotkeyService fresh(commands);
        std::string status;
        for (const char* id : row.sequence) status = registered(fresh, id);
        EXPECT_EQ(status, row.status);
        OtherX11Client probe;
        for (const auto& [key, modifiers] : row.held) EXPECT_EQ(probe.grabKey(key, modifiers), badAccess);
        for (const auto& [key, modifiers] : row.free) EXPECT_EQ(probe.grabKey(key, modifiers), 0);
    }
}

TEST_F(GlobalHotkeyServiceX11Test, GoingAwayReleasesTheKey) {
    {
        GlobalHotkeyService shortLived(commands);
        ASSERT_EQ(registered(shortLived, "control-space"), "Active globally");
    }
    EXPECT_EQ(other.grabKey(space, control), 0);
}

} // namespace
} // namespace velmo
