/*
 * Binds the shared JSON adapter to Claude Code by handing it a file location and a fixed
 * definition.
 */
#include "adapters/ClaudeCodeAdapter.h"

#include "platform/Paths.h"

namespace velmo {

// A given path is used as it stands; the home folder is looked up only without one. The definition
// can be built before the base exists because its function is static.
ClaudeCodeAdapter::ClaudeCodeAdapter(std::optional<std::filesystem::path> configurationURL, RoutingModeStore routingStore)
    : JSONClientAdapter(definition(),
                        configurationURL ? std::move(*configurationURL)
                                         : Paths::claudeCodeConfiguration(Paths::homeDirectory()),
                        std::move(routingStore)) {}

JSONClientAdapter::Definition ClaudeCodeAdapter::definition() {
    return {
        .clientName = "Claude Code",
        .backupFolderName = "claude-code",
        .dialect = MCPJSONServerCodec::EntryDialect::claudeCode(),
        .planRules = {.style = {.remoteURLKey = "url", .remoteType = true, .commandType = true, .bearerHeader = true},
                      .deploys = {},
                      .keychainNamesFromLocalServersOnly = true,
                      .remoteSecretsFromClientEnvironment = true},
    };
}

} // namespace velmo
