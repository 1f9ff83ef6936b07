/*
 * Supplies the shared JSON client adapter with Visual Studio Code's settings and file location;
 * the behaviour itself comes from the base class.
 */
#include "adapters/VSCodeAdapter.h"

#include "platform/Paths.h"

namespace velmo {

// The definition is built before the base class exists, which works because its function is
// static. A given location replaces the default path.
VSCodeAdapter::VSCodeAdapter(std::optional<std::filesystem::path> configurationURL, RoutingModeStore routingStore)
    : JSONClientAdapter(definition(),
                        configurationURL ? std::move(*configurationURL)
                                         : Paths::visualStudioCodeConfiguration(Paths::homeDirectory()),
                        std::move(routingStore)) {}

// The "url" key is given to both the dialect and the style, and the two must stay equal so that
// entries are read and written under the same key.
JSONClientAdapter::Definition VSCodeAdapter::definition() {
    return {
        .clientName = "Visual Studio Code",
        .backupFolderName = "vscode",
        .configurationSectionName = "servers",
        .restartRequired = false,
        .dialect = MCPJSONServerCodec::EntryDialect::shared("Visual Studio Code", "url"),
        .planRules = {.style = MCPJSONServerCodec::EntryStyle::shared("url", true), .deploys = {}},
        .readsFileBeforeWorkspace = true,
    };
}

} // namespace velmo
