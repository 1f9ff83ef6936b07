/*
 * Maps workspace values to what the toolbar shows: subtitles, button looks, the review pill's
 * text, the sync button's state and the work-mode menu items. Nothing here keeps state, so a
 * caller asks again whenever a value changes. The page's controls are built in two steps, first
 * the section's own button, then the inspector toggle. The switches over a section carry no
 * default label, so a compiler that warns about unhandled enumerators points here when a section
 * is added.
 */
#include "ui/shell/WorkbenchToolbarContent.h"

#include "platform/PlatformTerms.h"

#include <algorithm>

namespace velmo::WorkbenchToolbarContent {

std::string pageSubtitle(AppSection section) {
    // The lambda lets each case return a plain literal while the platform wording is applied once,
    // to whichever one was chosen.
    const auto subtitle = [section]() -> std::string_view {
        switch (section) {
        case AppSection::overview:
            return "Your local agent workspace at a glance.";
        case AppSection::servers:
            return "Manage local and imported MCP servers.";
        case AppSection::clients:
            return "Choose which local MCP clients stay in sync.";
        case AppSection::secrets:
            return "Keychain-backed provider keys and client access.";
        case AppSection::audit:
            return "Find and fix plaintext credentials in client config files.";
        case AppSection::skills:
            return "Portable workflows shared across agent clients.";
        case AppSection::prompts:
            return "Reusable prompt templates for repeated agent work.";
        case AppSection::instructions:
            return "One instructions document, written to each client\u2019s native file.";
        case AppSection::hotkeys:
            return "Keyboard shortcuts for command center and workspace actions.";
        case AppSection::activity:
            return "Local configuration and sync history.";
        case AppSection::profiles:
            return "Reusable workspace presets for different setups.";
        case AppSection::settings:
            return "Local workspace preferences and recovery actions.";
        }
        // Reached only by a value outside the cases above; localize then gets an empty text.
        return {};
    };
    return PlatformTerms::localize(subtitle());
}

namespace {

// The looks hold views of string literals, which live as long as the program, so the returned
// copies stay valid after these local constants are gone.
std::vector<PageActionLook> pageButtons(AppSection section) {
    constexpr PageActionLook addServer{PageAction::addServer, "addServer", "Add MCP Server", "plus", true};
    constexpr PageActionLook addKey{PageAction::addKey, "addKey", "Add Key", "plus", true};
    constexpr PageActionLook addPrompt{PageAction::addPrompt, "addPrompt", "Add Prompt", "plus", true};
    switch (section) {
    case AppSection::servers:
        return {addServer};
    case AppSection::secrets:
        return {addKey};
    case AppSection::prompts:
        return {addPrompt};
    case AppSection::overview:
    case AppSection::clients:
    case AppSection::audit:
    case AppSection::skills:
    case AppSection::hotkeys:
    case AppSection::instructions:
    case AppSection::activity:
    case AppSection::profiles:
    case AppSection::settings:
        return {};
    }
    return {};
}

} // namespace

std::vector<PageActionLook> pageActions(AppSection section, bool inspectorToggles) {
    constexpr PageActionLook toggleInspector{PageAction::toggleInspector, "toggleInspector", "Toggle Inspector",
                                             "sidebar.trailing", false};
    std::vector<PageActionLook> actions = pageButtons(section);
    // Appended last, so the toggle follows the page's own button: servers with true gives
    // addServer, toggleInspector, while overview with true gives the toggle alone.
    if (inspectorToggles) actions.push_back(toggleInspector);
    return actions;
}

bool showsWorkModePills(AppSection section) { return section == AppSection::overview; }

std::optional<std::string> reviewPillTitle(std::size_t issueCount) {
    if (issueCount == 0) return std::nullopt;
    return std::to_string(issueCount) + " to review";
}

SyncState syncState(DeploymentStatus status, bool busy) {
    // Busy is tested before the status, so even a conflict reads as syncing until the work ends.
    // This is the only result that disables the button.
    if (busy) return {"Syncing\u2026", SyncTone::busy, false};
    const std::string text(rawValue(status));
    switch (status) {
    case DeploymentStatus::deployed:
        return {text, SyncTone::healthy, true};
    case DeploymentStatus::pending:
        return {text, SyncTone::warning, true};
    case DeploymentStatus::conflict:
        return {text, SyncTone::critical, true};
    }
    return {text, SyncTone::healthy, true};
}

std::string activeWorkModeName(const std::vector<WorkMode>& modes) {
    const auto active = std::ranges::find_if(modes, &WorkMode::isActive);
    // The end test also covers an empty list, where there is no element to take a name from.
    return active == modes.end() ? "No work mode" : active->name;
}

std::vector<WorkModeItem> workModeItems(const std::vector<WorkMode>& modes, bool workspaceBusy) {
    std::vector<WorkModeItem> items;
    items.reserve(modes.size());
    // With A active and B not, A comes out checked and disabled and B unchecked and enabled; a
    // busy workspace disables B too.
    for (const WorkMode& mode : modes)
        items.push_back({mode.id, mode.name, mode.isActive, !mode.isActive && !workspaceBusy});
    return items;
}

} // namespace velmo::WorkbenchToolbarContent
