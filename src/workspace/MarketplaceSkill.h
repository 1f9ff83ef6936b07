#pragma once

#include "workspace/JSONCoding.h"
#include "workspace/SkillClientCompatibility.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// One skill offered by the marketplace catalog, as kept in the marketplace
// cache. Web addresses are held as their absolute text.
struct MarketplaceSkill {
    std::string id{};  // stable catalog identifier
    std::string name{};
    std::string summary{};
    std::string category{};
    std::string sourceName{};
    std::optional<std::string> sourceURL{};
    std::optional<std::string> installURL{};
    std::vector<std::string> tags{};
    std::vector<SkillClientCompatibility> compatibility{};
    std::string skillMarkdown{};  // the SKILL.md text
    std::optional<std::string> starsLabel{};
    std::int64_t starsCount = 0;

    // Rank for the marketplace search field; 0 means no match. An empty
    // normalised query matches everything with 1.
    std::int64_t searchScore(std::string_view query) const;

    // The folder the skill library installs the skill under: the lower-cased
    // name's letters and digits with one hyphen for each run of anything
    // else, at most 64 characters, "marketplace-skill" when nothing is left.
    std::string installDirectoryName() const;

    // Every key in field order; the optional ones only when present.
    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    // Strict: every non-optional key must be present with its type, a web
    // address must be a valid address text. Throws DecodingError.
    static MarketplaceSkill fromJSON(const nlohmann::json& json, const JSONDecoder& decoder);

    bool operator==(const MarketplaceSkill&) const = default;
};

} // namespace velmo
