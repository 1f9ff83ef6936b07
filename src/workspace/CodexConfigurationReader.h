#pragma once

#include "workspace/MCPJSONServerCodec.h"
#include "workspace/ParsedCodexConfiguration.h"

#include <toml++/toml.h>

namespace velmo::CodexConfigurationReader {

// The server tables under "mcp_servers" of a Codex document already parsed,
// as CanonicalWorkspaceService::parseCodexServers gives them for its text:
// for a reader that parsed the text for its own needs too.
ParsedCodexConfiguration serverTables(const toml::table& document,
                                      const MCPJSONServerCodec::ExistingSecretLookup& existingSecret = {});

} // namespace velmo::CodexConfigurationReader
