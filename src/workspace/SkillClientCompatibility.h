#pragma once

#include "platform/UUID.h"
#include "workspace/JSONCoding.h"
#include "workspace/RawValueEnum.h"

#include <string>

namespace velmo {

// How a client can use a marketplace skill; the raw value is also the text
// shown.
enum class SkillCompatibilityMode { native, converted, promptOnly, unsupported };

template <>
struct RawValueTable<SkillCompatibilityMode> {
    static constexpr std::array entries{
        std::pair{SkillCompatibilityMode::native, std::string_view{"Native"}},
        std::pair{SkillCompatibilityMode::converted, std::string_view{"Converted"}},
        std::pair{SkillCompatibilityMode::promptOnly, std::string_view{"Prompt-only"}},
        std::pair{SkillCompatibilityMode::unsupported, std::string_view{"Unsupported"}},
    };
};

// One client's compatibility with a marketplace skill.
struct SkillClientCompatibility {
    UUID id = UUID::generate();
    std::string clientName{};
    SkillCompatibilityMode mode = SkillCompatibilityMode::native;
    std::string detail{};  // e.g. "Uses SKILL.md directly."

    nlohmann::json toJSON(const JSONEncoder& encoder) const;
    // Strict: all four keys are required.
    static SkillClientCompatibility fromJSON(const nlohmann::json& json, const JSONDecoder& decoder);

    bool operator==(const SkillClientCompatibility&) const = default;
};

} // namespace velmo
