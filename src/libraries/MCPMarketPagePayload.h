#pragma once

#include "libraries/MCPMarketSkillCard.h"
#include "workspace/JSONCoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// What the list-page script reports of a rendered catalog list page.
struct MCPMarketPagePayload {
    std::string title;  // the document title, or empty
    std::string body;   // the rendered text of the whole body
    std::vector<MCPMarketSkillCard> cards;  // one per skill anchor, in document order

    bool operator==(const MCPMarketPagePayload&) const = default;

    // Strict: every key is required with its type. Throws DecodingError.
    static MCPMarketPagePayload fromJSON(const nlohmann::json& json, const JSONDecoder& decoder);

    // The catalog's browser-verification interstitial rather than a page.
    bool isSecurityCheckpoint() const;

    // Evaluated in the rendered list page; its value is the payload as a
    // JSON string.
    static const std::string listPageScript;
};

} // namespace velmo
