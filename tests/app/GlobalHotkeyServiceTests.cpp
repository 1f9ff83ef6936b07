// The global shortcut where there is no X display to grab a key on (these
// tests run on the offscreen platform, as a Wayland session would leave
// it): every option but "disabled" fails with the store's sentence, and
// nothing is posted. The grab itself is tested on a display of its own
// (x11/GlobalHotkeyServiceX11Tests.cpp).
#include "app/GlobalHotkeyService.h"

#include "store/testing/RecordingCommandBus.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(GlobalHotkeyService, WithoutX11OnlyDisablingSucceeds) {
    RecordingCommandBus commands;
    GlobalHotkeyService service(commands);
    const struct {
        const char* id;
        const char* status;
    } cases[] = {
        {"option-space", "Shortcut could not be registered"},
        {"control-space", "Shortcut could not be registered"},
        {"shift-command-k", "Shortcut could not be registered"},
        {"disabled", "Disabled"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(service.registerShortcut(GlobalShortcutOption::option(row.id)), row.status);
    }
    EXPECT_TRUE(commands.posted().empty());
}

} // namespace
} // namespace velmo
