#pragma once

#include "ui/bridge/StoreSubscription.h"
#include "ui/shell/CommandBarStoreActions.h"
#include "ui/shell/CommandBarStoreValues.h"

#include <functional>

namespace velmo {

// The command bar's view of the application store: its values read and
// its setters and operations called under the same names. `changed` is
// called after each change of a store field those values are read from,
// so the bar can evaluate itself again; a change of any other field (a
// selection, a sheet shown) leaves its rows as they were, and the bar
// does not build them anew.
class AppStoreCommandBar final : public CommandBarStoreValues, public CommandBarStoreActions {
public:
    AppStoreCommandBar(AppStore& store, std::function<void()> changed);
    ~AppStoreCommandBar() override;
    AppStoreCommandBar(const AppStoreCommandBar&) = delete;
    AppStoreCommandBar& operator=(const AppStoreCommandBar&) = delete;

    AppSection selection() const override;
    std::string searchText() const override;
    std::vector<AgentClient> clients() const override;
    std::vector<MCPServer> servers() const override;
    std::vector<ManagedPrompt> prompts() const override;
    std::vector<ManagedSecret> managedSecrets() const override;
    std::vector<std::string> serverSecretNames() const override;
    std::vector<std::string> projectSecretNames() const override;
    bool keychainContains(std::string_view name) const override;
    std::size_t discoveryWarningCount() const override;
    bool hasWorkspaceIssues() const override;

    void setSelection(AppSection section) override;
    void setSearchText(std::string text) override;
    void setSelectedServerID(UUID id) override;
    void setSelectedSecretID(UUID id) override;
    void setSelectedClientID(UUID id) override;
    void setSelectedPromptID(UUID id) override;
    void setShowAddServer(bool shown) override;
    void setPendingSupportRequest(SupportRequestCategory category) override;
    void beginEditingSecret(const ManagedSecret& secret) override;
    void beginResolvingMissingSecret(const std::string& name) override;
    void beginAddingSecret(std::optional<std::string> environmentName) override;
    void beginUsingPrompt(const ManagedPrompt& prompt) override;
    void beginEditingPrompt(const ManagedPrompt& prompt) override;
    void beginNewPrompt() override;
    void openIssuesFeed() override;
    void refreshDiscovery() override;
    void runSecurityAudit(bool announce, bool force) override;
    void syncCodexClient() override;
    void syncClaudeClient() override;
    void syncClient(std::string_view clientName) override;
    void syncSkillsToClients() override;

private:
    AppStore& store_;
    StoreSubscription subscription_;
};

} // namespace velmo
