/*
 * Checks how a shortcut identifier resolves to a label, key symbol and modifier mask, and the
 * order in which the choices are listed.
 */
#include "store/GlobalShortcutOption.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// X11 key symbols and modifier masks, as the key grab takes them.
constexpr std::uint32_t space = 0x20, letterK = 0x6b;
// Each modifier is a single bit, so a combination is their union: shift | super is 0x41. The masks
// are compared whole, so an extra bit fails too.
constexpr std::uint32_t shift = 1u << 0, control = 1u << 2, alt = 1u << 3, super = 1u << 6;

TEST(GlobalShortcutOption, ResolvesEveryIdentifierAndFallsBackToAltSpace) {
    struct Case {
        const char* id;
        const char* resolved;
        const char* label;
        std::optional<std::uint32_t> key;
        std::uint32_t modifiers;
    };
    // The last two rows, an unknown identifier and an empty one, fall back to Alt+Space.
    // "disabled" is a known choice and must not: it has no key at all, which the empty optional
    // expresses.
    const Case cases[] = {
        {"option-space", "option-space", "Alt+Space", space, alt},
        {"control-space", "control-space", "Ctrl+Space", space, control},
        {"shift-command-k", "shift-command-k", "Shift+Super+K", letterK, shift | super},
        {"disabled", "disabled", "Disabled", std::nullopt, 0},
        {"command-space", "option-space", "Alt+Space", space, alt},
        {"", "option-space", "Alt+Space", space, alt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        const auto& option = GlobalShortcutOption::option(row.id);
        EXPECT_EQ(option.id, row.resolved);
        EXPECT_EQ(option.label, row.label);
        EXPECT_EQ(option.keySymbol, row.key);
        EXPECT_EQ(option.modifiers, row.modifiers);
    }
}

TEST(GlobalShortcutOption, OffersTheFourChoicesInThePickersOrder) {
    std::vector<std::string> ids;
    for (const auto& option : GlobalShortcutOption::all()) ids.push_back(option.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"option-space", "control-space", "shift-command-k", "disabled"}));
}

} // namespace
} // namespace velmo
