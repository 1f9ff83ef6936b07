#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// One choice of the global shortcut that brings the window forward. The key
// is an X11 key symbol and the modifiers an X11 modifier mask, as the key
// grab takes them; the label is what the hotkeys screen shows.
struct GlobalShortcutOption {
    std::string id;
    std::string label;
    std::optional<std::uint32_t> keySymbol; // none: no shortcut
    std::uint32_t modifiers = 0;

    static constexpr std::string_view defaultID = "option-space";

    // "option-space" (Alt+Space), "control-space" (Ctrl+Space),
    // "shift-command-k" (Shift+Super+K), "disabled", in that order.
    static const std::vector<GlobalShortcutOption>& all();
    // The option with that id; any other id gives the "option-space" one.
    static const GlobalShortcutOption& option(std::string_view id);

    bool operator==(const GlobalShortcutOption&) const = default;
};

} // namespace velmo
