#include "store/GlobalShortcutOption.h"

#include <algorithm>

namespace velmo {
namespace {

// X11 key symbols and modifier masks (X11/keysymdef.h, X11/X.h).
constexpr std::uint32_t spaceKey = 0x0020;
constexpr std::uint32_t lowercaseKKey = 0x006b;
constexpr std::uint32_t shiftMask = 1u << 0;
constexpr std::uint32_t controlMask = 1u << 2;
constexpr std::uint32_t altMask = 1u << 3;   // Mod1
constexpr std::uint32_t superMask = 1u << 6; // Mod4

} // namespace

const std::vector<GlobalShortcutOption>& GlobalShortcutOption::all()
{
    static const std::vector<GlobalShortcutOption> options{
        {"option-space", "Alt+Space", spaceKey, altMask},
        {"control-space", "Ctrl+Space", spaceKey, controlMask},
        // Command becomes Super, not Ctrl: a desktop-wide grab of Shift+Ctrl+K
        // would take that key from every application's own menus.
        {"shift-command-k", "Shift+Super+K", lowercaseKKey, shiftMask | superMask},
        {"disabled", "Disabled", std::nullopt, 0},
    };
    return options;
}

const GlobalShortcutOption& GlobalShortcutOption::option(std::string_view id)
{
    const auto& options = all();
    const auto found = std::find_if(options.begin(), options.end(), [id](const auto& option) { return option.id == id; });
    return found != options.end() ? *found : options.front();
}

} // namespace velmo
