#pragma once

#include "libraries/MCPMarketStarParser.h"
#include "workspace/JSONCoding.h"
#include "workspace/MarketplaceSkill.h"
#include "workspace/SkillClientCompatibility.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// One anchor of a rendered catalog list page that points at a skill page,
// with the texts found inside it. Whether it really is a skill card, and
// what it says, is read by text heuristics; everything here is pure and
// yields an absent value rather than failing.
struct MCPMarketSkillCard {
    std::string href;  // the resolved absolute address, or empty
    std::string text;  // the anchor's rendered text
    std::vector<std::string> headings;
    std::vector<std::string> paragraphs;
    std::vector<std::string> badges;  // span and small elements

    bool operator==(const MCPMarketSkillCard&) const = default;

    // Strict: every key is required with its type. Throws DecodingError.
    static MCPMarketSkillCard fromJSON(const nlohmann::json& json, const JSONDecoder& decoder);

    // An anchor to one skill's page (not a listing, a page link or a
    // "View all") with a usable name.
    bool looksLikeSkillCard() const;
    std::optional<std::string> name() const;
    std::optional<std::string> summary() const;
    std::optional<std::string> category() const;
    // The highest star figure among badges and text lines.
    std::optional<MCPMarketStarMetric> stars() const;
    // The text's lines, normalised, empty ones dropped.
    std::vector<std::string> textLines() const;
    // The catalog entry the card gives, with a placeholder SKILL.md.
    std::optional<MarketplaceSkill> marketplaceSkill() const;

    // The compatibility rows every live entry carries; their ids are made
    // once per process.
    static const std::vector<SkillClientCompatibility>& compatibility();
    // Mostly upper-case text of 4 to 42 characters ("DATA TOOLS").
    static bool isLikelyCategory(std::string_view text);
    // Up to five known keywords found in the text, else "marketplace".
    static std::vector<std::string> tags(std::string_view text);
    // Lower-cased runs of letters and digits joined by "-".
    static std::string slug(std::string_view text);
    static std::string skillMarkdown(std::string_view name, std::string_view summary, std::string_view sourceURL);

    // Identifiers of live catalog entries begin with this.
    static constexpr std::string_view liveIdentifierPrefix = "mcpmarket-live-";
    static constexpr std::string_view sourceName = "MCP Market";
};

} // namespace velmo
