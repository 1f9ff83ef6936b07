#pragma once

#include "platform/Dates.h"
#include "workspace/JSONCoding.h"

#include <map>
#include <optional>
#include <string>

namespace velmo {

// When a skill first entered the library and, where known, where from.
struct SkillInstallationRecord {
    Dates::TimePoint installedAt{};
    std::optional<std::string> sourceURL;  // absolute address text; none for client imports

    bool operator==(const SkillInstallationRecord&) const = default;

    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    // A missing date reads as 1970-01-01; a date or address of the wrong
    // type fails the record.
    static SkillInstallationRecord fromJSON(const nlohmann::json& value, const JSONDecoder& decoder);
};

// The content of skill-installations.json: records keyed by the library
// folder name of the skill.
struct SkillInstallationIndex {
    std::map<std::string, SkillInstallationRecord> records;

    bool operator==(const SkillInstallationIndex&) const = default;

    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    // Damaged records are left out; a missing "records" member is an empty index.
    static SkillInstallationIndex fromJSON(const nlohmann::json& value, const JSONDecoder& decoder);
};

} // namespace velmo
