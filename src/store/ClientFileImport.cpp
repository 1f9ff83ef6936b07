/*
 * Picks the importer for a client's file and reports which credentials had to take another name.
 * The client name is first mapped to its current one, then goes to the workspace's Codex import or
 * to a JSON adapter, and both answer with a ClientImportResult. KeyringCollisions spans the
 * import: its lookup is passed in as existingSecret and notes taken names, renamed() compares them
 * with the imported secrets afterwards, and notice() words the pairs.
 */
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

#include <algorithm>
#include <memory>

namespace velmo {
namespace {

// Names are compared exactly and "Windsurf" is not among them, so the name must have gone through
// importedClientName first. Null means that no adapter serves the client.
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
        // Codex's import has its own result type; fields not copied here keep the defaults of
        // ClientImportResult.
        ClientImportResult result;
        result.summary = std::move(codex.summary);
        result.importedServerCount = codex.importedServerCount;
        result.secrets = std::move(codex.secrets);
        return result;
    }
    const auto adapter = jsonAdapter(name, file, RoutingModeStore(workspace.rootURL()));
    // The error carries the name the caller passed, not the mapped one.
    if (!adapter)
        throw ClientAdapterError(ClientAdapterError::Case::configurationNotFound, std::string(clientName));
    return adapter->importConfiguration(workspace, existingSecret);
}

std::optional<std::string> storedKeyringValue(const std::string& name)
{
    return KeychainSecretStore().value(name);
}

MCPJSONServerCodec::ExistingSecretLookup KeyringCollisions::lookup() const
{
    // The closure holds the set by shared pointer, so it may outlive this object, and what it
    // notes is still seen by renamed(). Copies of the object share the set too.
    return [taken = taken_](const std::string& name) {
        auto value = storedKeyringValue(name);
        if (value)
            taken->insert(name);
        return value;
    };
}

std::vector<std::pair<std::string, std::string>> KeyringCollisions::renamed(const std::vector<ImportedSecret>& secrets) const
{
    std::vector<std::pair<std::string, std::string>> renamed;
    for (const auto& secret : secrets) {
        const auto underscore = secret.name.rfind('_');
        // The empty suffix of "TOKEN_" has to be skipped here, since all_of is true for an empty
        // range and would count it as numbered.
        if (underscore == std::string::npos || underscore + 1 == secret.name.size())
            continue;
        const auto suffix = secret.name.substr(underscore + 1);
        const bool numbered = std::all_of(suffix.begin(), suffix.end(), [](char c) { return c >= '0' && c <= '9'; });
        const auto base = secret.name.substr(0, underscore);
        // "API_KEY_2" splits into "API_KEY" and "2" and is reported if the lookup found API_KEY
        // taken. A credential whose own name ends in a number is left out while its base was not
        // found.
        if (numbered && taken_->contains(base))
            renamed.emplace_back(base, secret.name);
    }
    return renamed;
}

std::string KeyringCollisions::notice(const std::vector<std::pair<std::string, std::string>>& renamed,
                                      const std::string& sourceClient)
{
    std::string sentence;
    for (const auto& [taken, name] : renamed) {
        // The leading space lets the text follow another sentence directly.
        sentence += " The keyring already held a different " + taken + ", so the value from " + sourceClient +
                    " is stored as " + name + ".";
    }
    return sentence;
}

} // namespace velmo
