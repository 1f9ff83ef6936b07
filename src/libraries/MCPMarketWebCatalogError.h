#pragma once

#include "platform/UserFacingError.h"

#include <string>

namespace velmo {

// Why the web skill catalog gave no list or no skill document.
class MCPMarketWebCatalogError : public UserFacingError {
public:
    enum class Kind { timedOut, noSkillDocument, noSkillsLoaded, invalidPayload };

    static MCPMarketWebCatalogError timedOut(const std::string& pageURL);
    static MCPMarketWebCatalogError noSkillDocument(const std::string& skillName);
    static MCPMarketWebCatalogError noSkillsLoaded();
    static MCPMarketWebCatalogError invalidPayload();

    Kind kind() const { return kind_; }
    // The page address or the skill name; empty for the other cases.
    const std::string& detail() const { return detail_; }

private:
    MCPMarketWebCatalogError(Kind kind, const std::string& text, std::string detail = {})
        : UserFacingError(text), kind_(kind), detail_(std::move(detail)) {}

    Kind kind_;
    std::string detail_;
};

} // namespace velmo
