/*
 * Converts one compatibility entry to and from a JSON object; both directions must use the same
 * four keys.
 */
#include "workspace/SkillClientCompatibility.h"

namespace velmo {

nlohmann::json SkillClientCompatibility::toJSON(const JSONEncoder& encoder) const
{
    return nlohmann::json{
        {"id", JSONCoding<UUID>::encode(id, encoder)},
        {"clientName", clientName},
        {"mode", JSONCoding<SkillCompatibilityMode>::encode(mode, encoder)},
        {"detail", detail},
    };
}

SkillClientCompatibility SkillClientCompatibility::fromJSON(const nlohmann::json& json, const JSONDecoder& decoder)
{
    using JSONFields::required;
    // Comes before the member lookups, which need an object to search.
    const auto& object = JSONFields::requireObject(json, "The skill compatibility entry");
    // Braced initializers run in order, so id is decoded first and detail last.
    return SkillClientCompatibility{
        .id = required<UUID>(object, "id", decoder),
        .clientName = required<std::string>(object, "clientName", decoder),
        .mode = required<SkillCompatibilityMode>(object, "mode", decoder),
        .detail = required<std::string>(object, "detail", decoder),
    };
}

} // namespace velmo
