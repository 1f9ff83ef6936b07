#pragma once

#include "adapters/ClientConfigurationAdapter.h"
#include "adapters/MCPJSONServerCodecGeneration.h"
#include "workspace/RoutingModeStore.h"

#include <filesystem>
#include <optional>
#include <string>

namespace velmo {

struct JSONSpanScan;

// The one template behind the five JSON client adapters: where the client's
// file is, which root member holds its servers, how its entries are read
// and written. Import and preview are the same steps for all of them; only
// these values differ.
class JSONClientAdapter : public ClientConfigurationAdapter {
public:
    struct Definition {
        std::string clientName;
        std::string backupFolderName;
        std::string configurationSectionName = "mcpServers";
        bool restartRequired = true;
        MCPJSONServerCodec::EntryDialect dialect;
        MCPJSONServerCodec::PlanRules planRules;
        // Clients served by the shared plan read their file before the
        // workspace, so a malformed file is reported before an empty one.
        bool readsFileBeforeWorkspace = false;
    };

    const std::string& clientName() const override { return definition_.clientName; }
    const std::string& backupFolderName() const override { return definition_.backupFolderName; }
    const std::string& backupFileExtension() const override { return backupFileExtension_; }
    const std::filesystem::path& configurationURL() const override { return configurationURL_; }
    bool restartRequired() const override { return definition_.restartRequired; }
    const std::string& configurationSectionName() const override { return definition_.configurationSectionName; }

    ClientImportResult importConfiguration(
        const CanonicalWorkspaceService& workspace,
        const MCPJSONServerCodec::ExistingSecretLookup& existingSecret = {}) const override;
    ClientDeploymentPreview previewDeployment(const CanonicalWorkspaceService& workspace,
                                              const EntryCommands& commands) const override;
    ClientDeploymentPreview previewSecurityFixDeployment(const CanonicalWorkspaceService& workspace,
                                                         const EntryCommands& commands) const override;

protected:
    // `routingStore` decides what the client receives; the default is the
    // routing of the default workspace root.
    JSONClientAdapter(Definition definition, std::filesystem::path configurationURL, RoutingModeStore routingStore);

private:
    ClientDeploymentPreview makePreview(const CanonicalWorkspaceService& workspace, const EntryCommands& commands,
                                        bool includeExistingClientServers) const;
    // The servers member of the file's text, from its scan; a root that is
    // not an object is malformedConfiguration, a missing or non-object
    // member no entries.
    nlohmann::json serversMember(std::string_view text, const JSONSpanScan& scan) const;

    Definition definition_;
    std::string backupFileExtension_ = "json";
    std::filesystem::path configurationURL_;
    RoutingModeStore routingStore_;
};

} // namespace velmo
