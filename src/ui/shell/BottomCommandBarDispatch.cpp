// What the command bar's commands do to the store. Each sets the page
// first, then the selection, then calls the operation that opens a sheet
// or starts work, so the page an operation opens on is already showing.
#include "ui/shell/BottomCommandBar.h"

#include "ui/shell/CommandBarStoreActions.h"
#include "ui/shell/CommandBarStoreValues.h"

#include <algorithm>

namespace velmo {
namespace {

// Returns a copy, so the item stays usable when the store's list changes during the calls that
// follow.
template <class Item>
std::optional<Item> findByID(const std::vector<Item>& items, const UUID& id) {
    const auto found = std::find_if(items.begin(), items.end(), [&id](const Item& item) { return item.id == id; });
    return found == items.end() ? std::nullopt : std::optional<Item>(*found);
}

// Separate from findByID because a client's id is read through a method, not a field.
std::optional<AgentClient> findClient(const std::vector<AgentClient>& clients, const UUID& id) {
    const auto found =
        std::find_if(clients.begin(), clients.end(), [&id](const AgentClient& client) { return client.id() == id; });
    return found == clients.end() ? std::nullopt : std::optional<AgentClient>(*found);
}

// The first client of exactly this name.
std::optional<UUID> clientNamed(const std::vector<AgentClient>& clients, std::string_view name) {
    // The comparison is case-sensitive and takes the whole name, so a client listed as "openai
    // codex" is not found under "OpenAI Codex".
    const auto found = std::find_if(clients.begin(), clients.end(),
                                    [name](const AgentClient& client) { return client.name == name; });
    return found == clients.end() ? std::nullopt : std::optional<UUID>(found->id());
}

} // namespace

// The return value decides whether run() clears the query and closes the bar. The kinds that need
// the stored item look it up before they touch the store, so false means that nothing was changed.
bool BottomCommandBar::perform(const VelmoCommand& command) {
    using Kind = VelmoCommand::Kind;
    switch (command.kind()) {
    case Kind::quick:
        // Quick actions have no item that could be gone, so they count as done and the bar closes.
        runQuickAction(command.action());
        return true;
    case Kind::openSection:
        actions_.setSelection(command.section());
        return true;
    case Kind::openServer:
        actions_.setSelection(AppSection::servers);
        // The id is passed on without a lookup. Opening a server, secret or client therefore
        // counts as done even when the item no longer exists.
        actions_.setSelectedServerID(command.id());
        return true;
    case Kind::openSecret:
        actions_.setSelection(AppSection::secrets);
        actions_.setSelectedSecretID(command.id());
        return true;
    case Kind::editSecret: {
        // Editing needs the secret itself, not just its id, so a vanished one stops here, before
        // the page changes.
        const auto secret = findByID(values_.managedSecrets(), command.id());
        if (!secret) return false;
        actions_.setSelection(AppSection::secrets);
        actions_.beginEditingSecret(*secret);
        return true;
    }
    case Kind::resolveMissingSecret:
        // The store switches to the keys page itself.
        actions_.beginResolvingMissingSecret(command.secretName());
        return true;
    case Kind::openClient:
        actions_.setSelection(AppSection::clients);
        actions_.setSelectedClientID(command.id());
        return true;
    case Kind::clientPrimary: {
        // The client's sync, whatever its wiring: toggling the wiring
        // instead would pause a wired generic client.
        actions_.setSelection(AppSection::clients);
        actions_.setSelectedClientID(command.id());
        // Unlike the edit commands, a client that is gone does not return false: page and
        // selection are already set, only the sync is left out, and the bar still closes.
        if (const auto client = findClient(values_.clients(), command.id())) actions_.syncClient(client->name);
        return true;
    }
    case Kind::usePrompt: {
        // The lookup comes first so that a deleted prompt leaves the page, the selection and the
        // query as they were.
        const auto prompt = findByID(values_.prompts(), command.id());
        if (!prompt) return false;
        actions_.setSelection(AppSection::prompts);
        actions_.setSelectedPromptID(command.id());
        actions_.beginUsingPrompt(*prompt);
        return true;
    }
    case Kind::editPrompt: {
        const auto prompt = findByID(values_.prompts(), command.id());
        if (!prompt) return false;
        actions_.setSelection(AppSection::prompts);
        // Does not set the selected prompt id, as usePrompt does; the prompt is handed to the
        // editor directly.
        actions_.beginEditingPrompt(*prompt);
        return true;
    }
    }
    // Reached only by a kind without a case above; it counts as nothing done, so the bar stays
    // open.
    return false;
}

// Where an action sets a page, it does so before the operation, in the same order as perform().
// The others leave the page to the store and make a single call.
void BottomCommandBar::runQuickAction(VelmoQuickAction action) {
    switch (action) {
    case VelmoQuickAction::addServer:
        // No page is set here, so any page change is up to the store.
        actions_.setShowAddServer(true);
        return;
    case VelmoQuickAction::addAPIKey:
        actions_.setSelection(AppSection::secrets);
        actions_.beginAddingSecret(std::nullopt);
        return;
    case VelmoQuickAction::addPrompt:
        actions_.beginNewPrompt();
        return;
    case VelmoQuickAction::refreshConfigs:
        actions_.refreshDiscovery();
        return;
    case VelmoQuickAction::runSecurityAudit:
        actions_.setSelection(AppSection::audit);
        actions_.runSecurityAudit(true, false);
        return;
    case VelmoQuickAction::syncCodex:
        actions_.setSelection(AppSection::clients);
        // Highlights the client if it is listed. If not, the previous client selection stays and
        // the sync is requested all the same.
        if (const auto codex = clientNamed(values_.clients(), "OpenAI Codex")) actions_.setSelectedClientID(*codex);
        actions_.syncCodexClient();
        return;
    case VelmoQuickAction::syncClaude:
        actions_.setSelection(AppSection::clients);
        // Same rule as for Codex: the name only serves the highlight, and the sync below does not
        // depend on finding it.
        if (const auto claude = clientNamed(values_.clients(), "Claude Desktop")) actions_.setSelectedClientID(*claude);
        actions_.syncClaudeClient();
        return;
    case VelmoQuickAction::syncSkills:
        actions_.setSelection(AppSection::skills);
        actions_.syncSkillsToClients();
        return;
    case VelmoQuickAction::openIssues:
        // Like adding a prompt or refreshing, this hands over entirely to the store operation.
        actions_.openIssuesFeed();
        return;
    case VelmoQuickAction::reportProblem:
        // The three support actions differ only in the category they leave in the store; this
        // class opens nothing for them itself.
        actions_.setPendingSupportRequest(SupportRequestCategory::problem);
        return;
    case VelmoQuickAction::requestFeature:
        actions_.setPendingSupportRequest(SupportRequestCategory::feature);
        return;
    case VelmoQuickAction::sendFeedback:
        actions_.setPendingSupportRequest(SupportRequestCategory::feedback);
        return;
    }
}

} // namespace velmo
