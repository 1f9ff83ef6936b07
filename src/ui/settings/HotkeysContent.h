#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::HotkeysContent {

// One shortcut of the reference. `keys` are the key caps separated by
// spaces, in this desktop's form ("Ctrl Shift N").
struct Hotkey {
    std::string keys;
    std::string title;
    std::string description;
    std::string scope;
    std::string status; // "Active" or "Contextual"
};

struct HotkeyGroup {
    std::string title;
    std::string symbol;
    std::vector<Hotkey> shortcuts;
};

// The four groups of the application's own shortcuts, fifteen in all. The
// page installs none of them: the menu, the command bar and the sheets do.
const std::vector<HotkeyGroup>& groups();

// The groups whose shortcuts contain the query (trimmed; ignoring case in
// the user's locale) in their keys, title, description, scope or status;
// groups keep their order and drop out when nothing of theirs matches. An
// empty query keeps everything. Group titles are not searched.
std::vector<HotkeyGroup> filteredGroups(std::string_view query);

std::size_t shortcutCount(const std::vector<HotkeyGroup>& groups);

// "1 shortcut", "0 shortcuts".
std::string countLabel(std::size_t count);

// The caps of a shortcut: its keys split at spaces, empty pieces dropped.
std::vector<std::string> caps(std::string_view keys);

// A cap of one user-perceived character is narrower than a named key.
bool isSingleCharacterCap(std::string_view cap);

enum class Tone { healthy, warning, secondary };

// "Active" is healthy, "Contextual" a warning, anything else secondary.
Tone statusTone(std::string_view status);
// The global shortcut's registration: "Active globally" is healthy,
// "Disabled" secondary, any failure a warning.
Tone globalShortcutTone(std::string_view registrationStatus);

} // namespace velmo::HotkeysContent
