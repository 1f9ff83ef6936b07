/*
 * Builds the catalog's errors: each factory pairs a kind with a finished sentence for the user,
 * and two of them also keep the page address or skill name as a separate detail, so that callers
 * need not parse the message.
 */
#include "libraries/MCPMarketWebCatalogError.h"

namespace velmo {

MCPMarketWebCatalogError MCPMarketWebCatalogError::timedOut(const std::string& pageURL) {
    return {Kind::timedOut, "Timed out while loading MCP Market: " + pageURL, pageURL};
}

MCPMarketWebCatalogError MCPMarketWebCatalogError::noSkillDocument(const std::string& skillName) {
    return {Kind::noSkillDocument,
            "MCP Market did not expose an installable SKILL.md for " + skillName + ". Open the source before installing.",
            skillName};
}

MCPMarketWebCatalogError MCPMarketWebCatalogError::noSkillsLoaded() {
    return {Kind::noSkillsLoaded, "MCP Market did not return any skill cards."};
}

MCPMarketWebCatalogError MCPMarketWebCatalogError::invalidPayload() {
    return {Kind::invalidPayload, "MCP Market returned an unreadable skill page."};
}

} // namespace velmo
