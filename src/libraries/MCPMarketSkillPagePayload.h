#pragma once

#include "workspace/JSONCoding.h"

#include <string>
#include <vector>

namespace velmo {

// What the skill-page script reports of one rendered skill page.
struct MCPMarketSkillPagePayload {
    struct Link {
        std::string href;   // the resolved absolute address
        std::string label;  // the link's text

        bool operator==(const Link&) const = default;
        static Link fromJSON(const nlohmann::json& json, const JSONDecoder& decoder);
    };

    std::string title;
    std::string body;
    std::vector<std::string> codeBlocks;  // pre and textarea texts, empty ones dropped
    std::vector<Link> links;               // links with an address, in document order

    bool operator==(const MCPMarketSkillPagePayload&) const = default;

    // Strict: every key is required with its type. Throws DecodingError.
    static MCPMarketSkillPagePayload fromJSON(const nlohmann::json& json, const JSONDecoder& decoder);

    // The browser-verification interstitial rather than the skill page.
    bool isVerificationPage() const;

    // Evaluated in the rendered skill page: opens the page's "skill.md" tab
    // once (a click, so that the page renders the document for a later
    // poll) and returns the payload as a JSON string.
    static const std::string skillPageScript;
};

} // namespace velmo
