#include "store/GlobalShortcutOption.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(GlobalShortcutOption, ResolvesEveryIdentifierAndFallsBackToAltSpace) {
    struct Case { const char* id; const char* resolved; const char* label; bool hasKey; };
    const Case cases[] = {
        {"option-space", "option-space", "Alt+Space", true},
        {"control-space", "control-space", "Ctrl+Space", true},
        {"shift-command-k", "shift-command-k", "Shift+Ctrl+K", true},
        {"disabled", "disabled", "Disabled", false},
        {"command-space", "option-space", "Alt+Space", true},
        {"", "option-space", "Alt+Space", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        const auto& option = GlobalShortcutOption::option(row.id);
        EXPECT_EQ(option.id, row.resolved);
        EXPECT_EQ(option.label, row.label);
        EXPECT_EQ(option.keySymbol.has_value(), row.hasKey);
    }
    EXPECT_NE(GlobalShortcutOption::option("option-space").modifiers,
              GlobalShortcutOption::option("control-space").modifiers);
}

} // namespace
} // namespace velmo
