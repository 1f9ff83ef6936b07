/*
 * Holds the fixed table of shortcuts and answers questions about it: which groups match a search,
 * how many shortcuts they hold, how keys split into caps and which tone a status has. A search
 * runs from filteredGroups through matches, and its result goes to shortcutCount and then
 * countLabel. Searching "clipboard", for example, keeps one group with one shortcut, which is
 * labelled "1 shortcut". Nothing here changes after the table is built.
 */
#include "ui/settings/HotkeysContent.h"

#include "platform/Text.h"

#include <algorithm>
#include <numeric>

namespace velmo::HotkeysContent {
namespace {

// The query must already be folded, since only the fields are folded here. Fields are searched one
// by one, so a query cannot match across two of them; "ctrl n" finds "Ctrl N" but not "Ctrl Shift
// N", as the text must be contiguous.
bool matches(const Hotkey& hotkey, const std::string& foldedQuery) {
    for (const std::string* field : {&hotkey.keys, &hotkey.title, &hotkey.description, &hotkey.scope, &hotkey.status})
        if (Text::localizedCaseFolded(*field).find(foldedQuery) != std::string::npos) return true;
    return false;
}

} // namespace

// Built on the first call and shared afterwards, so the reference stays valid while the program
// runs. A status must be spelled exactly as statusTone tests it, or its tone becomes secondary.
const std::vector<HotkeyGroup>& groups() {
    static const std::vector<HotkeyGroup> table{
        {"Ask Velmo",
         "sparkle.magnifyingglass",
         {
             {"Ctrl K", "Toggle Ask Velmo",
              "Show or hide the command center for search, navigation, actions, fixes, and prompt launch.", "App",
              "Active"},
             {"\u2191 \u2193", "Move result selection",
              "Move through visible Ask Velmo results without touching the pointer.", "Command center", "Active"},
             {"Enter", "Run selected result",
              "Open the selected page/entity, run the selected action, or launch the selected prompt.",
              "Command center", "Active"},
             {"Esc", "Close Ask Velmo", "Clear the current query and collapse Ask Velmo in one press.",
              "Command center", "Active"},
         }},
        {"Workspace Actions",
         "bolt.fill",
         {
             {"Ctrl N", "Add MCP server", "Open the Add MCP Server sheet from anywhere inside Velmo.", "App", "Active"},
             {"Ctrl R", "Refresh local configs", "Re-scan installed clients, MCP configs, skills, and key metadata.",
              "App", "Active"},
             {"Ctrl I", "Toggle inspector",
              "Show or hide the inspector on pages that have one: MCP Servers, Skills, and Prompts.",
              "Inspector pages", "Contextual"},
         }},
        {"Prompt Library",
         "text.bubble.fill",
         {
             {"Ctrl Shift N", "Add prompt", "Open the Prompts page and start a new reusable prompt.", "App", "Active"},
             {"Ctrl Shift I", "Import prompts", "Import a Velmo prompt JSON file.", "App", "Active"},
             {"Ctrl Enter", "Use selected prompt", "Open the selected prompt renderer without leaving the keyboard.",
              "Needs a selected prompt", "Contextual"},
             {"Ctrl Shift C", "Copy prompt template", "Copy the selected prompt's template to the clipboard.",
              "Needs a selected prompt", "Contextual"},
             {"Ctrl Shift D", "Duplicate prompt", "Create a new editable copy of the selected prompt.",
              "Needs a selected prompt", "Contextual"},
             {"Ctrl Shift E", "Export prompt", "Export the selected prompt as portable JSON.",
              "Needs a selected prompt", "Contextual"},
         }},
        {"Sheets",
         "rectangle.stack.fill",
         {
             {"Esc", "Cancel sheet",
              "Close add/edit/preview sheets without saving where a cancel action is available.", "Sheets", "Active"},
             {"Enter", "Save or copy", "Run the primary action in add/edit/render sheets when the form is valid.",
              "Sheets", "Active"},
         }},
    };
    return table;
}

std::vector<HotkeyGroup> filteredGroups(std::string_view query) {
    const std::string trimmed = Text::trimmed(query);
    // An empty query would match every field anyway; returning here only saves the work. The
    // caller gets a copy of the table.
    if (trimmed.empty()) return groups();
    const std::string folded = Text::localizedCaseFolded(trimmed);
    std::vector<HotkeyGroup> kept;
    for (const HotkeyGroup& group : groups()) {
        // Starts with the title and symbol but no shortcuts, so the shared table stays untouched
        // and a group without matches can be dropped.
        HotkeyGroup matching{group.title, group.symbol, {}};
        std::ranges::copy_if(group.shortcuts, std::back_inserter(matching.shortcuts),
                             [&](const Hotkey& hotkey) { return matches(hotkey, folded); });
        if (!matching.shortcuts.empty()) kept.push_back(std::move(matching));
    }
    return kept;
}

// The start value is a std::size_t because accumulate sums in its type; a plain 0 would sum in
// int. The full table adds up as 4, 7, 13, 15.
std::size_t shortcutCount(const std::vector<HotkeyGroup>& groups) {
    return std::accumulate(groups.begin(), groups.end(), std::size_t{0},
                           [](std::size_t sum, const HotkeyGroup& group) { return sum + group.shortcuts.size(); });
}

std::string countLabel(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " shortcut" : " shortcuts");
}

std::vector<std::string> caps(std::string_view keys) { return Text::splitDroppingEmpty(keys, ' '); }

bool isSingleCharacterCap(std::string_view cap) { return Text::characterCount(cap) == 1; }

// The comparison is exact, including case.
Tone statusTone(std::string_view status) {
    if (status == "Active") return Tone::healthy;
    if (status == "Contextual") return Tone::warning;
    return Tone::secondary;
}

// Unlike statusTone, unknown text is a warning here, so a failure message needs no entry of its
// own. Even plain "Active" would be a warning.
Tone globalShortcutTone(std::string_view registrationStatus) {
    if (registrationStatus == "Active globally") return Tone::healthy;
    if (registrationStatus == "Disabled") return Tone::secondary;
    return Tone::warning;
}

} // namespace velmo::HotkeysContent
