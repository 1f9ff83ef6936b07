/*
 * Joins the command bar to the application store by forwarding its reads and operations. No values
 * are kept here, so a read asks the store afresh. The only active part is the subscription made in
 * the constructor: a change of a listed field calls `changed`, after which the bar can read the
 * values again. The store is held by reference and must outlive this object.
 */
#include "ui/shell/AppStoreCommandBar.h"

#include "store/AppStore.h"

namespace velmo {
namespace {

using Field = AppStore::Field;

// Copies the key of each entry in the map's own iteration order and drops the mapped values.
template <class Map>
std::vector<std::string> keys(const Map& map) {
    std::vector<std::string> names;
    for (const auto& entry : map) names.push_back(entry.first);
    return names;
}

} // namespace

// The field list has to keep pace with the getters below: if one starts to read a field that is
// not listed, the bar goes on showing old rows when that field changes. The callback ignores which
// field it was, so they all lead to the same re-evaluation. `changed` must hold a function, as
// calling an empty std::function throws.
AppStoreCommandBar::AppStoreCommandBar(AppStore& store, std::function<void()> changed)
    : store_(store),
      subscription_({Field::selection, Field::searchText, Field::clients, Field::servers, Field::prompts,
                     Field::managedSecrets, Field::keyUsageByName, Field::projectUsageByName,
                     Field::storedSecretNames, Field::discoveryWarnings, Field::deploymentStatus,
                     Field::workspaceSummary},
                    [changed = std::move(changed)](Field) { changed(); }) {
    // Watching starts last, when both members are built; from here on a store change can call
    // `changed`, so whatever that callback uses must be ready by then.
    subscription_.watch(&store);
}

AppStoreCommandBar::~AppStoreCommandBar() = default;

AppSection AppStoreCommandBar::selection() const { return store_.selection(); }
std::string AppStoreCommandBar::searchText() const { return store_.searchText(); }
// Lists and strings are returned by value, so rows being built from them are not disturbed if an
// operation changes the store meanwhile.
std::vector<AgentClient> AppStoreCommandBar::clients() const { return store_.clients(); }
// The router's own entry is no server the user keeps.
std::vector<MCPServer> AppStoreCommandBar::servers() const { return store_.visibleServers(); }
std::vector<ManagedPrompt> AppStoreCommandBar::prompts() const { return store_.prompts(); }
std::vector<ManagedSecret> AppStoreCommandBar::managedSecrets() const { return store_.managedSecrets(); }
// The bar needs just the names, so the usage stored under each is left out; the same goes for the
// project names.
std::vector<std::string> AppStoreCommandBar::serverSecretNames() const { return keys(store_.keyUsageByName()); }
std::vector<std::string> AppStoreCommandBar::projectSecretNames() const { return keys(store_.projectUsageByName()); }
bool AppStoreCommandBar::keychainContains(std::string_view name) const { return store_.keychainContains(name); }
std::size_t AppStoreCommandBar::discoveryWarningCount() const { return store_.discoveryWarnings().size(); }
bool AppStoreCommandBar::hasWorkspaceIssues() const { return !store_.workspaceIssues().empty(); }

// The section and the search text are both watched fields, so setting either from the bar can lead
// back into `changed`. The selected IDs set further down are not listed, and changing one does not
// by itself call it.
void AppStoreCommandBar::setSelection(AppSection section) { store_.setSelection(section); }
void AppStoreCommandBar::setSearchText(std::string text) { store_.setSearchText(std::move(text)); }
void AppStoreCommandBar::setSelectedServerID(UUID id) { store_.setSelectedServerID(id); }
void AppStoreCommandBar::setSelectedSecretID(UUID id) { store_.setSelectedSecretID(id); }
void AppStoreCommandBar::setSelectedClientID(UUID id) { store_.setSelectedClientID(id); }
void AppStoreCommandBar::setSelectedPromptID(UUID id) { store_.setSelectedPromptID(id); }
void AppStoreCommandBar::setShowAddServer(bool shown) { store_.setShowAddServer(shown); }
void AppStoreCommandBar::setPendingSupportRequest(SupportRequestCategory category) {
    store_.setPendingSupportRequest(category);
}
void AppStoreCommandBar::beginEditingSecret(const ManagedSecret& secret) { store_.beginEditingSecret(secret); }
void AppStoreCommandBar::beginResolvingMissingSecret(const std::string& name) {
    store_.beginResolvingMissingSecret(name);
}
// The optional is passed on as it is, so an absent name reaches the store as absent and not as an
// empty text.
void AppStoreCommandBar::beginAddingSecret(std::optional<std::string> environmentName) {
    store_.beginAddingSecret(std::move(environmentName));
}
void AppStoreCommandBar::beginUsingPrompt(const ManagedPrompt& prompt) { store_.beginUsingPrompt(prompt); }
void AppStoreCommandBar::beginEditingPrompt(const ManagedPrompt& prompt) { store_.beginEditingPrompt(prompt); }
void AppStoreCommandBar::beginNewPrompt() { store_.beginNewPrompt(); }
void AppStoreCommandBar::openIssuesFeed() { store_.openIssuesFeed(); }
void AppStoreCommandBar::refreshDiscovery() { store_.refreshDiscovery(); }
void AppStoreCommandBar::runSecurityAudit(bool announce, bool force) { store_.runSecurityAudit(announce, force); }
void AppStoreCommandBar::syncCodexClient() { store_.syncCodexClient(); }
void AppStoreCommandBar::syncClaudeClient() { store_.syncClaudeClient(); }
void AppStoreCommandBar::syncClient(std::string_view clientName) { store_.syncClient(clientName); }
void AppStoreCommandBar::syncSkillsToClients() { store_.syncSkillsToClients(); }

} // namespace velmo
