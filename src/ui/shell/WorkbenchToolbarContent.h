#pragma once

#include "workspace/AppSection.h"
#include "workspace/InventoryStates.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::WorkbenchToolbarContent {

// The page's one-line subtitle under the breadcrumb, in this platform's words.
std::string pageSubtitle(AppSection section);

enum class PageAction { addServer, toggleInspector, addKey, addPrompt };

// How a page action is drawn: a labelled glass button, or the round icon
// button whose help text is its tooltip and accessibility label.
struct PageActionLook {
    PageAction action;
    std::string_view name; // the action's name in the views ("addServer")
    std::string_view title;
    std::string_view symbol;
    bool labelled;
};

// The controls of the page, in order: the servers, API keys and prompts
// pages' buttons, then the inspector's toggle where `inspectorToggles`.
std::vector<PageActionLook> pageActions(AppSection section, bool inspectorToggles);

// Only the overview shows the work-mode and review pills.
bool showsWorkModePills(AppSection section);

// "3 to review"; none while the queue is empty (the pill is absent).
std::optional<std::string> reviewPillTitle(std::size_t issueCount);

enum class SyncTone { healthy, warning, critical, busy };

struct SyncState {
    std::string text;
    SyncTone tone;
    bool enabled; // the button is disabled while busy
};

// The sync-state button while busy ("Syncing…") or by the deployment status.
SyncState syncState(DeploymentStatus status, bool busy);

// A profile as the work-mode pill reads it.
struct WorkMode {
    std::string id;
    std::string name;
    bool isActive = false;
};

// The name of the first active work mode, or "No work mode".
std::string activeWorkModeName(const std::vector<WorkMode>& modes);

struct WorkModeItem {
    std::string id;
    std::string name;
    bool checked; // the mode is active
    bool enabled; // not active, and the workspace is not busy
};

// One item per work mode, in the store's order; the menu adds a separator
// after them when there is any, then "Manage Work Modes…".
std::vector<WorkModeItem> workModeItems(const std::vector<WorkMode>& modes, bool workspaceBusy);

} // namespace velmo::WorkbenchToolbarContent
