#include "store/ClientFileImport.h"

#include "adapters/ClaudeCodeAdapter.h"
#include "adapters/ClaudeDesktopAdapter.h"
#include "adapters/ClientAdapterError.h"
#include "adapters/CursorAdapter.h"
#include "adapters/VSCodeAdapter.h"
#include "adapters/WindsurfAdapter.h"
#include "secrets/KeychainSecretStore.h"
#include "workspace/CanonicalWorkspaceService.h"
#include "workspace/RoutingModeStore.h"

#include <memory>

namespace velmo {
namespace {

std::unique_ptr<ClientConfigurationAdapter> jsonAdapter(const std::string& clientName, const std::filesystem::path& file,
                                                        const RoutingModeStore& routing)
{
    if (clientName == "Claude Desktop")
        return std::make_unique<ClaudeDesktopAdapter>(file, routing);
    if (clientName == "Claude Code")
        return std::make_unique<ClaudeCodeAdapter>(file, routing);
    if (clientName == "Cursor")
        return std::make_unique<CursorAdapter>(file, routing);
    if (clientName == "Visual Studio Code")
        return std::make_unique<VSCodeAdapter>(file, routing);
    if (clientName == "Devin Desktop")
        return std::make_unique<WindsurfAdapter>(file, routing);
    return nullptr;
}

} // namespace

std::string importedClientName(std::string_view clientName)
{
    return clientName == "Windsurf" ? std::string("Devin Desktop") : std::string(clientName);
}

ClientImportResult importClientFile(std::string_view clientName, const std::filesystem::path& file,
                                    const CanonicalWorkspaceService& workspace,
                                    const MCPJSONServerCodec::ExistingSecretLookup& existingSecret)
{
    const std::string name = importedClientName(clientName);
    if (name == "OpenAI Codex") {
        auto codex = workspace.importCodexConfiguration(file, existingSecret);
        ClientImportResult result;
        result.summary = std::move(codex.summary);
        result.importedServerCount = codex.importedServerCount;
        result.secrets = std::move(codex.secrets);
        return result;
    }
    const auto adapter = jsonAdapter(name, file, RoutingModeStore(workspace.rootURL()));
    if (!adapter)
        throw ClientAdapterError(ClientAdapterError::Case::configurationNotFound, std::string(clientName));
    return adapter->importConfiguration(workspace, existingSecret);
}

std::optional<std::string> storedKeyringValue(const std::string& name)
{
    return KeychainSecretStore().value(name);
}

} // namespace velmo
