/*
 * Turns menu commands and requests from the screens into changes of the store's state or calls to
 * its environment. Commands arrive through one observer and pass through a single switch, which
 * hands the work to other store methods. Opening a link or folder goes through the opener, whose
 * answer comes back to a shared callback that speaks up only on failure. Callbacks handed out here
 * hold lifetime_ weakly, so one that runs after the store is gone does nothing.
 */
#include "store/AppStore.h"

#include "discovery/FullDiskAccessProbe.h"
#include "discovery/MCPDiscoveryService.h"
#include "store/CommandBus.h"
#include "store/Opener.h"
#include "store/GlobalShortcuts.h"
#include "store/Preferences.h"
#include "workspace/AppSection.h"
#include "workspace/InspectorToggleSections.h"

#include <memory>

namespace velmo {

void AppStore::observeMenuCommands()
{
    // A repeated call stops here, so one command is not handled twice by the same store.
    if (menuCommandObserver_)
        return;
    menuCommandObserver_ = environment_.commands.addObserver(
        [this, lifetime = std::weak_ptr<char>(lifetime_)](StoreCommand command) {
            // Checked before this is used: the captured pointer means nothing once the owner of
            // lifetime_ is gone.
            if (!lifetime.expired())
                handleCommand(command);
        });
}

void AppStore::handleCommand(StoreCommand command)
{
    switch (command) {
    case StoreCommand::addServer:
        setShowAddServer(true);
        return;
    case StoreCommand::refreshConfigurations:
        // While a scan runs the command is dropped, not queued for afterwards.
        if (!isDiscovering_)
            refreshDiscovery();
        return;
    case StoreCommand::toggleInspector:
        toggleInspector();
        return;
    case StoreCommand::addPrompt:
        beginNewPrompt();
        return;
    case StoreCommand::importPrompts:
        setSelection(AppSection::prompts);
        importPromptLibrary();
        return;
    case StoreCommand::usePrompt:
        // With no prompt selected nothing happens; the same holds for the three prompt commands
        // below.
        if (const auto prompt = selectedPrompt())
            beginUsingPrompt(*prompt);
        return;
    case StoreCommand::duplicatePrompt:
        if (const auto prompt = selectedPrompt())
            duplicatePrompt(*prompt);
        return;
    case StoreCommand::exportPrompt:
        if (const auto prompt = selectedPrompt())
            exportPrompt(*prompt);
        return;
    case StoreCommand::copyPrompt:
        if (const auto prompt = selectedPrompt())
            copyPromptText(prompt->body, *prompt, std::nullopt, false);
        return;
    case StoreCommand::openVelmoGlobally:
        // The window answers the global shortcut (forward, command bar
        // open); the store's state does not change.
        return;
    }
}

void AppStore::beginNewPrompt()
{
    setSelection(AppSection::prompts);
    // Cleared before the editor is shown, so that it does not open on a prompt left from an
    // earlier edit.
    setEditingPrompt(std::nullopt);
    setShowPromptEditor(true);
}

void AppStore::openIssuesFeed()
{
    setActivityFeed(WorkspaceActivityFeed::issues);
    setSelection(AppSection::activity);
}

void AppStore::chooseSection(AppSection section)
{
    setSelection(section);
    // Choosing a section also empties the search; the methods above that call setSelection()
    // directly do not do this themselves.
    setSearchText({});
}

void AppStore::openBlockedClientFolder()
{
    // front() below needs at least one entry.
    if (permissionBlockedClients_.empty())
        return;
    for (const auto& descriptor : MCPDiscoveryService::clientDescriptors(environment_.home, environment_.systemRoot)) {
        if (descriptor.name != permissionBlockedClients_.front())
            continue;
        // The probe is asked again at this moment: if it names no refused file, no folder is
        // opened. Only the first blocked client is handled, and the loop ends at its descriptor.
        if (const auto refused = FullDiskAccessProbe::refusedConfiguration(descriptor))
            openFolder(refused->parent_path(), "Velmo could not open the folder of " + descriptor.name + ".");
        return;
    }
}

// The returned callback owns its copy of the text, because the opener may answer after the
// caller's string is gone. A successful opening leaves an earlier workspace error as it was.
std::function<void(bool opened)> AppStore::reportingOpenFailure(std::string failure)
{
    return [this, lifetime = std::weak_ptr<char>(lifetime_), failure = std::move(failure)](bool opened) {
        if (!opened && !lifetime.expired())
            setWorkspaceError(failure);
    };
}

void AppStore::openURL(const std::string& url, std::string failure)
{
    environment_.opener.openURL(url, reportingOpenFailure(std::move(failure)));
}

void AppStore::openFolder(const std::filesystem::path& folder, std::string failure)
{
    environment_.opener.openFolder(folder, reportingOpenFailure(std::move(failure)));
}

void AppStore::revealInFileManager(const std::filesystem::path& item, std::string failure)
{
    environment_.opener.revealInFileManager(item, reportingOpenFailure(std::move(failure)));
}

void AppStore::toggleInspector()
{
    // In a section outside this set the request is ignored and showInspector_ keeps its value.
    if (AppSections::inspectorToggleSections().contains(selection_))
        setShowInspector(!showInspector_);
}

void AppStore::setGlobalShortcut(std::string_view id)
{
    const auto& option = GlobalShortcutOption::option(id);
    // The id of the option found is kept, not the argument, so the state, the registration and the
    // preference all name the same option.
    setGlobalShortcutID(option.id);
    setGlobalShortcutStatus(environment_.globalShortcuts.registerShortcut(option));
    // The result of the registration goes into the status alone and does not decide whether the
    // choice is saved. A failed save becomes the workspace error, and the registration above
    // stands.
    try {
        environment_.preferences.setString(PreferenceKeys::globalShortcut, option.id);
    } catch (const std::exception& error) {
        setWorkspaceError(error.what());
    }
}

} // namespace velmo
