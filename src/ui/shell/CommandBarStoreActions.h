#pragma once

#include "platform/UUID.h"
#include "store/SupportRequestCategory.h"
#include "workspace/AppSection.h"
#include "workspace/InventoryStates.h"
#include "workspace/ManagedPrompt.h"
#include "workspace/ManagedSecret.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The store's setters and operations the command bar's commands call,
// each under the store's own name. The application calls the store; tests
// record the calls in order.
class CommandBarStoreActions {
public:
    virtual ~CommandBarStoreActions() = default;

    virtual void setSelection(AppSection section) = 0;
    virtual void setSearchText(std::string text) = 0;
    virtual void setSelectedServerID(UUID id) = 0;
    virtual void setSelectedSecretID(UUID id) = 0;
    virtual void setSelectedClientID(UUID id) = 0;
    virtual void setSelectedPromptID(UUID id) = 0;
    virtual void setShowAddServer(bool shown) = 0;
    virtual void setPendingSupportRequest(SupportRequestCategory category) = 0;

    virtual void beginEditingSecret(const ManagedSecret& secret) = 0;
    virtual void beginResolvingMissingSecret(const std::string& name) = 0;
    virtual void beginAddingSecret(std::optional<std::string> environmentName) = 0;
    virtual void beginUsingPrompt(const ManagedPrompt& prompt) = 0;
    virtual void beginEditingPrompt(const ManagedPrompt& prompt) = 0;
    virtual void beginNewPrompt() = 0;
    virtual void openIssuesFeed() = 0;
    virtual void refreshDiscovery() = 0;
    virtual void runSecurityAudit(bool announce, bool force) = 0;
    virtual void syncCodexClient() = 0;
    virtual void syncClaudeClient() = 0;
    // The client's sync by its display name, whatever its family.
    virtual void syncClient(std::string_view clientName) = 0;
    virtual void syncSkillsToClients() = 0;
};

} // namespace velmo
