#pragma once

#include "workspace/AgentClient.h"
#include "workspace/AppSection.h"
#include "workspace/MCPServer.h"
#include "workspace/ManagedPrompt.h"
#include "workspace/ManagedSecret.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The store's values the command bar reads: what its results are built
// from and the search text, its query. The application reads them from the store; tests
// give a fake.
class CommandBarStoreValues {
public:
    virtual ~CommandBarStoreValues() = default;

    virtual AppSection selection() const = 0;
    virtual std::string searchText() const = 0;
    virtual std::vector<AgentClient> clients() const = 0;
    // The server rows the servers page lists.
    virtual std::vector<MCPServer> servers() const = 0;
    virtual std::vector<ManagedPrompt> prompts() const = 0;
    virtual std::vector<ManagedSecret> managedSecrets() const = 0;
    // The secret names servers, respectively projects, use.
    virtual std::vector<std::string> serverSecretNames() const = 0;
    virtual std::vector<std::string> projectSecretNames() const = 0;
    // Whether the keyring holds an item of this name.
    virtual bool keychainContains(std::string_view name) const = 0;
    virtual std::size_t discoveryWarningCount() const = 0;
    virtual bool hasWorkspaceIssues() const = 0;
};

} // namespace velmo
