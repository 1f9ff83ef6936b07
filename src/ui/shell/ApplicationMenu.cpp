/*
 * Describes the main menu as plain data and answers questions about it, without touching a
 * toolkit. makeMainMenu gives the rows, mnemonicTitle and shortcut turn their keys into display
 * text, and actionName and action translate between the enumeration and the names the views use.
 * validateMenuItem decides on enabling from a ValidationState passed in by the caller, so it has
 * to be asked again whenever that state changes. No mutable state is kept here.
 */
#include "ui/shell/ApplicationMenu.h"

#include "workspace/InspectorToggleSections.h"

#include <cctype>

namespace velmo::ApplicationMenu {
namespace {

constexpr std::uint32_t command = commandModifier;
constexpr std::uint32_t commandShift = commandModifier | shiftModifier;

constexpr Item separator{};

// An item without a key keeps the empty default, which shortcut turns into an empty text.
constexpr Item ownItem(Action action, std::string_view title, std::string_view key = {}, std::uint32_t modifiers = 0) {
    return {action, title, key, modifiers, Target::actions};
}

constexpr Item standardItem(Action action, std::string_view title, std::string_view key = {},
                            std::uint32_t modifiers = 0) {
    return {action, title, key, modifiers, Target::responderChain};
}

// Read in both directions, by actionName and by action, so names must be unique. A new action
// needs a row here; without one its name comes out empty and cannot be looked up.
constexpr std::pair<Action, std::string_view> actionNames[] = {
    {Action::about, "about"},
    {Action::checkForUpdates, "checkForUpdates"},
    {Action::openSettings, "openSettings"},
    {Action::openPrivacyPolicy, "openPrivacyPolicy"},
    {Action::openSupport, "openSupport"},
    {Action::quit, "quit"},
    {Action::addServer, "addServer"},
    {Action::addPrompt, "addPrompt"},
    {Action::importPrompts, "importPrompts"},
    {Action::exportPrompt, "exportPrompt"},
    {Action::undo, "undo"},
    {Action::redo, "redo"},
    {Action::cut, "cut"},
    {Action::copy, "copy"},
    {Action::paste, "paste"},
    {Action::selectAll, "selectAll"},
    {Action::duplicatePrompt, "duplicatePrompt"},
    {Action::copyPrompt, "copyPrompt"},
    {Action::refreshConfigurations, "refreshConfigurations"},
    {Action::toggleInspector, "toggleInspector"},
    {Action::usePrompt, "usePrompt"},
};

} // namespace

std::vector<Menu> makeMainMenu() {
    // Where Linux users look: Quit at the foot of File, Settings at the foot
    // of Edit, About, support and the legal documents in Help. Titles keep
    // three full stops; the carriage return is the Return key.
    return {
        {"File",
         'F',
         {ownItem(Action::addServer, "Add MCP Server...", "n", command),
          separator,
          ownItem(Action::addPrompt, "New Prompt...", "n", commandShift),
          ownItem(Action::importPrompts, "Import Prompts...", "i", commandShift),
          ownItem(Action::exportPrompt, "Export Prompt...", "e", commandShift),
          separator,
          standardItem(Action::quit, "Quit Velmo", "q", command)}},
        {"Edit",
         'E',
         {standardItem(Action::undo, "Undo", "z", command),
          standardItem(Action::redo, "Redo", "z", commandShift),
          separator,
          standardItem(Action::cut, "Cut", "x", command),
          standardItem(Action::copy, "Copy", "c", command),
          standardItem(Action::paste, "Paste", "v", command),
          standardItem(Action::selectAll, "Select All", "a", command),
          separator,
          ownItem(Action::duplicatePrompt, "Duplicate Prompt", "d", commandShift),
          ownItem(Action::copyPrompt, "Copy Prompt Template", "c", commandShift),
          separator,
          ownItem(Action::openSettings, "Settings...", ",", command)}},
        {"View",
         'V',
         {ownItem(Action::refreshConfigurations, "Refresh Local Configurations", "r", command),
          ownItem(Action::toggleInspector, "Toggle Inspector", "i", command),
          separator,
          ownItem(Action::usePrompt, "Use Selected Prompt", "\r", command)}},
        {"Help",
         'H',
         {ownItem(Action::openSupport, "Support..."),
          ownItem(Action::openPrivacyPolicy, "Privacy Policy"),
          separator,
          ownItem(Action::checkForUpdates, "Check for Updates..."),
          separator,
          standardItem(Action::about, "About Velmo")}},
    };
}

std::string mnemonicTitle(const Menu& menu) {
    std::string title(menu.title);
    // The search is case-sensitive and takes the first match: 'E' in "Edit" is at 0 and gives
    // "&Edit". A letter that is not in the title leaves it unmarked.
    const auto at = title.find(menu.mnemonic);
    if (at != std::string::npos) title.insert(at, 1, '&');
    return title;
}

std::string shortcut(const Item& item) {
    // Tested before the modifiers, so that an item without a key cannot end up as a bare "Ctrl+".
    if (item.key.empty()) return {};
    std::string text;
    // Modifiers are added in a fixed order, Ctrl before Shift: "n" with both bits gives
    // "Ctrl+Shift+N".
    if (item.modifiers & commandModifier) text += "Ctrl+";
    if (item.modifiers & shiftModifier) text += "Shift+";
    // The carriage return has no visible form, so it is spelled out; "\r" with the Command bit
    // gives "Ctrl+Return".
    if (item.key == "\r") return text + "Return";
    // Keys are stored in lower case and shown in upper case, while "," stays as it is. The cast is
    // needed because toupper is undefined for negative values other than EOF.
    for (const char c : item.key) text += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string_view actionName(Action action) {
    for (const auto& [candidate, name] : actionNames)
        if (candidate == action) return name;
    return {};
}

// Names must match exactly, including case; an unknown one gives no action, which the caller has
// to handle.
std::optional<Action> action(std::string_view name) {
    for (const auto& [candidate, candidateName] : actionNames)
        if (candidateName == name) return candidate;
    return std::nullopt;
}

bool validateMenuItem(Action action, const ValidationState& state) {
    // Must come before the store test, which would otherwise enable the update check in a window
    // without a store even when no check can start.
    if (action == Action::checkForUpdates) return state.updateCheckAvailable;
    if (!state.storeAttached) return true;
    // There is no default, so compilers can point out an action added to the enumeration but not
    // decided here.
    switch (action) {
    case Action::refreshConfigurations:
        // A refresh cannot be started again from the menu while discovery is still running.
        return !state.isDiscovering;
    case Action::toggleInspector:
        // Enabled only in the sections that the workspace code lists as having an inspector to
        // toggle.
        return AppSections::inspectorToggleSections().contains(state.selection);
    // These four work on the selected prompt and have nothing to act on without one.
    case Action::usePrompt:
    case Action::duplicatePrompt:
    case Action::exportPrompt:
    case Action::copyPrompt:
        return state.hasSelectedPrompt;
    // Already answered at the top; listed so that the switch names every action.
    case Action::checkForUpdates:
    case Action::about:
    case Action::openSettings:
    case Action::openPrivacyPolicy:
    case Action::openSupport:
    case Action::quit:
    case Action::addServer:
    case Action::addPrompt:
    case Action::importPrompts:
    case Action::undo:
    case Action::redo:
    case Action::cut:
    case Action::copy:
    case Action::paste:
    case Action::selectAll:
        return true;
    }
    // Reached only by a value outside the enumeration, which counts as enabled.
    return true;
}

} // namespace velmo::ApplicationMenu
