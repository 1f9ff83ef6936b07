/*
 * Configures the shared JSON client adapter for Devin Desktop, passing it a definition, a file
 * location and the routing store.
 */
#include "adapters/WindsurfAdapter.h"

#include "platform/Paths.h"

namespace velmo {

// The home folder is looked up only when no location is given.
WindsurfAdapter::WindsurfAdapter(std::optional<std::filesystem::path> configurationURL, RoutingModeStore routingStore)
    : JSONClientAdapter(definition(),
                        configurationURL ? std::move(*configurationURL)
                                         : Paths::devinDesktopConfiguration(Paths::homeDirectory()),
                        std::move(routingStore)) {}

// Section name and restart flag are not set here, so the base definition's defaults apply. The
// empty deploys rule adds no filter of its own, and "serverUrl" must match in dialect and style.
JSONClientAdapter::Definition WindsurfAdapter::definition() {
    return {
        .clientName = "Devin Desktop",
        .backupFolderName = "windsurf",
        .dialect = MCPJSONServerCodec::EntryDialect::shared("Devin Desktop", "serverUrl"),
        .planRules = {.style = MCPJSONServerCodec::EntryStyle::shared("serverUrl", false), .deploys = {}},
        .readsFileBeforeWorkspace = true,
    };
}

} // namespace velmo
