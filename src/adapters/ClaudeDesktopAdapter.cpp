/*
 * Binds the shared JSON adapter to Claude Desktop, with a filter on which servers it receives.
 */
#include "adapters/ClaudeDesktopAdapter.h"

#include "platform/Paths.h"

namespace velmo {

ClaudeDesktopAdapter::ClaudeDesktopAdapter(std::optional<std::filesystem::path> configurationURL, RoutingModeStore routingStore)
    : JSONClientAdapter(definition(),
                        configurationURL ? std::move(*configurationURL)
                                         : Paths::claudeDesktopConfiguration(Paths::homeDirectory()),
                        std::move(routingStore)) {}

JSONClientAdapter::Definition ClaudeDesktopAdapter::definition() {
    return {
        .clientName = "Claude Desktop",
        .backupFolderName = "claude-desktop",
        .dialect = MCPJSONServerCodec::EntryDialect::claudeDesktop(),
        .planRules = {.style = {},
                      .deploys = [](const CanonicalMCPServer& server) {
                          // Either condition is enough: a stdio server passes with or without
                          // OAuth, while one whose transport is "http" passes only when usesOAuth
                          // is set.
                          return server.transport == "stdio" || server.usesOAuth;
                      }},
    };
}

} // namespace velmo
