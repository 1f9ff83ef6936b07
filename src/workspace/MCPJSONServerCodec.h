#pragma once

#include "workspace/CanonicalMCPServer.h"
#include "workspace/ImportedSecret.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The servers of one client file as the workspace stores them, and the
// credentials lifted out of them for the keyring.
struct MCPParsedConfiguration {
    std::vector<CanonicalMCPServer> servers; // ordered by name, case-insensitively
    std::vector<ImportedSecret> secrets;     // one per keyring name
};

// Client server entries ("command", "args", "env", "url", "headers", ...)
// to and from canonical server records.
namespace MCPJSONServerCodec {

// How one client writes its entries. Most clients share one shape; Claude
// Desktop, Claude Code and Cursor each differ in a few points.
struct EntryDialect {
    std::string clientName;           // recorded as the servers' source client
    std::vector<std::string> urlKeys; // tried in order; none: entries have no URL
    bool readsTransport = true;       // false: every entry is "stdio"
    bool readsHeaders = true;
    // Claude Code: a "${NAME}" in a header binds the keyring item NAME.
    bool bindsHeaderPlaceholders = false;
    // Claude Desktop keeps a reference listed twice when two credentials
    // of one entry share a name.
    bool deduplicatesSecretReferences = true;

    // Visual Studio Code ("url"), Devin Desktop ("serverUrl") and Codex ("url").
    static EntryDialect shared(std::string clientName, std::string remoteURLKey);
    static EntryDialect claudeDesktop();
    static EntryDialect claudeCode();
    static EntryDialect cursor();
};

// The value the keyring already holds under a name, if any. An import never
// replaces a different value: the credential takes another name instead.
using ExistingSecretLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The entries of a servers object (entry name to entry object; other values
// are skipped). Credentials in sensitive variables, headers and arguments
// become imported secrets and references; a value holding "${" is already a
// reference and never a secret. Two different values never share a keyring
// name. Never fails.
MCPParsedConfiguration parse(const nlohmann::json& servers, const EntryDialect& dialect,
                             const ExistingSecretLookup& existingSecret = {});
MCPParsedConfiguration parse(const nlohmann::json& servers, std::string_view clientName,
                             std::string_view remoteURLKey);

// One definition with the credentials it still holds in plain text lifted
// out, and their values for the keyring.
struct LiftedDefinition {
    CanonicalMCPServer server;
    std::vector<ImportedSecret> secrets; // one per keyring name
};

// The definition read again by the rules of an import: a credential in a
// sensitive variable, header or argument becomes a keyring reference and an
// imported secret, as if the definition had been imported from a client
// file. A definition without such a value comes back unchanged, with no
// secrets. Asks `existingSecret` only for the names it would hand out.
LiftedDefinition liftingPlainTextSecrets(const CanonicalMCPServer& server,
                                         const ExistingSecretLookup& existingSecret = {});

// The keyring name of a credential found in entry `server` under a header
// name or flag label: upper-cased, every character but letters and digits
// replaced by "_" ("my-server" and "X-Api-Key" give MY_SERVER_X_API_KEY).
std::string generatedSecretName(std::string_view server, std::string_view header);

struct LauncherResolution {
    // In the given order, each launcher entry replaced by its workspace server.
    std::vector<CanonicalMCPServer> servers;
    // Launcher entries whose server id names no workspace server, in order met.
    std::vector<std::string> orphanedLauncherNames;
};

// Maps entries Velmo wrote earlier ("--launch-mcp" and a server id) back to
// the workspace's servers, adding the client to their source clients.
LauncherResolution resolveManagedLauncherServers(const std::vector<CanonicalMCPServer>& parsed,
                                                 std::string_view clientName,
                                                 const std::vector<CanonicalMCPServer>& workspace);

} // namespace MCPJSONServerCodec
} // namespace velmo
