/*
 * Converts installation records and their index to and from JSON. The index hands its map to the
 * record conversion in both directions, and the date format is whatever the caller's encoder or
 * decoder carries, so a file must be read with the strategy it was written with.
 */
#include "libraries/SkillInstallationRecord.h"

#include "workspace/LossyDecodableDictionary.h"

namespace velmo {

nlohmann::json SkillInstallationRecord::toJSON(const JSONEncoder& encoder) const {
    nlohmann::json object{{"installedAt", encoder.encodeDate(installedAt)}};
    // Without an address the key is left out, not written as null.
    if (sourceURL) object["sourceURL"] = *sourceURL;
    return object;
}

SkillInstallationRecord SkillInstallationRecord::fromJSON(const nlohmann::json& value, const JSONDecoder& decoder) {
    const auto& object = JSONFields::requireObject(value, "The installation record");
    SkillInstallationRecord record;
    record.installedAt = JSONFields::valueOr<Dates::TimePoint>(object, "installedAt", decoder, Dates::TimePoint{});
    record.sourceURL = JSONFields::optional<std::string>(object, "sourceURL", decoder);
    return record;
}

nlohmann::json SkillInstallationIndex::toJSON(const JSONEncoder& encoder) const {
    return nlohmann::json{{"records", JSONCoding<std::map<std::string, SkillInstallationRecord>>::encode(records, encoder)}};
}

SkillInstallationIndex SkillInstallationIndex::fromJSON(const nlohmann::json& value, const JSONDecoder& decoder) {
    const auto& object = JSONFields::requireObject(value, "The skill installation index");
    SkillInstallationIndex index;
    const auto records = object.find("records");
    // An explicit null counts as missing. Any other value goes to the lossy dictionary, which
    // drops single damaged records instead of failing the index.
    if (records == object.end() || records->is_null()) return index;
    try {
        index.records = LossyDecodableDictionary<SkillInstallationRecord>::fromJSON(*records, decoder).values;
    } catch (const DecodingError& error) {
        JSONFields::rethrowNamingKey("records", error);
    }
    return index;
}

} // namespace velmo
