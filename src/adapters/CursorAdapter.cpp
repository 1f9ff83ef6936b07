/*
 * Supplies the Cursor-specific settings to the shared JSON client adapter, which does the reading
 * and previewing; definition() is static because it runs before the base class is constructed.
 */
#include "adapters/CursorAdapter.h"

#include "platform/Paths.h"

namespace velmo {

CursorAdapter::CursorAdapter(std::optional<std::filesystem::path> configurationURL, RoutingModeStore routingStore)
    : JSONClientAdapter(definition(),
                        configurationURL ? std::move(*configurationURL)
                                         : Paths::cursorConfiguration(Paths::homeDirectory()),
                        std::move(routingStore)) {}

JSONClientAdapter::Definition CursorAdapter::definition() {
    return {
        .clientName = "Cursor",
        .backupFolderName = "cursor",
        .dialect = MCPJSONServerCodec::EntryDialect::cursor(),
        .planRules = {.style = {.remoteURLKey = "url", .remoteType = true},
                      .deploys = [](const CanonicalMCPServer& server) {
                          // An "http" server with a URL and a secret binding gives false without
                          // OAuth and true with it. A "stdio" server, or one with an empty URL,
                          // passes whatever its secrets.
                          bool remote = server.transport != "stdio" && !server.url.empty();
                          return !(remote && !server.effectiveSecretBindings().empty() && !server.usesOAuth);
                      },
                      .keychainNamesFromLocalServersOnly = true},
    };
}

} // namespace velmo
