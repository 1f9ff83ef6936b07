#pragma once

#include "workspace/AppSection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::ApplicationMenu {

// What a menu item does. The items of the application's own target are
// validated by validateMenuItem; the standard items (About, Quit and the
// text-editing ones) go to whatever has the focus, which decides itself.
enum class Action {
    about,
    checkForUpdates,
    openSettings,
    openPrivacyPolicy,
    openSupport,
    quit,
    addServer,
    addPrompt,
    importPrompts,
    exportPrompt,
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    duplicatePrompt,
    copyPrompt,
    refreshConfigurations,
    toggleInspector,
    usePrompt,
};

enum class Target { actions, responderChain };

// Key-equivalent modifiers as a mask: the Command bit (Ctrl here) and Shift.
inline constexpr std::uint32_t commandModifier = 0x100000;
inline constexpr std::uint32_t shiftModifier = 0x20000;

// One row of a menu; a row without an action is a separator.
struct Item {
    std::optional<Action> action;
    std::string_view title;
    // A lower-case letter, "," or the carriage return; empty for none.
    std::string_view key;
    std::uint32_t modifiers = 0;
    Target target = Target::actions;
};

struct Menu {
    std::string_view title;
    // The letter that opens the menu with Alt, one of the title's.
    char mnemonic = 0;
    std::vector<Item> items;
};

// File, Edit, View and Help, in that order.
std::vector<Menu> makeMainMenu();

// The title with "&" before its mnemonic letter ("&File"), as the toolkit
// takes it to bind Alt+letter.
std::string mnemonicTitle(const Menu& menu);

// The key equivalent in this platform's form: "Ctrl+Shift+N", "Ctrl+,",
// "Ctrl+Return"; empty for an item without one.
std::string shortcut(const Item& item);

// The action's name in the views ("addServer").
std::string_view actionName(Action action);
std::optional<Action> action(std::string_view name);

// What the enabling of the items depends on.
struct ValidationState {
    bool updateCheckAvailable = false; // an update controller exists and may check now
    bool storeAttached = false;
    bool isDiscovering = false;
    AppSection selection = AppSection::overview;
    bool hasSelectedPrompt = false;
};

// Whether an item of the application's own target is enabled. The update
// check needs its controller, whatever the store; without a store every
// other item is enabled.
bool validateMenuItem(Action action, const ValidationState& state);

} // namespace velmo::ApplicationMenu
