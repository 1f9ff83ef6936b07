#pragma once

#include "adapters/ClientImportResult.h"
#include "workspace/MCPJSONServerCodec.h"

#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <vector>
#include <string>
#include <string_view>

namespace velmo {

class CanonicalWorkspaceService;

// Reads one client's configuration file into the workspace with that
// client's importer ("Windsurf" is Devin Desktop's). `existingSecret`
// answers what the keyring holds, so that an incoming credential never takes
// the name of a different stored value. A client no importer serves throws
// ClientAdapterError::configurationNotFound with its name.
ClientImportResult importClientFile(std::string_view clientName, const std::filesystem::path& file,
                                    const CanonicalWorkspaceService& workspace,
                                    const MCPJSONServerCodec::ExistingSecretLookup& existingSecret);

// The name a client is imported and reported under: "Windsurf" is
// "Devin Desktop", every other name is itself.
std::string importedClientName(std::string_view clientName);

// What the keyring holds under a name; throws when it cannot be read, so
// that an import never guesses a name free.
std::optional<std::string> storedKeyringValue(const std::string& name);

// The keyring lookup of one import, remembering the names it found taken,
// so that the user can be told which incoming values went in under a name
// of their own (the importer's NAME_2, NAME_3 ...).
class KeyringCollisions {
public:
    MCPJSONServerCodec::ExistingSecretLookup lookup() const;
    // {the taken name, the name the incoming value got}, in the secrets' order.
    std::vector<std::pair<std::string, std::string>> renamed(const std::vector<ImportedSecret>& secrets) const;
    // " The keyring already held a different NAME, so the value from <client>
    // is stored as NAME_2." for each; empty when none was renamed.
    static std::string notice(const std::vector<std::pair<std::string, std::string>>& renamed,
                              const std::string& sourceClient);

private:
    std::shared_ptr<std::set<std::string>> taken_ = std::make_shared<std::set<std::string>>();
};

} // namespace velmo
