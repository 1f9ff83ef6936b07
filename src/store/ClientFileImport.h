#pragma once

#include "adapters/ClientImportResult.h"
#include "workspace/MCPJSONServerCodec.h"

#include <filesystem>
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

} // namespace velmo
